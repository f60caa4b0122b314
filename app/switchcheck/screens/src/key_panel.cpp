/*
 * Shows a window of buttons, one per usable row of the selected model's switch data file, that
 * press and release keys on the simulated unit through presser_: live while a button is held, or
 * latched per click when Toggle is checked. A timer calls refresh every kRefreshMs. Each refresh
 * reloads the keys when the selected model changes, mirrors the unit's power and cable flags into
 * two check boxes, and lists the camcorder's current memory cell and newest commands. The panel
 * re-parents itself onto an active modal window so it stays usable while that window runs, and
 * goes back to top level when that owner hides or is deleted. openKeyPanel keeps one panel and
 * places it beside the window that asked for it.
 */
#include "vireow/switchcheck/screens/key_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

#include "vireow/driver_control.h"
#include "vireow/selfdiag/fault_recorder_widget.h"
#include "vireow/sim/unit.h"
#include "vireow/switchcheck/switch_check_tool.h"

namespace vireow::switchcheck {

namespace {

// The single panel shared by every openKeyPanel call; QPointer turns null when the panel is
// destroyed, so the next call builds a new one.
QPointer<KeyPanel> thePanel;

// Masks to the low byte and pads to two upper-case hex digits, so 10 gives "0A" and 0x1AB gives
// "AB".
QString hex2(int v) { return QString("%1").arg(v & 0xFF, 2, 16, QChar('0')).toUpper(); }

QString commandText(const sim::Command& c)
{
    // The command carries a steady-clock time, so its wall-clock time is rebuilt by subtracting
    // its age from now. A command 1500 ms old is shown 1.5 s before the current time.
    const auto age = std::chrono::steady_clock::now() - c.at;
    const QDateTime when =
        QDateTime::currentDateTime().addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(age).count());
    const char* kind = c.linkCode == 6 ? "start" : c.linkCode == 7 ? "stop" : "command";
    return QString("%1  %2  %3 %4 %5 %6")
        .arg(when.toString("HH:mm:ss.zzz"), kind, hex2(c.bytes[0]), hex2(c.bytes[1]), hex2(c.bytes[2]),
             hex2(c.bytes[3]));
}

// Boxes that come and go (questions, file dialogs) are not followed: the panel waits for them.
bool isPrompt(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w) || qobject_cast<QFileDialog*>(w);
}

}  // namespace

KeyPanel::KeyPanel(state::AppState& app, QWidget* parent) : QWidget(parent, Qt::Window), app_(app)
{
    setObjectName("KeyPanel");
    setWindowTitle("Simulated camcorder keys");
    model_ = new QLabel(this);
    model_->setObjectName("Model");
    // Up to 128 keys: a grid of four columns that scrolls.
    auto* keyArea = new QScrollArea(this);
    keyArea->setWidgetResizable(true);
    keyArea->setMinimumHeight(200);
    auto* keyBox = new QWidget(keyArea);
    keyLayout_ = new QGridLayout(keyBox);
    keyArea->setWidget(keyBox);
    toggle_ = new QCheckBox("Toggle: a click holds a key until the next click", this);
    toggle_->setObjectName("Toggle");
    off_ = new QCheckBox("Camcorder off", this);
    off_->setObjectName("CamcorderOff");
    unplugged_ = new QCheckBox("Cable unplugged", this);
    unplugged_->setObjectName("Unplugged");
    memory_ = new QLabel(this);
    memory_->setObjectName("Memory");
    commands_ = new QListWidget(this);
    commands_->setObjectName("Commands");
    commands_->setMaximumHeight(120);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(model_);
    layout->addWidget(keyArea, 1);
    layout->addWidget(toggle_);
    layout->addWidget(off_);
    layout->addWidget(unplugged_);
    // A fault code put where the model's description file keeps the self-diagnosis history.
    layout->addWidget(new selfdiag::FaultRecorderWidget(app, this));
    layout->addWidget(memory_);
    layout->addWidget(new QLabel("Last commands:", this));
    layout->addWidget(commands_);
    resize(720, 560);

    // Leaving toggle mode first releases every latched key, so none stays down once the buttons
    // stop being checkable. Every button's check state is then cleared to match.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on)
            if (sim::Unit* u = simulatedUnit()) presser_.releaseAll(*u);
        for (QPushButton* b : buttons_) {
            b->setCheckable(on);
            b->setChecked(false);
        }
    });
    // The boxes are phrased as faults, so their state is stored inverted in the unit's config.
    connect(off_, &QCheckBox::toggled, this, [](bool on) {
        if (sim::Unit* u = simulatedUnit()) u->config().camcorderOn = !on;
    });
    connect(unplugged_, &QCheckBox::toggled, this, [](bool on) {
        if (sim::Unit* u = simulatedUnit()) u->config().present = !on;
    });
    connect(&timer_, &QTimer::timeout, this, &KeyPanel::refresh);
    timer_.start(kRefreshMs);
    // reload builds the buttons before the first refresh reads the unit.
    reload();
    refresh();
}

// Keys still held or latched are released so the unit does not keep them pressed after the panel
// is gone.
KeyPanel::~KeyPanel()
{
    if (sim::Unit* u = simulatedUnit()) presser_.releaseAll(*u);
}

void KeyPanel::reload()
{
    // Held keys belong to the old key list and are released before that list and its buttons are
    // thrown away.
    if (sim::Unit* u = simulatedUnit()) presser_.releaseAll(*u);
    for (QPushButton* b : buttons_) delete b;
    buttons_.clear();
    keys_.clear();
    loadedModel_ = app_.selection.model;
    model_->setText("Simulated camcorder: " + (loadedModel_.isEmpty() ? QString("(no model selected)") : loadedModel_));
    // Reads the table named "tbl-" plus the model from that model's switch data file. If nothing
    // can be read, the panel keeps its title line and shows no keys.
    const auto rows =
        readSwitchRows(app_.databases, switchDataFile(app_.layout, loadedModel_), "tbl-" + loadedModel_, false);
    if (!rows) return;
    for (const SwitchRow& r : *rows) {
        bool okPage = false, okAddress = false;
        // Page and address are hexadecimal text: page "2" with address "20" gives page 2 and
        // address 32.
        const int page = r.page.trimmed().toInt(&okPage, 16);
        const int address = r.address.trimmed().toInt(&okAddress, 16);
        const auto range = parseRange(r.data.trimmed().toUpper());
        // A row is skipped when its page, address or data range does not parse, or when the page
        // is above 15 or the address above 255. It gets no button, and button indices stay aligned
        // with keys_.
        if (!okPage || !okAddress || !range || page > 15 || address > 255) continue;
        keys_.push_back(PanelKey{r.name.trimmed(), page, address, range->first, range->second});
    }
    for (int i = 0; i < static_cast<int>(keys_.size()); ++i) {
        const PanelKey& k = keys_[size_t(i)];
        auto* b = new QPushButton(
            QString("%1   %2:%3  %4-%5")
                .arg(k.name, QString::number(k.page, 16).toUpper(), hex2(k.address), hex2(k.low), hex2(k.high)),
            this);
        b->setObjectName(QString("Key%1").arg(i));
        b->setCheckable(toggle_->isChecked());
        // Each handler captures its button's index into keys_. That index stays valid until the
        // next reload, which deletes these buttons.
        connect(b, &QPushButton::pressed, this, [this, i] { keyDown(i); });
        connect(b, &QPushButton::released, this, [this, i] { keyUp(i); });
        connect(b, &QPushButton::clicked, this, [this, i] { keyClicked(i); });
        // Four buttons per grid row: key 5 lands in row 1, column 1.
        keyLayout_->addWidget(b, i / 4, i % 4);
        buttons_.push_back(b);
    }
}

// keyDown and keyUp act only in live mode; in toggle mode keyClicked does the pressing instead.
void KeyPanel::keyDown(int index)
{
    if (toggle_->isChecked()) return;
    if (sim::Unit* u = simulatedUnit()) presser_.press(*u, keys_[size_t(index)]);
}

void KeyPanel::keyUp(int index)
{
    if (toggle_->isChecked()) return;
    if (sim::Unit* u = simulatedUnit()) presser_.release(*u, keys_[size_t(index)]);
}

// Flips the key between held and released on the unit.
void KeyPanel::keyClicked(int index)
{
    if (!toggle_->isChecked()) return;
    sim::Unit* u = simulatedUnit();
    if (!u) return;
    const PanelKey& k = keys_[size_t(index)];
    if (presser_.held(k))
        presser_.release(*u, k);
    else
        presser_.press(*u, k);
    // Qt has already flipped the button's check state on the click, so it is set again from what
    // presser_ actually holds.
    showHeld();
}

// In live mode the buttons are not checkable, so there is nothing to show.
void KeyPanel::showHeld()
{
    if (!toggle_->isChecked()) return;
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(presser_.held(keys_[i]));
}

void KeyPanel::refresh()
{
    // Follows any new modal window before anything else, even when no unit exists.
    followModal();
    sim::Unit* u = simulatedUnit();
    // With no simulated unit the whole panel is disabled and nothing else is updated.
    setEnabled(u != nullptr);
    if (!u) return;
    // The key list follows the application's model selection, checked on every tick.
    if (app_.selection.model != loadedModel_) reload();
    // The blockers keep these setChecked calls from firing the toggled handlers, which would write
    // the values back into the config.
    const QSignalBlocker b1(off_), b2(unplugged_);
    off_->setChecked(!u->config().camcorderOn);
    unplugged_->setChecked(!u->config().present);
    const sim::Camcorder& cam = u->camcorder();
    memory_->setText(QString("Page %1   Address %2   Data %3")
                         .arg(QString::number(cam.currentPage(), 16).toUpper(), hex2(cam.currentAddress()),
                              hex2(cam.byte(cam.currentPage(), cam.currentAddress()))));
    const auto& commands = cam.commands();
    // Shows at most the eight newest commands, newest first.
    const size_t shown = std::min<size_t>(commands.size(), 8);
    // The list is rebuilt when its length differs, or when the total stored on its first item no
    // longer matches. With eight shown, a total going from 12 to 13 keeps the count at 8 but still
    // triggers a rebuild.
    if (static_cast<size_t>(commands_->count()) != shown ||
        (shown && commands_->item(0)->data(Qt::UserRole).toULongLong() != commands.size())) {
        commands_->clear();
        for (size_t i = 0; i < shown; ++i) {
            auto* item = new QListWidgetItem(commandText(commands[commands.size() - 1 - i]), commands_);
            item->setData(Qt::UserRole, qulonglong(commands.size()));
        }
    }
    showHeld();
}

void KeyPanel::followModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    // Skips a modal window that already owns the panel, the panel itself or one of its own
    // children, and short-lived prompts.
    if (!modal || modal == parentWidget() || modal == this || isAncestorOf(modal) || isPrompt(modal)) return;
    moveTo(modal);
}

void KeyPanel::moveTo(QWidget* owner)
{
    // Geometry and visibility are saved because setParent hides the widget, and they are restored
    // afterwards.
    const QRect where = geometry();
    const bool shown = isVisible();
    // The owner being left is no longer watched; the new owner is watched so its hiding or
    // deletion can be caught in eventFilter.
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    setParent(owner, Qt::Window);
    if (owner) owner->installEventFilter(this);
    setGeometry(where);
    if (shown) show();
}

bool KeyPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The screen it lives in is going away: out of it before it takes the panel along.
    if (watched == parentWidget() && (event->type() == QEvent::Hide || event->type() == QEvent::DeferredDelete))
        moveTo(nullptr);
    // The event still goes on to the base handler; the panel only watches it.
    return QWidget::eventFilter(watched, event);
}

// Closing releases every key and clears the latched buttons, so a reopened panel starts with
// nothing held.
void KeyPanel::closeEvent(QCloseEvent* event)
{
    if (sim::Unit* u = simulatedUnit()) presser_.releaseAll(*u);
    showHeld();
    QWidget::closeEvent(event);
}

// Returns null without making a panel when there is no simulated unit.
KeyPanel* openKeyPanel(state::AppState& app, QWidget* anchor)
{
    if (!simulatedUnit()) return nullptr;
    if (!thePanel) thePanel = new KeyPanel(app);
    // Refreshed before placing so its keys and size hint are current.
    thePanel->refresh();
    // An already visible panel keeps its place; only a hidden or new one is moved.
    if (!thePanel->isVisible() && anchor) {
        // Beside the window it was opened from, on the right when there is room, else on the left,
        // and never beyond the screen's edges.
        const QRect a = anchor->window()->frameGeometry();
        const QSize size = thePanel->sizeHint();
        QScreen* screen = anchor->window()->screen();
        // Without a screen, the allowed area is just a rectangle of the panel's size at the
        // anchor's corner.
        const QRect room = screen ? screen->availableGeometry() : QRect(a.topLeft(), size);
        // For example, with an anchor ending at x 1700, a panel 400 wide and a screen ending at
        // 1919, the right side (1708 to 2108) does not fit. x becomes the anchor's left edge minus
        // 408.
        int x = a.right() + 8;
        if (x + size.width() > room.right()) x = a.left() - 8 - size.width();
        // std::max keeps the upper bound of std::clamp at or above the lower one when the panel is
        // wider or taller than the screen.
        x = std::clamp(x, room.left(), std::max(room.left(), room.right() - size.width()));
        const int y = std::clamp(a.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
        thePanel->move(x, y);
    }
    thePanel->show();
    thePanel->raise();
    thePanel->activateWindow();
    return thePanel;
}

}  // namespace vireow::switchcheck
