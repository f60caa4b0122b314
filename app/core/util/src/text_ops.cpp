#include "vireow/util/text_ops.h"

#include <QStringEncoder>

#include <optional>

namespace vireow::util {
namespace {

// Decides widths for one call. The encoder is opened only for characters outside the fixed
// single-byte set; where Qt has no Shift_JIS (built without ICU) the fixed set is the answer.
class WidthMeter {
public:
    bool hankaku(char32_t ch)
    {
        if (detail::IsHankakuByTable(ch)) return true;
        if (!encoder_) encoder_.emplace("Shift_JIS", QStringConverter::Flag::Stateless);
        if (!encoder_->isValid()) return false;
        encoder_->resetState();
        const QByteArray bytes = encoder_->encode(QString::fromUcs4(&ch, 1));
        // An unencodable character comes back as a substitute with the error flag set.
        return !encoder_->hasError() && bytes.size() == 1;
    }
    int width(char32_t ch) { return hankaku(ch) ? 1 : 2; }

private:
    std::optional<QStringEncoder> encoder_;
};

// The character at i and the number of code units it takes (2 for a surrogate pair).
char32_t characterAt(const QString& text, qsizetype i, qsizetype& units)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1]);
    }
    units = 1;
    return c.unicode();
}

}  // namespace

namespace detail {
bool IsHankakuByTable(char32_t ch) { return ch < 0x80 || (ch >= 0xFF61 && ch <= 0xFF9F); }
}  // namespace detail

int CountMoji(const QString& text, QChar ch) { return int(text.count(ch, Qt::CaseSensitive)); }

QString CutSamePart(const QString& text, const QString& prefix)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= prefix.size() || text[i] != prefix[i]) return text.mid(i);
    }
    return {};
}

bool IsHankaku(char32_t ch) { return WidthMeter{}.hankaku(ch); }

bool IsHankaku(QChar ch) { return IsHankaku(char32_t(ch.unicode())); }

int MojiWidth(const QString& text)
{
    WidthMeter meter;
    int sum = 0;
    qsizetype units = 1;
    for (qsizetype i = 0; i < text.size(); i += units) sum += meter.width(characterAt(text, i, units));
    return sum;
}

QString LeftByWidth(const QString& text, int width)
{
    WidthMeter meter;
    int sum = 0;
    qsizetype units = 1;
    qsizetype i = 0;
    for (; i < text.size(); i += units) {
        sum += meter.width(characterAt(text, i, units));
        if (sum >= width) break;
    }
    return text.left(i);
}

}  // namespace vireow::util
