/*
 * Applies edits from the data boxes to the state. Each function writes the current tab's grid cell
 * at its currentAddress. When the page and address texts name an image entry, the working image is
 * written too. dataTextChanged marks a cell edited when its byte differs from the image.
 * restoreByte puts back the byte last read and drops that mark. dataTextEntered normalises a typed
 * value into the cell only and leaves the images alone.
 */
#include "vireow/datahandling/entry_rules.h"

#include "vireow/datahandling/tabs.h"
#include "vireow/util/conversions.h"

namespace vireow::datahandling {

namespace {

// The image entry of page/address texts, null when they do not name one.
QString* workingEntry(DataState& state, const QString& page, const QString& address)
{
    // Both texts are converted before the checks; an empty text is refused by its own test,
    // whatever HexToDec gives for it.
    const int p = util::HexToDec(page);
    const int a = util::HexToDec(address);
    if (page.isEmpty() || address.isEmpty() || p < 0 || p >= kPageCount || a < 0 || a >= kPageSize) return nullptr;
    return &state.working[static_cast<size_t>(p)][static_cast<size_t>(a)];
}

}  // namespace

GridContent* currentGrid(DataState& state)
{
    const int t = state.tabs.current;
    // Null when the selection index is negative or past the tabs the model has, so every caller
    // checks it before writing a cell.
    return t >= 0 && t < state.tabs.count() ? &state.grids[static_cast<size_t>(t)] : nullptr;
}

std::optional<int> dataTextChanged(DataState& state, const QString& page, const QString& address, const QString& text)
{
    GridContent* grid = currentGrid(state);
    // Clearing the box empties only the grid cell: the working image keeps its entry and no number
    // is reported.
    if (text.isEmpty()) {
        if (grid) grid->cells[static_cast<size_t>(grid->currentAddress)].clear();
        return std::nullopt;
    }
    // Only complete two-character texts go further; a single typed digit, or the not-read marker
    // in any case, changes nothing.
    if (text.size() != 2 || text.compare(kNotRead, Qt::CaseInsensitive) == 0) return std::nullopt;
    const QString entry = text.toUpper();
    if (!isImageEntry(entry)) return std::nullopt;  // pasted text that is no byte
    if (QString* image = workingEntry(state, page, address)) {
        // The edited mark is set only when the byte differs from the image, so retyping the same
        // value leaves the cell unmarked; nothing here clears the mark.
        if (*image != entry && grid) grid->edited.set(static_cast<size_t>(grid->currentAddress));
        *image = entry;
    }
    // The cell is written even when the page and address name no entry.
    if (grid) grid->cells[static_cast<size_t>(grid->currentAddress)] = entry;
    // The result is the byte's value, e.g. "3F" gives 63.
    return util::HexToDec(entry);
}

QString dataTextEntered(DataState& state, const QString& text)
{
    GridContent* grid = currentGrid(state);
    // Either spelling of an unread byte puts the not-read marker in the cell and back in the box.
    if (text == QStringLiteral("XX") || text == QStringLiteral("-1")) {
        if (grid) grid->cells[static_cast<size_t>(grid->currentAddress)] = kNotRead;
        return kNotRead;
    }
    // What is no byte ("xx" typed over a cell) counts 0, never cut to its low digits.
    const int v = int(util::ReadHex(text, 0xFF).value_or(0));
    if (grid) grid->cells[static_cast<size_t>(grid->currentAddress)] = util::hexByte(v);
    // The box is reset to "00" only when the value came out zero, which includes text that ReadHex
    // refused; otherwise the typed text is kept as it was, e.g. "7f" stays "7f" while the cell
    // holds hexByte(127).
    return v == 0 ? QStringLiteral("00") : text;
}

QString restoreByte(DataState& state, const QString& page, const QString& address)
{
    const int p = util::HexToDec(page);
    const int a = util::HexToDec(address);
    QString v;
    if (!page.isEmpty() && !address.isEmpty() && p >= 0 && p < kPageCount && a >= 0 && a < kPageSize)
        v = state.read[static_cast<size_t>(p)][static_cast<size_t>(a)].right(2);
    // right(2) keeps the last two characters of the read entry, and a one-digit entry such as "7"
    // becomes "07". With page or address out of range, v stays empty: the cell is cleared and no
    // image entry is touched.
    if (v.size() == 1) v.prepend(u'0');
    if (QString* image = workingEntry(state, page, address)) *image = v;
    if (GridContent* grid = currentGrid(state)) {
        grid->cells[static_cast<size_t>(grid->currentAddress)] = v;
        // The cell now holds the camcorder's byte again, so its edited mark is dropped.
        grid->edited.reset(static_cast<size_t>(grid->currentAddress));
    }
    return v;
}

}  // namespace vireow::datahandling
