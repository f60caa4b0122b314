/*
 * Splits SQL into tokens that keep every character, blanks and comments included, so that joining
 * them rebuilds the text exactly after individual tokens are edited. translate recognises "DROP
 * INDEX i ON t" and one-field "CREATE INDEX" and hands them back for the database to run, gives
 * other created indexes their table-prefixed stored name, and gives text columns in "CREATE TABLE"
 * and "ALTER TABLE … ADD" a default size and case-free collation. singleTableSelect accepts only a
 * plain select from one table and adds a row id column to it. storedIndexName and indexNameOf
 * convert between an index's stored name and the name callers use.
 */
#include "dialect.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "connection.h"
#include "vireow/db/schema.h"

namespace vireow::db::detail {
namespace {

struct Token {
    enum class Kind { Space, Word, Name, String, Punct };
    Kind kind;
    std::string text;
};

// Bytes from 0x80 up count as word characters, so names in UTF-8 come out as single words.
bool isWordChar(unsigned char ch) { return std::isalnum(ch) || ch == '_' || ch == '$' || ch >= 0x80; }

// Closes a quoted run at `close`; a doubled closing character stays inside.
std::size_t quotedEnd(std::string_view s, std::size_t i, char close, bool doubling)
{
    // Returns the position just past the closing character; an unclosed run takes the rest of the
    // text. With doubling, 'it''s' is one run.
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        if (s[j] != close) continue;
        if (doubling && j + 1 < s.size() && s[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return s.size();
}

std::vector<Token> tokenize(std::string_view s)
{
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        // Every character lands in exactly one token; anything unrecognised is a one-character
        // Punct, so "<=" becomes two tokens.
        const unsigned char ch = static_cast<unsigned char>(s[i]);
        std::size_t end = i + 1;
        Token::Kind kind = Token::Kind::Punct;
        if (std::isspace(ch)) {
            while (end < s.size() && std::isspace(static_cast<unsigned char>(s[end]))) ++end;
            kind = Token::Kind::Space;
        } else if (s.substr(i, 2) == "--") {
            // A line comment stops before its newline, which then starts a separate blank token.
            end = s.find('\n', i);
            end = end == std::string_view::npos ? s.size() : end;
            kind = Token::Kind::Space;
        } else if (s.substr(i, 2) == "/*") {
            end = s.find("*/", i + 2);
            end = end == std::string_view::npos ? s.size() : end + 2;
            kind = Token::Kind::Space;
        } else if (isWordChar(ch)) {
            while (end < s.size() && isWordChar(static_cast<unsigned char>(s[end]))) ++end;
            kind = Token::Kind::Word;
        } else if (ch == '[') {
            end = quotedEnd(s, i, ']', false);
            kind = Token::Kind::Name;
        } else if (ch == '"' || ch == '`') {
            end = quotedEnd(s, i, static_cast<char>(ch), true);
            kind = Token::Kind::Name;
        } else if (ch == '\'') {
            end = quotedEnd(s, i, '\'', true);
            kind = Token::Kind::String;
        }
        out.push_back({kind, std::string(s.substr(i, end - i))});
        i = end;
    }
    return out;
}

bool isWord(const Token& t, std::string_view word) { return t.kind == Token::Kind::Word && sameName(t.text, word); }

bool isName(const Token& t) { return t.kind == Token::Kind::Word || t.kind == Token::Kind::Name; }

std::string unquote(const Token& t)
{
    // Bracketed names are taken as they stand; in "..." or `...` a doubled closer becomes one, so
    // "a""b" gives a"b. Words come back unchanged.
    if (t.kind != Token::Kind::Name || t.text.size() < 2) return t.text;
    const char close = t.text.back();
    std::string inner = t.text.substr(1, t.text.size() - 2);
    if (close == ']') return inner;
    std::string out;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        out += inner[i];
        if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
    }
    return out;
}

// Positions of the tokens that are not blanks or comments.
std::vector<std::size_t> significant(const std::vector<Token>& tokens)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != Token::Kind::Space) out.push_back(i);
    return out;
}

bool onlySemicolonsFrom(const std::vector<Token>& tokens, const std::vector<std::size_t>& sig, std::size_t from)
{
    // Also true when nothing follows, so a statement may end with or without semicolons.
    for (std::size_t k = from; k < sig.size(); ++k)
        if (tokens[sig[k]].text != ";") return false;
    return true;
}

std::string join(const std::vector<Token>& tokens)
{
    std::string out;
    for (const Token& t : tokens) out += t.text;
    return out;
}

bool isTextType(const Token& t)
{
    static const char* const texts[] = {"TEXT", "CHAR", "VARCHAR", "NCHAR", "NVARCHAR", "LONGTEXT", "MEMO"};
    return std::any_of(std::begin(texts), std::end(texts), [&](const char* word) { return isWord(t, word); });
}

// One column definition, the significant tokens [begin, end): its name, then its type. "TEXT"
// without a size gets the old default; text types compare without regard to case unless the
// definition names its own collation.
void adjustColumn(std::vector<Token>& tokens, const std::vector<std::size_t>& sig, std::size_t begin, std::size_t end)
{
    // Needs a name and a type, and looks only at the token right after the name.
    if (end - begin < 2 || !isTextType(tokens[sig[begin + 1]])) return;
    std::size_t last = begin + 1;
    // With a size, last moves to its ")", so "VARCHAR(50)" becomes "VARCHAR(50) COLLATE NOCASE".
    if (last + 1 < end && tokens[sig[last + 1]].text == "(") {
        while (last + 1 < end && tokens[sig[last]].text != ")") ++last;
    } else if (isWord(tokens[sig[last]], "TEXT")) {
        // "a TEXT NOT NULL" becomes "a TEXT(<DefaultTextSize>) COLLATE NOCASE NOT NULL"; other
        // text types without a size get only the collation.
        tokens[sig[last]].text = "TEXT(" + std::to_string(DefaultTextSize) + ")";
    }
    // A COLLATE anywhere in the definition, even after other clauses, keeps the definition's own
    // collation.
    for (std::size_t k = begin; k < end; ++k)
        if (isWord(tokens[sig[k]], "COLLATE")) return;
    tokens[sig[last]].text += " COLLATE NOCASE";
}

// The column list that opens at significant token `open`.
void adjustColumns(std::vector<Token>& tokens, const std::vector<std::size_t>& sig, std::size_t open)
{
    std::size_t begin = open + 1;
    while (begin < sig.size()) {
        std::size_t end = begin;
        // Parentheses are counted so that a comma inside "DECIMAL(10,2)" does not split the
        // definition.
        int depth = 0;
        for (; end < sig.size(); ++end) {
            const std::string& t = tokens[sig[end]].text;
            if (t == "(") {
                ++depth;
            } else if (t == ")") {
                if (depth == 0) break;
                --depth;
            } else if (t == "," && depth == 0) {
                break;
            }
        }
        adjustColumn(tokens, sig, begin, end);
        // The unmatched ")" closes the list; anything after it is left as it is.
        if (end >= sig.size() || tokens[sig[end]].text == ")") return;
        begin = end + 1;
    }
}

}  // namespace

std::string storedIndexName(std::string_view table, std::string_view index)
{
    // Table "Orders" and index "ByDate" give "Orders.ByDate".
    return std::string(table) + "." + std::string(index);
}

std::string indexNameOf(std::string_view stored)
{
    // Takes what follows the last dot, so "Orders.ByDate" gives "ByDate" and a name without a dot
    // is returned whole.
    const std::size_t dot = stored.rfind('.');
    return std::string(dot == std::string_view::npos ? stored : stored.substr(dot + 1));
}

Translated translate(std::string_view sql)
{
    std::vector<Token> tokens = tokenize(sql);
    const std::vector<std::size_t> sig = significant(tokens);
    // Past the last significant token a blank token is returned, so shape tests on short text just
    // fail.
    auto at = [&](std::size_t k) -> const Token& {
        static const Token none{Token::Kind::Space, ""};
        return k < sig.size() ? tokens[sig[k]] : none;
    };

    // Only the exact shape "DROP INDEX i ON t", optionally followed by semicolons, is rerouted.
    if (isWord(at(0), "DROP") && isWord(at(1), "INDEX") && isName(at(2)) && isWord(at(3), "ON") && isName(at(4)) &&
        onlySemicolonsFrom(tokens, sig, 5)) {
        Translated t;
        t.kind = Translated::Kind::DropIndex;
        t.index = unquote(at(2));
        t.table = unquote(at(4));
        return t;
    }

    // "CREATE INDEX i ON t (f)": one field, made as createIndex makes it.
    if (isWord(at(0), "CREATE") && isWord(at(1), "INDEX") && isName(at(2)) && isWord(at(3), "ON") && isName(at(4)) &&
        at(5).text == "(" && isName(at(6)) && at(7).text == ")" && onlySemicolonsFrom(tokens, sig, 8)) {
        Translated t;
        t.kind = Translated::Kind::CreateIndex;
        t.index = unquote(at(2));
        t.table = unquote(at(4));
        t.field = unquote(at(6));
        return t;
    }

    if (isWord(at(0), "CREATE")) {
        // Any other CREATE [UNIQUE] INDEX keeps its SQL but is renamed to its stored name, as
        // createIndex would name it.
        const std::size_t k = isWord(at(1), "UNIQUE") ? 2 : 1;
        if (isWord(at(k), "INDEX") && isName(at(k + 1)) && isWord(at(k + 2), "ON") && isName(at(k + 3))) {
            tokens[sig[k + 1]].text = quoteName(storedIndexName(unquote(at(k + 3)), unquote(at(k + 1))));
        } else if (isWord(at(1), "TABLE")) {
            // The column list starts at the first "(" after "CREATE TABLE".
            for (std::size_t open = 2; open < sig.size(); ++open)
                if (tokens[sig[open]].text == "(") {
                    adjustColumns(tokens, sig, open);
                    break;
                }
        }
    } else if (isWord(at(0), "ALTER") && isWord(at(1), "TABLE") && isWord(at(3), "ADD")) {
        // "ADD [COLUMN] name type ...": one column definition.
        const std::size_t name = isWord(at(4), "COLUMN") ? 5 : 4;
        std::size_t end = sig.size();
        while (end > name && tokens[sig[end - 1]].text == ";") --end;
        if (name < end) adjustColumn(tokens, sig, name, end);
    }
    Translated out{Translated::Kind::Sql, join(tokens), {}, {}, {}};
    // Only these first words mark the statement for the field checks in execute.
    for (const char* word : {"INSERT", "UPDATE", "REPLACE", "WITH"})
        if (isWord(at(0), word)) out.changesRows = true;
    return out;
}

std::optional<SingleTableSelect> singleTableSelect(std::string_view sql)
{
    const std::vector<Token> tokens = tokenize(sql);
    const std::vector<std::size_t> sig = significant(tokens);
    // At least "SELECT x FROM t"; DISTINCT rows cannot be matched to a single row id.
    if (sig.size() < 4 || !isWord(tokens[sig[0]], "SELECT") || isWord(tokens[sig[1]], "DISTINCT")) return std::nullopt;

    int depth = 0;
    std::optional<std::size_t> from;
    // Only the top level counts: a FROM or JOIN inside parentheses, such as a subquery, is
    // skipped.
    for (std::size_t k = 1; k < sig.size(); ++k) {
        const Token& t = tokens[sig[k]];
        if (t.text == "(")
            ++depth;
        else if (t.text == ")")
            --depth;
        else if (depth == 0 && (isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "EXCEPT") ||
                                isWord(t, "GROUP") || isWord(t, "JOIN")))
            return std::nullopt;
        else if (depth == 0 && !from && isWord(t, "FROM"))
            from = k;
    }
    if (!from || *from + 1 >= sig.size() || !isName(tokens[sig[*from + 1]])) return std::nullopt;
    if (*from + 2 < sig.size()) {
        const Token& next = tokens[sig[*from + 2]];
        // The table must stand alone, so "FROM a, b" and "FROM t x" are refused.
        if (!(next.text == ";" || isWord(next, "WHERE") || isWord(next, "ORDER"))) return std::nullopt;
    }

    SingleTableSelect out;
    out.table = unquote(tokens[sig[*from + 1]]);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        out.sqlWithRowId += tokens[i].text;
        // The row id goes right after SELECT: "SELECT * FROM t" becomes "SELECT _rowid_ AS <quoted
        // RowIdColumn>, * FROM t".
        if (i == sig[0]) out.sqlWithRowId += " _rowid_ AS " + quoteName(RowIdColumn) + ",";
    }
    return out;
}

}  // namespace vireow::db::detail
