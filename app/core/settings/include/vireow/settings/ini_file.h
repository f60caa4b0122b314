#pragma once
// Initialisation files as the program and the old bench tools keep them: bracketed sections,
// "key=value" lines, names matched without regard to case, values of at most 254 characters, in
// UTF-8 or, for a file from an old bench PC, Shift_JIS. A write changes only the line of its key (or
// adds one) and rewrites the whole file through a temporary file, so a failed write never leaves half
// a settings file.
#include <QString>

#include <vector>

#include "vireow/result.h"

namespace vireow::settings {

inline constexpr int kMaxIniValue = 254;

// The value of key in section of file; empty when the file, section or key is missing or the file
// cannot be read. The first of duplicated keys answers; outer blanks and quotes around the whole
// value are not part of it.
QString ReadIni(const QString& section, const QString& key, const QString& file);

// Writes the key, creating file, section and key as needed. Refused, with the file unchanged: a
// section, key or value holding a line end or NUL; a file that is there but cannot be read; a
// character the file's encoding cannot hold; a file that cannot be written.
Status WriteIni(const QString& section, const QString& key, const QString& file, const QString& value);

struct IniValue {
    QString section;
    QString key;
    QString value;
};
// Several keys in one rewrite: all of them or, when any is refused, none.
Status WriteIni(const QString& file, const std::vector<IniValue>& values);

}  // namespace vireow::settings
