#pragma once
// The program from start to end: model tree check, loading notice, one instance, the driver's link,
// the main menu.
namespace vireow::program {

int runProgram(int argc, char** argv);

} // namespace vireow::program
