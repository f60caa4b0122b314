#pragma once
// Model names, systems and destinations are folder names below the model root, whether they come
// from a listing, the settings file or the technician's typing. A name that could leave that folder,
// or that a Windows bench could not copy, is never made into a path.
#include <QString>

namespace vireow::util {

// True when `name` can be one folder name: not empty, not "." or "..", no "\" "/" ":" "*" "?" '"'
// "<" ">" "|" or control characters (C0, DEL, C1), no blank at either end, no "." at the end, and not a reserved
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension).
bool isUsableFolderName(const QString& name);

// True when a typed `name` can only be one file in the folder it is put in: not empty, no "/" or "\"
// and no ".." anywhere. Looser than the folder rule: such a name only has to stay in its folder.
bool isUsableFileName(const QString& name);

}  // namespace vireow::util
