#pragma once
// Two memory images side by side (the camcorder now, the working image, a data file, a restore
// point): the differences page by page, a current difference to step through, and the list as CSV.
#include <QObject>
#include <QString>

#include <vireow/backup/compare.h>
#include <vireow/formats/adjustment_data.h>
#include <vireow/prompt/prompter.h>

namespace vireow::restorepoints {

class ImageComparison final : public QObject {
    Q_OBJECT
public:
    explicit ImageComparison(QObject* parent = nullptr) : QObject(parent) {}

    void setImages(const QString& labelA, const formats::AdjustmentImage& a, const QString& labelB,
                   const formats::AdjustmentImage& b);
    void clear();
    bool hasImages() const { return loaded_; }

    const QString& labelA() const { return labelA_; }
    const QString& labelB() const { return labelB_; }
    const formats::AdjustmentImage& imageA() const { return a_; }
    const formats::AdjustmentImage& imageB() const { return b_; }
    const backup::Comparison& comparison() const { return comparison_; }

    // The pages either image holds, ascending: one tab each.
    const std::vector<int>& pages() const { return pages_; }
    // "Page 3 (12)": the page and its count of differences.
    QString tabText(int page) const;
    // The entry of A, or "A/B" where the two differ ("-" for an empty entry).
    QString cellText(int page, int address) const;
    bool differs(int page, int address) const;
    // "3 byte(s) differ" or "Same".
    QString summary() const;

    // The current difference: an index into comparison().differences, -1 before the first.
    int current() const { return current_; }
    // To the next (previous) difference, wrapping around; false when there is none.
    bool next();
    bool previous();
    // A click in the grid: a difference there becomes current; elsewhere next() goes to the first
    // difference after it and previous() to the last before it.
    void moveTo(int page, int address);

    // Asks for a file and writes the differences there as CSV; false on Cancel or failure (said).
    bool exportCsv(prompt::Prompter& prompter, const QString& folder);

signals:
    void imagesChanged();
    // The current difference moved: the view shows its page and cell.
    void currentChanged(int page, int address);

private:
    void setCurrent(int index);

    bool loaded_ = false;
    QString labelA_, labelB_;
    formats::AdjustmentImage a_, b_;
    backup::Comparison comparison_;
    std::vector<int> pages_;
    std::array<std::array<int, formats::kPageSize>, formats::kPageCount> index_{};  // difference index + 1
    int current_ = -1;
    bool between_ = false;  // the cursor stands just before current_, which is not yet shown
};

}  // namespace vireow::restorepoints
