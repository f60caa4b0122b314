#pragma once
// Stands in for ioperm/inb/outb: logs every call; a port reads as the low byte of its address.
#include <cstdio>
#include <string>
#include <vector>

#include "backends/direct_port.h"

namespace vireow::test {

inline std::string hexText(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

class FakeDirectSys final : public DirectSys {
public:
    int iopermError = 0;
    std::vector<std::string> log;

    int ioperm(unsigned long from, unsigned long num, bool on) override
    {
        log.push_back("ioperm " + hexText(from, 3) + " " + std::to_string(num) + (on ? " on" : " off"));
        return on ? iopermError : 0;
    }
    std::uint8_t inb(std::uint16_t port) override
    {
        log.push_back("inb " + hexText(port, 3));
        return static_cast<std::uint8_t>(port);
    }
    void outb(std::uint16_t port, std::uint8_t value) override
    {
        log.push_back("outb " + hexText(port, 3) + " " + hexText(value, 2));
    }
};

}  // namespace vireow::test
