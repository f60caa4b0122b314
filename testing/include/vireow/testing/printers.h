#pragma once
// Readable failure output for the program's own types in GoogleTest messages.
#include <ostream>

#include "vireow/testing/qstring_printer.h"
#include "vireow/texts/message.h"

namespace vireow::texts {
inline void PrintTo(const Message& m, std::ostream* os)
{
    *os << "{text \"" << m.text.toStdString() << "\", title \"" << m.title.toStdString() << "\", icon "
        << static_cast<int>(m.icon) << ", buttons " << static_cast<int>(m.buttons) << '}';
}
}  // namespace vireow::texts
