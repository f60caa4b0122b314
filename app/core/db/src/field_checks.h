#pragma once

// Temporary triggers of one handle that find values a field cannot hold (a text in an integer
// field, a number out of its range, a text longer than its size), so that statements run through
// execute are held to the rules recordset updates follow. They live in the handle's memory, never
// in the file, so files made before them and by others are checked as well. They only look while
// a checked statement runs (recordsets check values before they write), and they refuse through
// the handle rather than by aborting, so that a statement in a transaction needs no statement
// journal of its own.

#include "vireow/db/result.h"

struct sqlite3;

namespace vireow::db::detail {

class Connection;
class Statement;

// The functions the checks call, for a new engine handle.
Status addCheckFunctions(sqlite3* db, Connection& c);

// Makes the checks anew for every table of the file.
Status makeFieldChecks(Connection& c);

// Runs an INSERT or UPDATE with the checks looking; a refused statement changes nothing.
Status runChecked(Connection& c, Statement& statement);

}  // namespace vireow::db::detail
