#pragma once
// Qt's own texts in the program's language: the standard buttons of message boxes (Cancel, Yes,
// No) and of Qt's dialogs come from Qt's translation, not from the program's texts.
#include <QString>
#include <QTranslator>

#include "vireow/texts/language.h"

namespace vireow::program {

class QtLanguage {
public:
    // `folder` holds qtbase_ja.qm; by default Qt's own translations folder.
    explicit QtLanguage(QString folder = defaultFolder());
    QtLanguage(const QtLanguage&) = delete;
    QtLanguage& operator=(const QtLanguage&) = delete;
    ~QtLanguage();

    // Japanese installs Qt's Japanese translation, English removes it. False when Japanese is asked
    // for and the translation is not in the folder: Qt's texts then stay English.
    bool apply(texts::Language language);
    bool installed() const { return installed_; }

    static QString defaultFolder();

private:
    QString folder_;
    QTranslator translator_;
    bool triedLoading_ = false;
    bool loaded_ = false;
    bool installed_ = false;
};

}  // namespace vireow::program
