#pragma once
// The prompter the program uses: real dialogs on the screen.
#include <QPointer>
#include <QWidget>

#include "vireow/prompt/prompter.h"

namespace vireow::screens {

class QtPrompter final : public prompt::Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    prompt::Answer show(const texts::Message& message) override;
    int showCustom(const prompt::CustomBox& box) override;
    std::optional<QString> input(const prompt::InputBox& box) override;
    std::optional<QString> chooseFile(const prompt::FileDialog& dialog) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace vireow::screens
