#pragma once
// The database password on the command line of the tools that make the demo's database files.
#include <QStringList>

#include "vireow/settings/selection.h"

namespace vireow::settings {

// "--password P", or "--no-password" for a file without one; the program's default password
// otherwise. The options are taken out of args, leaving the tool's own arguments.
inline QString takePasswordOption(QStringList& args)
{
    QString password = ProgramSettings{}.databasePassword;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--no-password") {
            password.clear();
            args.removeAt(i--);
        } else if (args[i] == "--password" && i + 1 < args.size()) {
            password = args[i + 1];
            args.remove(i, 2);
            --i;
        }
    }
    return password;
}

}  // namespace vireow::settings
