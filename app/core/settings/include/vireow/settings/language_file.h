#pragma once
// Language.dat: line 1 "Font=1" (Japanese) or "Font=2" (English); line 2 is not ours and is written
// back byte for byte.
#include <QByteArray>
#include <QString>

#include "vireow/texts/language.h"

namespace vireow::settings {

using texts::Language;

// Two short lines; anything far larger is not a language file.
inline constexpr qsizetype kMaxLanguageFileBytes = 64 * 1024;

struct LanguageFile {
    Language language = Language::English;  // also when the file is missing or has no flag
    QByteArray line2;                       // as read, without its line end
    bool exists = false;                    // read whole
    QString error;                          // why a file that is there could not be read
};

// Japanese only from the flag "Font=1" of line 1, English from "Font=2"; any other line 1 leaves
// English. Regular files only, read whole up to kMaxLanguageFileBytes.
LanguageFile readLanguageFile(const QString& path);
// Writes "Font=N" and line 2, CR LF after each; whole or not at all.
bool WriteLanguageFile(const QString& path, Language language, const QByteArray& line2, QString* error = nullptr);

}  // namespace vireow::settings
