#pragma once
// Paths held as QString reach the file layers as std::filesystem::path in the file system's encoding,
// the same bytes QFile would use, so a file the screens list is the file the formats open.
#include <QString>
#include <filesystem>

namespace vireow::util {

std::filesystem::path fsPath(const QString& path);

}  // namespace vireow::util
