/*
 * Keeps one subscriber list per hook type in an array indexed by type + 1. It reports each list's
 * move between empty and non-empty to the install handler, and passes events through a list in
 * subscription order.
 */
#include "vireow/util/hook_dispatcher.h"

#include <algorithm>

namespace vireow::util {

void HookDispatcher::setInstallHandler(InstallHandler handler) { onInstall_ = std::move(handler); }

void HookDispatcher::subscribe(int type, clsWinHook* subscriber)
{
    if (!inRange(type) || subscriber == nullptr) return;
    auto& list = listOf(type);
    // A second subscription of the same pointer is ignored, so it is neither called twice nor
    // reported again.
    if (std::find(list.begin(), list.end(), subscriber) != list.end()) return;
    list.push_back(subscriber);
    if (list.size() == 1 && onInstall_) onInstall_(type, true);
}

void HookDispatcher::unsubscribe(int type, clsWinHook* subscriber)
{
    if (!inRange(type)) return;
    auto& list = listOf(type);
    const auto it = std::find(list.begin(), list.end(), subscriber);
    if (it == list.end()) return;
    list.erase(it);
    if (list.empty() && onInstall_) onInstall_(type, false);
}

bool HookDispatcher::dispatch(int type, int nCode, qintptr& wParam, qintptr& lParam)
{
    if (!inRange(type)) return false;
    // A subscriber may subscribe or unsubscribe (itself or others) from its HookProc: walk a copy
    // and skip whoever has left since, as it may already be gone.
    const std::vector<clsWinHook*> snapshot = listOf(type);
    // One flag serves the whole walk: each subscriber called sees it still true, and the first to
    // clear it ends the walk.
    bool nextProc = true;
    for (clsWinHook* s : snapshot) {
        const auto& live = listOf(type);
        if (std::find(live.begin(), live.end(), s) == live.end()) continue;
        s->HookProc(type, nCode, wParam, lParam, nextProc);
        if (!nextProc) return true;
    }
    return false;
}

bool HookDispatcher::installed(int type) const { return inRange(type) && !listOf(type).empty(); }

int HookDispatcher::subscriberCount(int type) const { return inRange(type) ? int(listOf(type).size()) : 0; }

}  // namespace vireow::util
