#pragma once
// A message box as the screens hand it to the prompter.
#include <QString>

namespace vireow::texts {

enum class MessageIcon { None, Critical, Question, Exclamation, Information };

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct Message {
    QString text;
    QString title;  // empty: the program's title
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;

    bool operator==(const Message&) const = default;
};

}  // namespace vireow::texts
