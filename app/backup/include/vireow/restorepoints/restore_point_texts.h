#pragma once
// The restore points' own texts, Japanese and English.
#include <QString>

#include <vireow/texts/language.h>
#include <vireow/texts/message.h>

namespace vireow::restorepoints {

enum class Text {
    WindowTitle,
    CompareWithCamcorder,
    RestoreAll,
    RestorePage,
    RestoreBytes,
    Close,
    NoPoints,
    Pages,           // "pages %1"
    NotRead,         // "(%1 byte(s) not read)"
    UnchangedSince,  // "unchanged since %1"
    LeftAlone,       // "left alone: %1"
};

QString text(Text which, texts::Language language);

// What the technician is asked when the memory could not be saved; Yes writes anyway. `problem` is
// the reason as the restore point layer gives it.
texts::Message notSavedQuestion(const QString& problem, texts::Language language);

// Asked before every differing byte is written back; the point taken before writing stays.
texts::Message restoreAllQuestion(int bytes, texts::Language language);

}  // namespace vireow::restorepoints
