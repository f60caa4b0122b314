#pragma once
// The diagnosis screen's tool: READ of the seven items of the model's description file, the three
// clears with the write permission around their writes, and the texts that explain a code. Every
// message goes through the prompter; the screen mirrors values() and busy().
#include <array>
#include <optional>

#include <QObject>
#include <QString>

#include "vireow/ops/unit_session.h"
#include "vireow/prompt/prompter.h"
#include "vireow/selfdiag/emg_file.h"
#include "vireow/selfdiag/fault_text.h"
#include "vireow/state/app_state.h"

namespace vireow::selfdiag {

// The captions of the diagnosis screen that follow the language.
struct StartCaptions {
    QString dew, drum, load;
};
StartCaptions startCaptions(texts::Language language);

// Model/SelfTest/<model>.emg.
QString descriptionPath(const settings::Layout& layout, const QString& model);

class SelfDiagTool : public QObject {
    Q_OBJECT
public:
    enum class Clear { Emg, Ejects, Drum };

    SelfDiagTool(state::AppState& app, ops::UnitSession& unit, prompt::Prompter& prompter, QObject* parent = nullptr);

    const state::AppState& app() const { return app_; }
    QString descriptionPath() const;

    // The screen opens: asks "Is it in <model>?" once per confirmed selection.
    void opening();

    // The seven values in the order of the description file; empty until read.
    const std::array<QString, kItemCount>& values() const { return values_; }
    // Whether EMG code i (0-2) has an explanation button.
    bool explainable(int i) const;
    // While a clear runs (the screen shows "Now Clearing" and the hourglass).
    bool busy() const { return busy_; }

    // READ.
    void read();
    // A clear: asks first, then writes zeros over the item(s) with the write permission on, and
    // reads again. Every way out ends busy.
    void clear(Clear what);

    struct Explanation {
        QString code;
        texts::TextDocument document;
    };
    // The text for code button i; nothing when the code is "00", or after "Not Find" when neither
    // the code's text nor the general text can be read.
    std::optional<Explanation> explain(int i);

signals:
    void valuesChanged();
    void busyChanged(bool busy);

private:
    // The READ steps after the driver opened; a failed read ends them, its message given.
    void readItems(const EmgFile& file);
    void setValue(int i, const QString& value);
    void setBusy(bool busy);
    void clearValues();

    state::AppState& app_;
    ops::UnitSession& unit_;
    prompt::Prompter& prompter_;
    std::array<QString, kItemCount> values_;
    bool busy_ = false;
};

}  // namespace vireow::selfdiag
