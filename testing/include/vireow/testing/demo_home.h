#pragma once
// A copy of the demo home in a temporary folder with a model, system and destination selected (by
// default VW-A10/NTSC/J at port 378), the program's unit session, and the driver on the demo's
// simulated camcorder once a test connects. The link is closed when the home goes.
#include <QString>
#include <QTemporaryDir>

#include "vireow/ops/unit_session.h"
#include "vireow/state/app_state.h"

namespace vireow::sim {
class Unit;
}

namespace vireow::test_support {

class DemoHome {
public:
    struct Options {
        QString model = QStringLiteral("VW-A10");  // empty: nothing selected, as before the settings are read
        QString system = QStringLiteral("NTSC");
        QString destination = QStringLiteral("J");
        bool confirmed = false;  // the model confirmed, as the model selection leaves it
        bool generated = false;  // with what the build makes for the demo home (target demo_process_files)
    };

    DemoHome() : DemoHome(Options{}) {}
    explicit DemoHome(const Options& options);
    ~DemoHome();
    DemoHome(const DemoHome&) = delete;
    DemoHome& operator=(const DemoHome&) = delete;

    QString path() const { return dir.path(); }

    // Selects the simulated camcorder of the selected model's profile (Sim/<model>.ini) with
    // `options` added to the link ("off", "silent-after=N", ...), unopened: for a tool that opens the
    // session itself. The unit.
    sim::Unit* selectLink(const QString& options = {});
    // selectLink(), then the session opened on it. The unit, or null.
    sim::Unit* connect(const QString& options = {});
    // The demo's shelf of simulated camcorders, one per model, the selected model's answering, and
    // the session opened on it; the session follows the model selected later.
    sim::Unit* connectShelf();

    QTemporaryDir dir;
    state::AppState app;
    ops::UnitSession unit;

private:
    sim::Unit* open();
};

}  // namespace vireow::test_support
