/*
 * Builds the switch check's three key screens and the SwitchCheck controller that drives them from
 * SwitchCheckTool. The controller lays the table's keys into the screens' boxes and shows one
 * screen at a time. On each timer tick it has the tool poll, and it repaints boxes and buttons
 * when the tool's signals report changes. To Menu, the close box and SW MODE run with the timer
 * stopped. When the tool finishes, the screens hide and finished carries the outcome to
 * runSwitchCheck's local event loop.
 */
#include "vireow/switchcheck/screens/key_frm_kchk.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "vireow/texts/string_table.h"
#include "vireow/util/folders.h"

namespace vireow::switchcheck {

namespace {

// Box backgrounds are cyan for a lit key and white otherwise; light blue and light red mark the
// two states of the SW MODE and Cycle Memory buttons.
const QString kPressed = QStringLiteral("background-color: rgb(0, 255, 255);");
const QString kNotPressed = QStringLiteral("background-color: rgb(255, 255, 255);");
const QString kLightBlue = QStringLiteral("background-color: rgb(192, 192, 255);");
const QString kLightRed = QStringLiteral("background-color: rgb(255, 192, 192);");
// Every box style is this border plus one background, so each restyle sets both.
const char* kBoxStyle = "border: 1px solid gray; padding: 2px;";

}  // namespace

Key_FrmKChk::Key_FrmKChk(int number, QWidget* parent) : QDialog(parent), number_(number)
{
    setObjectName(QString("Key_FrmKChk%1").arg(number));
    setWindowTitle("Switch Check");
    setWindowModality(Qt::ApplicationModal);

    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setReadOnly(true);
    label2_ = new QLabel(this);
    label2_->setObjectName("Label2");
    label2_->setWordWrap(true);
    label3_ = new QLabel(this);
    label3_->setObjectName("Label3");
    offNotice_ = new QLabel(this);
    offNotice_->setObjectName("LabelOff");
    offNotice_->setStyleSheet("color: rgb(192, 0, 0); font-weight: bold;");
    offNotice_->setWordWrap(true);
    offNotice_->hide();

    auto* grid = new QGridLayout;
    // Screens 1 and 2 get 44 boxes and screen 3 gets 128 - 88 = 40, so together they hold
    // kMaxKeys.
    const int boxes = number == 3 ? kMaxKeys - 2 * kBoxesPerScreen : kBoxesPerScreen;
    for (int i = 0; i < boxes; ++i) {
        auto* box = new QLabel(this);
        box->setObjectName(QString("Label1_%1").arg(i));
        box->setAlignment(Qt::AlignCenter);
        box->setMinimumSize(150, 24);
        box->setStyleSheet(kBoxStyle + kNotPressed);
        // Four boxes per row: box 9 sits at row 2, column 1.
        grid->addWidget(box, i / 4, i % 4);
        label1_.push_back(box);
    }

    command1_ = new QPushButton("To Menu", this);
    command1_->setObjectName("Command1");
    command2_ = new QPushButton("SW MODE", this);
    command2_->setObjectName("Command2");
    command3_ = new QPushButton("CLEAR", this);
    command3_->setObjectName("Command3");
    command4_ = new QPushButton("Cycle Memory", this);
    command4_->setObjectName("Command4");
    keyPanel_ = new QPushButton("Key panel", this);
    keyPanel_->setObjectName("KeyPanel");
    keyPanel_->setToolTip("Press the simulated camcorder's keys");

    image1_ = new QToolButton(this);
    image1_->setObjectName("Image1");
    // Screen 1's arrow leads forward and the others' first arrow leads back; only screen 2 also
    // gets a forward arrow.
    image1_->setArrowType(number == 1 ? Qt::RightArrow : Qt::LeftArrow);
    if (number == 2) {
        image2_ = new QToolButton(this);
        image2_->setObjectName("Image2");
        image2_->setArrowType(Qt::RightArrow);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(text1_);
    top->addStretch();
    top->addWidget(label3_);
    top->addWidget(image1_);
    if (image2_) top->addWidget(image2_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {command2_, command3_, command4_, keyPanel_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(command1_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(offNotice_);
    layout->addLayout(grid);
    layout->addWidget(label2_);
    layout->addLayout(buttons);
}

void Key_FrmKChk::closeEvent(QCloseEvent* event)
{
    // Leaving is the controller's: the flag is released before any screen closes.
    event->ignore();
    emit closeRequested();
}

void Key_FrmKChk::keyPressEvent(QKeyEvent* event)
{
    // Esc closes a dialog without a close event; it goes the close box's way instead.
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        return;
    }
    QDialog::keyPressEvent(event);
}

SwitchCheck::SwitchCheck(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QWidget* parent,
                         KeyPanelHook keyPanel)
    : QObject(parent), app_(app), tool_(app, unit, prompter), keyPanel_(std::move(keyPanel))
{
    // All three screens are made up front, parented to the returning window, and stay hidden until
    // goTo shows one.
    for (int i = 0; i < 3; ++i) screens_[size_t(i)] = std::make_unique<Key_FrmKChk>(i + 1, parent);
    timer_.setSingleShot(false);
    connect(&timer_, &QTimer::timeout, this, &SwitchCheck::onTick);
    connect(&tool_, &SwitchCheckTool::keysChanged, this, &SwitchCheck::showKeys);
    connect(&tool_, &SwitchCheckTool::prohibitionChanged, this, &SwitchCheck::showProhibition);
    connect(&tool_, &SwitchCheckTool::liveModeChanged, this, &SwitchCheck::showLiveMode);
    connect(&tool_, &SwitchCheckTool::answeringChanged, this, &SwitchCheck::showAnswering);
    connect(&tool_, &SwitchCheckTool::finished, this, &SwitchCheck::onFinished);
    for (auto& s : screens_) connectScreen(*s);
    // The arrow icon is looked up case-insensitively in the home folder and kept only if it is a
    // file; without it build uses a plain arrow.
    const QString icon = util::resolveCaseInsensitive(app_.layout.home() + "/Arw01lt.ico");
    if (QFileInfo(icon).isFile()) arrowIcon_ = icon;
}

// Polling stops before the members are destroyed.
SwitchCheck::~SwitchCheck() { timer_.stop(); }

Key_FrmKChk* SwitchCheck::visibleScreen() const
{
    // goTo hides the other screens before showing one, so the first visible screen is the one on
    // show.
    for (const auto& s : screens_)
        if (s->isVisible()) return s.get();
    return nullptr;
}

template <typename F>
void SwitchCheck::paused(F&& handler)
{
    timer_.stop();
    handler();
    // Polling resumes at the tool's current interval only if the handler left the check running.
    if (tool_.running()) timer_.start(tool_.pollInterval());
}

void SwitchCheck::connectScreen(Key_FrmKChk& s)
{
    connect(s.command1(), &QPushButton::clicked, this, [this] { paused([this] { tool_.askToLeave(); }); });
    connect(&s, &Key_FrmKChk::closeRequested, this, [this] { paused([this] { tool_.leave(); }); });
    connect(s.command2(), &QPushButton::clicked, this, [this] { paused([this] { tool_.swMode(); }); });
    // CLEAR and Cycle Memory call the tool without stopping the timer.
    connect(s.command3(), &QPushButton::clicked, this, [this] { tool_.clear(); });
    connect(s.command4(), &QPushButton::clicked, this, [this] { tool_.toggleLiveMode(); });
    // The hook gets this screen as its anchor; without a hook build hides the button.
    connect(s.keyPanelButton(), &QPushButton::clicked, this, [this, &s] {
        if (keyPanel_) keyPanel_(&s);
    });
    const int n = s.number();
    // Screen 1's arrow goes to index 1, screen 2's left arrow to 0 and screen 3's to 1.
    connect(s.image1(), &QToolButton::clicked, this, [this, n] { goTo(n == 1 ? 1 : n - 2); });
    if (s.image2())
        connect(s.image2(), &QToolButton::clicked, this, [this] { goTo(tool_.table().screenCount() == 2 ? 0 : 2); });
}

void SwitchCheck::build()
{
    const SwitchTable& table = tool_.table();
    // For example 50 keys give 50 / 44 + 1 = 2 screens, and 88 keys give 3.
    const int screens = table.screenCount();
    for (int i = 0; i < 3; ++i) {
        Key_FrmKChk& s = *screens_[size_t(i)];
        s.command1()->setText(texts::text(1077, 0, app_.language));
        s.command2()->setText(texts::text(3222, 0, app_.language));
        s.command2()->setStyleSheet({});
        s.command2()->setEnabled(tool_.swModeAvailable());
        s.command2()->setToolTip(tool_.swModeUnavailableReason());
        s.command3()->setText(texts::text(3224, 0, app_.language));
        s.command3()->setVisible(true);
        s.command4()->setStyleSheet({});
        s.label2()->setText(texts::text(3225, 0, app_.language));
        // For example "2/3" on the second of three screens.
        s.label3()->setText(QString("%1/%2").arg(i + 1).arg(screens));
        s.keyPanelButton()->setVisible(static_cast<bool>(keyPanel_));
        for (int b = 0; b < s.boxCount(); ++b) {
            const int key = table.keyAt(i, b);
            // Boxes without a key are hidden and left blank.
            s.label1(b)->setVisible(key >= 0);
            s.label1(b)->setText(key >= 0 ? table.keys[size_t(key)].name : QString());
        }
    }
    screens_[0]->image1()->setVisible(screens > 1);
    Key_FrmKChk& second = *screens_[1];
    if (screens == 2) {
        // The second screen is the last: its right-hand arrow points back to the first.
        second.image1()->setVisible(false);
        if (!arrowIcon_.isEmpty()) {
            second.image2()->setIcon(QIcon(arrowIcon_));
            second.image2()->setArrowType(Qt::NoArrow);
        } else {
            second.image2()->setArrowType(Qt::LeftArrow);
        }
    } else {
        // With one or three screens the second screen gets both arrows back and a plain right
        // arrow; with one it is never reached.
        second.image1()->setVisible(true);
        second.image2()->setIcon({});
        second.image2()->setArrowType(Qt::RightArrow);
    }
    // Paints box colours and the off notice from the tool's current state.
    showKeys();
    showAnswering();
}

Outcome SwitchCheck::start()
{
    timer_.stop();
    // Anything but Running means the check did not start: nothing is built or shown, and the
    // outcome goes back to the caller.
    const Outcome outcome = tool_.start();
    if (outcome != Outcome::Running) return outcome;
    build();
    goTo(0);
    timer_.start(tool_.pollInterval());
    return outcome;
}

void SwitchCheck::goTo(int index)
{
    // Indices past the table's screen count are ignored.
    if (index < 0 || index >= tool_.table().screenCount()) return;
    for (int i = 0; i < 3; ++i)
        if (i != index) screens_[size_t(i)]->hide();
    Key_FrmKChk& next = *screens_[size_t(index)];
    // The model label is set each time a screen is shown.
    next.text1()->setText(tool_.modelLabel());
    next.show();
    next.raise();
    next.activateWindow();
}

void SwitchCheck::onTick()
{
    // A tick after the tool stopped only stops the timer.
    if (!tool_.running()) {
        timer_.stop();
        return;
    }
    tool_.tick();
    // The tool may change its poll interval during a tick; the timer follows.
    if (timer_.interval() != tool_.pollInterval()) timer_.setInterval(tool_.pollInterval());
}

void SwitchCheck::showKeys()
{
    const SwitchTable& table = tool_.table();
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < screens_[size_t(i)]->boxCount(); ++b) {
            const int key = table.keyAt(i, b);
            // Boxes without a key keep their style.
            if (key < 0) continue;
            screens_[size_t(i)]->label1(b)->setStyleSheet(kBoxStyle + (tool_.lit(key) ? kPressed : kNotPressed));
        }
}

void SwitchCheck::showProhibition()
{
    for (auto& s : screens_) {
        s->command2()->setText(tool_.swModeCaption());
        s->command2()->setStyleSheet(tool_.prohibited() ? kLightRed : kLightBlue);
    }
}

void SwitchCheck::showLiveMode()
{
    for (auto& s : screens_) {
        // CLEAR is hidden while live mode is on.
        s->command3()->setVisible(!tool_.liveMode());
        s->command4()->setStyleSheet(tool_.liveMode() ? kLightRed : kLightBlue);
    }
}

void SwitchCheck::showAnswering()
{
    for (auto& s : screens_) {
        s->offNotice()->setText(tool_.notAnsweringText());
        // The off notice shows only while the camcorder is not answering.
        s->offNotice()->setVisible(!tool_.answering());
    }
}

void SwitchCheck::onFinished(Outcome outcome)
{
    timer_.stop();
    for (auto& s : screens_) s->hide();
    emit finished(outcome);
}

Outcome runSwitchCheck(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QWidget* menu,
                       const KeyPanelHook& keyPanel)
{
    SwitchCheck check(app, unit, prompter, menu, keyPanel);
    Outcome result = Outcome::TestMenu;
    QEventLoop loop;
    // The loop quits when finished brings the outcome, which becomes the result.
    QObject::connect(&check, &SwitchCheck::finished, &loop, [&](Outcome o) {
        result = o;
        loop.quit();
    });
    const Outcome started = check.start();
    // A check that did not start returns at once without entering the loop.
    if (started != Outcome::Running) return started;
    // Runs until the tool finishes; the screens' events are served meanwhile.
    loop.exec();
    return result;
}

}  // namespace vireow::switchcheck
