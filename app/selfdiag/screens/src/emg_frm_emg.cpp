/*
 * A dialog that shows a fault code above its explanation document. The document is rendered as
 * HTML when its kind is rich text and as plain text otherwise. Clicking OK accepts the dialog, so
 * a caller blocked in exec() returns.
 */
#include "vireow/selfdiag/emg_frm_emg.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vireow::selfdiag {

Emg_FrmEmg::Emg_FrmEmg(const QString& code, const texts::TextDocument& document, QWidget* parent) : QDialog(parent)
{
    setObjectName("Emg_FrmEmg");
    setWindowTitle("Infomation");
    auto* lblEmgErr = new QLabel("Code  '" + code + "'", this);
    lblEmgErr->setObjectName("LblEMGErr");
    auto* box = new QTextBrowser(this);
    box->setObjectName("RichTextBox1");
    // The document's kind decides the rendering, so rich-text content that is not HTML would show
    // its markup, and plain text is never parsed as tags.
    if (document.kind == texts::TextDocument::Kind::RichText)
        box->setHtml(document.content);
    else
        box->setPlainText(document.content);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("CmdExit");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblEmgErr);
    layout->addWidget(box);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(480, 320);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace vireow::selfdiag
