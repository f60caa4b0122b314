#include "vireow/prompt/scripted_prompter.h"

namespace vireow::prompt {

template <typename T>
bool ScriptedPrompter::next(T& out)
{
    if (replies_.empty()) return false;
    // A reply of the wrong kind is a broken script: fail loudly rather than answer something else.
    if (!std::holds_alternative<T>(replies_.front())) qFatal("scripted reply does not fit the prompt");
    out = std::get<T>(replies_.front());
    replies_.pop_front();
    return true;
}

std::vector<texts::Message> ScriptedPrompter::messages() const
{
    std::vector<texts::Message> result;
    for (const Prompt& p : asked_) {
        if (const auto* m = std::get_if<texts::Message>(&p)) result.push_back(*m);
    }
    return result;
}

Answer ScriptedPrompter::show(const texts::Message& message)
{
    asked_.emplace_back(message);
    if (Answer a{}; next(a)) return a;
    switch (message.buttons) {
    case texts::MessageButtons::YesNo:
    case texts::MessageButtons::YesNoCancel: return Answer::Yes;
    default: return Answer::Ok;
    }
}

int ScriptedPrompter::showCustom(const CustomBox& box)
{
    asked_.emplace_back(box);
    if (int i = 0; next(i)) return i;
    return box.cancelButton;
}

std::optional<QString> ScriptedPrompter::input(const InputBox& box)
{
    asked_.emplace_back(box);
    std::optional<QString> text;
    next(text);
    return text;
}

std::optional<QString> ScriptedPrompter::chooseFile(const FileDialog& dialog)
{
    asked_.emplace_back(dialog);
    std::optional<QString> text;
    next(text);
    return text;
}

}  // namespace vireow::prompt
