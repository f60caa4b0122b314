// The rich text reader (model information, fault-code texts) on any bytes: rich text becomes HTML whose only tags are
// the ones the writer makes, properly nested and closed; anything else is shown as plain text.
#include <QByteArray>
#include <vector>

#include "fuzz_support.h"
#include "vireow/datahandling/model_info.h"

using namespace vireow;

namespace {

// Empty when every tag is <br> or a properly nested <b>, <i>, <u>; otherwise what is wrong.
std::string tagProblem(const QString& body)
{
    std::vector<QChar> open;
    for (qsizetype i = body.indexOf('<'); i >= 0; i = body.indexOf('<', i + 1)) {
        const QString rest = body.mid(i, 4);
        if (rest.startsWith("<br>")) continue;
        if (rest.size() >= 3 && rest[2] == '>' && QString("biu").contains(rest[1])) {
            open.push_back(rest[1]);
        } else if (rest.size() == 4 && rest[1] == '/' && rest[3] == '>' && !open.empty() && open.back() == rest[2]) {
            open.pop_back();
        } else {
            return "unexpected " + body.mid(i, 8).toStdString();
        }
    }
    return open.empty() ? std::string() : "unclosed tags";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString html = texts::rtfToHtml(bytes);
    const QString head = "<html><body>", tail = "</body></html>";
    VIREOW_FUZZ_CHECK(html.startsWith(head) && html.endsWith(tail));
    const std::string problem = tagProblem(html.mid(head.size(), html.size() - head.size() - tail.size()));
    VIREOW_FUZZ_CHECK(problem.empty(), problem);

    static fuzz::InputFile input;
    const datahandling::ModelInfo info =
        datahandling::loadModelInfo(QString::fromStdString(input.put(fuzz::bytesOf(data, size))));
    if (bytes.startsWith("{\\rtf")) {
        VIREOW_FUZZ_CHECK(info.kind == datahandling::ModelInfo::Kind::RichText && info.content == html);
    } else {
        VIREOW_FUZZ_CHECK(info.kind == datahandling::ModelInfo::Kind::PlainText);
    }
    return 0;
}
