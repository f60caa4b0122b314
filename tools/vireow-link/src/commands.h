#pragma once
// The commands that talk to the camcorder through an open link. Each returns the exit code.
#include "options.h"
#include "streams.h"

#include <vireow/memory/write.h>

namespace vireow::link_cli {

int runVersion(Streams io);
int runRead(const ReadCommand& command, Streams io);
int runWrite(const WriteCommand& command, memory::Writer& writer, Streams io);
int runReadPage(const ReadPageCommand& command, Streams io);
int runRaw(const RawCommand& command, Streams io);
int runStatus(const StatusCommand& command, Streams io);

// "2.02" from the unit's version word: major, point, two minor digits.
std::string versionText(int word);

}  // namespace vireow::link_cli
