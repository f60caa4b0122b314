#pragma once
// Hook dispatcher: per hook type (-1 to 12) an ordered list of subscribers that see each event
// in turn until one of them swallows it. The list does not own the subscribers: a subscriber
// unsubscribes before it is destroyed.

#include <QtGlobal>

#include <array>
#include <functional>
#include <vector>

namespace vireow::util {

class clsWinHook {
public:
    virtual ~clsWinHook() = default;
    // Clear nextProc to swallow the event; wParam and lParam may be changed for later hooks.
    virtual void HookProc(int hookType, int nCode, qintptr& wParam, qintptr& lParam, bool& nextProc) = 0;

protected:
    clsWinHook() = default;
    clsWinHook(const clsWinHook&) = default;
    clsWinHook& operator=(const clsWinHook&) = default;
};

class HookDispatcher {
public:
    static constexpr int kFirstType = -1;
    static constexpr int kLastType = 12;
    static constexpr int kKeyboard = 2;  // wParam: virtual key code; lParam bit 31: key released

    // Told when a type gets its first subscriber (true) and loses its last one (false), so the
    // program can install and remove the event source behind it.
    using InstallHandler = std::function<void(int type, bool installed)>;

    HookDispatcher() = default;
    HookDispatcher(const HookDispatcher&) = delete;
    HookDispatcher& operator=(const HookDispatcher&) = delete;

    void setInstallHandler(InstallHandler handler);

    // Out-of-range types, null and already subscribed subscribers are ignored.
    void subscribe(int type, clsWinHook* subscriber);
    // Keeps the order of the others; ignored when the subscriber is not in the list.
    void unsubscribe(int type, clsWinHook* subscriber);

    // Calls the subscribers of type in order until one clears the flag; true when it was cleared
    // (the event is swallowed). A subscriber removed during the call is not called afterwards;
    // one added during the call sees the next event.
    bool dispatch(int type, int nCode, qintptr& wParam, qintptr& lParam);

    bool installed(int type) const;
    int subscriberCount(int type) const;

private:
    static bool inRange(int type) { return type >= kFirstType && type <= kLastType; }
    std::vector<clsWinHook*>& listOf(int type) { return lists_[std::size_t(type - kFirstType)]; }
    const std::vector<clsWinHook*>& listOf(int type) const { return lists_[std::size_t(type - kFirstType)]; }

    std::array<std::vector<clsWinHook*>, kLastType - kFirstType + 1> lists_;
    InstallHandler onInstall_;
};

}  // namespace vireow::util
