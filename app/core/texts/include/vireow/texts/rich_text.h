#pragma once
// Documents shown as they are: the model information and the fault-code texts are rich text (RTF)
// or plain text, written on Windows machines in English or Japanese.
#include <cstddef>

#include <QByteArray>
#include <QString>

namespace vireow::texts {

struct TextDocument {
    enum class Kind { Missing, RichText, PlainText };
    Kind kind = Kind::Missing;
    QString content;  // HTML for RichText, the text itself for PlainText
};

// The HTML of the rich text subset these files use: paragraphs (\par, \line), bold (\b, \b0),
// italic and underline, Unicode (\uN with its fallback) and \'hh escapes (exactly two hex digits);
// font, colour and style tables, \* destinations and other control words are passed over. \'hh
// bytes are Shift_JIS (a lead byte and the byte after it make one character) where the document's
// code page is 932 (\ansicpg932) or the font in use has the Japanese character set (\fcharset128),
// else Latin-1. Control characters other than tabs are not shown.
QString rtfToHtml(const QByteArray& rtf);

// A plain text file: UTF-8 when the bytes are valid UTF-8, else Shift_JIS (the old bench PCs).
QString plainTextOf(const QByteArray& bytes);

// Rich text when the bytes begin with "{\rtf", else plain text.
TextDocument textDocumentOf(const QByteArray& bytes);

// The file at `path`, found ignoring case: a regular file up to maxBytes, else Missing.
TextDocument readTextDocument(const QString& path, std::size_t maxBytes);

}  // namespace vireow::texts
