#include "field_checks.h"

#include <string>
#include <vector>

#include "connection.h"
#include "fields.h"

namespace vireow::db::detail {
namespace {

constexpr std::string_view TriggerPrefix = "vw$check$";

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
    auto st = Statement::prepare(c, "SELECT * FROM " + quoteName(table));
    if (!st) return st.error();
    std::string body;
    for (int i = 0; i < st->columnCount(); ++i) {
        const std::string field = st->columnName(i);
        const FieldRule rule = ruleOf(st->declaredType(i));
        const std::string value = "NEW." + quoteName(field);
        std::string refused;
        std::string error;
        if (rule.kind == FieldRule::Kind::Integer) {
            refused = value + " IS NOT NULL AND (typeof(" + value + ") <> 'integer' OR " + value + " NOT BETWEEN " +
                      std::to_string(rule.low) + " AND " + std::to_string(rule.high) + ")";
            error = std::to_string(code::ConversionError) + ":Data type conversion error: field '" + table + "." +
                    field + "' holds whole numbers from " + std::to_string(rule.low) + " to " +
                    std::to_string(rule.high) + ".";
        } else if (rule.kind == FieldRule::Kind::Text) {
            refused = "length(" + value + ") > " + std::to_string(rule.size);
            error = std::to_string(code::FieldTooSmall) + ":" + tooSmallText(table, field, rule.size);
        } else {
            continue;
        }
        // A change leaves alone what it does not change, also a value stored before the checks.
        if (update) refused = value + " IS NOT OLD." + quoteName(field) + " AND " + refused;
        body += "SELECT RAISE(ABORT, " + sqlString(std::string(FieldCheckMark) + error) + ") WHERE " + refused + "; ";
    }
    return body;
}

}  // namespace

Status makeFieldChecks(Connection& c)
{
    auto old = names(c, "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND substr(name, 1, " +
                            std::to_string(TriggerPrefix.size()) + ") = " + sqlString(TriggerPrefix));
    if (!old) return old.error();
    for (const std::string& name : *old)
        if (Status s = run(c, "DROP TRIGGER temp." + quoteName(name)); !s) return s;

    auto tables =
        names(c, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    if (!tables) return tables.error();
    for (const std::string& table : *tables) {
        for (const bool update : {false, true}) {
            auto body = checksOf(c, table, update);
            if (!body) return body.error();
            if (body->empty()) continue;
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
