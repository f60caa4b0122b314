#pragma once
// An initialisation file kept line by line. Reading finds a value the way the old profile functions
// did; a change rewrites only the line of that key (or adds one), so comments, blank lines, order,
// line ends and the bytes of every other line stay as they were, in the file's own encoding.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

#include "vireow/result.h"
#include "vireow/util/text_encoding.h"

namespace vireow::settings::detail {

// The settings file is a few hundred bytes; anything far larger is not one.
inline constexpr std::size_t kMaxIniFileBytes = 1u << 20;

class IniDocument {
public:
    // A document of these bytes: UTF-8 when they are valid UTF-8, else Shift_JIS.
    explicit IniDocument(const QByteArray& bytes = {});

    // The file's document. A missing file is an empty (UTF-8) one; a file that is there but cannot be
    // read whole (no permission, not a regular file, too large) is an error.
    static Result<IniDocument> load(const QString& file);

    // The value of the first key of that name in a section of that name (names ignore case and
    // outer blanks), without outer blanks and without quotes that enclose all of it; nothing when
    // there is no such key.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Puts "key=value" in place of the first such key, else after the last key of the first such
    // section, else in a new section at the end. Refused, with the document unchanged, when a name or
    // the value holds a line end or NUL, when a name would not read back as itself, or when the
    // file's encoding has no code for a character.
    Status set(const QString& section, const QString& key, const QString& value);

    QByteArray bytes() const;
    util::TextEncoding encoding() const { return encoding_; }
    // Whether every line reads the same in `other`: the bytes after a change may look like the other
    // encoding (a Shift_JIS file whose only non-UTF-8 line was replaced), and then they are read so.
    bool readsAlikeIn(util::TextEncoding other) const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray content;  // the line's bytes without its line end
        QByteArray end;      // "\r\n", "\n" or empty (the last line of a file without a final line end)
        Kind kind = Kind::Other;
        QString name;   // section or key name, without outer blanks
        QString value;  // of a key, without outer blanks
    };

    Line parse(const QByteArray& content, QByteArray end, bool first) const;
    std::optional<QByteArray> encode(const QString& text) const;
    // Where the first key of that name in a section of that name is.
    std::optional<std::size_t> findKey(const QString& section, const QString& key) const;

    std::vector<Line> lines_;
    util::TextEncoding encoding_ = util::TextEncoding::Utf8;
    QByteArray lineEnd_ = "\r\n";  // for new lines: the file's own, CR LF in a new file
};

}  // namespace vireow::settings::detail
