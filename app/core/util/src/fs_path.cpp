/*
 * Builds the path from the bytes QFile::encodeName gives for the text.
 */
#include "vireow/util/fs_path.h"

#include <QFile>

namespace vireow::util {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace vireow::util
