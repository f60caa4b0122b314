#pragma once
// Drop-down pick list with typing completion, for the model, destination and port lists.

#include <vireow/controls/aboutbox.h>
#include <vireow/controls/olecolor.h>
#include <vireow/controls/propertybag.h>

#include <QStringList>
#include <QWidget>

class QComboBox;
class QDialog;

namespace vireow::controls {

class PickBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qint16 ListIndex READ ListIndex WRITE setListIndex)
    Q_PROPERTY(qint16 ListCount READ ListCount)
    Q_PROPERTY(qint32 hWnd READ hWnd WRITE setHWnd)
    Q_PROPERTY(bool PulDown READ PulDown WRITE setPulDown)

public:
    explicit PickBox(QWidget* parent = nullptr);
    ~PickBox() override;

    // Background of the control; BackStyle 0 leaves it transparent.
    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor c);
    // Kept and saved only.
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c) { foreColor_ = c; }
    qint16 BackStyle() const { return backStyle_; }
    void setBackStyle(qint16 s);
    qint16 BorderStyle() const { return borderStyle_; }
    void setBorderStyle(qint16 s) { borderStyle_ = s; }
    qint32 hWnd() const { return hWnd_; }
    void setHWnd(qint32 v) { hWnd_ = v; }
    // Enabled and Font are the widget's own (isEnabled/setEnabled, font/setFont); the font
    // follows the container's until one is set.

    // Edit field text. Setting it runs the typing completion; when that selects an entry,
    // Click is raised as for the user's choice.
    QString Text() const;
    void setText(const QString& text);

    // Selected entry, -1 for none. Selecting an entry raises Click; an index outside the
    // list is ignored.
    qint16 ListIndex() const;
    void setListIndex(qint16 index);

    qint16 ListCount() const;
    // Entry `index`; empty outside the list.
    QString List(int index) const;
    // Replaces entry `index`, or appends when `index` is the count; false otherwise.
    bool setList(int index, const QString& item);

    // When true the list drops down while the user types.
    bool PulDown() const { return pulDown_; }
    void setPulDown(bool on) { pulDown_ = on; }

    // Adds an entry at the end (index -1) or before `index`; false for an index outside
    // 0..ListCount. The text and selection stay as they are.
    bool AddItem(const QString& item, int index = -1);
    void Clear();
    void Refresh();
    void ShowAboutDlg();
    void setAboutHook(AboutHook hook) { aboutHook_ = std::move(hook); }

    // Code of the last key that went down in the edit field (after the host's KeyDown).
    int lastKeyCode() const { return lastKey_; }
    bool isDroppedDown() const;

    void saveProperties(PropertyBag& bag) const;
    // Restores a saved state quietly: no completion, no Click.
    void loadProperties(const PropertyBag& bag);

signals:
    // An entry was selected, by the user or by the completion.
    void Click();
    // A key went down in the edit field; the host may change keyCode, 0 swallows the key.
    void KeyDown(int& keyCode, int shift);
    // The focus left the control (not for its own drop-down list).
    void LostFocus();
    // Part of the control's event list for hosts that connect to them; never raised.
    void DropDown();
    void DblClick();
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    void MouseDown(int button, int shift, int x, int y);
    void MouseMove(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStringList entries() const;
    void onUserEdit();
    void runCompletion();
    void selectQuietly(int index);
    void setEditQuietly(const QString& text);
    bool owns(const QWidget* w) const;
    void applyBackground();

    QComboBox* combo_;
    QDialog* about_ = nullptr;
    AboutHook aboutHook_;
    OleColor backColor_ = kSystemButtonFace;
    OleColor foreColor_ = 0;
    qint16 backStyle_ = 1;
    qint16 borderStyle_ = 0;
    qint32 hWnd_ = 0;
    bool pulDown_ = false;
    int lastKey_ = 0;
    int quiet_ = 0;  // >0 while the control itself changes the inner box
};

}  // namespace vireow::controls
