#pragma once
// Opening a help page. Opening a document needs the GUI library, so the program hands in the
// opener; this class keeps the rules.

#include <QString>
#include <QUrl>

#include <functional>

namespace vireow::util {

// Results of OpenURL, in the manner of a shell: above 32 is success.
inline constexpr int kOpenSucceeded = 33;
inline constexpr int kOpenFileNotFound = 2;  // empty URL, or a local file that does not exist
inline constexpr int kOpenNoHandler = 31;    // no opener set, or the opener refused the URL

class ClsHelpURL {
public:
    using Opener = std::function<bool(const QUrl&)>;

    explicit ClsHelpURL(Opener opener = {}) : opener_(std::move(opener)) {}
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    QString URL;

    // Opens URL (a text without a scheme is taken as a local path); see the codes above.
    int OpenURL() const;

private:
    Opener opener_;
};

// "file:" URL of fileName in the program folder, matched ignoring case when spelled otherwise
// on disk.
QString HelpFileUrl(const QString& programFolder, const QString& fileName);

}  // namespace vireow::util
