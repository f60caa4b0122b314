#pragma once
// The layout the load and save dialogs share: title, path label, the ".dat" file list, the name box
// and the action, CANCEL and DELETE buttons. The subclass names the action and says what it does.
#include <QDialog>

#include "vireow/datahandling/data_file_chooser.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vireow::datahandling {

class DataFileDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* Label2;          // title
    QLabel* lblPath;         // the folder, or the clicked file
    QListWidget* File;       // ".dat" files of the folder
    QLabel* Label1;          // "FileName"
    QLineEdit* TxtSerialNo;  // the name without extension
    QPushButton* CmdCancel;
    QPushButton* CmdDEL;

    const DataFileChooser& chooser() const { return chooser_; }

public slots:
    // Esc and the window's close box: the same as CANCEL, so a stale path is never used.
    void reject() override;

protected:
    DataFileDialog(DataFileChooser::Mode mode, DataState& state, const settings::Layout& layout,
                   const settings::Selection& selection, texts::Language language, prompt::Prompter& prompter,
                   QWidget* parent);

    // Builds the widgets around the subclass's action button and opens the folder. The subclass
    // calls it from its constructor once its captions are set.
    void build(QPushButton* action);
    // Double click on a file: the subclass may set its captions again first.
    virtual void beforeDoubleClick() {}

private:
    void fileClicked(const QString& fileName);
    void refreshFiles();
    void setName(const QString& name);
    void confirm();
    void removeFile();
    void cancel();

    DataFileChooser chooser_;
};

}  // namespace vireow::datahandling
