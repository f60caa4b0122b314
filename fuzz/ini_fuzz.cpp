// The settings file reader and writer on any file. The input's first line is a value to write, the
// rest is the file. Reading gives at most 254 characters; a write of one key reads back (without its
// outer blanks, as the profile functions give it) and changes no other key.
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

// Without outer spaces: what the profile functions give back of a value.
QString withoutOuterSpaces(QString value)
{
    while (value.startsWith(' ')) value.remove(0, 1);
    while (value.endsWith(' ')) value.chop(1);
    return value;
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
    if (!settings::WriteIni(kKeys[0].first, kKeys[0].second, file, value)) return 0;
    const QString back = settings::ReadIni(kKeys[0].first, kKeys[0].second, file);
    if (plainText(valueBytes) && value.size() <= settings::kMaxIniValue)
        VIREOW_FUZZ_CHECK(back == withoutOuterSpaces(value), (value + " reads back as " + back).toStdString());
    for (std::size_t i = 1; i < kKeys.size(); ++i) {
        const QString after = settings::ReadIni(kKeys[i].first, kKeys[i].second, file);
        VIREOW_FUZZ_CHECK(after == before[i], std::string(kKeys[i].first) + "/" + kKeys[i].second + ": " +
                                                  before[i].toStdString() + " became " + after.toStdString());
    }
    return 0;
}
