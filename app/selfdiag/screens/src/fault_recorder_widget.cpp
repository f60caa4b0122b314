/*
 * A one-line control to record a fault code in the simulated camcorder: a two-digit hex field, a
 * Record button (Enter does the same) and a result label. record() needs a simulated unit, a code
 * from 01 to FF and a description file for the selected model. It then calls recordFaultCode and
 * shows either the recorded code or the returned error text.
 */
#include "vireow/selfdiag/fault_recorder_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "vireow/driver_control.h"
#include "vireow/selfdiag/fault_recorder.h"
#include "vireow/selfdiag/self_diag_tool.h"
#include "vireow/sim/unit.h"

namespace vireow::selfdiag {

FaultRecorderWidget::FaultRecorderWidget(const state::AppState& app, QWidget* parent) : QWidget(parent), app_(app)
{
    setObjectName("FaultRecorder");
    code_ = new QLineEdit(this);
    code_->setObjectName("FaultCode");
    code_->setMaxLength(2);
    code_->setFixedWidth(40);
    code_->setPlaceholderText("31");
    // The validator allows zero to two hex digits, so an empty field gets through here and is
    // refused in record().
    code_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), code_));
    auto* record = new QPushButton("Record", this);
    record->setObjectName("RecordFault");
    record->setToolTip("Records the fault code in the camcorder's self-diagnosis history");
    result_ = new QLabel(this);
    result_->setObjectName("FaultResult");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(code_);
    layout->addWidget(record);
    layout->addWidget(result_, 1);
    connect(record, &QPushButton::clicked, this, &FaultRecorderWidget::record);
    connect(code_, &QLineEdit::returnPressed, this, &FaultRecorderWidget::record);
}

void FaultRecorderWidget::record()
{
    sim::Unit* unit = simulatedUnit();
    if (!unit) {
        result_->setText("No simulated camcorder");
        return;
    }
    bool ok = false;
    // The text is read as base 16: "1f" gives 31. Empty text leaves ok false.
    const int code = code_->text().toInt(&ok, 16);
    // Zero is refused along with bad text. This range is what makes the cast to std::uint8_t below
    // exact.
    if (!ok || code <= 0 || code > 0xFF) {
        result_->setText("Type a code 01-FF");
        return;
    }
    const auto file = readEmgFile(descriptionPath(app_.layout, app_.selection.model));
    if (!file) {
        result_->setText("No description file for " + app_.selection.model);
        return;
    }
    const Status recorded = recordFaultCode(*file, unit->camcorder(), static_cast<std::uint8_t>(code));
    // The code is padded to two hex digits and upper-cased: 10 shows as "Recorded 0A".
    result_->setText(recorded.ok() ? "Recorded " + QString("%1").arg(code, 2, 16, QChar(u'0')).toUpper()
                                   : QString::fromStdString(recorded.error().text));
}

}  // namespace vireow::selfdiag
