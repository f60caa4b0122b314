#pragma once
// Making one table in a test process file (".prs") or a switch data file (".kch"), optionally in a
// new file made for it.
#include <QString>
#include <vector>

#include "vireow/db/database.h"
#include "vireow/prompt/prompter.h"
#include "vireow/texts/language.h"

namespace vireow::ops {

struct MakeTableRequest {
    // In: the path, with or without its extension. Out: the path with its extension.
    QString file;
    QString table;
    std::vector<db::FieldDef> fields;  // in this order; a text of size 0 gets the engine's default
    // Make a new, empty file first (file + ".mdb" renamed to file + ".prs", no password), else open
    // the existing one with the password.
    bool create = false;
    QString password;
};

// The table `Work` that a test process file (or a switch data file) holds while a button is run or
// set up. Dropping it where it is missing does nothing.
inline constexpr const char* kWorkTable = "Work";
void DropWorkTable(db::Workspace& workspace, const QString& file, const QString& password);

// Creates the table and returns the number of fields made, or 0 when it failed and the caller must
// stop (the technician has then been told why, where there is something to tell). A table of that
// name already there is taken as a `Work` left over from an interrupted run: `Work` is dropped and
// the table made again. A new file is made only where none of that name was: a failure never
// deletes a file that was there before.
int MakeTable(db::Workspace& workspace, MakeTableRequest& request, prompt::Prompter& prompter,
              texts::Language language);

// The file name with ".prs" added unless it already ends in ".prs" or ".kch" (any case).
QString withProcessExtension(const QString& file);

}  // namespace vireow::ops
