#pragma once
// The automatic test's own messages beyond the string table, in the technician's language.
#include <QString>
#include <chrono>

#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::autotest {

// A button's set-up that could not be written to the file, with the database's reason.
texts::Message saveFailedMessage(const QString& reason, texts::Language language);
// A button whose rows cannot be taken into Work: which row, and why. Nothing is run.
texts::Message buttonDataMessage(const QString& reason, texts::Language language);
// The run window's progress line: the step of the steps, the times a judgement sent the run back,
// and the time since the run began.
QString progressText(int step, int steps, int loops, std::chrono::seconds elapsed, texts::Language language);

}  // namespace vireow::autotest
