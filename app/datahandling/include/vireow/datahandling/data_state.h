#pragma once
// The state the data handling screens share: the two memory images, what the page grids show, the
// page tabs of the current model and the current data file. The program owns one DataState and
// passes it by reference to the screens; it holds no behaviour beyond clearing itself.
#include <array>
#include <bitset>
#include <vector>

#include <QString>

namespace vireow::datahandling {

inline constexpr int kPageCount = 16;  // pages of adjustment memory
inline constexpr int kPageSize = 256;  // bytes per page
inline constexpr int kTabSlots = 16;   // page tabs the screen has, used or not

// The entry of a byte that the camcorder did not deliver.
inline const QString kNotRead = QStringLiteral("xx");

// One entry per address: "" (no value), "xx" (not delivered) or two upper-case hex digits "00"-"FF".
using PageImage = std::array<QString, kPageSize>;
using MemoryImage = std::array<PageImage, kPageCount>;

// What one page grid shows. A grid normally mirrors its tab's page of the working image, but a data
// file whose pages do not match the model's tabs lays its pages onto the tabs in order, and a page
// write sends what the grid shows, so the grid keeps its own texts.
struct GridContent {
    PageImage cells;                // by address
    std::bitset<kPageSize> edited;  // changed by typing: shown yellow
    int currentAddress = 0;         // the grid's current cell, 0-255

    void clear()
    {
        cells.fill(QString());
        edited.reset();
        currentAddress = 0;
    }
};

// The page tabs in use: the model's pages in configuration-file order (digit pages, then letters).
struct TabSet {
    std::vector<int> pages;         // page (0-15) of tab i
    std::vector<QString> captions;  // caption of tab i ("Page:0", "page:A", ...)
    int current = 0;                // selected tab, 0-15
    QString modelName;              // the configuration file's model name

    int count() const { return static_cast<int>(pages.size()); }
    // Page of tab i, -1 when tab i is not in use.
    int pageOf(int tab) const { return tab >= 0 && tab < count() ? pages[static_cast<size_t>(tab)] : -1; }
    void clear()
    {
        pages.clear();
        captions.clear();
        current = 0;
    }
};

struct DataState {
    MemoryImage working;                       // follows every edit
    MemoryImage read;                          // as last read or loaded: the source of Restore
    std::array<GridContent, kTabSlots> grids;  // grid of tab i
    TabSet tabs;
    QString dataFileName;  // current data file name (no folder, no extension)
    QString dataFilePath;  // full path of the file to load or save

    void clearImages()
    {
        for (auto& page : working) page.fill(QString());
        for (auto& page : read) page.fill(QString());
    }
};

// True for "", "xx" and two upper-case hexadecimal digits.
bool isImageEntry(const QString& entry);

}  // namespace vireow::datahandling
