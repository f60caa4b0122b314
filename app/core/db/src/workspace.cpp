#include <algorithm>
#include <fstream>
#include <system_error>

#include "connection.h"
#include "vireow/db/database.h"
#include "vireow/formats/atomic_file.h"

namespace fs = std::filesystem;

namespace vireow::db {

namespace {

// Written into every new file: an empty database would otherwise be an empty file, which opens
// with any key, so the password given at creation would not be fixed.
constexpr const char* MarkNewFile = "PRAGMA application_id = 1448561239";  // "VIRW"

// Encrypted files are whole pages of this size.
constexpr std::uintmax_t PageSize = 1024;

Status checkFolder(const fs::path& file)
{
    const fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return Error{code::FolderNotFound, "'" + folder.string() + "' isn't a valid path."};
    return {};
}

Status checkAbsent(const fs::path& file)
{
    std::error_code ec;
    if (fs::exists(file, ec)) return Error{code::DatabaseExists, "Database '" + file.string() + "' already exists."};
    return {};
}

Error notADatabase(const fs::path& file)
{
    return {code::UnrecognizedFormat, "Unrecognized database format '" + file.string() + "'."};
}

enum class FileKind { Plain, Encrypted, Other };

// What the first bytes and the size say. An encrypted file cannot be told from noise of the same
// size; anything else that is not a plain database is not one at all.
FileKind kindOf(const fs::path& file)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size == 0) return FileKind::Other;
    std::ifstream in(file, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == sizeof header &&
        std::string_view(header, sizeof header) == std::string_view("SQLite format 3\0", 16))
        return FileKind::Plain;
    return size % PageSize == 0 ? FileKind::Encrypted : FileKind::Other;
}

Error saveError(const Error& e) { return {code::Reserved, e.text}; }

}  // namespace

Workspace::Workspace() : registry_(std::make_shared<detail::Registry>()) {}
Workspace::~Workspace() = default;

Result<Database> Workspace::open(const fs::path& path, std::string_view password, OpenOptions options)
{
    if (Status s = checkFolder(path); !s) return s.error();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return Error{code::FileNotFound, "Could not find file '" + path.string() + "'."};
    const FileKind kind = kindOf(path);
    if (kind == FileKind::Other) return notADatabase(path);

    std::string canonical = fs::weakly_canonical(path, ec).string();
    if (ec) canonical = fs::absolute(path).lexically_normal().string();
    auto hold = registry_->locks.hold(path, canonical, options.exclusive);
    if (!hold) return hold.error();

    std::vector<std::string> keys;
    if (!password.empty()) keys.emplace_back(password);
    keys.emplace_back();
    for (const auto& open : registry_->openOn(canonical))
        if (std::find(keys.begin(), keys.end(), open->key()) == keys.end()) keys.push_back(open->key());

    for (const std::string& key : keys) {
        auto c = detail::Connection::open(path, key, options.readOnly);
        if (c) {
            (*c)->keepLock(std::move(*hold));
            registry_->add(*c);
            return Database(std::move(*c), registry_);
        }
        if (c.error().number != code::NotValidPassword) return c.error();
    }
    if (kind == FileKind::Plain) return notADatabase(path);  // damaged
    return Error{code::NotValidPassword, "Not a valid password for '" + path.string() + "'."};
}

Result<fs::path> Workspace::create(const fs::path& pathWithoutExtension, std::string_view password)
{
    fs::path target = pathWithoutExtension;
    target += ".mdb";
    if (Status s = checkFolder(target); !s) return s.error();
    if (Status s = checkAbsent(target); !s) return s.error();
    formats::SaveFile file(target);
    if (Status s = file.open(); !s) return saveError(s.error());
    {
        auto c = detail::Connection::open(file.tempPath(), std::string(password), false, true);
        if (!c) return c.error();
        auto mark = detail::Statement::prepare(**c, MarkNewFile);
        if (!mark) return mark.error();
        if (Status s = mark->run(); !s) return s.error();
    }
    if (Status s = file.commit(); !s) return saveError(s.error());
    return target;
}

Status Workspace::compact(const fs::path& source, const fs::path& target, std::string_view sourcePassword,
                          std::string_view targetPassword)
{
    if (Status s = checkFolder(target); !s) return s;
    if (Status s = checkAbsent(target); !s) return s;
    // A handle of our own: handles the program already has on the source are left alone.
    auto db = open(source, sourcePassword);
    if (!db) return db.error();
    formats::SaveFile file(target);
    if (Status s = file.open(); !s) return saveError(s.error());
    if (Status s = detail::exportCopy(*db->c_, file.tempPath(), targetPassword); !s) return s;
    db->close();
    if (Status s = file.commit(); !s) return saveError(s.error());
    return {};
}

}  // namespace vireow::db
