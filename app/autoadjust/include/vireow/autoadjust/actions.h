#pragma once
// The nine step actions of an adjustment: one try of a step against the camcorder, judged pass,
// fail or stop. Reads go to the driver; every write goes through the write layer and counts only
// when the camcorder took it. The runner does the waiting, the retries and the branching.
#include <QString>

#include <array>
#include <optional>

#include "vireow/autoadjust/step.h"
#include "vireow/memory/write.h"
#include "vireow/prompt/prompter.h"
#include "vireow/texts/language.h"

namespace vireow::autoadjust {

// A hexadecimal text as a number: each character's digit times 16 to the power of the characters
// after it; "A"-"F" in either case, anything that is not a digit counts 0 ("--" is 0).
qint32 Henkan16(const QString& text);

// M1..M9 of one run, all 0 when it starts.
using Memories = std::array<qint32, 9>;

enum class TryResult { Pass, Fail, Stop };

// Memories ("M1".."M9") and the read byte ("D", read from the step's page and address each time it
// occurs) replaced by their decimal values; the inserted text is not looked at again, so "M10" is
// M1's value followed by "0". Nothing when an "M" has no digit 1-9 after it (told) or a read fails.
std::optional<QString> MemSubst(const QString& text, const AdjStep& step, const Memories& memories,
                                prompt::Prompter& prompter);

// The question of an InputKey step: OK passes, NG fails, STOP stops.
prompt::CustomBox inputKeyBox(const QString& question);

// A field of a step that its action uses but that is not a number of its range: Page 0-F, Addr,
// Data and Mask (where a write or a bit mask uses them) 00-FF, hexadecimal digits only.
struct StepFieldError {
    QString field;  // "Page", "Addr", "Data" or "Mask"
    QString text;
    int max;
};
std::optional<StepFieldError> stepFieldError(const AdjStep& step);

// One try of the step's action. Stop comes from the InputKey question, and from a write the write
// guard stopped (the guard has told the technician why). A step with a field error fails the try
// before anything is sent to the camcorder, and says so in `language`. The link must be open.
TryResult RunAction(const AdjStep& step, Memories& memories, memory::Writer& writer, prompt::Prompter& prompter,
                    texts::Language language = texts::Language::English);

}  // namespace vireow::autoadjust
