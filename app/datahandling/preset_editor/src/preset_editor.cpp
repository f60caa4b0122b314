/*
 * PresetEditor holds the state behind the preset editor screen: one GridContent per tab, which
 * tabs are shown, and the current tab and its page. It also edits the shared DataState page
 * images. Typed hex digits build two-digit bytes in the current cell. load() reads a preset file
 * through the prompter, lays its pages onto tabs with placePages, and copies them into the working
 * image, the read image and the grids. save() writes the working images of the shown pages. Every
 * change is announced by a signal for the views to follow.
 */
#include "vireow/datahandling/preset_editor.h"

#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "vireow/datahandling/data_file.h"
#include "vireow/datahandling/tabs.h"
#include "vireow/formats/adjustment_data.h"
#include "vireow/texts/catalogues.h"
#include "vireow/util/conversions.h"
#include "vireow/util/fs_path.h"
#include "vireow/util/keys.h"

namespace vireow::datahandling {

namespace {

constexpr int kLastAddress = kPageSize - 1;
// Load reports one step per page and save reports kPageSize steps per page, so both bars end full.
constexpr int kLoadSteps = kPageCount;
constexpr int kSaveSteps = kPageCount * kPageSize;

// The page a tab shows: the last character of its caption.
int pageOfCaption(const QString& caption) { return caption.isEmpty() ? -1 : util::HexToDec(caption.right(1)); }

// The digit a key types into a cell, or a null QChar.
QChar hexKey(const QString& name)
{
    // Only a one-character name can be a digit; the result is util::hexDigit of the digit's value,
    // so "f" and "F" give the same character.
    if (name.size() != 1) return {};
    const auto digit = util::hexDigitValue(name.at(0));
    return digit ? util::hexDigit(*digit) : QChar();
}

// Where each page with data in the file goes: grid index per page, -1 for pages without data.
// Empty pages skip the tab that shows them, so pages keep their own tabs; a data page that would
// need a tab beyond `lastTab` makes the file unusable (nullopt).
std::optional<std::array<int, kPageCount>> placePages(const formats::AdjustmentImage& image, int lastTab)
{
    std::array<int, kPageCount> target{};
    int k = 0;
    // k is the next free tab, and tab k's caption names page k, so the pass test is k == page;
    // with data only on pages 0 and 2, page 0 goes to tab 0, the empty page 1 passes tab 1, and
    // page 2 lands on tab 2.
    for (int page = 0; page < kPageCount; ++page) {
        target[static_cast<size_t>(page)] = -1;
        if (image.pageHasData(page)) {
            // If lastTab is 14 because one tab is hidden and all sixteen pages hold data, page 15
            // would need tab 15, so the file is refused.
            if (k > lastTab) return std::nullopt;
            target[static_cast<size_t>(page)] = k;
            ++k;
        }
        // The page's "@": a tab showing the page that just ended is passed.
        if (k <= lastTab && pageOfCaption(editorTabCaption(k)) == page) ++k;
    }
    return target;
}

texts::Message okBox(QString text)
{
    return {std::move(text), {}, texts::MessageIcon::None, texts::MessageButtons::Ok};
}

}  // namespace

QString presetFileName(const QString& chosen)
{
    // For example, "preset" becomes "preset.pri", while a name that already ends in pri is kept as
    // it is.
    return chosen.endsWith(QStringLiteral("pri")) ? chosen : chosen + QStringLiteral(".pri");
}

QString editorTabCaption(int tab) { return QStringLiteral("Page ") + util::hexDigit(tab); }

QString pageButtonCaption(int page) { return QString(util::hexDigit(page)); }

PresetEditor::PresetEditor(DataState& state, QString modelFolder, texts::Language language, QObject* parent)
    : QObject(parent), state_(state), modelFolder_(std::move(modelFolder)), language_(language)
{
    // Every tab starts shown.
    visible_.fill(true);
}

void PresetEditor::open(const QString& modelName)
{
    title_ = modelName;
    // While all tabs are shown, tabCount_ is the last tab index, kEditorTabs - 1; togglePage moves
    // it by one with each show and hide.
    tabCount_ = kEditorTabs - 1;
    currentAddress_ = 0;
    // Any tab hidden earlier is shown again and announced, and every grid is cleared and reset in
    // its view, before tab 0 is selected.
    for (int tab = 0; tab < kEditorTabs; ++tab) {
        if (!visible_[static_cast<size_t>(tab)]) {
            visible_[static_cast<size_t>(tab)] = true;
            emit tabVisibilityChanged(tab, true);
        }
        clearGrid(tab);
    }
    selectTab(0);
}

bool PresetEditor::isTabVisible(int tab) const
{
    return tab >= 0 && tab < kEditorTabs && visible_[static_cast<size_t>(tab)];
}

void PresetEditor::selectTab(int tab)
{
    // A hidden or out-of-range tab is not selected.
    if (!isTabVisible(tab)) return;
    currentTab_ = tab;
    // The page follows the caption's last digit, so tab 10, "Page A", edits page 10.
    currentPage_ = pageOfCaption(editorTabCaption(tab));
    emit currentTabChanged(tab);
}

bool PresetEditor::togglePage(int page)
{
    if (page < 0 || page >= kEditorTabs) return false;
    auto& shown = visible_[static_cast<size_t>(page)];
    if (!shown) {
        shown = true;
        ++tabCount_;
        emit tabVisibilityChanged(page, true);
        selectTab(page);
        return true;
    }
    int others = 0;
    for (int tab = 0; tab < kEditorTabs; ++tab)
        if (tab != page && visible_[static_cast<size_t>(tab)]) ++others;
    // The last shown page cannot be hidden, and false tells the caller that nothing changed.
    if (others == 0) return false;
    shown = false;
    // The tab count follows the shown tabs so that a load never lays more pages than tabs are shown.
    --tabCount_;
    emit tabVisibilityChanged(page, false);
    if (currentTab_ == page) {
        // The next shown tab to the right, else the nearest to the left.
        int next = page + 1;
        while (next < kEditorTabs && !visible_[static_cast<size_t>(next)]) ++next;
        // When no shown tab lies to the right, others > 0 means one lies to the left, so the
        // downward search stops.
        if (next == kEditorTabs) {
            next = page - 1;
            while (!visible_[static_cast<size_t>(next)]) --next;
        }
        selectTab(next);
    }
    return true;
}

bool PresetEditor::key(int code)
{
    const QString name = util::KeyName(code);
    const QChar digit = hexKey(name);
    const bool ret = name == QStringLiteral("RET");
    const bool backspace = name == QStringLiteral("BS");
    const bool space = name == QStringLiteral("SPC");
    // Any other key is refused and left to the view.
    if (digit.isNull() && !ret && !backspace && !space) return false;

    const int tab = currentTab_;
    GridContent& grid = gridOf(tab);
    const int address = grid.currentAddress;
    currentAddress_ = address;
    const QString text = grid.cells[static_cast<size_t>(address)];

    if (ret) {
        finishCell(tab);
        nextCell(tab);
    } else if (backspace) {
        // Backspace empties the cell in the grid only and stays on it, while Space does the same
        // and then moves on.
        setCell(tab, address, QString());
    } else if (space) {
        setCell(tab, address, QString());
        nextCell(tab);
    } else {
        // A digit after a single digit completes the byte; otherwise it starts a new one, so a
        // full cell such as "3F" is replaced by its first new digit.
        const QString typed = text.size() == 1 ? text + digit : QString(digit);
        if (typed.size() == 2) {
            QString& entry = state_.working[static_cast<size_t>(currentPage_)][static_cast<size_t>(address)];
            // Only a complete byte reaches the working image of currentPage_, and it is marked
            // edited only when it differs from what was there, so retyping a loaded value leaves
            // it unmarked.
            if (entry != typed) grid.edited.set(static_cast<size_t>(address));
            entry = typed;
        }
        setCell(tab, address, typed);
        if (typed.size() == 2) nextCell(tab);
    }
    return true;
}

void PresetEditor::moveCurrentCell(int tab, int address)
{
    if (!isTabVisible(tab) || address < 0 || address > kLastAddress) return;
    // A move to the cell that is already current does nothing, so a half-typed digit there is
    // kept.
    if (gridOf(tab).currentAddress == address) return;
    finishCell(tab);
    setCurrent(tab, address);
    currentTab_ = tab;
    currentAddress_ = address;
}

bool PresetEditor::load(prompt::Prompter& prompter)
{
    const auto chosen =
        prompter.chooseFile({prompt::FileDialog::Kind::Open, QString(), modelFolder_, kPresetLoadFilter});
    if (!chosen) return false;

    // A file that cannot be read, or that the reader found damaged, changes nothing.
    const DataFileRead read = readDataFile(*chosen);
    // An unreadable file clears nothing, and the message names the file and the reader's reasons.
    if (!read.parsed) {
        prompter.show(unusableFileMessage(QFileInfo(*chosen).fileName(), read.reasons, language_));
        return false;
    }
    const formats::AdjustmentImage& image = read.parsed->image;

    setBusy(true);
    emit progressChanged(0, kLoadSteps);
    // From here on the old grids are gone even if the pages cannot be placed; that path also
    // clears the images and the file name.
    for (int tab = 0; tab < kEditorTabs; ++tab) clearGrid(tab);
    const auto placement = placePages(image, tabCount_);
    if (!placement) {
        state_.clearImages();
        state_.dataFileName.clear();
        selectTab(0);
        // Busy ends before the message box opens, so the wait cursor is not left over it.
        setBusy(false);
        prompter.show(okBox(texts::MsgConfirm(4, language_)));
        return false;
    }

    state_.dataFileName = dataFileNameText(image.name);
    // The images become the file's content: a page the file leaves empty is empty here too, so a
    // save writes back what the grids show.
    state_.clearImages();
    for (int page = 0; page < kPageCount; ++page) {
        const int tab = (*placement)[static_cast<size_t>(page)];
        if (tab >= 0) {
            for (int address = 0; address < kPageSize; ++address) {
                const QString entry =
                    QString::fromStdString(image.entries[static_cast<size_t>(page)][static_cast<size_t>(address)]);
                state_.working[static_cast<size_t>(page)][static_cast<size_t>(address)] = entry;
                state_.read[static_cast<size_t>(page)][static_cast<size_t>(address)] = entry;
                // The working and read images take the file's bytes by page, while the grid takes
                // them by the tab that placePages chose.
                gridOf(tab).cells[static_cast<size_t>(address)] = entry;
            }
            emit gridReset(tab);
        }
        emit progressChanged(page + 1, kLoadSteps);
    }
    selectTab(0);
    setBusy(false);
    return true;
}

bool PresetEditor::save(prompt::Prompter& prompter)
{
    const auto chosen =
        prompter.chooseFile({prompt::FileDialog::Kind::Save, QString(), modelFolder_, kPresetSaveFilter});
    if (!chosen) return false;

    setBusy(true);
    emit progressChanged(0, kSaveSteps);
    const QFileInfo info(*chosen);
    const QString name = info.fileName();
    // The extension is added only to the written path; the image name is made from the name as it
    // was chosen.
    const QString path = info.dir().filePath(presetFileName(name));

    formats::AdjustmentImage image;
    image.name = dataFileNameBytes(name);
    for (int page = 0; page < kPageCount; ++page) {
        // A hidden page is left out: it is written as an empty page.
        if (visible_[static_cast<size_t>(page)])
            for (int address = 0; address < kPageSize; ++address)
                image.entries[static_cast<size_t>(page)][static_cast<size_t>(address)] =
                    state_.working[static_cast<size_t>(page)][static_cast<size_t>(address)].toStdString();
        // Progress climbs by kPageSize per page and ends at kSaveSteps.
        emit progressChanged((page + 1) * kPageSize, kSaveSteps);
    }
    const bool written = formats::writeAdjustmentData(util::fsPath(path), image).ok();
    setBusy(false);
    if (!written) {
        prompter.show(
            {texts::MsgConfirm(3, language_), {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok});
    }
    return written;
}

void PresetEditor::setCell(int tab, int address, const QString& text)
{
    gridOf(tab).cells[static_cast<size_t>(address)] = text;
    emit cellChanged(tab, address);
}

void PresetEditor::setCurrent(int tab, int address)
{
    gridOf(tab).currentAddress = address;
    emit currentCellChanged(tab, address);
}

void PresetEditor::nextCell(int tab)
{
    const int address = gridOf(tab).currentAddress;
    // The move stops at the last address, 0xFF, and does not wrap around.
    if (address < kLastAddress) setCurrent(tab, address + 1);
}

void PresetEditor::finishCell(int tab)
{
    const int address = gridOf(tab).currentAddress;
    const QString& text = gridOf(tab).cells[static_cast<size_t>(address)];
    // A half-typed "7" becomes "07" in the grid only; the working image is not written.
    if (text.size() == 1) setCell(tab, address, QStringLiteral("0") + text);
}

void PresetEditor::clearGrid(int tab)
{
    gridOf(tab).clear();
    emit gridReset(tab);
    // After each clear, the view's current cell is moved to address 0.
    emit currentCellChanged(tab, 0);
}

void PresetEditor::setBusy(bool busy)
{
    // The signal is emitted only on a change, which keeps the screen's override-cursor push and
    // pop paired.
    if (busy_ == busy) return;
    busy_ = busy;
    emit busyChanged(busy);
}

}  // namespace vireow::datahandling
