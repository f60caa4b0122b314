/*
 * Wraps shell_ to report whether its window was found and whether its program is an executable
 * file.
 */
#include "vireow/program/shell_launcher.h"

#include <QFileInfo>

namespace vireow::program {

bool ShellLauncher::findWindow()
{
    shell_.FindWindow();
    return shell_.hwnd() != 0;
}

bool ShellLauncher::programExists() const
{
    const QFileInfo program(shell_.ExeName());
    return program.isFile() && program.isExecutable();
}

}  // namespace vireow::program
