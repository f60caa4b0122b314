#pragma once
// The readable source of an adjustment database: one step a line, the fourteen fields of the main
// table separated by "|" (blanks around a field dropped), "#" lines and empty lines ignored. Each
// button's lines follow each other with one title and the steps numbered 1..N in order. The demo
// home's databases are made from such files and tested against them.
#include <QList>
#include <QString>

#include "vireow/autoadjust/step.h"
#include "vireow/prompt/prompter.h"
#include "vireow/result.h"

namespace vireow::autoadjust::tools {

// The steps of a source text in its order; the error names the line and what is wrong with it.
Result<QList<AdjStep>> parseStepsSource(const QString& text);
// The same from a file.
Result<QList<AdjStep>> readStepsSource(const QString& path);

// Makes an adjustment database at `output` (".adb") with an empty main table "Main" and its index,
// encrypted with `password` (none when empty), then saves each button of `steps` through the
// database layer's save. The file is made beside the output and renamed into place, so a failure
// leaves the previous file as it was. Refusals of the save are told through the prompter as well.
Status makeAdjDb(const QList<AdjStep>& steps, const QString& output, const QString& password,
                 prompt::Prompter& prompter);

}  // namespace vireow::autoadjust::tools
