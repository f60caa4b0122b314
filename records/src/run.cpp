/*
 * Holds the records' plain helpers: outcome names both ways from one table, net changes from raw
 * writes, random UUIDs, UTC time stamps and the local offset. Because names and parsing share the
 * table, each stored name reads back as its own outcome.
 */
#include "vireow/records/run.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace vireow::records {

namespace {

constexpr std::array<std::pair<Outcome, std::string_view>, 5> kOutcomes{{{Outcome::NormalEnd, "normal"},
                                                                         {Outcome::Ng, "ng"},
                                                                         {Outcome::Stopped, "stopped"},
                                                                         {Outcome::Error, "error"},
                                                                         {Outcome::Interrupted, "interrupted"}}};

}  // namespace

std::string_view outcomeName(Outcome outcome)
{
    for (const auto& [o, name] : kOutcomes)
        if (o == outcome) return name;
    // Only a value outside the table reaches here, and it is named "error".
    return "error";
}

std::optional<Outcome> outcomeFromName(std::string_view name)
{
    for (const auto& [o, n] : kOutcomes)
        if (n == name) return o;
    return std::nullopt;
}

std::vector<Change> netChanges(const std::vector<Change>& writes)
{
    std::vector<Change> out;
    for (const Change& w : writes) {
        const auto same = std::find_if(out.begin(), out.end(),
                                       [&](const Change& c) { return c.page == w.page && c.address == w.address; });
        // The first write of a byte keeps its before and its place, and later writes only move its
        // after; (1,5: 10→20) then (1,5: 20→30) give one change 10→30.
        if (same == out.end())
            out.push_back(w);
        else
            same->after = w.after;
    }
    // A byte written back to its first before drops out. A change with before kUnknown (-1) stays
    // unless its after is also -1.
    std::erase_if(out, [](const Change& c) { return c.before == c.after; });
    return out;
}

std::string newUuid()
{
    // Each thread has its own generator, seeded once from eight random_device draws, so threads
    // never share its state.
    static thread_local std::mt19937_64 bits{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    std::array<unsigned char, 16> b{};
    for (std::size_t i = 0; i < b.size(); i += 8) {
        const std::uint64_t v = bits();
        // Each 64-bit draw fills eight bytes, lowest byte first, so two draws fill all 16.
        for (std::size_t k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    // The buffer holds 36 characters of text plus the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

std::string utcNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The millisecond part, 0 to 999, is taken from the same instant as the seconds.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
    return text;
}

int localUtcOffsetMinutes()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC: 3600 gives 60, so local time is UTC plus 60 minutes.
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace vireow::records
