/*
 * Converts an adjustment step to and from its fourteen text fields in one fixed column order, from
 * butNo through comment. fromFieldTexts reads each field from the same position toFieldTexts
 * writes it to.
 */
#include "vireow/autoadjust/step.h"

namespace vireow::autoadjust {

QStringList toFieldTexts(const AdjStep& s)
{
    return {QString::number(s.butNo),
            s.buttonTitle,
            QString::number(s.no),
            s.page,
            s.addr,
            s.data,
            s.mask,
            s.action,
            QString::number(s.wait),
            QString::number(s.ok),
            QString::number(s.ng),
            QString::number(s.times),
            QString::number(s.interval),
            s.comment};
}

AdjStep fromFieldTexts(const QStringList& t)
{
    // A list shorter than fourteen gives empty text for the missing trailing fields instead of
    // reading out of range.
    auto text = [&](int i) { return i < t.size() ? t[i] : QString(); };
    // Blanks around a number are dropped. An empty field or text that is not a whole decimal
    // number gives 0, as QString::toInt does on failure.
    auto number = [&](int i) { return text(i).trimmed().toInt(); };
    AdjStep s;
    s.butNo = number(0);
    s.buttonTitle = text(1);
    s.no = number(2);
    s.page = text(3);
    s.addr = text(4);
    s.data = text(5);
    s.mask = text(6);
    s.action = text(7);
    s.wait = number(8);
    s.ok = number(9);
    s.ng = number(10);
    s.times = number(11);
    s.interval = number(12);
    s.comment = text(13);
    return s;
}

}  // namespace vireow::autoadjust
