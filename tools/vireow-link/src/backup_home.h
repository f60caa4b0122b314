#pragma once
// Where the restore points of write, load, restore and backup go: the program's own Backup folder,
// so the program's restore point window lists them.
#include <filesystem>
#include <optional>
#include <string>

namespace vireow::link_cli {

// The program's home, found as the program finds it: $VIREOW_HOME, else this tool's folder when it
// holds Model/ (installed beside the program), else $XDG_DATA_HOME/VireoW (~/.local/share/VireoW).
// `home` (--home DIR), when given, comes first.
std::filesystem::path programHome(const std::optional<std::string>& home = std::nullopt);

// `given` (a --backup DIR or backup's DIR) when not empty, else <programHome(home)>/Backup.
std::string backupRoot(const std::string& given, const std::optional<std::string>& home = std::nullopt);

}  // namespace vireow::link_cli
