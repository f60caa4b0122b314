#pragma once
// vireow-link as a function, so that tests run it in-process with their own streams.
#include "streams.h"

#include <span>
#include <string>
#include <string_view>

namespace vireow::link_cli {

// args excludes the program name; environmentLink is $VIREOW_LINK (empty when unset).
int runVireowLink(std::span<const std::string> args, std::string_view environmentLink, Streams io);

}  // namespace vireow::link_cli
