#pragma once
// Field values for Qt code: a recordset field read as a QString or a number, a QString as the
// value to store. A missing field reads as "" or 0, as an empty cell of the old tables did.
#include <QString>

#include "vireow/db/recordset.h"
#include "vireow/db/value.h"

namespace vireow::db {

inline QString textOf(const Recordset& rows, const char* field)
{
    const auto v = rows.value(field);
    return v ? QString::fromStdString(v->toText()) : QString();
}

inline int numberOf(const Recordset& rows, const char* field)
{
    const auto v = rows.value(field);
    return v ? v->toInt().value_or(0) : 0;
}

inline QString textOf(const Value& value) { return QString::fromStdString(value.toText()); }

inline Value textValue(const QString& text) { return Value(text.toStdString()); }

}  // namespace vireow::db
