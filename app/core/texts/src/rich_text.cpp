/*
 * Turns rich text or plain text bytes into something the program can show. rtfToHtml walks the RTF
 * once, byte by byte, keeping a stack of group states. Text bytes gather in a run, and the run is
 * handed to HtmlWriter with the current style before any brace or style change. HtmlWriter opens
 * and closes b, i and u tags only when the style differs from the tags already open. Whether high
 * bytes are Shift_JIS follows the current font's charset from the font table, else the code page.
 * textDocumentOf and readTextDocument choose between the RTF and plain text paths.
 */
#include "vireow/texts/rich_text.h"
#include "vireow/hex.h"

#include <algorithm>
#include <map>
#include <vector>

#include "vireow/formats/atomic_file.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"
#include "vireow/util/text_encoding.h"

namespace vireow::texts {

namespace {

constexpr int kJapaneseCharset = 128;
// A font with this charset does not decide the encoding; the document's code page does.
constexpr int kDefaultCharset = 1;

// '{' pushes a copy of the current state, so a group inherits its parent's style, font and
// skipping, and '}' restores the parent's.
struct GroupState {
    bool bold = false, italic = false, underline = false;
    bool skip = false;       // inside a table or destination that is not text
    bool fontTable = false;  // inside the font table: \f and \fcharset define fonts
    int unicodeSkip = 1;     // fallback bytes after \uN
    int font = 0;
};

bool isSkippedDestination(const QByteArray& word)
{
    static const char* const words[] = {"fonttbl", "colortbl",  "stylesheet",        "info",      "pict",     "header",
                                        "footer",  "listtable", "listoverridetable", "generator", "themedata"};
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

// open_ records which style tags are open in html_. Tags are always closed in the reverse of their
// opening order, so the output stays properly nested.
class HtmlWriter {
public:
    void text(const QString& t, const GroupState& s)
    {
        if (t.isEmpty() || s.skip) return;
        // Only the three style flags are compared. A change closes every open tag and reopens the
        // new set, so bold text followed by bold italic text gives "</b><b><i>".
        if (s.bold != open_.bold || s.italic != open_.italic || s.underline != open_.underline) {
            closeStyles();
            if (s.bold) html_ += "<b>";
            if (s.italic) html_ += "<i>";
            if (s.underline) html_ += "<u>";
            open_ = s;
        }
        html_ += t.toHtmlEscaped();
    }
    void lineBreak(const GroupState& s)
    {
        // A line break inside a skipped group is dropped, just as its text is.
        if (s.skip) return;
        closeStyles();
        html_ += "<br>";
    }
    QString finish()
    {
        closeStyles();
        return "<html><body>" + html_ + "</body></html>";
    }

private:
    void closeStyles()
    {
        if (open_.underline) html_ += "</u>";
        if (open_.italic) html_ += "</i>";
        if (open_.bold) html_ += "</b>";
        // Once the tags are closed, nothing counts as open, so the next text reopens whatever
        // style it needs.
        open_ = GroupState{};
    }
    QString html_;
    GroupState open_;
};

// Text and tabs; other control characters (C0, DEL and C1) are not shown.
bool isShown(int code) { return (code >= 0x20 && code < 0x7F) || code >= 0xA0 || code == '\t'; }

// A lead byte needs the next text byte to form a character; other high bytes decode on their own.
bool isShiftJisLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

QString rtfToHtml(const QByteArray& rtf)
{
    HtmlWriter out;
    // The bottom state is never popped, so extra closing braces cannot empty the stack.
    std::vector<GroupState> stack{GroupState{}};
    std::map<int, int> fontCharset;  // font number -> \fcharset
    // Stays -1 until a \f inside the font table names a font, so an earlier \fcharset is filed
    // under -1.
    int definingFont = -1;
    bool codePage932 = false;
    int pendingSkip = 0;  // fallback bytes still to drop after a \u
    int lead = -1;        // a Shift_JIS lead byte waiting for the byte after it
    // Text since the last flush; every byte in it shares one state.
    QString run;

    // This must run before a push, pop or style change, because it takes the style from the top of
    // the stack.
    auto flush = [&] {
        out.text(run, stack.back());
        run.clear();
    };
    // The current font's own charset wins unless it is unknown or the default. For example, a font
    // with charset 128 reads Shift_JIS without \ansicpg932, and a font with charset 0 reads
    // Latin-1 even with it.
    auto shiftJis = [&] {
        const auto it = fontCharset.find(stack.back().font);
        if (it != fontCharset.end() && it->second != kDefaultCharset) return it->second == kJapaneseCharset;
        return codePage932;
    };
    auto append = [&](const QString& text) {
        for (const QChar ch : text)
            if (isShown(ch.unicode())) run += ch;
    };
    // One byte of text, from a \'hh escape or the source itself.
    auto textByte = [&](int b) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        // The pending lead is checked before the encoding test, so a trail byte below 0x80 still
        // completes the pair.
        if (lead >= 0) {
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(b)};
            lead = -1;
            append(util::decodeText(QByteArrayView(pair, 2), util::TextEncoding::ShiftJis));
        } else if (b >= 0x80 && shiftJis()) {
            if (isShiftJisLead(b)) {
                lead = b;
            } else {
                const char single = static_cast<char>(b);
                append(util::decodeText(QByteArrayView(&single, 1), util::TextEncoding::ShiftJis));
            }
        } else if (isShown(b)) {
            // Latin-1 byte values are their own code points; for example, \'e9 gives U+00E9.
            run += QChar::fromLatin1(static_cast<char>(b));
        }
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            flush();
            stack.push_back(stack.back());
            // A pending fallback count and a half-read pair never carry across a brace.
            pendingSkip = 0;
            lead = -1;
        } else if (c == '}') {
            flush();
            if (stack.size() > 1) stack.pop_back();
            pendingSkip = 0;
            lead = -1;
        } else if (c == '\\') {
            // A backslash as the last byte ends the parse.
            if (i + 1 >= n) break;
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                textByte(next);
                ++i;
            } else if (next == '\'') {
                // Exactly two hex digits follow. Anything else is no escape: the quote is dropped and
                // what follows is read as it stands.
                const int high = i + 2 < n ? hex::digitValue(rtf[i + 2]).value_or(-1) : -1;
                const int low = i + 3 < n ? hex::digitValue(rtf[i + 3]).value_or(-1) : -1;
                if (high >= 0 && low >= 0) {
                    textByte(high * 16 + low);
                    i += 3;
                } else {
                    ++i;
                }
            } else if (next == '*') {
                // \* makes the rest of this group a skipped destination.
                stack.back().skip = true;
                ++i;
            } else if (next == '~') {
                lead = -1;
                if (pendingSkip > 0)
                    --pendingSkip;
                else
                    run += QChar(0xA0);
                ++i;
            } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                lead = -1;
                qsizetype j = i + 1;
                while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z'))) ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                // The parameter is an optional minus sign or digit followed by digits. A lone '-'
                // counts as a parameter but fails toInt, which leaves paramOk false.
                if (k < n && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
                    ++k;
                    while (k < n && rtf[k] >= '0' && rtf[k] <= '9') ++k;
                }
                const bool hasParam = k > j;
                bool paramOk = true;
                const int param = hasParam ? rtf.mid(j, k - j).toInt(&paramOk) : 0;
                if (k < n && rtf[k] == ' ') ++k;  // the delimiting space belongs to the word
                // The loop's ++i then lands on the first byte after the word.
                i = k - 1;
                GroupState& s = stack.back();
                if (word == "par" || word == "line") {
                    flush();
                    out.lineBreak(s);
                } else if (word == "tab") {
                    textByte('\t');
                } else if (word == "b" || word == "i" || word == "ul" || word == "ulnone") {
                    flush();
                    const bool on = !(hasParam && param == 0) && word != "ulnone";
                    if (word == "b")
                        s.bold = on;
                    else if (word == "i")
                        s.italic = on;
                    else
                        s.underline = on;
                } else if (word == "plain") {
                    flush();
                    s.bold = s.italic = s.underline = false;
                } else if (word == "uc") {
                    s.unicodeSkip = std::clamp(param, 0, 8);
                } else if (word == "u") {
                    // Negative values are code units above 0x7FFF written as signed 16-bit numbers. A
                    // value out of that range is no character: its fallback text is shown instead.
                    if (hasParam && paramOk && param >= -32768 && param <= 65535) {
                        const int unit = param < 0 ? param + 65536 : param;
                        if (pendingSkip == 0 && isShown(unit)) run += QChar(static_cast<char16_t>(unit));
                        pendingSkip = s.unicodeSkip;
                    }
                } else if (word == "ansicpg") {
                    // Any later \ansicpg with another value turns Shift_JIS decoding off again.
                    codePage932 = hasParam && param == 932;
                } else if (word == "f" && hasParam && paramOk) {
                    flush();
                    // Inside the font table \fN starts the definition that a following \fcharset
                    // fills; elsewhere it selects font N for the group.
                    if (s.fontTable)
                        definingFont = param;
                    else
                        s.font = param;
                } else if (word == "deff" && hasParam && paramOk) {
                    s.font = param;
                } else if (word == "fcharset" && s.fontTable && hasParam && paramOk) {
                    // fontCharset is filled only here, so a font never defined in the table falls
                    // back to the code page.
                    fontCharset[definingFont] = param;
                } else if (isSkippedDestination(word)) {
                    s.skip = true;
                    // fontTable is inherited by the font table's inner groups, where each font is
                    // defined.
                    if (word == "fonttbl") s.fontTable = true;
                }
            } else {
                lead = -1;
                // Skips the symbol character itself, such as the '-' of \-.
                ++i;  // a control symbol we do not show
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the source are not text.
        } else {
            // The cast makes high bytes 128 to 255 rather than negative, so they reach the
            // Shift_JIS and Latin-1 tests.
            textByte(static_cast<unsigned char>(c));
        }
    }
    // Text after the last brace or control word would otherwise be lost.
    flush();
    return out.finish();
}

QString plainTextOf(const QByteArray& bytes) { return util::decodeText(bytes, util::detectTextEncoding(bytes)); }

TextDocument textDocumentOf(const QByteArray& bytes)
{
    // The prefix test is exact and case-sensitive; anything else, including an empty file, is
    // plain text.
    if (bytes.startsWith("{\\rtf")) return {TextDocument::Kind::RichText, rtfToHtml(bytes)};
    return {TextDocument::Kind::PlainText, plainTextOf(bytes)};
}

TextDocument readTextDocument(const QString& path, std::size_t maxBytes)
{
    // A regular file of a sane size only: a FIFO or a device in its place must not hang or fill memory.
    const auto read = formats::readWholeFile(util::fsPath(util::resolveCaseInsensitive(path)), maxBytes);
    // A missing file, an unreadable one or one larger than maxBytes gives the default Missing
    // document.
    if (!read) return {};
    return textDocumentOf(QByteArray::fromStdString(*read));
}

}  // namespace vireow::texts
