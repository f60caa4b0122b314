/*
 * Reads, formats and clears self-diagnosis items in camcorder memory. ReadItem turns an item's
 * bytes into hex text, two characters per byte, and formatItem turns that text into what the
 * screen shows. ClearItem zeroes an item byte by byte, and clearErrorMessage maps the number from
 * a failed write to a warning.
 */
#include "vireow/selfdiag/self_diag.h"
#include "vireow/util/conversions.h"

#include "vireow/memory/read.h"
#include "vireow/memory/write.h"
#include "vireow/texts/catalogues.h"

namespace vireow::selfdiag {

namespace {

texts::Message warning(const QString& text)
{
    return texts::Message{text, {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

bool allDecimal(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

QString hoursText(const QString& hours, const QString& minutes)
{
    // Hours are parsed as a number, so leading zeros go: "0012" with "30" gives "12:30".
    if (hours.isEmpty() || !allDecimal(hours) || !allDecimal(minutes)) return QStringLiteral("No data");
    return QString::number(hours.toLongLong()) + u':' + minutes;
}

}  // namespace

QString ReadItem(int page, int address, int count, prompt::Prompter& prompter, texts::Language language)
{
    QString value;
    // Each address is read on its own; the first failure shows one message and returns empty,
    // dropping the bytes already read, so an empty result means the problem was already said.
    for (int a = address; a < address + count; ++a) {
        using Outcome = memory::ByteRead::Outcome;
        const memory::ByteRead read = memory::readByte(page, a, memory::kSelfDiagnosisRead);
        switch (read.outcome) {
        case Outcome::LinkFailed:
            prompter.show(warning(QStringLiteral("SVelk_Read Error:A specified address doesn't exist.")));
            return {};
        case Outcome::PageNotConfirmed:
            // Without a catalogue message -5 an empty message is shown.
            prompter.show(texts::MsgFile(-5, language).value_or(texts::Message{}));
            return {};
        case Outcome::AddressNotConfirmed: prompter.show(warning(QStringLiteral("An address is wrong."))); return {};
        case Outcome::Read: break;
        }
        value += util::hexByte(read.byte);
    }
    return value;
}

Status ClearItem(memory::Writer& writer, const Location& location)
{
    for (int a = location.address; a < location.address + location.count; ++a) {
        writer.stage(location.page, a, 0);
        // Stops at the first byte that fails; the bytes before it stay zeroed.
        Status written = writer.writeVerified(location.page, a, 0);
        if (!written.ok()) return written;
    }
    return {};
}

QString formatItem(int item, const QString& hex, bool reversed)
{
    const QString b1 = hex.mid(0, 2), b2 = hex.mid(2, 2), b3 = hex.mid(4, 2);
    switch (item) {
    case FirstEmg:
    case SecondEmg:
    case LastEmg: return b1;
    // Two bytes are swapped: "1234" gives "3412".
    case Ejects: return hex.size() <= 2 ? hex : hex.right(2) + hex.left(2);
    case HeadHours:
        // Two-byte hours get minutes 00: "0102" gives "102:00" when reversed and "201:00"
        // otherwise.
        if (hex.size() <= 4) return reversed ? hoursText(b1 + b2, QStringLiteral("00")) : hoursText(b2 + b1, "00");
        // Three bytes: reversed takes hours from bytes 1-2 and minutes from byte 3; otherwise
        // "300102" gives hours 0201 and minutes 30, so "201:30".
        return reversed ? hoursText(b1 + b2, b3) : hoursText(b3 + b2, b1);
    case DewDate:
    case PowerOnDate: return b1 + u'/' + b2 + u'/' + b3;
    default: return hex;
    }
}

bool hasExplanation(const QString& shownCode) { return !shownCode.isEmpty() && shownCode != u"00"; }

QString clearErrorText(int code)
{
    switch (code) {
    case -1: return QStringLiteral("Memory overflow");
    case -2: return QStringLiteral("Not low of ack (Communication error. Check unit. )");
    case -3: return QStringLiteral("Data write error");
    case -4: return QStringLiteral("Data read error");
    case -5: return QStringLiteral("Communication error (busy)");
    case -6: return QStringLiteral("Communication error (ack)");
    case -7: return QStringLiteral("Data type format error");
    case -8: return QStringLiteral("Not changed page error");
    case -9: return QStringLiteral("Not changed address error");
    case -10: return QStringLiteral("Not changed data error");
    default: return {};
    }
}

std::optional<texts::Message> clearErrorMessage(int errorNumber)
{
    // A write stopped by the guard gets no message here; the caller says the clear stopped.
    if (errorNumber == memory::kStoppedByGuard) return std::nullopt;
    int code = errorNumber;
    // 1000, 1001 and 1002 map to -8, -9 and -10.
    if (errorNumber >= 1000 && errorNumber <= 1002) code = -8 - (errorNumber - 1000);
    if (errorNumber == 0) code = -10;  // the byte read back different: the camcorder kept its data
    QString text = clearErrorText(code);
    // A link error the table does not name (-11: the unit gave up) is still a failed clear.
    if (text.isEmpty()) text = clearErrorText(-3);
    return warning(text);
}

}  // namespace vireow::selfdiag
