#pragma once
// The adjustment database: one file per model in the layout's AutoAdj folder, holding every button's
// steps in a main table (named "Main" in new files, after the model in old ones) and, while a button
// is edited or run, a copy of its steps in the work table "AtWork". The button menu's current file
// and main table live in AppState::autoAdjust; every operation here works on that main table.
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "vireow/autoadjust/step.h"
#include "vireow/db/database.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/button_pages.h"

namespace vireow::autoadjust {

using util::kButtonsPerPage;
using util::kLastButton;
using util::kLastPage;
inline const QString kNoTitle = QStringLiteral(" ---- ");
inline constexpr const char* kWorkTable = "AtWork";

// The fourteen fields of a main table with their sizes (texts 30, 1, 2, 2, 4, 8, 30).
std::vector<db::FieldDef> mainFields();
// The folder the adjustment databases live in.
QString adjFolder(const state::AppState& app);

// The field a table designer's type name stands for. The engine layer stores integers and texts,
// and the adjustment tables use only "Number: Integer" (SHORT) and "Text" (TEXT, the default size);
// any other name tells "You must select a field type." (when there is a prompter) and gives nothing.
std::optional<db::FieldDef> FieldSql(const QString& name, const QString& designerType,
                                     prompt::Prompter* prompter = nullptr);
// Makes a table with these fields; none tells "You must define at least one field." (when there is
// a prompter) and makes nothing.
db::Status CreateTable(db::Database& database, const QString& name, const std::vector<db::FieldDef>& fields,
                       prompt::Prompter* prompter = nullptr);

// Opens an adjustment database exclusively with the settings' password.
db::Result<db::Database> OpenAdjDb(state::AppState& app, const QString& path);
// Drops a table; a table that is not there is no error worth telling. An empty name tells "You
// have not selected a table to delete." (when there is a prompter).
void DropTable(db::Database& database, const QString& name, prompt::Prompter* prompter = nullptr);
// An empty work table (dropped first): integers SHORT, texts TEXT of the default size.
db::Status MakeAtWork(db::Database& database);
// Replaces the work table's rows with the button's rows, in the main table's stored order.
db::Status LoadAtWork(db::Database& database, const QString& mainTable, int butNo);
// The work table's rows ordered by No.
db::Result<QList<AdjStep>> workSteps(db::Database& database);
// A button's rows from the main table, ordered by No.
db::Result<QList<AdjStep>> buttonSteps(db::Database& database, const QString& mainTable, int butNo);
// Replaces the work table's rows with these, in one transaction.
db::Status writeWorkSteps(db::Database& database, const QList<AdjStep>& steps);

// Writes steps as button butNo with caption title into the current main table. Every row is checked
// first (the empty step, each text against its field's size, the integers' range); only then is the
// button deleted and its rows appended, in one transaction. Every refusal is told through the
// prompter and leaves the main table as it was. A lone empty step deletes the button (true).
bool saveSteps(state::AppState& app, db::Database& database, int butNo, const QString& title,
               const QList<AdjStep>& steps, prompt::Prompter& prompter);
// saveSteps with the work table's rows.
bool SaveAtWork(state::AppState& app, db::Database& database, int butNo, const QString& title,
                prompt::Prompter& prompter);
// Deletes every row of the button.
db::Status DeleteButton(db::Database& database, const QString& mainTable, int butNo);

// One page of the button menu: the captions by position (kNoTitle where no button is), which
// positions are shown, and the highest button number of the current main table.
struct ButtonPage {
    std::array<QString, kButtonsPerPage> titles;
    std::array<bool, kButtonsPerPage> visible{};
    int highest = 0;
};
// A page outside 1..kLastPage shows nothing.
ButtonPage ShowButtonPage(state::AppState& app, int page);

// Making a file current. Each sets app.autoAdjust (path, table, title; page := 1) on success and
// empties path, table and title when there is no current file.
// The current model's file when the menu opens: no compaction, the model's table or else "Main".
bool openModelFile(state::AppState& app);
// A file the technician picked with Open: compacted, password set, an old-style table renamed.
bool openChosenFile(state::AppState& app, const QString& path);
// New: makes name + ".adb" in the AutoAdj folder with an empty "Main" and its index.
bool CreateAdjDb(state::AppState& app, const QString& name, prompt::Prompter& prompter);

// The menu's clipboard, held in app.autoAdjust.clipboard so that nothing rebuilding the work table
// can lose it.
bool copyButton(state::AppState& app, int butNo, const QString& caption);
// Copies, then deletes the button once the copy is held.
bool cutButton(state::AppState& app, int butNo, const QString& caption);
// Saves the held rows as button butNo; a refusal keeps the clipboard and the button's rows.
bool pasteButton(state::AppState& app, int butNo, prompt::Prompter& prompter);

}  // namespace vireow::autoadjust
