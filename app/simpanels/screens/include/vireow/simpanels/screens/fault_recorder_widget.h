#pragma once
// A code field and "Record": puts a fault code into the simulated camcorder of the selected model
// where its description file keeps the EMG codes.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "vireow/simpanels/sim_panel_tool.h"

namespace vireow::simpanels {

class FaultRecorderWidget : public QWidget {
    Q_OBJECT
public:
    explicit FaultRecorderWidget(SimPanelTool& tool, QWidget* parent = nullptr);

private:
    QLineEdit* code_ = nullptr;
    QLabel* result_ = nullptr;
};

}  // namespace vireow::simpanels
