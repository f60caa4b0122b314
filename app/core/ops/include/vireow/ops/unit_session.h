#pragma once
// The program's session with the interface unit. The driver keeps one link for the whole process;
// this is the one place that opens and closes it, so that screens never call the driver's opening
// exports themselves. Closing on destruction: the link is closed when the program (or a test) ends.
#include <QString>

#include "vireow/settings/layout.h"

namespace vireow::ops {

class UnitSession {
public:
    UnitSession() = default;
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // Opens the driver at the port text ("378", read as hexadecimal): 0, or the driver's negative code.
    int open(const QString& port);
    // Closes first, then opens: the driver starts over with a fresh image.
    int reopen(const QString& port);
    void close();
    bool isOpen() const { return open_; }

    // The unit's firmware version as "2.02"; "0.00" when the unit did not answer.
    QString version();

    // With a simulated link that keeps a camcorder per model, the camcorder follows the selected
    // model; with any other link selectModel does nothing.
    void setModelShelf(bool shelf) { modelShelf_ = shelf; }
    bool modelShelf() const { return modelShelf_; }
    void selectModel(const QString& model);

private:
    bool open_ = false;
    bool modelShelf_ = false;
};

// "2.02" from the version word; "0.00" when the unit did not answer.
QString versionText(int versionWord);

// Opens the session at the port of the settings, asks the unit's version and closes again. Empty
// when the driver could not be opened.
QString GetUnitVersion(UnitSession& unit, const settings::Layout& layout);

}  // namespace vireow::ops
