#pragma once
// Initialisation files as the program has always kept them: bracketed sections, key=value lines,
// names matched without regard to case, values of at most 254 characters. Every write rewrites the
// whole file through a temporary file, so a failed write never leaves half a settings file.
#include <QString>

namespace vireow::settings {

inline constexpr int kMaxIniValue = 254;

// The value of key in section of file; empty when the file, section or key is missing.
QString ReadIni(const QString& section, const QString& key, const QString& file);
// Writes the key, creating file, section and key as needed; false when the file cannot be written.
bool WriteIni(const QString& section, const QString& key, const QString& file, const QString& value);

}  // namespace vireow::settings
