/*
 * A one-line editor for a two-digit hex fault code, a Record button and a result label, laid out
 * in a row; the button or Enter passes the typed text to SimPanelTool::recordFault and shows the
 * message it returns.
 */
#include "vireow/simpanels/screens/fault_recorder_widget.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace vireow::simpanels {

FaultRecorderWidget::FaultRecorderWidget(SimPanelTool& tool, QWidget* parent) : QWidget(parent)
{
    setObjectName("FaultRecorder");
    code_ = new QLineEdit(this);
    code_->setObjectName("FaultCode");
    code_->setMaxLength(2);
    code_->setFixedWidth(40);
    code_->setPlaceholderText("31");
    // The pattern also accepts an empty field, so Record can send "" and recordFault answers "Type
    // a code 01-FF".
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
    // The tool is captured by reference, so it must outlive this widget.
    auto recordCode = [this, &tool] { result_->setText(tool.recordFault(code_->text())); };
    connect(record, &QPushButton::clicked, this, recordCode);
    // Enter in the field records just as the button does.
    connect(code_, &QLineEdit::returnPressed, this, recordCode);
}

}  // namespace vireow::simpanels
