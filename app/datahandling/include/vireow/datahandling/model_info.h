#pragma once
// The model information file (model folder/<model>-1.dat Japanese, -2.dat English): a short rich
// text description of the model, shown on the data handling screen.
#include <cstddef>

#include <QString>

#include "vireow/texts/language.h"
#include "vireow/texts/rich_text.h"

namespace vireow::datahandling {

// The file for the model in the language.
QString modelInfoPath(const QString& modelFolder, const QString& model, texts::Language language);

using ModelInfo = texts::TextDocument;

// A description is a few kilobytes; anything far larger is not read.
inline constexpr std::size_t kModelInfoMaxBytes = 1u << 20;

// Reads the file (a regular file up to kModelInfoMaxBytes, else Missing); rich text becomes HTML
// (texts::rtfToHtml), anything else is shown as it is, Japanese plain text in Shift_JIS included.
ModelInfo loadModelInfo(const QString& path);

}  // namespace vireow::datahandling
