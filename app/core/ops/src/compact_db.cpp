#include "vireow/ops/compact_db.h"

#include <filesystem>
#include <system_error>

#include "vireow/util/fs_path.h"

namespace vireow::ops {

db::Status CompactDB(db::Workspace& workspace, const QString& path, const QString& password)
{
    const std::filesystem::path source = util::fsPath(path);
    const std::filesystem::path copy = util::fsPath(path + "BAK");
    std::error_code ec;
    std::filesystem::remove(copy, ec);  // a copy left over from an interrupted run
    const std::string key = password.toStdString();
    db::Status status = workspace.compact(source, copy, key, key);
    if (!status) return status;
    // Renaming over the original replaces it in one step: there is never a moment without the file.
    std::filesystem::rename(copy, source, ec);
    if (ec) {
        std::filesystem::remove(copy, ec);
        return db::Error{db::code::Reserved, "cannot replace " + source.string() + " with its compacted copy"};
    }
    return {};
}

}  // namespace vireow::ops
