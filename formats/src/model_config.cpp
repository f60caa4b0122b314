/*
 * Reads, checks and writes a model configuration text whose sections start with the keys No1, No2,
 * No3, No4 and No10. ItemReader cuts the bytes into comma- or line-end-separated items with line
 * numbers, and Parser dispatches on each key to a section reader that consumes that section's
 * items. Problems are collected with their line numbers and parsing goes on, so a damaged file
 * still yields a partial config. formatModelConfig writes a config back in the form the parser
 * reads, and writeModelConfig refuses to write while checkModelConfig reports any issue.
 * readModelConfig caps the input at kModelConfigMaxBytes before parsing.
 */
#include "vireow/formats/model_config.h"

#include <algorithm>

#include "text.h"
#include "vireow/hex.h"
#include "vireow/formats/atomic_file.h"

namespace vireow::formats {
namespace {

// Items are separated by commas or line ends (CR LF or LF). Only No1 takes the rest of its line; every
// other value is simply the next item, on the same line or not.
struct Item {
    // A view into the input bytes, so those bytes must outlive the item.
    std::string_view text;
    int line = 0;
    // False only when a comma followed the item; the last item of the input counts as ending its
    // line.
    bool endsLine = false;
};

class ItemReader {
public:
    explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

    // Input ending in LF leaves pos_ at the end, so no trailing empty item is produced.
    bool atEnd() const { return pos_ >= bytes_.size(); }

    Item next()
    {
        Item item{{}, line_, true};
        const std::size_t stop = bytes_.find_first_of(",\n", pos_);
        if (stop == std::string_view::npos) {
            item.text = bytes_.substr(pos_);
            pos_ = bytes_.size();
            return item;
        }
        item.text = bytes_.substr(pos_, stop - pos_);
        pos_ = stop + 1;
        if (bytes_[stop] == '\n') {
            // Only a CR directly before the LF is dropped; a lone CR elsewhere stays in the text.
            if (!item.text.empty() && item.text.back() == '\r') item.text.remove_suffix(1);
            ++line_;
        } else {
            item.endsLine = false;
        }
        return item;
    }

    // The rest of the current line, commas included; consumes the line end.
    std::string_view restOfLine()
    {
        const std::size_t stop = bytes_.find('\n', pos_);
        std::string_view rest =
            bytes_.substr(pos_, stop == std::string_view::npos ? std::string_view::npos : stop - pos_);
        if (stop == std::string_view::npos) {
            pos_ = bytes_.size();
        } else {
            pos_ = stop + 1;
            ++line_;
            if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
        }
        return rest;
    }

    // Looks ahead on a copy, which is only a view and two counters, so section readers can test
    // the next item without consuming it.
    std::optional<Item> peek() const
    {
        if (atEnd()) return std::nullopt;
        ItemReader copy = *this;
        return copy.next();
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

// "No" followed by digits: the start of the next section.
bool isKey(std::string_view item)
{
    // "No" alone and "No 4" are not keys; "No12" is, so it ends the current section and run() then
    // reports it as unexpected.
    item = text::trimBlanks(item);
    return item.size() > 2 && item.substr(0, 2) == "No" &&
           std::all_of(item.begin() + 2, item.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDecimal(std::string_view s)
{
    // At most six digits, so std::stoi in readPermissions cannot overflow.
    return !s.empty() && s.size() <= 6 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Inclusive range of accepted page characters, plus the key and a description used in messages.
struct PageKind {
    std::string_view key;
    std::string_view what;
    char low, high;
};
constexpr PageKind kDigitPages{"No2", "digit page", '0', '9'};
constexpr PageKind kLetterPages{"No3", "letter page", 'A', 'F'};

// ASCII only; lets "b" in a letter list be read as page B.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

class Parser {
public:
    explicit Parser(std::string_view bytes) : in_(bytes) {}
    ConfigParseResult run();

private:
    void problem(int line, std::string text) { result_.problems.push_back({line, std::move(text)}); }
    // A blank item is not a section end; only the end of input or a key is.
    bool nextItemIsSectionEnd() const
    {
        const std::optional<Item> item = in_.peek();
        return !item || isKey(item->text);
    }
    void readName(const Item& key);
    void readPages(const Item& key, const PageKind& kind, std::vector<char>& pages);
    void readPermissions(const Item& key);
    void readPermission(const Item& item);
    void readFlag(const Item& key);
    void noteSection(const Item& key, bool& seen);

    ItemReader in_;
    ConfigParseResult result_;
    // Drive the duplicate warnings and the missing-section checks; No2 and No3 are never reported
    // missing.
    bool seenName_ = false, seenDigits_ = false, seenLetters_ = false, seenPermissions_ = false, seenFlag_ = false;
};

ConfigParseResult Parser::run()
{
    ModelConfig& cfg = result_.config;
    // Each section reader consumes its own items, so anything reaching this loop is either a key
    // or left over.
    while (!in_.atEnd()) {
        const Item item = in_.next();
        const std::string_view key = text::trimBlanks(item.text);
        if (key.empty()) continue;  // blank lines and stray commas carry nothing
        if (key == "No1")
            readName(item);
        else if (key == kDigitPages.key)
            readPages(item, kDigitPages, cfg.digitPages);
        else if (key == kLetterPages.key)
            readPages(item, kLetterPages, cfg.letterPages);
        else if (key == "No4")
            readPermissions(item);
        else if (key == "No10")
            readFlag(item);
        else
            problem(item.line, "unexpected item " + text::quoted(item.text) + " is ignored");
    }
    if (!seenName_) problem(0, "no No1 line: the model name is missing");
    if (!seenPermissions_) problem(0, "no No4 line: the write permission list is missing");
    if (!seenFlag_) problem(0, "no No10 line: the operation prohibition flag is missing");
    return std::move(result_);
}

void Parser::noteSection(const Item& key, bool& seen)
{
    // The later section wins because every section reader clears its fields before filling them.
    if (seen) problem(key.line, "a second " + std::string(text::trimBlanks(key.text)) + " line replaces the first");
    seen = true;
}

void Parser::readName(const Item& key)
{
    noteSection(key, seenName_);
    // "No1,Name, with comma" gives "Name, with comma"; a No1 that ends its line gives an empty
    // name.
    const std::string& name = result_.config.modelName = key.endsLine ? std::string() : std::string(in_.restOfLine());
    if (text::trimBlanks(name).empty())
        problem(key.line, "No1 has no model name");
    else if (text::hasLineEnd(name))
        // Only a lone CR can get here; the writer refuses the name, so say so before anyone edits it.
        problem(key.line, "the model name " + text::quoted(name) + " holds a carriage return; it cannot be saved");
}

// The pages are the characters at positions 1, 3, 5, ... of the list; each is followed by one range
// item, which is skipped.
void Parser::readPages(const Item& key, const PageKind& kind, std::vector<char>& pages)
{
    noteSection(key, kind.key == kDigitPages.key ? seenDigits_ : seenLetters_);
    pages.clear();
    if (nextItemIsSectionEnd()) {
        problem(key.line, std::string(kind.key) + " has no page list");
        return;
    }
    // The list is one item whose characters are separated by dots. Example: "1.3.5" visits i = 0,
    // 2, 4, giving pages 1, 3, 5 and listed = 3.
    const Item listItem = in_.next();
    const std::string_view list = text::trimBlanks(listItem.text);
    std::size_t listed = 0;
    // listed counts rejected and duplicate positions too, so the number of range items skipped
    // matches the list as written.
    for (std::size_t i = 0; i < list.size(); i += 2) {
        ++listed;
        const char page = upper(list[i]);
        if (page < kind.low || page > kind.high)
            problem(listItem.line, "page list " + text::quoted(list) + ": " + text::quoted(list.substr(i, 1)) +
                                       " is not a " + std::string(kind.what) + " (" + kind.low + "-" + kind.high + ")");
        else if (std::find(pages.begin(), pages.end(), page) != pages.end())
            problem(listItem.line, "page list " + text::quoted(list) + ": page " + page + " is listed twice");
        else
            pages.push_back(page);
        if (i + 1 < list.size() && list[i + 1] != '.')
            problem(listItem.line, "page list " + text::quoted(list) + ": " + text::quoted(list.substr(i + 1, 1)) +
                                       " stands where a \".\" belongs and is skipped");
    }
    // Range items are skipped unread; formatModelConfig writes "X:00-FF" for each page regardless
    // of what was here.
    for (std::size_t read = 0; read < listed; ++read) {
        if (nextItemIsSectionEnd()) {
            problem(key.line, std::string(kind.key) + " lists " + std::to_string(listed) + " pages but " +
                                  std::to_string(read) + " range lines follow");
            return;
        }
        in_.next();
    }
}

void Parser::readPermissions(const Item& key)
{
    noteSection(key, seenPermissions_);
    result_.config.permissions.clear();

    std::optional<Item> countItem;
    // Only peeked, so an entry standing where the count belongs is not lost.
    if (!nextItemIsSectionEnd()) countItem = in_.peek();
    const std::string_view countText = countItem ? text::trimBlanks(countItem->text) : std::string_view{};

    if (!isDecimal(countText)) {
        // Without a usable count, take every entry line up to the next section.
        if (countText.empty() || countText.find(':') != std::string_view::npos) {
            problem(key.line, "No4 has no entry count; the entry lines up to the next section are read");
        } else {
            problem(countItem->line, "No4 entry count " + text::quoted(countText) +
                                         " is not a usable number; the entry lines up to the next section are read");
            in_.next();
        }
        while (!nextItemIsSectionEnd()) {
            const Item item = in_.next();
            // Blank items are skipped here, but in the counted path below they reach
            // readPermission and use up the count.
            if (!text::trimBlanks(item.text).empty()) readPermission(item);
        }
        return;
    }
    in_.next();
    const int count = std::stoi(std::string(countText));
    for (int read = 0; read < count; ++read) {
        if (nextItemIsSectionEnd()) {
            problem(key.line, "No4 announces " + std::to_string(count) + " entries but " + std::to_string(read) +
                                  " entry lines follow");
            return;
        }
        readPermission(in_.next());
    }
    // Entry lines beyond the count are not part of the list.
    while (!nextItemIsSectionEnd() && in_.peek()->text.find(':') != std::string_view::npos) {
        const Item extra = in_.next();
        problem(extra.line, "entry " + text::quoted(extra.text) + " goes beyond the No4 count of " +
                                std::to_string(count) + " and is ignored");
    }
}

// page:address:data. The page is the text before the first ':', the address the two characters after
// it and the data the two characters four positions after it; the separator between address and data
// is not looked at.
void Parser::readPermission(const Item& item)
{
    // Example: "1:2A:FF" has colon 1 and size 7 >= 7, giving page "1", address "2A", data "FF";
    // "1:2A-FF" reads the same. Entries with bad fields are still stored, so writing is refused
    // until they are corrected.
    const std::string_view t = text::trimBlanks(item.text);
    const std::size_t colon = t.find(':');
    if (colon == std::string_view::npos || t.size() < colon + 6) {
        problem(item.line, "entry " + text::quoted(t) + " is too short for page:address:data; it is ignored");
        return;
    }
    PermissionEntry entry{std::string(t.substr(0, colon)), std::string(t.substr(colon + 1, 2)),
                          std::string(t.substr(colon + 4, 2))};
    if (!entry.pageValue())
        problem(item.line, "entry " + text::quoted(t) + ": page " + text::quoted(entry.page) + " is not one hex digit");
    if (!entry.addressValue())
        problem(item.line,
                "entry " + text::quoted(t) + ": address " + text::quoted(entry.address) + " is not two hex digits");
    if (!entry.dataValue())
        problem(item.line,
                "entry " + text::quoted(t) + ": data " + text::quoted(entry.data) + " is not two hex digits");
    result_.config.permissions.push_back(std::move(entry));
}

// page.address.bit: the first character, characters 3-4 and the last character; ".." when not set.
void Parser::readFlag(const Item& key)
{
    // Fields are cleared first so that "..", a missing item or a too-short item all leave the flag
    // unset.
    noteSection(key, seenFlag_);
    ModelConfig& cfg = result_.config;
    cfg.flagPage.clear();
    cfg.flagAddress.clear();
    cfg.flagBit.clear();
    if (nextItemIsSectionEnd()) {
        problem(key.line, "No10 has no flag item; the flag is read as not set");
        return;
    }
    const Item item = in_.next();
    const std::string_view t = text::trimBlanks(item.text);
    if (t == "..") return;
    // Five characters are the fewest for which the page, address and bit positions do not overlap.
    // Example: "3.1F.7" gives page "3", address "1F", bit "7".
    if (t.size() < 5) {
        problem(item.line, "No10 flag " + text::quoted(t) + " is not page.address.bit; the flag is read as not set");
        return;
    }
    cfg.flagPage = std::string(t.substr(0, 1));
    cfg.flagAddress = std::string(t.substr(2, 2));
    cfg.flagBit = std::string(t.substr(t.size() - 1));
    if (!cfg.flagPageValue())
        problem(item.line,
                "No10 flag " + text::quoted(t) + ": page " + text::quoted(cfg.flagPage) + " is not a hex digit");
    if (!cfg.flagAddressValue())
        problem(item.line, "No10 flag " + text::quoted(t) + ": address " + text::quoted(cfg.flagAddress) +
                               " is not two hex digits");
    if (!cfg.flagBitValue())
        problem(item.line, "No10 flag " + text::quoted(t) + ": bit " + text::quoted(cfg.flagBit) + " is not 0-7");
}

// Trims the whole line, so blanks at the end of the model name are not written.
void addLine(std::string& out, const std::string& line) { out.append(text::trimBlanks(line)).append(text::kLineEnd); }

// {'1','3'} becomes "1.3", the form readPages reads back.
std::string joinPages(const std::vector<char>& pages)
{
    std::string joined;
    for (char page : pages) {
        if (!joined.empty()) joined += '.';
        joined += page;
    }
    return joined;
}

// Duplicates are searched only before position i, so each repeated occurrence is reported once.
void checkPages(const std::vector<char>& pages, const PageKind& kind, std::vector<std::string>& issues)
{
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] < kind.low || pages[i] > kind.high)
            issues.push_back(text::quoted(std::string(1, pages[i])) + " is not a " + std::string(kind.what));
        else if (std::find(pages.begin(), pages.begin() + static_cast<long>(i), pages[i]) !=
                 pages.begin() + static_cast<long>(i))
            issues.push_back("page " + std::string(1, pages[i]) + " is listed twice");
    }
}

}  // namespace

std::optional<int> PermissionEntry::pageValue() const { return hex::parseHexField(page, 1); }
std::optional<std::uint8_t> PermissionEntry::addressValue() const { return hex::parseHexField(address, 2); }
std::optional<std::uint8_t> PermissionEntry::dataValue() const { return hex::parseHexField(data, 2); }

std::optional<int> ModelConfig::flagPageValue() const { return hex::parseHexField(flagPage, 1); }
std::optional<std::uint8_t> ModelConfig::flagAddressValue() const { return hex::parseHexField(flagAddress, 2); }
// Accepts exactly one character from 0 to 7.
std::optional<int> ModelConfig::flagBitValue() const
{
    if (flagBit.size() != 1 || flagBit[0] < '0' || flagBit[0] > '7') return std::nullopt;
    return flagBit[0] - '0';
}

// Digits map to 0-9 and letters A-F to 10-15, digit pages first; other characters are skipped.
// Example: digits {'2'}, letters {'B'} give {2, 11}.
std::vector<int> ModelConfig::tabPages() const
{
    std::vector<int> tabs;
    for (char page : digitPages)
        if (page >= '0' && page <= '9') tabs.push_back(page - '0');
    for (char page : letterPages)
        if (page >= 'A' && page <= 'F') tabs.push_back(page - 'A' + 10);
    return tabs;
}

ConfigParseResult parseModelConfig(std::string_view bytes) { return Parser(bytes).run(); }

// Does not validate; No2 and No3 are left out when empty, while No1, No4 and No10 are written
// every time.
std::string formatModelConfig(const ModelConfig& config)
{
    std::string out;
    addLine(out, "No1," + config.modelName);
    if (!config.digitPages.empty()) {
        addLine(out, "No2," + joinPages(config.digitPages));
        for (char page : config.digitPages) addLine(out, std::string(1, page) + ":00-FF");
    }
    if (!config.letterPages.empty()) {
        addLine(out, "No3," + joinPages(config.letterPages));
        for (char page : config.letterPages) addLine(out, std::string(1, page) + ":00-FF");
    }
    addLine(out, "No4," + std::to_string(config.permissions.size()));
    for (const PermissionEntry& e : config.permissions) addLine(out, e.page + ":" + e.address + ":" + e.data);
    // An unset flag writes "No10,..", which readFlag reads back as unset.
    addLine(out, "No10," + config.flagPage + "." + config.flagAddress + "." + config.flagBit);
    return out;
}

std::vector<std::string> checkModelConfig(const ModelConfig& config)
{
    std::vector<std::string> issues;
    if (text::trimBlanks(config.modelName).empty()) issues.push_back("the model name is empty");
    if (text::hasLineEnd(config.modelName))
        issues.push_back("the model name " + text::quoted(config.modelName) + " contains a line end");
    checkPages(config.digitPages, kDigitPages, issues);
    checkPages(config.letterPages, kLetterPages, issues);
    for (const PermissionEntry& e : config.permissions)
        if (!e.valid())
            issues.push_back("entry " + text::quoted(e.page + ":" + e.address + ":" + e.data) +
                             " is not page:address:data in hex");
    if (config.hasFlag() && (!config.flagPageValue() || !config.flagAddressValue() || !config.flagBitValue()))
        issues.push_back("the operation prohibition flag " +
                         text::quoted(config.flagPage + "." + config.flagAddress + "." + config.flagBit) +
                         " is not page.address.bit");
    // The size check runs only when nothing else is wrong and formats the config once to measure
    // it.
    if (issues.empty() && formatModelConfig(config).size() > kModelConfigMaxBytes)
        issues.push_back("the file would be larger than " + std::to_string(kModelConfigMaxBytes) +
                         " bytes, more than the reader takes");
    return issues;
}

Result<ConfigParseResult> readModelConfig(const std::filesystem::path& path)
{
    // A file larger than the cap fails with EFBIG and is not parsed at all.
    Result<std::string> bytes = readWholeFile(path, kModelConfigMaxBytes);
    // Only read errors are returned as an Error; parse problems come back inside the successful
    // result.
    if (!bytes) return bytes.error();
    return parseModelConfig(*bytes);
}

Status writeModelConfig(const std::filesystem::path& path, const ModelConfig& config)
{
    const std::vector<std::string> issues = checkModelConfig(config);
    // A refused write leaves the file on disk untouched.
    if (!issues.empty()) return refusedWrite(path, issues);
    return writeFileAtomically(path, formatModelConfig(config));
}

}  // namespace vireow::formats
