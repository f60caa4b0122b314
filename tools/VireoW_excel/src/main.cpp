// VireoW Data Converter: a window, or batch conversion when the first argument is a "--" command.
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "cli.h"
#include "converter_window.h"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Batch work needs no display.
    if (vireow::excel::isCommandLineUse(args)) return vireow::excel::runCommandLine(args, std::cout, std::cerr);

    QApplication app(argc, argv);
    vireow::excel::ConverterWindow window;
    window.show();
    return app.exec();
}
