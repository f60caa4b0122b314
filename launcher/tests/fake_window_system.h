#pragma once
// A desktop in memory: the windows the test puts there, and a record of close requests.

#include <vireow/launcher/windowsystem.h>

#include <memory>

namespace vireow::launcher::testing {

struct FakeDesktop {
    WindowListing listing;
    std::vector<WindowId> closeRequests;
    QString closeFailure;  // returned by requestClose when set
};

class FakeWindowSystem final : public WindowSystem {
public:
    explicit FakeWindowSystem(std::shared_ptr<FakeDesktop> desktop) : desktop_(std::move(desktop)) {}
    WindowListing topLevelWindows() override { return desktop_->listing; }
    QString requestClose(WindowId window) override
    {
        if (!desktop_->closeFailure.isEmpty()) return desktop_->closeFailure;
        desktop_->closeRequests.push_back(window);
        return {};
    }

private:
    std::shared_ptr<FakeDesktop> desktop_;
};

}  // namespace vireow::launcher::testing
