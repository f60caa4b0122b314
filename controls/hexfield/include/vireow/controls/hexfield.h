#pragma once
// Single-line box that takes hexadecimal digits only, in upper case, up to MaxLength of them.

#include <vireow/controls/aboutbox.h>
#include <vireow/controls/olecolor.h>
#include <vireow/controls/propertybag.h>

#include <QClipboard>
#include <QWidget>

class QLineEdit;
class QDialog;

namespace vireow::controls {

class HexField : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(qint32 MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE setToolTipText)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint16 BackStyle READ BackStyle WRITE setBackStyle)
    Q_PROPERTY(qint16 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(float FontSize READ FontSize WRITE setFontSize)

public:
    explicit HexField(QWidget* parent = nullptr);
    ~HexField() override;

    // Set from the program the text goes in as given: not filtered, raised or cut to MaxLength.
    QString Text() const;
    void setText(const QString& text);
    // Characters the user may type; 0 for no limit.
    qint32 MaxLength() const { return maxLength_; }
    void setMaxLength(qint32 n);
    QString ToolTipText() const;
    void setToolTipText(const QString& text);
    // Enabled and Font are the widget's own (isEnabled/setEnabled, font/setFont) and pass to
    // the text box; the font follows the host's until one is set.

    // Kept, reported and saved; they do not change how the box looks.
    OleColor BackColor() const { return backColor_; }
    void setBackColor(OleColor c);
    OleColor ForeColor() const { return foreColor_; }
    void setForeColor(OleColor c);
    qint16 BackStyle() const { return backStyle_; }
    void setBackStyle(qint16 s);
    qint16 BorderStyle() const { return borderStyle_; }
    void setBorderStyle(qint16 s);
    float FontSize() const { return fontSize_; }
    void setFontSize(float size);

    void Refresh();
    void ShowAboutDlg();
    void setAboutHook(AboutHook hook) { aboutHook_ = std::move(hook); }

    // Raises WriteProperties / ReadProperties first, then writes or reads and applies the
    // properties in their fixed order.
    void saveProperties(PropertyBag& bag);
    void loadProperties(const PropertyBag& bag);

signals:
    void Click();
    void DblClick();
    // Every key that goes down; the host may change keyCode, 0 swallows the key.
    void KeyDown(int& keyCode, int shift);
    // A typed character after the hexadecimal filter (0 when the filter dropped it); the
    // host may change it or drop it with 0.
    void KeyPress(int& keyAscii);
    void KeyUp(int& keyCode, int shift);
    // Declared with the others; never raised.
    void MouseDown(int button, int shift, int x, int y);
    // Position in pixels of the box; button 1 left, 2 right, 4 middle.
    void MouseMove(int button, int shift, int x, int y);
    // Declared with the others; never raised.
    void MouseUp(int button, int shift, int x, int y);
    // The text changed, typed or set.
    void Change();
    void WriteProperties(vireow::controls::PropertyBag& bag);
    void ReadProperties(const vireow::controls::PropertyBag& bag);
    // A property was written through its setter; `name` as saved.
    void PropertyChanged(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool onKeyPress(QKeyEvent& e);
    // Puts clipboard text in as if its characters were typed one by one.
    void pasteAsTyped(QClipboard::Mode mode);
    void showContextMenu(const QPoint& globalPos);

    QLineEdit* edit_;
    QDialog* about_ = nullptr;
    AboutHook aboutHook_;
    qint32 maxLength_ = 2;
    OleColor backColor_ = kSystemWindow;
    OleColor foreColor_ = 0;
    qint16 backStyle_ = 0;
    qint16 borderStyle_ = 0;
    float fontSize_ = 0;
    bool forwarding_ = false;
};

}  // namespace vireow::controls
