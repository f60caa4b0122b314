#pragma once
// The keyboard hook of the program's own thread: an application-wide event filter that hands every
// key press and release to the hook dispatcher's keyboard subscribers, and swallows the key when a
// subscriber says so. It watches only while the keyboard type has subscribers.
#include <QObject>

#include "vireow/util/hook_dispatcher.h"

namespace vireow::screens {

class KeyboardHook final : public QObject {
public:
    explicit KeyboardHook(util::HookDispatcher& dispatcher);
    ~KeyboardHook() override;
    bool watching() const { return watching_; }

    // The key's code as the subscribers know it (Esc 27, Enter 13, letters upper-case ASCII, F1 112).
    static int virtualKey(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(bool on);

    util::HookDispatcher& dispatcher_;
    bool watching_ = false;
};

}  // namespace vireow::screens
