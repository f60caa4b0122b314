#pragma once
// A prompter for tests: records every prompt in order and answers from a script. Without a scripted
// answer a message gets its first button, a custom box its cancel button, an input box and a file
// dialog Cancel.
#include <deque>
#include <functional>
#include <vector>

#include "vireow/prompt/prompter.h"

namespace vireow::prompt {

using Reply = std::variant<Answer, int, std::optional<QString>>;

// Hands `prompt` to `prompter` and gives its answer as a reply.
Reply ask(Prompter& prompter, const Prompt& prompt);

class ScriptedPrompter final : public Prompter {
public:
    void script(Reply reply) { replies_.push_back(std::move(reply)); }

    const std::vector<Prompt>& asked() const { return asked_; }
    // The messages among the prompts, for the common case.
    std::vector<texts::Message> messages() const;
    bool scriptUsedUp() const { return replies_.empty(); }

    // Called with each prompt once it is recorded and before it is answered, as if the box were up:
    // the test acts meanwhile (presses Stop, looks at a timer). A reply it returns answers the prompt
    // instead of the script (another prompter's, see ask()); nothing leaves the prompt to the script.
    using Hook = std::function<std::optional<Reply>(const Prompt&)>;
    void onPrompt(Hook hook) { hook_ = std::move(hook); }

    Answer show(const texts::Message& message) override;
    int showCustom(const CustomBox& box) override;
    std::optional<QString> input(const InputBox& box) override;
    std::optional<QString> chooseFile(const FileDialog& dialog) override;

private:
    template <typename T>
    bool next(const Prompt& prompt, T& out);

    std::vector<Prompt> asked_;
    std::deque<Reply> replies_;
    Hook hook_;
};

}  // namespace vireow::prompt
