#pragma once
// What the simulator's panels do to the simulated camcorder of the selected model: hold its keys as
// the model's switch data lists them, switch it off or unplug it, show where it stands and the
// commands it carried out, and record a fault code in its self-diagnosis history. The program owns
// one, only while the link is the simulator, and hands it to whoever opens the panels.
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

#include "vireow/simpanels/sim_keys.h"
#include "vireow/state/app_state.h"

namespace vireow::simpanels {

class SimPanelTool : public QObject {
    Q_OBJECT
public:
    // True while the selected link is the simulator: only then are the panels offered.
    static bool available();

    explicit SimPanelTool(state::AppState& app, QObject* parent = nullptr);
    ~SimPanelTool() override;  // lets go of every key it holds

    // Lists the keys of the selected model's switch data again, letting go of every held key.
    void reload();
    // Reads the keys again when another model was selected since, then says what may have changed.
    void poll();

    const QString& model() const { return model_; }
    const std::vector<PanelKey>& keys() const { return keys_; }
    // "NAME   P:AA  LL-HH": a key as its button shows it.
    QString keyCaption(int index) const;

    // Holding keys by their index in keys(): one key per address; toggle() holds a key that is not
    // held and lets go of one that is.
    void press(int index);
    void release(int index);
    void toggle(int index);
    void releaseAll();
    bool held(int index) const;

    bool camcorderOff() const;
    void setCamcorderOff(bool off);
    bool unplugged() const;
    void setUnplugged(bool unplugged);

    // "Page P   Address AA   Data DD": where the camcorder stands and the byte there.
    QString position() const;
    // The camcorder's last command frames, newest first, at most `count`, each with its time.
    QStringList lastCommands(std::size_t count) const;
    // Command frames carried out so far: a change tells that the list moved on.
    std::size_t commandCount() const;

    // Records the hexadecimal fault code `code` (01-FF) where the selected model's description file
    // keeps the history; what happened, as the panel shows it.
    QString recordFault(const QString& code);

signals:
    void keysChanged();
    // Held keys, the switches, the position or the commands may have changed.
    void changed();

private:
    state::AppState& app_;
    SimKeys presser_;
    std::vector<PanelKey> keys_;
    QString model_;
};

}  // namespace vireow::simpanels
