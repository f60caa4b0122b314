/*
 * Holds two labelled adjustment images, their backup::compareImages result and a per-page table
 * from address to difference number, and serves as a cursor over the differences. setImages
 * rebuilds all of it and emits imagesChanged. next and previous move the cursor and announce the
 * new difference with currentChanged(page, address). moveTo only places the cursor; its between_
 * flag records when the cursor sits between two differences, so the following next lands on the
 * one after rather than skipping it.
 */
#include "vireow/restorepoints/image_comparison.h"
#include "vireow/util/conversions.h"

#include <QDir>

#include "vireow/util/fs_path.h"

namespace vireow::restorepoints {

namespace {

// An empty entry is shown as "-".
QString entryText(const std::string& e) { return e.empty() ? QStringLiteral("-") : QString::fromStdString(e); }

}  // namespace

void ImageComparison::setImages(const QString& labelA, const formats::AdjustmentImage& a, const QString& labelB,
                                const formats::AdjustmentImage& b)
{
    loaded_ = true;
    labelA_ = labelA;
    labelB_ = labelB;
    a_ = a;
    b_ = b;
    comparison_ = backup::compareImages(a_, b_);
    pages_.clear();
    // pages_ lists, in ascending order, each page that has data in either image.
    for (int p = 0; p < formats::kPageCount; ++p)
        if (a_.pageHasData(p) || b_.pageHasData(p)) pages_.push_back(p);
    // Table entries are 1-based positions in differences, so 0 means "no difference". For example,
    // differences[0] is stored as 1.
    for (auto& page : index_) page.fill(0);
    for (std::size_t i = 0; i < comparison_.differences.size(); ++i) {
        const backup::Difference& d = comparison_.differences[i];
        index_[static_cast<std::size_t>(d.page)][static_cast<std::size_t>(d.address)] = static_cast<int>(i) + 1;
    }
    current_ = -1;
    between_ = false;
    emit imagesChanged();
}

void ImageComparison::clear()
{
    // Clearing goes through setImages with empty images; that emit still has loaded_ true, so the
    // second emit is the one that carries the unloaded state.
    setImages({}, {}, {}, {});
    loaded_ = false;
    emit imagesChanged();
}

QString ImageComparison::tabText(int page) const
{
    // The page is shown as one hex digit, and the count comes from perPage; for example "Page 2
    // (2)".
    return QStringLiteral("Page %1 (%2)")
        .arg(util::hexDigit(page))
        .arg(comparison_.perPage[static_cast<std::size_t>(page & 15)]);
}

bool ImageComparison::differs(int page, int address) const
{
    // The page is masked to 0–15 and the address to 0–255 before the table lookup.
    return index_[static_cast<std::size_t>(page & 15)][static_cast<std::size_t>(address & 0xFF)] != 0;
}

QString ImageComparison::cellText(int page, int address) const
{
    const auto& ea = a_.entries[static_cast<std::size_t>(page & 15)][static_cast<std::size_t>(address & 0xFF)];
    // Equal cells show a's raw entry, so an empty entry stays empty instead of "-".
    if (!differs(page, address)) return QString::fromStdString(ea);
    const auto& eb = b_.entries[static_cast<std::size_t>(page & 15)][static_cast<std::size_t>(address & 0xFF)];
    // For example, "11" against an empty entry gives "11/-".
    return entryText(ea) + u'/' + entryText(eb);
}

QString ImageComparison::summary() const
{
    if (comparison_.same()) return QStringLiteral("Same");
    return QStringLiteral("%1 byte(s) differ").arg(comparison_.differences.size());
}

// index must be a position in differences; next, previous and the callers pass 0 to n−1.
void ImageComparison::setCurrent(int index)
{
    current_ = index;
    between_ = false;
    const backup::Difference& d = comparison_.differences[static_cast<std::size_t>(index)];
    emit currentChanged(d.page, d.address);
}

bool ImageComparison::next()
{
    const int n = static_cast<int>(comparison_.differences.size());
    if (n == 0) return false;
    // Between two differences (after a click), the next is the one after the click.
    const int to = between_ ? current_ : current_ + 1;
    // Stepping past the last difference, including after a click beyond it, wraps to the first.
    setCurrent(to >= n ? 0 : to);
    return true;
}

bool ImageComparison::previous()
{
    const int n = static_cast<int>(comparison_.differences.size());
    if (n == 0) return false;
    // From −1 or 0 this wraps to the last difference; between_ is ignored because the difference
    // before the cursor is current_ − 1 either way.
    setCurrent(current_ <= 0 ? n - 1 : current_ - 1);
    return true;
}

void ImageComparison::moveTo(int page, int address)
{
    // Page and address are folded into one key so positions compare in a single number; the loop
    // stops at the first difference, in list order, whose key is not below the clicked one.
    const int key = page * formats::kPageSize + address;
    const int n = static_cast<int>(comparison_.differences.size());
    int i = 0;
    while (i < n) {
        const backup::Difference& d = comparison_.differences[static_cast<std::size_t>(i)];
        if (d.page * formats::kPageSize + d.address >= key) break;
        ++i;
    }
    current_ = i;
    // On a difference it becomes the current one; elsewhere the cursor stands just before the next.
    between_ = i == n || comparison_.differences[static_cast<std::size_t>(i)].page * formats::kPageSize +
                                 comparison_.differences[static_cast<std::size_t>(i)].address !=
                             key;
}

bool ImageComparison::exportCsv(prompt::Prompter& prompter, const QString& folder)
{
    const auto file = prompter.chooseFile({prompt::FileDialog::Kind::Save, QStringLiteral("Export the differences"),
                                           folder, QStringLiteral("CSV (*.csv)")});
    // Cancelling, or an empty name, returns false without any message.
    if (!file || file->isEmpty()) return false;
    const Status written = backup::writeDifferencesCsv(util::fsPath(QDir::toNativeSeparators(*file)), comparison_);
    if (written) return true;
    // A write failure is shown to the user, with the writer's error text appended.
    prompter.show(
        {QStringLiteral("The differences could not be written: ") + QString::fromStdString(written.error().text),
         QStringLiteral("VireoW"), texts::MessageIcon::Critical, texts::MessageButtons::Ok});
    return false;
}

}  // namespace vireow::restorepoints
