#pragma once
// The model information file (model folder/<model>-1.dat Japanese, -2.dat English): a short rich
// text description of the model, shown on the data handling screen.
#include <cstddef>

#include <QString>

#include "vireow/texts/language.h"

namespace vireow::datahandling {

// The file for the model in the language.
QString modelInfoPath(const QString& modelFolder, const QString& model, texts::Language language);

struct ModelInfo {
    enum class Kind { Missing, RichText, PlainText };
    Kind kind = Kind::Missing;
    QString content;  // HTML for RichText, the text itself for PlainText
};

// A description is a few kilobytes; anything far larger is not read.
inline constexpr std::size_t kModelInfoMaxBytes = 1u << 20;

// Reads the file (a regular file up to kModelInfoMaxBytes, else Missing); rich text becomes HTML,
// anything else is shown as it is.
ModelInfo loadModelInfo(const QString& path);

// The HTML of the rich text subset these files use: paragraphs (\par, \line), bold (\b, \b0),
// italic and underline, Unicode (\uN with its fallback character) and \'hh escapes (exactly two hex
// digits); font, colour and style tables, \* destinations and other control words are passed over.
// Control characters other than tabs are not shown.
QString rtfToHtml(const QByteArray& rtf);

}  // namespace vireow::datahandling
