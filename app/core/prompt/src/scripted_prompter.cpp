/*
 * ask turns a Prompt into the matching Prompter call. ScriptedPrompter answers each call through
 * next, which records the prompt, offers it to the hook, and otherwise takes the front reply of
 * the script. When next finds no reply, each public method returns its own default instead.
 */
#include "vireow/prompt/scripted_prompter.h"

namespace vireow::prompt {

Reply ask(Prompter& prompter, const Prompt& prompt)
{
    struct Asker {
        Prompter& to;
        Reply operator()(const texts::Message& m) const { return to.show(m); }
        Reply operator()(const CustomBox& b) const { return to.showCustom(b); }
        Reply operator()(const InputBox& b) const { return to.input(b); }
        Reply operator()(const FileDialog& d) const { return to.chooseFile(d); }
    };
    return std::visit(Asker{prompter}, prompt);
}

template <typename T>
bool ScriptedPrompter::next(const Prompt& prompt, T& out)
{
    asked_.push_back(prompt);
    std::optional<Reply> reply;
    // A reply from the hook leaves the script untouched, so the next scripted reply stays for a
    // later prompt.
    if (hook_) reply = hook_(prompt);
    if (!reply) {
        // The prompt is already recorded in asked_, so it shows up even when nothing answers it.
        if (replies_.empty()) return false;
        reply = std::move(replies_.front());
        replies_.pop_front();
    }
    // A reply of the wrong kind is a broken script: fail loudly rather than answer something else.
    if (!std::holds_alternative<T>(*reply)) qFatal("scripted reply does not fit the prompt");
    out = std::get<T>(*reply);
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
    if (Answer a{}; next(message, a)) return a;
    switch (message.buttons) {
    case texts::MessageButtons::YesNo:
    // With no reply, a Yes/No or Yes/No/Cancel box gets Yes, and every other box gets Ok.
    case texts::MessageButtons::YesNoCancel: return Answer::Yes;
    default: return Answer::Ok;
    }
}

int ScriptedPrompter::showCustom(const CustomBox& box)
{
    if (int i = 0; next(box, i)) return i;
    return box.cancelButton;
}

std::optional<QString> ScriptedPrompter::input(const InputBox& box)
{
    std::optional<QString> text;
    // With no reply, text stays an empty optional, which callers read as Cancel.
    next(box, text);
    return text;
}

std::optional<QString> ScriptedPrompter::chooseFile(const FileDialog& dialog)
{
    std::optional<QString> text;
    next(dialog, text);
    return text;
}

}  // namespace vireow::prompt
