// The rich text reader with Japanese documents. On the input itself: HTML with only the writer's
// tags and no control character shown but the tab. And the input read as Shift_JIS text, written
// into a code page 932 document or in a font of the Japanese character set (lead bytes and any
// "\{}" as \'hh escapes, the rest as it is, as word processors write it), shows that same text.
#include <QByteArray>
#include <QString>

#include "fuzz_support.h"
#include "html_tags.h"
#include "vireow/texts/rich_text.h"
#include "vireow/util/text_encoding.h"

using namespace vireow;

namespace {

const QString kHead = QStringLiteral("<html><body>");
const QString kTail = QStringLiteral("</body></html>");

bool isShown(char16_t c) { return (c >= 0x20 && c < 0x7F) || c >= 0xA0 || c == u'\t'; }

void checkHtml(const QString& html, const QByteArray& rtf)
{
    VIREOW_FUZZ_CHECK(html.startsWith(kHead) && html.endsWith(kTail));
    const QString body = html.mid(kHead.size(), html.size() - kHead.size() - kTail.size());
    const std::string problem = fuzz::tagProblem(body);
    VIREOW_FUZZ_CHECK(problem.empty(), problem);
    for (const QChar c : body)
        VIREOW_FUZZ_CHECK(isShown(c.unicode()),
                          "U+" + QString::number(c.unicode(), 16).toStdString() + " shown from " + rtf.toStdString());
}

QByteArray japaneseDocument(const QByteArray& text, bool byFont)
{
    QByteArray rtf = byFont ? "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset128 MS Gothic;}}\\f1 "
                            : "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0 MS Mincho;}}";
    // Lower case on purpose: the hex header writes upper case, and the reader must take both.
    static const char hex[] = "0123456789abcdef";
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 || ch == '\\' || ch == '{' || ch == '}') {
            rtf += "\\'";
            rtf += hex[b >> 4];
            rtf += hex[b & 15];
        } else {
            rtf += ch;
        }
    }
    return rtf + "}";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkHtml(texts::rtfToHtml(bytes), bytes);

    const QString text = util::decodeText(bytes, util::TextEncoding::ShiftJis);
    const std::optional<QByteArray> encoded = util::encodeText(text, util::TextEncoding::ShiftJis);
    if (!encoded) return 0;
    QString shown;
    for (const QChar c : text)
        if (isShown(c.unicode())) shown += c;
    const QString expected = kHead + shown.toHtmlEscaped() + kTail;
    for (const bool byFont : {false, true}) {
        const QByteArray rtf = japaneseDocument(*encoded, byFont);
        const QString html = texts::rtfToHtml(rtf);
        checkHtml(html, rtf);
        VIREOW_FUZZ_CHECK(html == expected,
                          (rtf + "\nshows " + html.toUtf8() + "\nnot " + expected.toUtf8()).toStdString());
    }
    return 0;
}
