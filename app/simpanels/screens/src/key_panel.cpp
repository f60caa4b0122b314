/*
 * A window that shows the simulated camcorder's keys as buttons, along with its on/off and cable
 * switches, a fault recorder, the current memory position and the newest link commands. Buttons
 * call SimPanelTool to press, release or toggle keys by index. The tool's keysChanged signal
 * rebuilds the buttons and its changed signal refreshes everything else. A timer calls refresh,
 * which polls the tool and re-parents the panel onto whichever modal window is active, so the
 * panel can still take clicks. KeyPanelOpener owns a single panel, creates it on first use and
 * places it beside the window it was opened from.
 */
#include "vireow/simpanels/screens/key_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "vireow/simpanels/screens/fault_recorder_widget.h"

namespace vireow::simpanels {

namespace {

// How many of the newest commands the list shows.
constexpr std::size_t kCommandsShown = 8;

// Boxes that come and go (questions, file dialogs) are not followed: the panel waits for them.
bool isPrompt(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w) || qobject_cast<QFileDialog*>(w);
}

}  // namespace

// Qt::Window keeps the panel a top-level window even when it is given a parent.
KeyPanel::KeyPanel(SimPanelTool& tool, QWidget* parent) : QWidget(parent, Qt::Window), tool_(tool)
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
    layout->addWidget(new FaultRecorderWidget(tool_, this));
    layout->addWidget(memory_);
    layout->addWidget(new QLabel("Last commands:", this));
    layout->addWidget(commands_);
    resize(720, 560);

    // Leaving toggle mode lets go of every key held in the tool. In either direction, every button
    // is unchecked so it starts from nothing held.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) {
        if (!on) tool_.releaseAll();
        for (QPushButton* b : buttons_) {
            b->setCheckable(on);
            b->setChecked(false);
        }
    });
    // The check boxes write straight to the tool; showState blocks their signals when it echoes
    // the unit's state back.
    connect(off_, &QCheckBox::toggled, &tool_, &SimPanelTool::setCamcorderOff);
    connect(unplugged_, &QCheckBox::toggled, &tool_, &SimPanelTool::setUnplugged);
    connect(&tool_, &SimPanelTool::keysChanged, this, &KeyPanel::showKeys);
    connect(&tool_, &SimPanelTool::changed, this, &KeyPanel::showState);
    connect(&timer_, &QTimer::timeout, this, &KeyPanel::refresh);
    timer_.start(kRefreshMs);
    // The buttons are built before the first refresh so that showState finds them.
    showKeys();
    refresh();
}

KeyPanel::~KeyPanel()
{
    // Disconnecting first matters because releaseAll emits changed, which would otherwise call
    // showState on a panel that is being destroyed.
    disconnect(&tool_, nullptr, this, nullptr);
    tool_.releaseAll();
}

void KeyPanel::showKeys()
{
    // The old buttons are deleted, and each leaves the grid with it, before the current key list
    // is laid out again.
    for (QPushButton* b : buttons_) delete b;
    buttons_.clear();
    const QString& model = tool_.model();
    model_->setText("Simulated camcorder: " + (model.isEmpty() ? QString("(no model selected)") : model));
    for (int i = 0; i < static_cast<int>(tool_.keys().size()); ++i) {
        auto* b = new QPushButton(tool_.keyCaption(i), this);
        b->setObjectName(QString("Key%1").arg(i));
        // New buttons follow the mode that is current.
        b->setCheckable(toggle_->isChecked());
        // Held while held down; in toggle mode a click holds or lets go.
        connect(b, &QPushButton::pressed, this, [this, i] {
            if (!toggle_->isChecked()) tool_.press(i);
        });
        connect(b, &QPushButton::released, this, [this, i] {
            if (!toggle_->isChecked()) tool_.release(i);
        });
        connect(b, &QPushButton::clicked, this, [this, i] {
            if (toggle_->isChecked()) tool_.toggle(i);
        });
        // Four columns: key 5 goes to row 1, column 1.
        keyLayout_->addWidget(b, i / 4, i % 4);
        buttons_.push_back(b);
    }
}

void KeyPanel::showState()
{
    // Without the blockers, setChecked would emit toggled and write the state back to the tool.
    const QSignalBlocker b1(off_), b2(unplugged_);
    off_->setChecked(tool_.camcorderOff());
    unplugged_->setChecked(tool_.unplugged());
    memory_->setText(tool_.position());
    const QStringList lines = tool_.lastCommands(kCommandsShown);
    const qulonglong count = tool_.commandCount();
    // The list is rebuilt only when its length changes or its newest item carries a different
    // command count. Each item stores the count from the time of the rebuild. Example: 8 items
    // shown at count 12; a 13th command arrives, the length stays 8, but 12 ≠ 13, so the list is
    // rebuilt.
    if (commands_->count() != lines.size() ||
        (!lines.isEmpty() && commands_->item(0)->data(Qt::UserRole).toULongLong() != count)) {
        commands_->clear();
        for (const QString& line : lines) {
            auto* item = new QListWidgetItem(line, commands_);
            item->setData(Qt::UserRole, count);
        }
    }
    // In toggle mode the check marks mirror the tool's held keys. For example, when STOP takes
    // PLAY's address, PLAY's button is unchecked.
    if (toggle_->isChecked())
        for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(tool_.held(int(i)));
}

// Without a simulated unit the whole panel is disabled and the tool is not polled.
void KeyPanel::refresh()
{
    followModal();
    const bool simulated = SimPanelTool::available();
    setEnabled(simulated);
    if (simulated) tool_.poll();
}

void KeyPanel::followModal()
{
    QWidget* modal = QApplication::activeModalWidget();
    // The panel stays where it is when there is no modal window, or when the modal window is
    // already its parent, the panel itself, one of its own children, or a passing prompt.
    if (!modal || modal == parentWidget() || modal == this || isAncestorOf(modal) || isPrompt(modal)) return;
    moveTo(modal);
}

void KeyPanel::moveTo(QWidget* owner)
{
    // Geometry and visibility are saved because setParent hides the widget; both are restored
    // after the move.
    const QRect where = geometry();
    const bool shown = isVisible();
    // The old parent's filter is removed so its hide events no longer move the panel.
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    setParent(owner, Qt::Window);
    // With a null owner the panel becomes a parentless window and watches nothing.
    if (owner) owner->installEventFilter(this);
    setGeometry(where);
    if (shown) show();
}

bool KeyPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The screen it lives in is going away: out of it before it takes the panel along.
    if (watched == parentWidget() && (event->type() == QEvent::Hide || event->type() == QEvent::DeferredDelete))
        moveTo(nullptr);
    // Every event still goes on to its normal handling.
    return QWidget::eventFilter(watched, event);
}

void KeyPanel::closeEvent(QCloseEvent* event)
{
    // Closing the window lets go of every key, so none stays pressed while the panel is hidden.
    tool_.releaseAll();
    QWidget::closeEvent(event);
}

// The opener owns the panel, which is created without a parent.
KeyPanelOpener::~KeyPanelOpener() { delete panel_; }

KeyPanel* KeyPanelOpener::open(QWidget* anchor)
{
    // Created on first use; every later call reuses the same panel.
    if (!panel_) panel_ = new KeyPanel(tool_);
    // Refreshing before the show re-parents the panel onto an open modal window and sets its
    // enabled state.
    panel_->refresh();
    // Only a panel that is not yet shown is placed, so one already on screen keeps its position.
    if (!panel_->isVisible() && anchor) {
        // Beside the window it was opened from, on the right when there is room, else on the left,
        // and never beyond the screen's edges.
        const QRect a = anchor->window()->frameGeometry();
        const QSize size = panel_->sizeHint();
        QScreen* screen = anchor->window()->screen();
        // With no screen, the room is exactly the panel's size at the anchor's top-left, so the
        // clamp below pins the panel to the anchor's left edge.
        const QRect room = screen ? screen->availableGeometry() : QRect(a.topLeft(), size);
        int x = a.right() + 8;
        // Example: the anchor's right edge is at 1500, the panel is 700 wide and the room's right
        // edge is at 1919. Then x = 1508, and 2208 > 1919, so the panel goes to the anchor's left
        // minus 708.
        if (x + size.width() > room.right()) x = a.left() - 8 - size.width();
        // The max keeps the upper bound at or above the lower one, so a panel wider than the room
        // sits at the room's left edge.
        x = std::clamp(x, room.left(), std::max(room.left(), room.right() - size.width()));
        // The panel is aligned with the anchor's top, kept within the room the same way.
        const int y = std::clamp(a.top(), room.top(), std::max(room.top(), room.bottom() - size.height()));
        panel_->move(x, y);
    }
    panel_->show();
    panel_->raise();
    panel_->activateWindow();
    return panel_;
}

}  // namespace vireow::simpanels
