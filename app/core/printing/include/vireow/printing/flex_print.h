#pragma once
// clsflexprint: prints titles, blank lines, grids as text lines and a footer, line by line like
// text sent to a printer: each output goes on the next line, a full page continues on a new one.
// Each EndDoc ends one document: on a printer one print job. On a PDF target all documents of the
// object go into the one chosen file, each starting on a new page: every EndDoc replaces the file
// with one that holds everything ended so far, so the file is always whole.
#include <cstdint>
#include <memory>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QString>
#include <QStringList>

#include "vireow/printing/grid_lines.h"
#include "vireow/printing/paper.h"
#include "vireow/printing/print_job.h"

namespace vireow::printing {

inline constexpr int kGridPrintZoom = 90;

class clsflexprint {
public:
    clsflexprint(PrintTarget target, PaperCode paper);
    ~clsflexprint();  // an unfinished job is discarded
    clsflexprint(const clsflexprint&) = delete;
    clsflexprint& operator=(const clsflexprint&) = delete;

    void setMsFlexGrid(GridTexts grid) { grid_ = std::move(grid); }
    const GridTexts& MsFlexGrid() const { return grid_; }
    void setTitleText(const QString& text) { title_ = text; }
    const QString& TitleText() const { return title_; }
    void setPageText(const QString& text) { pageText_ = text; }
    const QString& PageText() const { return pageText_; }
    // Both take effect on the printer at once, also in the middle of a page.
    void setFontName(const QString& name);
    const QString& FontName() const { return fontName_; }
    void setFontSize(int16_t points);
    int16_t FontSize() const { return fontSize_; }
    void setRow(int32_t row) { row_ = row; }
    int32_t row() const { return row_; }
    void setCol(int32_t col) { col_ = col; }
    int32_t col() const { return col_; }
    // Paper and zoom (percent) of the documents started from now on.
    void setPaper(PaperCode paper) { paper_ = paper; }
    void setZoom(int percent) { zoom_ = percent; }
    // The font the printer writes with now.
    QFont printerFont() const;

    // Each returns false when the printer or file cannot be used; lastError() says why.
    bool PrintHeder();
    bool SubTitle(const QString& text);
    bool LineSpace();
    bool PrintPage();
    bool PrintFooder();
    bool NewPage();
    bool EndDoc();
    void KillDoc();

    const QString& lastError() const { return error_; }
    // The PDF file once a document has gone into it; empty before and for a printer.
    const QStringList& writtenFiles() const { return written_; }

private:
    // What was drawn on one page of a PDF target, to draw it again into the next file.
    struct DrawnText {
        QFont font;
        QPointF at;
        QString text;
    };
    struct DrawnPage {
        PaperCode paper;
        int zoom;
        std::vector<DrawnText> texts;
    };

    bool ensureJob();
    // Starts page `page` of the PDF job: its paper and zoom, a new page unless it is the first.
    bool beginPdfPage(const DrawnPage& page, bool first);
    void drawText(const QPointF& at, const QString& text);
    // Writes text at x on the current line and moves to the next line.
    bool printLine(const QString& text, qreal x);
    qreal pageWidth() const;
    qreal pageHeight() const;
    bool toPdf() const { return target_.kind == PrintTarget::Kind::Pdf; }

    PrintTarget target_;
    PaperCode paper_;
    int zoom_ = kGridPrintZoom;
    GridTexts grid_;
    QString title_;
    QString pageText_;
    QString fontName_ = QStringLiteral("Courier New");
    int16_t fontSize_ = 9;
    int32_t row_ = 0;
    int32_t col_ = 0;

    std::unique_ptr<PrintJob> job_;
    PaperCode jobPaper_ = PaperCode::LT;  // paper and zoom of the document being printed
    int jobZoom_ = kGridPrintZoom;
    QPainter painter_;
    qreal y_ = 0;                          // top of the current line, in page units before the zoom
    std::vector<DrawnPage> endedPages_;    // PDF: the documents ended so far
    std::vector<DrawnPage> currentPages_;  // PDF: the document being printed
    QString error_;
    QStringList written_;
};

}  // namespace vireow::printing
