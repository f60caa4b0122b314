#pragma once
// The prompter the program uses: real dialogs on the screen.
#include <QPointer>
#include <QWidget>

#include "vireow/prompt/prompter.h"

namespace vireow::screens {

// A file dialog filter in Qt's "Name (pattern);;..." form. The older "Name|pattern|Name|pattern" form,
// which a Qt dialog would read as one pattern that no file matches, is translated; a pattern list
// "*.a;*.b" becomes "*.a *.b". A filter without '|' is taken as Qt's form already.
QString qtFileFilter(const QString& filter);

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
