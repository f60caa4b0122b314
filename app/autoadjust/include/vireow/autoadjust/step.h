#pragma once
// One step of an adjustment button: a row of the adjustment database's main table or of its work
// table, fields in the tables' order. Texts are kept as stored; numbers are the tables' integers.
#include <QString>
#include <QStringList>

namespace vireow::autoadjust {

struct AdjStep {
    int butNo = 0;
    QString buttonTitle;
    int no = 0;
    QString page;
    QString addr;
    QString data;
    QString mask;
    QString action;
    int wait = 0;
    int ok = 0;
    int ng = 0;
    int times = 0;
    int interval = 0;
    QString comment;

    bool operator==(const AdjStep&) const = default;
};

// The fourteen field names in the tables' order.
inline const QStringList kStepFields = {"ButNo",  "ButtonTitle", "No", "Page", "Addr",  "Data",     "Mask",
                                        "Action", "Wait",        "Ok", "Ng",   "Times", "Interval", "Comment"};

// The step as the fourteen field texts in the tables' order, and back (a number that does not read
// as one is 0). The program's state keeps a copied button in this form.
QStringList toFieldTexts(const AdjStep& step);
AdjStep fromFieldTexts(const QStringList& texts);

}  // namespace vireow::autoadjust
