/*
 * Decides whether a name may become one folder or file name below the model root, by separator,
 * character, trailing-character and reserved-device checks.
 */
#include "vireow/util/folder_names.h"

#include <QRegularExpression>

namespace vireow::util {
namespace {

bool isReservedDeviceName(const QString& name)
{
    // Anchored, so "con.txt" and "NUL" match but "CONSOLE" and "COM0" do not.
    static const QRegularExpression reserved(QStringLiteral("^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])(\\..*)?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch();
}

bool hasSeparator(const QString& name) { return name.contains(u'/') || name.contains(u'\\'); }

}  // namespace

bool isUsableFolderName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || hasSeparator(name)) return false;
    for (QChar c : name) {
        // Other_Control: C0, DEL and C1.
        if (c.category() == QChar::Other_Control || QStringLiteral(":*?\"<>|").contains(c)) return false;
    }
    if (name.front().isSpace() || name.back().isSpace() || name.back() == QLatin1Char('.')) return false;
    return !isReservedDeviceName(name);
}

bool isUsableFileName(const QString& name)
{
    // ".." anywhere refuses "a..b" as well, a text that stays in its folder.
    return !name.isEmpty() && !hasSeparator(name) && !name.contains(QLatin1String(".."));
}

}  // namespace vireow::util
