#pragma once
// The program's own message box: free button captions, a default and a cancel button, an icon and
// its sound, and "(&X)" keys that click the button whose caption carries them.
#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;

namespace vireow::screens {

enum class BoxSound { Question, Warning, Information, Error };

class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgBox(QWidget* parent = nullptr);

    QString Title;  // empty: the program's title
    QString MsgText;
    QString MsgIcon;  // "Critical", "Question", "Exclamation", "Information" or empty
    QStringList Buttons{"OK"};
    int Default = 0;
    int Cancel = 0;

    // Shows the box modally and returns the index of the button that closed it.
    int ShowBox();

    // Lays the box out as it will be shown; ShowBox calls it. Public so tests can look at it.
    void prepare();
    const QList<QPushButton*>& buttonWidgets() const { return buttons_; }
    QLabel* textLabel() const { return text_; }
    QLabel* iconLabel() const { return icon_; }
    int result() const { return clicked_; }

    // How a sound is played; the default rings the display's bell.
    static void setSoundPlayer(std::function<void(BoxSound)> player);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void click(int index);

    QLabel* icon_;
    QLabel* text_;
    QList<QPushButton*> buttons_;
    int clicked_ = -1;
};

// The index of the button whose caption holds "(&X)" for the key's upper-case character, or -1.
int buttonForKey(const QStringList& captions, QChar key);

}  // namespace vireow::screens
