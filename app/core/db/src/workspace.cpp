#include <algorithm>
#include <system_error>

#include "connection.h"
#include "temp_file.h"
#include "vireow/db/database.h"

namespace fs = std::filesystem;

namespace vireow::db {

namespace {

// Written into every new file: an empty database would otherwise be an empty file, which opens
// with any key, so the password given at creation would not be fixed.
constexpr const char* MarkNewFile = "PRAGMA application_id = 1448561239";  // "VIRW"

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

}  // namespace

Workspace::Workspace() : registry_(std::make_shared<detail::Registry>()) {}
Workspace::~Workspace() = default;

Result<Database> Workspace::open(const fs::path& path, std::string_view password, OpenOptions options)
{
    if (Status s = checkFolder(path); !s) return s.error();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return Error{code::FileNotFound, "Could not find file '" + path.string() + "'."};

    std::vector<std::string> keys;
    if (!password.empty()) keys.emplace_back(password);
    keys.emplace_back();
    const std::string canonical = fs::weakly_canonical(path, ec).string();
    for (const auto& open : registry_->openOn(canonical))
        if (std::find(keys.begin(), keys.end(), open->key()) == keys.end()) keys.push_back(open->key());

    for (const std::string& key : keys) {
        auto c = detail::Connection::open(path, key, options.readOnly);
        if (c) {
            registry_->add(*c);
            return Database(std::move(*c), registry_);
        }
        if (c.error().number != code::NotValidPassword) return c.error();
    }
    return Error{code::NotValidPassword,
                 "Not a valid password for '" + path.string() + "' (or it is not a database file)."};
}

Result<fs::path> Workspace::create(const fs::path& pathWithoutExtension, std::string_view password)
{
    fs::path target = pathWithoutExtension;
    target += ".mdb";
    if (Status s = checkFolder(target); !s) return s.error();
    if (Status s = checkAbsent(target); !s) return s.error();
    auto temp = detail::TempFile::beside(target);
    if (!temp) return temp.error();
    {
        auto c = detail::Connection::open(temp->path(), std::string(password), false, true);
        if (!c) return c.error();
        auto mark = detail::Statement::prepare(**c, MarkNewFile);
        if (!mark) return mark.error();
        if (Status s = mark->run(); !s) return s.error();
    }
    if (Status s = temp->renameTo(target); !s) return s.error();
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
    auto temp = detail::TempFile::beside(target);
    if (!temp) return temp.error();
    if (Status s = detail::exportCopy(*db->c_, temp->path(), targetPassword); !s) return s;
    db->close();
    return temp->renameTo(target);
}

}  // namespace vireow::db
