/*
 * Text helpers for the file readers and writers: splitting bytes into line views without copying,
 * trimming blanks, spotting line ends, and quoting text for messages.
 */
#include "text.h"

#include "vireow/hex.h"

namespace vireow::formats::text {

std::vector<std::string_view> splitLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // When the bytes end with '\n', next equals the size and the loop stops, so no empty line
        // follows the last line end.
        std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view line = bytes.substr(start, (end == std::string_view::npos ? bytes.size() : end) - start);
        // A CR is stripped only when a LF follows it, so a cut last line such as "@\r" keeps its
        // CR.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

std::string_view trimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool hasLineEnd(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string quoted(std::string_view text)
{
    constexpr std::size_t kMaxShown = 40;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes below space and from DEL up become \xNN; at most 40 bytes are shown, and "..."
        // follows only when the text is longer.
        if (c < 0x20 || c >= 0x7F)
            out += "\\x" + hex::hexByte(c);
        else
            out += static_cast<char>(c);
    }
    if (text.size() > kMaxShown) out += "...";
    out += '"';
    return out;
}

}  // namespace vireow::formats::text
