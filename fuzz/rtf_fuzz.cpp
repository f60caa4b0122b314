// The rich text reader (model information, fault-code texts) on any bytes: rich text becomes HTML whose only tags are
// the ones the writer makes, properly nested and closed; anything else is shown as plain text.
#include <QByteArray>

#include "fuzz_support.h"
#include "html_tags.h"
#include "vireow/datahandling/model_info.h"

using namespace vireow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString html = texts::rtfToHtml(bytes);
    const QString head = "<html><body>", tail = "</body></html>";
    VIREOW_FUZZ_CHECK(html.startsWith(head) && html.endsWith(tail));
    const std::string problem = fuzz::tagProblem(html.mid(head.size(), html.size() - head.size() - tail.size()));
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
