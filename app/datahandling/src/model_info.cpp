#include "vireow/datahandling/model_info.h"

#include <QFile>
#include <QStringDecoder>
#include <vector>

#include "vireow/util/folders.h"

namespace vireow::datahandling {

namespace {

struct GroupState {
    bool bold = false, italic = false, underline = false;
    bool skip = false;    // inside a table or destination that is not text
    int unicodeSkip = 1;  // fallback characters after \uN
};

bool isSkippedDestination(const QByteArray& word)
{
    static const char* const words[] = {"fonttbl", "colortbl",  "stylesheet",        "info",      "pict",     "header",
                                        "footer",  "listtable", "listoverridetable", "generator", "themedata"};
    for (const char* w : words)
        if (word == w) return true;
    return false;
}

class HtmlWriter {
public:
    void text(const QString& t, const GroupState& s)
    {
        if (t.isEmpty() || s.skip) return;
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
        open_ = GroupState{};
    }
    QString html_;
    GroupState open_;
};

}  // namespace

QString modelInfoPath(const QString& modelFolder, const QString& model, texts::Language language)
{
    const int n = language == texts::Language::Japanese ? 1 : 2;
    return modelFolder + "/" + model + "-" + QString::number(n) + ".dat";
}

QString rtfToHtml(const QByteArray& rtf)
{
    HtmlWriter out;
    std::vector<GroupState> stack{GroupState{}};
    int pendingSkip = 0;  // fallback characters still to drop after a \u
    QString run;
    auto flush = [&] {
        out.text(run, stack.back());
        run.clear();
    };
    auto plain = [&](QChar c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        run += c;
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf[i];
        if (c == '{') {
            flush();
            stack.push_back(stack.back());
            pendingSkip = 0;
        } else if (c == '}') {
            flush();
            if (stack.size() > 1) stack.pop_back();
            pendingSkip = 0;
        } else if (c == '\\') {
            if (i + 1 >= n) break;
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                plain(QChar(next));
                ++i;
            } else if (next == '\'') {
                if (i + 3 < n) {
                    bool ok = false;
                    const int v = rtf.mid(i + 2, 2).toInt(&ok, 16);
                    if (ok) plain(QChar(v));  // Latin-1: the files use \u for anything else
                }
                i += 3;
            } else if (next == '*') {
                stack.back().skip = true;
                ++i;
            } else if (next == '~') {
                plain(QChar(0xA0));
                ++i;
            } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                qsizetype j = i + 1;
                while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z'))) ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
                    ++k;
                    while (k < n && rtf[k] >= '0' && rtf[k] <= '9') ++k;
                }
                const bool hasParam = k > j;
                const int param = hasParam ? rtf.mid(j, k - j).toInt() : 0;
                if (k < n && rtf[k] == ' ') ++k;  // the delimiting space belongs to the word
                i = k - 1;
                GroupState& s = stack.back();
                if (word == "par" || word == "line") {
                    flush();
                    out.lineBreak(s);
                } else if (word == "tab") {
                    plain(QChar(u'\t'));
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
                    s.unicodeSkip = param;
                } else if (word == "u") {
                    // Negative values are code units above 0x7FFF written as signed 16-bit numbers.
                    const int unit = param < 0 ? param + 65536 : param;
                    if (pendingSkip == 0) run += QChar(static_cast<char16_t>(unit));
                    pendingSkip = s.unicodeSkip;
                } else if (isSkippedDestination(word)) {
                    s.skip = true;
                }
            } else {
                ++i;  // a control symbol we do not show
            }
        } else if (c == '\r' || c == '\n') {
            // Line ends in the source are not text.
        } else {
            plain(QChar::fromLatin1(c));
        }
    }
    flush();
    return out.finish();
}

ModelInfo loadModelInfo(const QString& path)
{
    QFile file(util::resolveCaseInsensitive(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("{\\rtf")) return {ModelInfo::Kind::RichText, rtfToHtml(bytes)};
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    return {ModelInfo::Kind::PlainText, text};
}

}  // namespace vireow::datahandling
