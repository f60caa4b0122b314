/*
 * Finds the program's home folder and the default restore point root beneath it, from an explicit
 * home, environment variables and the tool's own executable path.
 */
#include "backup_home.h"

#include <cstdlib>
#include <system_error>

namespace vireow::link_cli {

namespace fs = std::filesystem;

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, and each caller treats empty as absent.
    return value ? value : "";
}

}  // namespace

fs::path programHome(const std::optional<std::string>& home)
{
    std::error_code ec;
    if (home && !home->empty()) return fs::absolute(*home, ec);
    if (const std::string home = environment("VIREOW_HOME"); !home.empty()) return fs::absolute(home, ec);
    // Errors from read_symlink or is_directory land in ec and simply fall through to the next
    // choice.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(self.parent_path() / "Model", ec)) return self.parent_path();
    const std::string data = environment("XDG_DATA_HOME");
    if (!data.empty() && fs::path(data).is_absolute()) return fs::path(data) / "VireoW";
    // With HOME unset, this path is relative: .local/share/VireoW under the working folder.
    return fs::path(environment("HOME")) / ".local" / "share" / "VireoW";
}

std::string backupRoot(const std::string& given, const std::optional<std::string>& home)
{
    if (!given.empty()) return given;
    return (programHome(home) / "Backup").string();
}

}  // namespace vireow::link_cli
