#pragma once
// The short loading notice shown while the program starts.
#include <QWidget>
#include <chrono>

namespace vireow::util {
class Clock;
}

namespace vireow::program {

class FrmKeyCheck : public QWidget {
public:
    explicit FrmKeyCheck(QWidget* parent = nullptr);

    // Shows the notice and returns once the window system shows it with its text painted, or after
    // `limit` on the clock when it never does. The loading that follows blocks the event loop, so
    // whatever is not painted here stays a blank box until the loading ends.
    void showPainted(util::Clock& clock, std::chrono::milliseconds limit = std::chrono::seconds(2));
};

}  // namespace vireow::program
