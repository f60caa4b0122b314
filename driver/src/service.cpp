/*
 * Sends service requests as link-code-3 frames and fetches answers with code 4, both into the
 * link's reply record. Page and address are confirmed by comparing the reply with what was asked.
 */
#include "service.h"

namespace vireow::service {

std::int16_t request(Link& link, std::uint8_t code, int p1, int p2)
{
    // Frame {0xFF, code, low byte of p1, low byte of p2}; the answer overwrites the reply record.
    return link.exchange(link::kCodeService,
                         {0xFF, code, static_cast<std::uint8_t>(p1 & 0xFF), static_cast<std::uint8_t>(p2 & 0xFF)},
                         link.replyRecord());
}

std::int16_t result(Link& link) { return link.exchange(link::kCodeResult, {0xFF, 0, 0, 0}, link.replyRecord()); }

std::int16_t requestPair(Link& link, std::uint8_t code, int p1, int p2)
{
    if (const std::int16_t r = request(link, code, p1, p2)) return r;
    return result(link);
}

std::int16_t selectPageConfirmed(Link& link, int page)
{
    std::int16_t r = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        r = requestPair(link, kSelectPage, page, 0);
        // The value returned is the last pair's, so it can be 0 even when the page never showed;
        // callers check the reply.
        if (r == 0 && replyPage(link) == page) break;
    }
    return r;
}

std::int16_t readByte(Link& link, int page, int address)
{
    selectPageConfirmed(link, page);
    if (replyPage(link) != page) return kPageUnconfirmed;
    std::int16_t r = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        r = requestPair(link, kSelectAddress, address, 0);
        // A data byte is 0..255, so it never collides with the negative link errors or with 1000
        // and 1001.
        if (r == 0 && replyAddress(link) == (address & 0xFF)) return static_cast<std::int16_t>(replyData(link));
    }
    // After five misses, the last pair's reply decides the result: page first, then address, else
    // the link error.
    if (replyPage(link) != page) return kPageUnconfirmed;
    if (replyAddress(link) != (address & 0xFF)) return kAddressUnconfirmed;
    return r;
}

}  // namespace vireow::service
