#pragma once
// Every message box, question, input box and file dialog the program shows goes through one
// Prompter. The program shows real dialogs; tests script the answers and read what was asked.
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

#include "vireow/texts/message.h"

namespace vireow::prompt {

enum class Answer { Ok, Cancel, Yes, No };

// The program's own message box: buttons with free captions, a default and a cancel button.
struct CustomBox {
    QString text;
    QString title;  // empty: the program's title
    QString icon;   // "Critical", "Question", "Exclamation", "Information" or empty
    QStringList buttons{"OK"};
    int defaultButton = 0;
    int cancelButton = 0;
    bool operator==(const CustomBox&) const = default;
};

struct InputBox {
    QString prompt;
    QString title;
    QString defaultText;
    bool operator==(const InputBox&) const = default;
};

struct FileDialog {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString folder;
    QString filter;  // "Data (*.dat)"
    bool operator==(const FileDialog&) const = default;
};

using Prompt = std::variant<texts::Message, CustomBox, InputBox, FileDialog>;

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer show(const texts::Message& message) = 0;
    // The index of the button that closed the box.
    virtual int showCustom(const CustomBox& box) = 0;
    // The text entered, or nothing on Cancel.
    virtual std::optional<QString> input(const InputBox& box) = 0;
    // The chosen path, or nothing on Cancel.
    virtual std::optional<QString> chooseFile(const FileDialog& dialog) = 0;
};

}  // namespace vireow::prompt
