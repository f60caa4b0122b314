#pragma once
// The adjustment's own messages that the program's catalogues do not hold, in both languages.
#include <QString>

#include "vireow/autoadjust/actions.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::autoadjust {

// A step not carried out because a field it uses is out of range.
texts::Message stepFieldMessage(const AdjStep& step, const StepFieldError& error, texts::Language language);
// A try that ended in an error of the program itself; the run ends as an NG end.
texts::Message runErrorMessage(const AdjStep& step, const QString& what, texts::Language language);
// The adjustment database that a button was to run from could not be opened or prepared; `reason`
// is the database's own words.
texts::Message databaseOpenMessage(const QString& path, const QString& reason, texts::Language language);
// Printer with no printer on the machine and no PDF file chosen instead.
texts::Message nothingPrintedMessage(texts::Language language);

// The run window's progress line: the step, how often the run has come to it (a loop brings it
// back), the tries made there and the time since the run began.
QString progressText(int no, int visit, int tries, int elapsedSeconds, texts::Language language);

}  // namespace vireow::autoadjust
