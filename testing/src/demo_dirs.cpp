/*
 * Both folders come from compile definitions set by the build.
 */
#include "vireow/testing/demo_dirs.h"

namespace vireow::test_support {

const char* demoDir() { return VIREOW_DEMO_DIR; }
const char* demoGeneratedDir() { return VIREOW_DEMO_GENERATED_DIR; }

}  // namespace vireow::test_support
