// Shows the loading notice as the program does at its start, then keeps the event loop waiting as
// the loading does.
#include <QApplication>
#include <chrono>
#include <thread>

#include "vireow/program/frm_key_check.h"
#include "vireow/util/clock.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vireow::util::SystemClock clock;
    vireow::program::FrmKeyCheck notice;
    notice.showPainted(clock);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    return 0;
}
