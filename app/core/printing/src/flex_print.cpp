/*
 * Prints text lines, a grid and a footer to a printer or a PDF file through one QPainter. Each
 * drawing call first runs ensureJob(), which opens a PrintJob on first use. Lines then advance y_
 * down the page, and a new page is started when a line no longer fits. Coordinates are in page
 * units scaled by the zoom, taken once per job. EndDoc() commits the job and KillDoc() discards
 * it; the destructor kills any open job. For a PDF target every drawn text is recorded per page.
 * Committed documents are replayed at the start of the next job, so the same file keeps all
 * documents ended so far, each on its own paper.
 */
#include "vireow/printing/flex_print.h"

#include <QFontMetricsF>

namespace vireow::printing {

clsflexprint::clsflexprint(PrintTarget target, PaperCode paper) : target_(std::move(target)), paper_(paper) {}

clsflexprint::~clsflexprint() { KillDoc(); }

QFont clsflexprint::printerFont() const
{
    QFont font(fontName_);
    // Courier New is rarely installed here; any fixed-pitch face keeps the grid columns aligned.
    font.setStyleHint(QFont::TypeWriter);
    // QFont needs a positive point size, so zero or a negative size becomes 1 point.
    font.setPointSize(fontSize_ > 0 ? fontSize_ : 1);
    return font;
}

void clsflexprint::setFontName(const QString& name)
{
    fontName_ = name;
    // With no active job the font is applied later, when ensureJob() sets printerFont().
    if (painter_.isActive()) painter_.setFont(printerFont());
}

void clsflexprint::setFontSize(int16_t points)
{
    fontSize_ = points;
    if (painter_.isActive()) painter_.setFont(printerFont());
}

// Device pixels turned into layout units. For example, zoom 50 on a 4800-pixel-wide page gives
// 9600 units, so drawing at half scale fills the page.
qreal clsflexprint::pageWidth() const { return job_->printer().width() * 100.0 / jobZoom_; }

qreal clsflexprint::pageHeight() const { return job_->printer().height() * 100.0 / jobZoom_; }

bool clsflexprint::ensureJob()
{
    if (painter_.isActive()) return true;
    // Paper and zoom are fixed for the whole job. Later changes to paper_ or zoom_ apply to the
    // next job only.
    jobPaper_ = paper_;
    jobZoom_ = zoom_;
    // A PDF file starts with the documents ended before, on their own paper.
    const PaperCode firstPaper = toPdf() && !endedPages_.empty() ? endedPages_.front().paper : paper_;
    job_ = std::make_unique<PrintJob>(target_, firstPaper, title_.isEmpty() ? QStringLiteral("VireoW") : title_);
    // usable() may already have set error_; a painter that fails to begin leaves it empty, hence
    // the generic text.
    if (!job_->usable(&error_) || !painter_.begin(&job_->printer())) {
        if (error_.isEmpty()) error_ = QStringLiteral("cannot start printing");
        job_.reset();
        return false;
    }
    currentPages_.clear();
    if (toPdf()) {
        bool first = true;
        for (const DrawnPage& page : endedPages_) {
            // A failed page start has already called KillDoc(), but with the painter active that
            // only discards the job.
            if (!beginPdfPage(page, first)) return false;
            first = false;
            for (const DrawnText& t : page.texts) {
                painter_.setFont(t.font);
                painter_.drawText(t.at, t.text);
            }
        }
        // The current document's first page record, filled by drawText() from here on.
        currentPages_.push_back({jobPaper_, jobZoom_, {}});
        if (!beginPdfPage(currentPages_.back(), first)) return false;
    } else {
        // Printer output is scaled once for the job. PDF pages get their scale per page in
        // beginPdfPage().
        painter_.scale(jobZoom_ / 100.0, jobZoom_ / 100.0);
    }
    painter_.setFont(printerFont());
    y_ = 0;
    return true;
}

bool clsflexprint::beginPdfPage(const DrawnPage& page, bool first)
{
    QPrinter& printer = job_->printer();
    if (!first) {
        // The first page keeps the paper the job was created with. Later pages set their own paper
        // before newPage() so replayed documents keep their sizes.
        printer.setPageSize(QPageSize(paperSettings(page.paper).pageSize));
        if (!printer.newPage()) {
            error_ = QStringLiteral("cannot start a new page");
            KillDoc();
            return false;
        }
    }
    // Reset first so each page's zoom replaces, rather than multiplies, the previous one.
    painter_.resetTransform();
    painter_.scale(page.zoom / 100.0, page.zoom / 100.0);
    return true;
}

void clsflexprint::drawText(const QPointF& at, const QString& text)
{
    // Empty text is neither drawn nor recorded. LineSpace still moves y_ down in printLine().
    if (text.isEmpty()) return;
    painter_.drawText(at, text);
    if (toPdf()) currentPages_.back().texts.push_back({painter_.font(), at, text});
}

bool clsflexprint::printLine(const QString& text, qreal x)
{
    if (!ensureJob()) return false;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    // A line that does not fit goes on to the next page, as a printer does.
    if (y_ > 0 && y_ + metrics.height() > pageHeight() && !NewPage()) return false;
    // drawText() places the baseline, so the ascent is added to put the top of the text at y_.
    drawText(QPointF(x, y_ + metrics.ascent()), text);
    y_ += metrics.height();
    return true;
}

bool clsflexprint::PrintHeder()
{
    if (!ensureJob()) return false;
    // The header goes at the top of the current page; no new page is started.
    y_ = 0;
    return printLine(title_, pageWidth() / 4);
}

bool clsflexprint::SubTitle(const QString& text) { return printLine(QStringLiteral("      ") + text, 0); }

bool clsflexprint::LineSpace() { return printLine(QString(), 0); }

bool clsflexprint::PrintPage()
{
    for (const QString& line : gridLines(grid_, col_, row_)) {
        if (!printLine(line, 0)) return false;
    }
    return true;
}

bool clsflexprint::PrintFooder()
{
    if (!ensureJob()) return false;
    // The footer is placed at 95% of the page height without a fit check, and y_ is left past it.
    y_ = pageHeight() * 0.95;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    drawText(QPointF(pageWidth() * 0.45, y_ + metrics.ascent()), pageText_);
    y_ += metrics.height();
    return true;
}

bool clsflexprint::NewPage()
{
    if (!ensureJob()) return false;
    if (!job_->printer().newPage()) {
        error_ = QStringLiteral("cannot start a new page");
        return false;
    }
    // Each new PDF page records the job's paper and zoom, not the current paper_.
    if (toPdf()) currentPages_.push_back({jobPaper_, jobZoom_, {}});
    y_ = 0;
    return true;
}

bool clsflexprint::EndDoc()
{
    // Also true when the job was never started, or was killed.
    if (!painter_.isActive()) return true;  // nothing was printed: no job to send
    painter_.end();
    const bool ok = job_->commit(&error_);
    if (ok && toPdf()) {
        // Only a committed PDF document joins the replay. When the commit fails, the pages of this
        // document are dropped.
        endedPages_.insert(endedPages_.end(), currentPages_.begin(), currentPages_.end());
        // The path is listed once, however many documents go into the same file.
        if (written_.isEmpty()) written_ << target_.pdfPath;
    }
    currentPages_.clear();
    job_.reset();
    return ok;
}

void clsflexprint::KillDoc()
{
    if (!painter_.isActive()) return;
    job_->discard();  // a printer job can only be aborted while it is open
    painter_.end();
    job_->discard();  // the PDF is complete only now
    job_.reset();
    currentPages_.clear();
}

}  // namespace vireow::printing
