#pragma once
// Where the tests find the demo home. Only one compiled file knows the source and build folders, so
// that a clone in another folder compiles every other test file to the same object and reuses it.

namespace vireow::test_support {

// The demo home in the source tree, which tests copy and never write.
const char* demoDir();
// What the build makes for the demo home from readable sources (the test process files).
const char* demoGeneratedDir();

}  // namespace vireow::test_support
