#pragma once
// The engine itself, for files the layer did not make (older files, files made with named settings)
// and for the engine's process-wide defaults.

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <string>

namespace vireow::db::test {

class RawDb {
public:
    // Opens (or makes) path; with a key, also names SQLCipher 3's settings unless told otherwise.
    explicit RawDb(const std::filesystem::path& path, const std::string& key = {}, bool nameSettings = true)
    {
        sqlite3_open(path.c_str(), &db_);
        if (!key.empty()) {
            sqlite3_key_v2(db_, "main", key.data(), static_cast<int>(key.size()));
            if (nameSettings) {
                run("PRAGMA cipher_page_size = 1024");
                run("PRAGMA kdf_iter = 64000");
                run("PRAGMA cipher_use_hmac = ON");
            }
        }
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // The engine's message, "" when the statements ran.
    std::string run(const std::string& sql)
    {
        char* error = nullptr;
        sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string out = error ? error : "";
        sqlite3_free(error);
        return out;
    }

    // The first column of the first row, "" when there is none or the statement failed.
    std::string text(const std::string& sql)
    {
        std::string out;
        sqlite3_exec(
            db_, sql.c_str(),
            [](void* to, int, char** values, char**) {
                if (values[0]) *static_cast<std::string*>(to) = values[0];
                return 1;
            },
            &out, nullptr);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// SQLCipher 4's defaults for files opened without naming settings, set for the whole process while
// it lives: what a machine with that library would do to the layer's files.
class OtherCipherDefaults {
public:
    OtherCipherDefaults()
    {
        RawDb any(":memory:");
        pageSize_ = any.text("PRAGMA cipher_default_page_size");
        kdfIter_ = any.text("PRAGMA cipher_default_kdf_iter");
        set("4096", "256000");
    }
    ~OtherCipherDefaults() { set(pageSize_, kdfIter_); }
    OtherCipherDefaults(const OtherCipherDefaults&) = delete;
    OtherCipherDefaults& operator=(const OtherCipherDefaults&) = delete;

    bool active() const
    {
        RawDb any(":memory:");
        return any.text("PRAGMA cipher_default_page_size") == "4096" &&
               any.text("PRAGMA cipher_default_kdf_iter") == "256000";
    }

private:
    static void set(const std::string& pageSize, const std::string& kdfIter)
    {
        RawDb any(":memory:");
        any.run("PRAGMA cipher_default_page_size = " + pageSize);
        any.run("PRAGMA cipher_default_kdf_iter = " + kdfIter);
    }

    std::string pageSize_, kdfIter_;
};

}  // namespace vireow::db::test
