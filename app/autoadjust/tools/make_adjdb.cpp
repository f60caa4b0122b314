// Makes an adjustment database from its readable source (see vireow/autoadjust/tools/
// steps_source.h). The demo home's databases are made with it and committed beside their sources.
//
//     vireow-make-adjdb SOURCE OUTPUT.adb [--password P | --no-password]
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

#include "vireow/autoadjust/tools/steps_source.h"
#include "vireow/settings/password_option.h"

namespace {

int fail(const QString& what)
{
    std::fprintf(stderr, "vireow-make-adjdb: %s\n", qPrintable(what));
    return 1;
}

// Nobody sits at a maker: what the database layer would ask is printed and answered with the
// first button.
class PrintingPrompter final : public vireow::prompt::Prompter {
public:
    vireow::prompt::Answer show(const vireow::texts::Message& message) override
    {
        print(message.title, message.text);
        return vireow::prompt::Answer::Ok;
    }
    int showCustom(const vireow::prompt::CustomBox& box) override
    {
        print(box.title, box.text);
        return 0;
    }
    std::optional<QString> input(const vireow::prompt::InputBox& box) override
    {
        print(box.title, box.prompt);
        return std::nullopt;
    }
    std::optional<QString> chooseFile(const vireow::prompt::FileDialog& dialog) override
    {
        print(dialog.title, {});
        return std::nullopt;
    }

private:
    static void print(const QString& title, const QString& text)
    {
        std::fprintf(stderr, "vireow-make-adjdb: %s%s%s\n", qPrintable(title), title.isEmpty() ? "" : ": ",
                     qPrintable(text));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QStringList args = application.arguments().mid(1);
    const QString password = vireow::settings::takePasswordOption(args);
    if (args.size() != 2 || !args[1].endsWith(".adb"))
        return fail("usage: vireow-make-adjdb SOURCE OUTPUT.adb [--password P | --no-password]");

    const auto steps = vireow::autoadjust::tools::readStepsSource(args[0]);
    if (!steps) return fail(QString::fromStdString(steps.error().text));
    PrintingPrompter prompter;
    if (auto made = vireow::autoadjust::tools::makeAdjDb(*steps, args[1], password, prompter); !made)
        return fail(QString::fromStdString(made.error().text));
    return 0;
}
