#pragma once
// Making and editing switch data files: NEW makes an empty file for a name, Loading opens one, and
// the editor adds, changes, deletes and moves rows. Leaving stores the rows grouped by address, in
// the order they were entered within an address, as the switch check needs them.
//
// The editing boxes are a form: typing changes no row; Add appends the form as a new row, Change
// writes it into the current row.
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

#include "vireow/db/database.h"
#include "vireow/db/recordset_model.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"

namespace vireow::switchcheck {

// What the boxes Text3-Text6 hold.
struct RowForm {
    QString page;
    QString address;
    QString data;
    QString name;
};

// Text4 when it loses the focus: one character gets a leading "0".
QString addressOnLeave(const QString& text);
// Text5 when it loses the focus: anything but five characters becomes "00-00".
QString dataOnLeave(const QString& text);
// Text5 after a key was typed into it: reaching two characters by a key other than Backspace adds
// the "-".
QString dataAfterKey(const QString& text, bool backspace);
// Text6: more than 30 half-width columns.
bool nameTooWide(const QString& text);

// A name NEW can make a file of: no folder separators, no "..", no quotes, not blank.
bool usableSwitchName(const QString& name);

class SwitchDataMaker : public QObject {
    Q_OBJECT
public:
    SwitchDataMaker(state::AppState& app, prompt::Prompter& prompter, QObject* parent = nullptr);
    ~SwitchDataMaker() override;

    // NEW: asks for a name until it is new and usable, or Cancel. The made file's path, else empty.
    QString makeNew();
    // Loading: the file dialog; true when a file is open for editing.
    bool loadWithDialog();
    bool load(const QString& path);

    bool isOpen() const { return database_.has_value(); }
    const QString& path() const { return path_; }
    const QString& tableName() const { return table_; }
    // The grid's rows, in the order shown.
    db::RecordsetModel& model() { return model_; }
    int currentRow() const { return model_.currentRow(); }
    void setCurrentRow(int row);
    // The current row's fields as the bound boxes show them (No in `no`).
    RowForm currentForm() const;
    QString currentNo() const;

    // The form's messages come first; false when nothing was stored. The page may be corrected to
    // the table's page (the form then holds it).
    bool add(RowForm& form);
    bool change(RowForm& form);
    bool remove();
    void moveUp();
    void moveDown();
    // "To Menu" and the close box: rows grouped by address, the file closed.
    bool finish();

signals:
    void rowsChanged();
    void currentRowChanged(int row);

private:
    texts::Language language() const { return app_.language; }
    void warn(int id);
    bool formComplete(const RowForm& form) const;
    bool rangeRefused(const RowForm& form);
    // Shows the rows in the index's order ("AddrSort" or "NoSort") and numbers them 1..n.
    void showOrdered(const char* index, std::optional<db::Bookmark> current);
    bool renumber();
    bool regroup();
    void close();

    state::AppState& app_;
    prompt::Prompter& prompter_;
    std::optional<db::Database> database_;
    db::RecordsetModel model_;
    QString path_;
    QString table_;
};

}  // namespace vireow::switchcheck
