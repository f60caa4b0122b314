#pragma once
// What a transfer or a file load does to the screen while it runs. The data handling screen
// implements it so that it keeps repainting between pages; tests record the calls. Every method has
// a do-nothing default.
#include <QString>

namespace vireow::datahandling {

// The transfer pictures: idle, reading (arrow towards the computer), writing (arrow towards the unit).
enum class Picture { Idle = 0, Reading = 1, Writing = 2 };

// The READ and WRITE commands, for what the screen does around them.
enum class Transfer { Read, Write };

class TransferView {
public:
    virtual ~TransferView() = default;

    virtual void setProgressMaximum(int /*maximum*/) {}
    virtual void setProgressValue(int /*value*/) {}
    virtual void setStatusText(const QString& /*text*/) {}  // the "Read:3" / "Write:A" label
    virtual void selectTab(int /*tab*/) {}                  // the state's current tab is already set
    virtual void gridChanged(int /*tab*/) {}                // grid texts changed: repaint it
    virtual void refresh() {}                               // let the screen paint now
    virtual void setPicture(Picture /*picture*/) {}         // also enables/disables the buttons
    // The connection answered and the command starts: hourglass, progress and its label; after it
    // the screen is back to normal and the busy lock starts.
    virtual void transferStarted(Transfer /*transfer*/) {}
    virtual void transferEnded(Transfer /*transfer*/) {}
};

}  // namespace vireow::datahandling
