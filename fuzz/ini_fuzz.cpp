// The settings file reader and writer on any file. The input's first line is a value to write, the
// rest is the file. Reading gives at most 254 characters. A value holding a CR or NUL is refused; a
// refused write leaves the file byte for byte as it was; a write that is done reads back (without
// its outer blanks and enclosing quotes, as the profile functions give it) and changes no other key.
#include <QFile>
#include <array>
#include <utility>

#include "fuzz_support.h"
#include "vireow/settings/ini_file.h"

using namespace vireow;

namespace {

// The keys the program keeps in VireoW.ini; the first is the one written.
const std::array<std::pair<const char*, const char*>, 7> kKeys = {{{"ModelName", "Model"},
                                                                   {"NT/PAL", "NP"},
                                                                   {"Destination", "Dest"},
                                                                   {"PortAddress", "Port"},
                                                                   {"Printer", "paper"},
                                                                   {"Interface", "Link"},
                                                                   {"Database", "Password"}}};

bool plainText(std::string_view value)
{
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// What the profile functions give back of a value: without outer spaces, then without quotes that
// enclose all of it.
QString asReadBack(QString value)
{
    while (value.startsWith(' ')) value.remove(0, 1);
    while (value.endsWith(' ')) value.chop(1);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QByteArray contentOf(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) std::abort();
    return f.readAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes = fuzz::bytesOf(data, size);
    const std::size_t lineEnd = bytes.find('\n');
    if (lineEnd == std::string_view::npos) return 0;
    const std::string_view valueBytes = bytes.substr(0, lineEnd);
    const std::string_view fileBytes = bytes.substr(lineEnd + 1);

    static const QString file = QString::fromStdString((fuzz::scratchFolder() / "VireoW.ini").string());
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(fileBytes.data(), static_cast<qint64>(fileBytes.size())) != static_cast<qint64>(fileBytes.size()))
            std::abort();
    }
    std::array<QString, kKeys.size()> before;
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        before[i] = settings::ReadIni(kKeys[i].first, kKeys[i].second, file);
        VIREOW_FUZZ_CHECK(before[i].size() <= settings::kMaxIniValue);
    }

    const QString value = QString::fromUtf8(valueBytes.data(), static_cast<qsizetype>(valueBytes.size()));
    const Status written = settings::WriteIni(kKeys[0].first, kKeys[0].second, file, value);
    if (!written) {
        VIREOW_FUZZ_CHECK(contentOf(file) == QByteArray(fileBytes.data(), static_cast<qsizetype>(fileBytes.size())),
                          "a refused write changed the file: " + written.error().text);
        return 0;
    }
    VIREOW_FUZZ_CHECK(valueBytes.find_first_of(std::string_view("\r\0", 2)) == std::string_view::npos,
                      "a value with a line end or NUL was written");
    const QString back = settings::ReadIni(kKeys[0].first, kKeys[0].second, file);
    if (plainText(valueBytes) && value.size() <= settings::kMaxIniValue)
        VIREOW_FUZZ_CHECK(back == asReadBack(value), (value + " reads back as " + back).toStdString());
    for (std::size_t i = 1; i < kKeys.size(); ++i) {
        const QString after = settings::ReadIni(kKeys[i].first, kKeys[i].second, file);
        VIREOW_FUZZ_CHECK(after == before[i], std::string(kKeys[i].first) + "/" + kKeys[i].second + ": " +
                                                  before[i].toStdString() + " became " + after.toStdString());
    }
    return 0;
}
