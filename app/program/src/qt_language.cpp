/*
 * Installs Qt's own Japanese translation while the language is Japanese and removes it for any
 * other language. The file is loaded from folder_ at most once. triedLoading_, loaded_ and
 * installed_ keep apply() from reloading the file or installing the translator twice.
 */
#include "vireow/program/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace vireow::program {

QtLanguage::QtLanguage(QString folder) : folder_(std::move(folder)) {}

QtLanguage::~QtLanguage()
{
    // translator_ is a member, so it must be removed from the application before it is destroyed.
    if (installed_) QCoreApplication::removeTranslator(&translator_);
}

QString QtLanguage::defaultFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool QtLanguage::apply(texts::Language language)
{
    if (language != texts::Language::Japanese) {
        if (installed_) QCoreApplication::removeTranslator(&translator_);
        installed_ = false;
        return true;
    }
    if (installed_) return true;
    if (!triedLoading_) {
        triedLoading_ = true;
        loaded_ = translator_.load(QStringLiteral("qtbase_ja"), folder_);
        if (!loaded_)
            qWarning("Qt's Japanese translation qtbase_ja.qm is not in %s: the standard buttons stay English",
                     qPrintable(folder_));
    }
    if (!loaded_) return false;
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}

}  // namespace vireow::program
