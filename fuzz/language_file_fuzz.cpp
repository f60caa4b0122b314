// The language file reader on any bytes: line 2 survives a rewrite byte for byte and the language
// is kept.
#include <QFile>

#include "fuzz_support.h"
#include "vireow/settings/language_file.h"

using namespace vireow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader takes a path, so the input's bytes are first placed in a file; being static, the
    // same input file serves every run.
    static fuzz::InputFile input;
    const settings::LanguageFile read =
        settings::readLanguageFile(QString::fromStdString(input.put(fuzz::bytesOf(data, size))));
    // Whatever its bytes, a file that was just written must read as existing.
    VIREOW_FUZZ_CHECK(read.exists);

    static const QString file = QString::fromStdString((fuzz::scratchFolder() / "Language.dat").string());
    QString error;
    // What was read is written to a second file, and any error text the writer gives becomes the
    // check's message.
    VIREOW_FUZZ_CHECK(settings::WriteLanguageFile(file, read.language, read.line2, &error), error.toStdString());
    const settings::LanguageFile again = settings::readLanguageFile(file);
    VIREOW_FUZZ_CHECK(again.language == read.language);
    VIREOW_FUZZ_CHECK(again.line2 == read.line2,
                      ("line 2 " + read.line2.toPercentEncoding() + " came back as " + again.line2.toPercentEncoding())
                          .toStdString());
    return 0;
}
