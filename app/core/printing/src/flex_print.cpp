#include "vireow/printing/flex_print.h"

#include <QFileInfo>
#include <QFontMetricsF>

namespace vireow::printing {

QString pdfPathForJob(const QString& path, int job)
{
    if (job <= 1) return path;
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    return info.path() + "/" + info.completeBaseName() + "-" + QString::number(job) + suffix;
}

clsflexprint::clsflexprint(PrintTarget target, PaperCode paper) : target_(std::move(target)), paper_(paper) {}

clsflexprint::~clsflexprint() { KillDoc(); }

QFont clsflexprint::printerFont() const
{
    QFont font(fontName_);
    // Courier New is rarely installed here; any fixed-pitch face keeps the grid columns aligned.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(fontSize_ > 0 ? fontSize_ : 1);
    return font;
}

void clsflexprint::setFontName(const QString& name)
{
    fontName_ = name;
    if (painter_.isActive()) painter_.setFont(printerFont());
}

void clsflexprint::setFontSize(int16_t points)
{
    fontSize_ = points;
    if (painter_.isActive()) painter_.setFont(printerFont());
}

qreal clsflexprint::pageWidth() const { return job_->printer().width() * 100.0 / zoom_; }

qreal clsflexprint::pageHeight() const { return job_->printer().height() * 100.0 / zoom_; }

bool clsflexprint::ensureJob()
{
    if (painter_.isActive()) return true;
    ++jobNumber_;
    PrintTarget target = target_;
    if (target.kind == PrintTarget::Kind::Pdf) target.pdfPath = pdfPathForJob(target_.pdfPath, jobNumber_);
    job_ = std::make_unique<PrintJob>(target, paper_, title_.isEmpty() ? QStringLiteral("VireoW") : title_);
    if (!job_->usable(&error_) || !painter_.begin(&job_->printer())) {
        if (error_.isEmpty()) error_ = QStringLiteral("cannot start printing");
        job_.reset();
        return false;
    }
    const qreal scale = zoom_ / 100.0;
    painter_.scale(scale, scale);
    painter_.setFont(printerFont());
    y_ = 0;
    return true;
}

bool clsflexprint::printLine(const QString& text, qreal x)
{
    if (!ensureJob()) return false;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    // A line that does not fit goes on to the next page, as a printer does.
    if (y_ > 0 && y_ + metrics.height() > pageHeight()) NewPage();
    painter_.drawText(QPointF(x, y_ + metrics.ascent()), text);
    y_ += metrics.height();
    return true;
}

bool clsflexprint::PrintHeder()
{
    if (!ensureJob()) return false;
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
    y_ = pageHeight() * 0.95;
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    painter_.drawText(QPointF(pageWidth() * 0.45, y_ + metrics.ascent()), pageText_);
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
    y_ = 0;
    return true;
}

bool clsflexprint::EndDoc()
{
    if (!painter_.isActive()) return true;  // nothing was printed: no job to send
    painter_.end();
    const QString path = job_->target().pdfPath;
    const bool ok = job_->commit(&error_);
    if (ok && job_->target().kind == PrintTarget::Kind::Pdf) written_ << path;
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
}

}  // namespace vireow::printing
