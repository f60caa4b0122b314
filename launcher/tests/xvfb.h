#pragma once
// A private X server for one test: Xvfb on a display number it picks itself, no TCP.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace vireow::launcher::testing {

class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb();

    // Empty when the server is up, otherwise why it is not.
    QString start();
    QByteArray display() const { return display_; }

private:
    pid_t pid_ = 0;
    QByteArray display_;
};

}  // namespace vireow::launcher::testing
