#pragma once
// The program's session with the interface unit. The driver keeps one link for the whole process;
// this is the one place that opens and closes it, so that screens never call the driver's opening
// exports themselves. Closing on destruction: the link is closed when the program (or a test) ends.
#include <QString>

#include <functional>
#include <map>
#include <optional>

#include "vireow/memory/write.h"
#include "vireow/settings/layout.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::ops {

// open() with a port text other than 378, 3BC and 278: no port is selected and the driver was not
// opened. Apart from the driver's own codes (-1 to -10).
inline constexpr int kNoPortSelected = -30;

// What to tell the technician about an open() result below 0: the driver's message for its codes,
// the port message for kNoPortSelected; nothing for a code without a message.
std::optional<texts::Message> openFailureMessage(int code, texts::Language language);

class UnitSession {
public:
    UnitSession() = default;
    ~UnitSession();
    UnitSession(const UnitSession&) = delete;
    UnitSession& operator=(const UnitSession&) = delete;

    // Opens the driver at the port text ("378", read as hexadecimal): 0, or the driver's negative code.
    // Only 378, 3BC and 278 are ports: any other text gives kNoPortSelected without touching the
    // driver (an I/O base elsewhere would be written to at once). An empty text opens the driver's
    // default port, 0x378, as the main menu's first load does before a port was saved.
    int open(const QString& port);
    // Closes first, then opens: the driver starts over with a fresh image. The session goes on: the
    // connection check does this before every transfer.
    int reopen(const QString& port);
    // Ends the session: the listeners hear of it (the camcorder may be changed before the next open).
    void close();
    bool isOpen() const { return open_; }

    // Told each time close() ends the session, not at reopen() nor when the session is destroyed.
    // The id removes it again.
    int addClosedListener(std::function<void()> listener);
    void removeClosedListener(int id);

    // The unit's firmware version as "2.02"; "0.00" when the unit did not answer.
    QString version();

    // With a simulated link that keeps a camcorder per model, the camcorder follows the selected
    // model; with any other link selectModel does nothing.
    void setModelShelf(bool shelf) { modelShelf_ = shelf; }
    bool modelShelf() const { return modelShelf_; }
    void selectModel(const QString& model);

    // Data handling retries a one-byte read that failed on the link once an automatic test has made
    // a judgement read, until the model selection opens again.
    void setByteReadsRetried(bool retried) { byteReadsRetried_ = retried; }
    bool byteReadsRetried() const { return byteReadsRetried_; }

    // Every write of the session goes through this one writer (and its guard).
    memory::Writer& writer() { return writer_; }

private:
    void closeDriver();

    bool open_ = false;
    bool modelShelf_ = false;
    bool byteReadsRetried_ = false;
    memory::Writer writer_;
    std::map<int, std::function<void()>> closedListeners_;
    int nextListener_ = 1;
};

// "2.02" from the version word; "0.00" when the unit did not answer.
QString versionText(int versionWord);

// Opens the session at the port of the settings, asks the unit's version and closes again. Empty
// when the driver could not be opened or the settings name no port.
QString GetUnitVersion(UnitSession& unit, const settings::Layout& layout);

}  // namespace vireow::ops
