#pragma once
// A code field and "Record": puts a fault code into the simulated camcorder of the selected model
// where its description file keeps the EMG codes.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "vireow/state/app_state.h"

namespace vireow::selfdiag {

class FaultRecorderWidget : public QWidget {
    Q_OBJECT
public:
    explicit FaultRecorderWidget(const state::AppState& app, QWidget* parent = nullptr);

    // Records the code in the field; the result shows beside the button.
    void record();

private:
    const state::AppState& app_;
    QLineEdit* code_ = nullptr;
    QLabel* result_ = nullptr;
};

}  // namespace vireow::selfdiag
