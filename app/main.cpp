/*
 * Hands the command-line arguments to runProgram and returns its exit code.
 */
#include "vireow/program/run_program.h"

int main(int argc, char** argv) { return vireow::program::runProgram(argc, argv); }
