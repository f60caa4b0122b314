#pragma once
// The test process file: one database per model holding the action list (MainNT), every button's
// steps (MainNTB) and, while a button is set up or run, the copy of its steps (Work). Making and
// opening files, the tables' layout, and the rows as the runner and the editors use them.
#include <QString>
#include <array>
#include <vector>

#include "vireow/db/database.h"
#include "vireow/prompt/prompter.h"
#include "vireow/state/app_state.h"
#include "vireow/util/button_pages.h"

namespace vireow::autotest {

using AutoTestState = state::AppState::AutoTest;

inline constexpr const char* kActionTable = "MainNT";
inline constexpr const char* kButtonTable = "MainNTB";
inline constexpr const char* kWorkTable = "Work";
inline constexpr const char* kNoIndex = "NoSort";
using util::kButtonsPerPage;
using util::kLastButton;
using util::kLastPage;
inline const QString kNoFileTitle = QStringLiteral(" ----- ");
inline const QString kNoButtonTitle = QStringLiteral(" ----- ");

std::vector<db::FieldDef> actionFields();
std::vector<db::FieldDef> buttonFields();  // also Work's

// One row of MainNTB or Work: a step of a button.
struct StepRow {
    int no = 0;
    int buttonNo = 0;
    QString buttonTitle;
    QString mode;
    int modeNo = 0;
    QString action;
    QString page;
    QString time;
    QString data;
    int nextStep = 0;
    QString run;
};

// "VTR" of older files is "VCR".
QString currentMode(const QString& mode);

// The open file, with the password of the settings.
db::Result<db::Database> openProcessFile(state::AppState& app, bool exclusive = false);
// A table of the open file; where MainNT or MainNTB is missing, the tables named after the file
// (title + "NT", title + "NTB") are renamed to them first.
db::Result<db::Recordset> openProcessTable(db::Database& database, const QString& title, const char* table,
                                           const char* index = "");

// "New": asks for a name, makes the file with its two tables and makes it the open file. False when
// nothing was made (the technician has been told why).
bool MakeNewFile(state::AppState& app, prompt::Prompter& prompter);
// "Open": asks for a file, compacts it, gives it the password, renames old-style tables and makes
// it the open file. False when nothing changed.
bool OpenFile(state::AppState& app, prompt::Prompter& prompter);
// Releases the open file, as leaving the start screen does.
void CloseFile(state::AppState& app);

// Work afresh in the open file, with its index. False when it could not be made.
bool CreateWorkTable(state::AppState& app, prompt::Prompter& prompter);
void DropWorkTable(state::AppState& app);

// The steps of a button in MainNTB (by No), with "VTR" read as "VCR".
db::Result<std::vector<StepRow>> buttonSteps(db::Database& database, int button);
// Replaces Work's rows with a button's steps from MainNTB and numbers them 1, 2, 3 ...
db::Status fillWork(db::Database& database, int button);
db::Result<std::vector<StepRow>> workSteps(db::Database& database);
// Numbers No 1, 2, 3 ... in the order of the table's NoSort index.
db::Status renumber(db::Database& database, const char* table);

// The twelve button captions of a page: the titles of MainNTB's rows (buttons 1-1188), " ----- "
// for a button without one.
std::array<QString, kButtonsPerPage> pageTitles(db::Database& database, int page);

}  // namespace vireow::autotest
