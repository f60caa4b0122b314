/*
 * Test helpers for the database layer. TempDir makes a fresh temporary folder and removes it on
 * destruction. fileBytes and looksPlain read raw file contents. column and addRow drive a
 * Recordset through its navigation and editing calls. Failures inside column come back as "<...>"
 * entries in the returned list instead of asserting, so a test compares one list and sees the
 * error in place.
 */
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "vireow/db/database.h"

namespace vireow::db::test {

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vireow-db-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX in the writable buffer itself and returns that
        // buffer.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails or the
        // folder is already gone.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        // directory_iterator gives no defined order, so callers should not rely on the order of
        // the names.
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        return out;
    }

private:
    std::filesystem::path path_;
};

inline std::string fileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file in binary mode; a file that cannot be opened yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file the engine can read without a key starts with this header.
inline bool looksPlain(const std::filesystem::path& p)
{
    // The length 16 keeps the trailing NUL, which the plain literal constructor would drop; rfind
    // at position 0 tests for a prefix.
    return fileBytes(p).rfind(std::string("SQLite format 3\0", 16), 0) == 0;
}

// Reads one field of every row, in the recordset's order.
inline std::vector<std::string> column(Recordset& rs, const std::string& field)
{
    std::vector<std::string> out;
    // An empty recordset returns an empty list without calling moveFirst.
    if (rs.recordCount() == 0) return out;
    if (!rs.moveFirst()) return {"<moveFirst failed>"};
    for (; !rs.eof(); (void)rs.moveNext()) {
        auto v = rs.value(field);
        // A failed read becomes "<error N>" with the layer's error number.
        out.push_back(v ? v->toText() : "<error " + std::to_string(v.errorNumber()) + ">");
    }
    return out;
}

inline Status addRow(Recordset& rs, const std::vector<std::pair<std::string, Value>>& values)
{
    // Stops at the first failing step and returns its status; update runs only after every
    // setValue has succeeded.
    if (Status s = rs.addNew(); !s) return s;
    for (const auto& [field, value] : values)
        if (Status s = rs.setValue(field, value); !s) return s;
    return rs.update();
}

}  // namespace vireow::db::test
