/*
 * Passes the arguments without the program name, the VIREOW_LINK variable (empty when unset) and
 * the standard streams to runVireowLink, and returns its exit code.
 */
#include "cli.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char* environmentLink = std::getenv("VIREOW_LINK");
    return vireow::link_cli::runVireowLink(args, environmentLink ? environmentLink : "", {std::cout, std::cerr});
}
