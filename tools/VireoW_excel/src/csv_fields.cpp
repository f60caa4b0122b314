/*
 * Splits one CSV line into its fields and quotes a field for writing, so that splitting quoted
 * output gives the fields back. Only commas and double quotes are special; line ends are left to
 * the caller.
 */
#include "csv_fields.h"

namespace vireow::excel {

std::optional<std::vector<std::string>> splitCsvLine(std::string_view line)
{
    // The vector starts with one empty field, so an empty line gives one empty field and "a,"
    // gives two.
    std::vector<std::string> fields(1);
    std::size_t i = 0;
    bool atFieldStart = true;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ',') {
            fields.emplace_back();
            atFieldStart = true;
            ++i;
            continue;
        }
        // A quote opens a quoted field only as the field's first character; elsewhere it is kept
        // as text, so ab"c stays ab"c.
        if (c == '"' && atFieldStart) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        fields.back() += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                fields.back() += line[i++];
            }
            // A line that ends inside quotes is rejected as a whole.
            if (!closed) return std::nullopt;
            // Text after a closing quote joins the same field, so "a"b gives ab.
            atFieldStart = false;
            continue;
        }
        fields.back() += c;
        atFieldStart = false;
        ++i;
    }
    return fields;
}

std::string quoteCsvField(std::string_view field)
{
    // A field without a comma or quote is written bare. a"b is written as "a""b".
    const bool needsQuotes = field.find_first_of(",\"") != std::string_view::npos;
    if (!needsQuotes) return std::string(field);
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace vireow::excel
