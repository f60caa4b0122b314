/*
 * Builds temporary AFTER INSERT and AFTER UPDATE triggers for each table, and runs one statement
 * at a time so that those triggers can refuse it. A trigger's body calls vw_refuse when a new
 * value breaks the rule read from its column's declared type. addCheckFunctions must register
 * vw_checking and vw_refuse on a handle before makeFieldChecks creates triggers that call them.
 * makeFieldChecks drops every trigger carrying the vw$check$ prefix and builds the set again.
 * runChecked turns the handle's checks on around one statement inside a savepoint, and rolls that
 * savepoint back when the statement failed or a refusal was recorded.
 */
#include "field_checks.h"

// Defined before the header so that its codec declarations are visible.
#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

#include <string>
#include <vector>

#include "connection.h"
#include "fields.h"

namespace vireow::db::detail {
namespace {

// Marks the triggers as this code's own, so that makeFieldChecks finds and drops exactly these and
// no others.
constexpr std::string_view TriggerPrefix = "vw$check$";

// Writes the text as an SQL string literal with each quote doubled, e.g. O'Brien becomes
// 'O''Brien'.
std::string sqlString(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

Status run(const Connection& c, const std::string& sql)
{
    auto st = Statement::prepare(c, sql);
    if (!st) return st.error();
    return st->run();
}

// Column 0 of every row, as text; a failing step returns its error instead of a partial list.
Result<std::vector<std::string>> names(const Connection& c, const std::string& sql)
{
    auto st = Statement::prepare(c, sql);
    if (!st) return st.error();
    std::vector<std::string> out;
    for (;;) {
        Result<bool> row = st->step();
        if (!row) return row.error();
        if (!*row) return out;
        out.push_back(st->column(0).toText());
    }
}

// One statement of a trigger body per field that has a rule; empty when the table has none.
Result<std::string> checksOf(const Connection& c, const std::string& table, bool update)
{
    // Prepared only to read column names and declared types; it is never stepped.
    auto st = Statement::prepare(c, "SELECT * FROM " + quoteName(table));
    if (!st) return st.error();
    std::string body;
    for (int i = 0; i < st->columnCount(); ++i) {
        const std::string field = st->columnName(i);
        const FieldRule rule = ruleOf(st->declaredType(i));
        const std::string value = "NEW." + quoteName(field);
        std::string refused;
        std::string error;
        int number = 0;
        // A non-null value fails when it is not stored as an integer or lies outside the range,
        // e.g. 40000 in a SHORT field (-32768 to 32767).
        if (rule.kind == FieldRule::Kind::Integer) {
            refused = value + " IS NOT NULL AND (typeof(" + value + ") <> 'integer' OR " + value + " NOT BETWEEN " +
                      std::to_string(rule.low) + " AND " + std::to_string(rule.high) + ")";
            number = code::ConversionError;
            error = "Data type conversion error: field '" + table + "." + field + "' holds whole numbers from " +
                    std::to_string(rule.low) + " to " + std::to_string(rule.high) + ".";
        } else if (rule.kind == FieldRule::Kind::Text) {
            // length() counts characters; a NULL gives NULL, so the WHERE fails and nulls pass.
            refused = "length(" + value + ") > " + std::to_string(rule.size);
            number = code::FieldTooSmall;
            error = tooSmallText(table, field, rule.size);
        } else {
            continue;
        }
        // A change leaves alone what it does not change, also a value stored before the checks.
        if (update) refused = value + " IS NOT OLD." + quoteName(field) + " AND " + refused;
        // Each statement selects vw_refuse only when its condition holds, so the trigger does not
        // abort; the refusal is recorded on the handle and the statement finishes.
        body += "SELECT vw_refuse(" + std::to_string(number) + ", " + sqlString(error) + ") WHERE " + refused + "; ";
    }
    return body;
}

// Reads the Connection that addCheckFunctions passed as user data and answers 1 or 0.
void checking(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, static_cast<Connection*>(sqlite3_user_data(context))->checking() ? 1 : 0);
}

void refuse(sqlite3_context* context, int, sqlite3_value** values)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[1]));
    // Hands code and message to the handle; a null message becomes an empty text.
    static_cast<Connection*>(sqlite3_user_data(context))->refuse({sqlite3_value_int(values[0]), text ? text : ""});
    // The trigger ignores what its SELECT returns, so NULL is enough.
    sqlite3_result_null(context);
}

}  // namespace

Status addCheckFunctions(sqlite3* db, Connection& c)
{
    // Both functions get the Connection as user data; the first failure returns, and a function
    // already registered stays registered.
    for (const auto& [name, args, function] :
         {std::tuple{"vw_checking", 0, &checking}, std::tuple{"vw_refuse", 2, &refuse}})
        if (const int rc =
                sqlite3_create_function_v2(db, name, args, SQLITE_UTF8, &c, function, nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            return engineError(db, rc);
    return {};
}

Status runChecked(Connection& c, Statement& statement)
{
    // The savepoint lets a refused statement be undone even inside a transaction that is already
    // open.
    if (Status s = run(c, "SAVEPOINT vw_checked"); !s) return s;
    c.startChecks();
    Status ran = statement.run();
    const std::optional<Error> refused = c.stopChecks();
    // The statement's own error wins; a refusal counts only when the statement itself succeeded.
    if (ran && refused) ran = *refused;
    // A failing rollback is ignored so that the statement's error is the one reported.
    if (!ran) (void)run(c, "ROLLBACK TO vw_checked");
    // The savepoint is always released, after success and after rollback alike.
    const Status released = run(c, "RELEASE vw_checked");
    // On failure the statement's error is returned; on success, whatever RELEASE returned.
    return ran ? released : ran;
}

Status makeFieldChecks(Connection& c)
{
    // Compares the exact prefix with substr, so only triggers named this way are listed.
    auto old = names(c, "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND substr(name, 1, " +
                            std::to_string(TriggerPrefix.size()) + ") = " + sqlString(TriggerPrefix));
    if (!old) return old.error();
    for (const std::string& name : *old)
        if (Status s = run(c, "DROP TRIGGER temp." + quoteName(name)); !s) return s;

    // ESCAPE '!' makes the underscore literal, so only names starting with sqlite_ are skipped.
    auto tables =
        names(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    if (!tables) return tables.error();
    for (const std::string& table : *tables) {
        for (const bool update : {false, true}) {
            auto body = checksOf(c, table, update);
            if (!body) return body.error();
            // A table with no ruled field gets no trigger.
            if (body->empty()) continue;
            // For example, the insert trigger of table Orders is named vw$check$i$Orders.
            const std::string name = std::string(TriggerPrefix) + (update ? "u$" : "i$") + table;
            if (Status s = run(c, "CREATE TEMP TRIGGER " + quoteName(name) +
                                      (update ? " AFTER UPDATE ON " : " AFTER INSERT ON ") + quoteName(table) +
                                      " BEGIN " + *body + "END");
                !s)
                return s;
        }
    }
    return {};
}

}  // namespace vireow::db::detail
