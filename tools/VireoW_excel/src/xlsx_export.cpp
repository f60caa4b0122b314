/*
 * Writes an adjustment image as an XLSX workbook through libxlsxwriter, and renders a data file's
 * name as XLSX text. writeXlsx checks the image and opens a SaveFile. fillWorkbook then builds the
 * workbook at the file's temporary path, and the file is committed only when every step succeeded.
 * fillWorkbook creates two shared cell formats and the document title, then calls writeSheet for
 * each page with data. Library error codes pass along in rc, so the first failure stops the
 * remaining writes and becomes the reason text.
 */
#include "xlsx_export.h"

#include <cstring>
#include <memory>

#include <QByteArray>
#include <QStringDecoder>
#include <xlsxwriter.h>

#include "csv_layout.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/hex.h"

namespace vireow::excel {
namespace {

namespace fs = std::filesystem;
using formats::AdjustmentImage;

constexpr int kGridSize = 16;
constexpr lxw_row_t kNameRow = 0;
constexpr lxw_row_t kHeaderRow = 2;
// The whole string is decoded only to learn whether it is valid UTF-8; the decoded text is thrown
// away.
bool isValidUtf8(const std::string& s)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    return !decoder.hasError();
}

struct Formats {
    lxw_format* label = nullptr;
    lxw_format* cell = nullptr;
};

// Rows and columns count from zero. Address 0x1E goes to row 2+1+30/16 = 4 and column 1+30%16 =
// 15, which is cell P5.
lxw_error writeSheet(lxw_workbook* book, const Formats& formats, const AdjustmentImage& image, const std::string& name,
                     int page)
{
    const std::string title = pageLabel(page);
    lxw_worksheet* sheet = workbook_add_worksheet(book, title.c_str());
    if (!sheet) return LXW_ERROR_MEMORY_MALLOC_FAILED;

    lxw_error rc = worksheet_write_string(sheet, kNameRow, 0, "Name", formats.label);
    // An empty name leaves B1 empty.
    if (rc == LXW_NO_ERROR && !name.empty()) rc = worksheet_write_string(sheet, kNameRow, 1, name.c_str(), nullptr);
    if (rc == LXW_NO_ERROR) rc = worksheet_write_string(sheet, kHeaderRow, 0, title.c_str(), formats.label);
    for (int i = 0; i < kGridSize && rc == LXW_NO_ERROR; ++i) {
        const auto column = static_cast<lxw_col_t>(i + 1);
        const auto row = static_cast<lxw_row_t>(kHeaderRow + 1 + i);
        rc = worksheet_write_string(sheet, kHeaderRow, column, hex::hexByte(i).c_str(), formats.label);
        if (rc == LXW_NO_ERROR)
            rc = worksheet_write_string(sheet, row, 0, hex::hexByte(i * kGridSize).c_str(), formats.label);
    }
    const auto& entries = image.entries[static_cast<std::size_t>(page)];
    for (int address = 0; address < formats::kPageSize && rc == LXW_NO_ERROR; ++address) {
        const std::string& entry = entries[static_cast<std::size_t>(address)];
        // Empty entries are not written, so their cells stay blank.
        if (!entry.empty())
            rc = worksheet_write_string(sheet, static_cast<lxw_row_t>(kHeaderRow + 1 + address / kGridSize),
                                        static_cast<lxw_col_t>(1 + address % kGridSize), entry.c_str(), formats.cell);
    }
    // Columns B..Q are narrowed to fit two-character cells.
    if (rc == LXW_NO_ERROR) rc = worksheet_set_column(sheet, 1, kGridSize, 4.0, nullptr);
    return rc;
}

// Fills the file at `temp`; the library reports most faults only when the workbook is closed.
bool fillWorkbook(const fs::path& temp, const AdjustmentImage& image, std::string& reason)
{
    lxw_workbook* book = workbook_new(temp.c_str());
    if (!book) {
        reason = "cannot start a workbook";
        return false;
    }
    const std::string name = nameForWorkbook(image.name);
    Formats formats;
    formats.label = workbook_add_format(book);
    format_set_bold(formats.label);
    format_set_bg_color(formats.label, 0xD9D9D9);
    format_set_align(formats.label, LXW_ALIGN_CENTER);
    formats.cell = workbook_add_format(book);
    format_set_align(formats.cell, LXW_ALIGN_CENTER);

    // The properties struct takes a non-const char*, so it points into this local copy, which
    // lives until the workbook is closed.
    std::string title = name;  // the library takes non-const strings
    lxw_doc_properties properties{};
    properties.title = title.data();
    lxw_error rc = workbook_set_properties(book, &properties);

    bool anyPage = false;
    for (int page = 0; page < formats::kPageCount && rc == LXW_NO_ERROR; ++page)
        if (image.pageHasData(page)) {
            rc = writeSheet(book, formats, image, name, page);
            anyPage = true;
        }
    // An image without data still gets the sheet "Page 0", because a workbook needs at least one
    // sheet.
    if (rc == LXW_NO_ERROR && !anyPage) rc = writeSheet(book, formats, image, name, 0);

    // Close runs even after an earlier error, so the workbook is always freed, and the first error
    // is the one reported.
    const lxw_error closeRc = workbook_close(book);  // also frees the workbook
    if (rc == LXW_NO_ERROR) rc = closeRc;
    if (rc != LXW_NO_ERROR) {
        reason = lxw_strerror(rc);
        return false;
    }
    return true;
}

}  // namespace

std::string nameForWorkbook(const std::string& name)
{
    QString text;
    if (isValidUtf8(name)) {
        text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    } else {
        QStringDecoder shiftJis("Shift_JIS");
        if (shiftJis.isValid())
            text = shiftJis.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
        else
            text = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    // Control characters below 0x20, except tab, become '?'; a CR in the name, for example, is
    // replaced.
    for (QChar& c : text)
        if (c.unicode() < 0x20 && c != u'\t') c = u'?';
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

bool writeXlsx(const fs::path& path, const AdjustmentImage& image, std::string* error)
{
    // The image is checked before any file is touched, and only the first issue is reported.
    const std::vector<std::string> issues = formats::checkAdjustmentImage(image);
    if (!issues.empty()) {
        if (error) *error = "cannot write " + path.string() + ": " + issues.front();
        return false;
    }

    formats::SaveFile file(path);
    Status status = file.open();
    std::string reason;
    // The workbook is written to the temporary path; any failure before this point skips the
    // commit.
    if (status && !fillWorkbook(file.tempPath(), image, reason))
        status = Error{0, "cannot write " + path.string() + ": " + reason};
    if (status) status = file.commit();
    // The text comes from whichever step failed: open, fillWorkbook or commit.
    if (!status && error) *error = status.error().text;
    return status.ok();
}

}  // namespace vireow::excel
