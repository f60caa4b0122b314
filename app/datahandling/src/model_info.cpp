/*
 * Builds a model's info path as folder/model-N.dat, with N 1 for Japanese and 2 for any other
 * language, and reads it as a text document capped at kModelInfoMaxBytes.
 */
#include "vireow/datahandling/model_info.h"

namespace vireow::datahandling {

QString modelInfoPath(const QString& modelFolder, const QString& model, texts::Language language)
{
    const int n = language == texts::Language::Japanese ? 1 : 2;
    return modelFolder + "/" + model + "-" + QString::number(n) + ".dat";
}

ModelInfo loadModelInfo(const QString& path) { return texts::readTextDocument(path, kModelInfoMaxBytes); }

}  // namespace vireow::datahandling
