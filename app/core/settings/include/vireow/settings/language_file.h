#pragma once
// Language.dat: line 1 "Font=1" (Japanese) or "Font=2" (English); line 2 is not ours and is written
// back byte for byte.
#include <QByteArray>
#include <QString>

#include "vireow/texts/language.h"

namespace vireow::settings {

using texts::Language;

struct LanguageFile {
    Language language = Language::English;  // also when the file is missing
    QByteArray line2;                       // as read, without its line end
    bool exists = false;
};

LanguageFile readLanguageFile(const QString& path);
// Writes "Font=N" and line 2, CR LF after each; whole or not at all.
bool WriteLanguageFile(const QString& path, Language language, const QByteArray& line2, QString* error = nullptr);

}  // namespace vireow::settings
