// The self-diagnosis description reader and writer on any file: no fault; a file read and saved
// reads back to what was read, every complete line and the deck type kept; and saving that again
// gives the same bytes, so a load and save with no edit changes nothing.
#include <QFile>

#include "fuzz_support.h"
#include "vireow/selfdiag/emg_file.h"
#include "vireow/util/text_encoding.h"

using namespace vireow;
using namespace vireow::selfdiag;

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    return f.readAll();
}

bool complete(const ItemLine& line) { return !line.page.isEmpty() && !line.address.isEmpty() && !line.count.isEmpty(); }

template <std::size_t N>
void checkKept(const std::array<ItemLine, N>& before, const std::array<ItemLine, N>& after, const char* block)
{
    for (std::size_t i = 0; i < N; ++i)
        if (complete(before[i]))
            VIREOW_FUZZ_CHECK(after[i] == before[i], std::string(block) + " line " + std::to_string(i + 1) + ": " +
                                                         before[i].text().toStdString() + " came back as " +
                                                         after[i].text().toStdString());
}

// "emg-known", the writer's faults already reported: the control characters 1A, 1C and 7F (an undecodable byte
// reads as 1A) change on every save, and a deck type that is a block marker is lost.
bool knownFault(const EmgFile& file)
{
    auto marked = [](const QString& text) {
        return text.contains(QChar(0x1A)) || text.contains(QChar(0x1C)) || text.contains(QChar(0x7F));
    };
    auto anyMarked = [&](const auto& lines) {
        for (const ItemLine& l : lines)
            if (marked(l.page) || marked(l.address) || marked(l.count)) return true;
        return false;
    };
    const bool markerDeck = file.deckType == u"No1" || file.deckType == u"No2" || file.deckType == u"No3";
    return markerDeck || marked(file.deckType) || anyMarked(file.history) || anyMarked(file.items);
}

// "emg-sjis-as-utf8": a saved Shift_JIS file that is also valid UTF-8 (a deck type "ﾏｲ" is CF B2) reads back as UTF-8.
bool ambiguousEncoding(const QByteArray& saved)
{
    return util::detectTextEncoding(saved) == util::TextEncoding::Utf8 &&
           util::decodeText(saved, util::TextEncoding::Utf8) != util::decodeText(saved, util::TextEncoding::ShiftJis);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = fuzz::scratchFolder();
    static const QString input = QString::fromStdString((folder / "input.emg").string());
    static const QString saved = QString::fromStdString((folder / "saved.emg").string());
    {
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }

    const Result<EmgFile> read = readEmgFile(input);
    VIREOW_FUZZ_CHECK(read.ok() == (static_cast<qsizetype>(size) <= kEmgFileMaxBytes));
    if (!read) return 0;
    if (fuzz::passOver("emg-known") && knownFault(*read)) return 0;

    const Status written = writeEmgFile(saved, *read);
    VIREOW_FUZZ_CHECK(written.ok(), written ? std::string() : written.error().text);
    const QByteArray first = contentOf(saved);
    if (fuzz::passOver("emg-sjis-as-utf8") && ambiguousEncoding(first)) return 0;
    const Result<EmgFile> again = readEmgFile(saved);
    VIREOW_FUZZ_CHECK(again.ok());
    VIREOW_FUZZ_CHECK(again->hasNo1 && again->hasNo2 && again->hasNo3, "a saved file lacks a block");
    checkKept(read->history, again->history, "No1");
    checkKept(read->items, again->items, "No2");
    VIREOW_FUZZ_CHECK(again->deckType == read->deckType,
                      "deck type " + read->deckType.toStdString() + " came back as " + again->deckType.toStdString());

    VIREOW_FUZZ_CHECK(writeEmgFile(saved, *again).ok());
    const QByteArray second = contentOf(saved);
    VIREOW_FUZZ_CHECK(
        second == first,
        ("saved as " + first.toPercentEncoding() + "\nthen as " + second.toPercentEncoding()).toStdString());
    return 0;
}
