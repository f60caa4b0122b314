/*
 * Builds the messages and progress line the adjustment run shows to the technician. Each is in
 * English when the language is English and in Japanese for any other language.
 */
#include "vireow/autoadjust/adjust_texts.h"

#include <QDir>

namespace vireow::autoadjust {

namespace {

bool english(texts::Language language) { return language == texts::Language::English; }

}  // namespace

texts::Message stepFieldMessage(const AdjStep& step, const StepFieldError& error, texts::Language language)
{
    // Only the page limit 0xF gives "0-F"; the byte limit and any other value give "00-FF".
    const QString range = error.max == 0xF ? QStringLiteral("0-F") : QStringLiteral("00-FF");
    const QString text =
        english(language)
            ? QStringLiteral("Step %1: %2 \"%3\" is not a hexadecimal number %4.\nNothing was sent to the camcorder.")
            : QStringLiteral(
                  "ステップ %1: %2 「%3」 は %4 の16進数ではありません。\nカムコーダには何も送っていません。");
    // The step number fills %1 first. The three-argument arg then fills %2 to %4 in one pass, so a
    // '%' sequence inside the field's text is not substituted again. The title quotes the action
    // as ''Action''.
    return {text.arg(step.no).arg(error.field, error.text, range), "VireoW - Action:''" + step.action + "''",
            texts::MessageIcon::Critical, texts::MessageButtons::Ok};
}

texts::Message runErrorMessage(const AdjStep& step, const QString& what, texts::Language language)
{
    const QString text = english(language) ? QStringLiteral("Step %1 could not be carried out:\n%2")
                                           : QStringLiteral("ステップ %1 を実行できませんでした:\n%2");
    return {text.arg(step.no).arg(what), "VireoW - Action:''" + step.action + "''", texts::MessageIcon::Critical,
            texts::MessageButtons::Ok};
}

texts::Message databaseOpenMessage(const QString& path, const QString& reason, texts::Language language)
{
    const QString text = english(language) ? QStringLiteral("The adjustment database could not be opened:\n%1\n%2")
                                           : QStringLiteral("調整データベースを開けませんでした:\n%1\n%2");
    // The path is shown with the platform's separators, e.g. backslashes on Windows.
    return {
        text.arg(QDir::toNativeSeparators(path), reason), {}, texts::MessageIcon::Critical, texts::MessageButtons::Ok};
}

texts::Message nothingPrintedMessage(texts::Language language)
{
    const QString text = english(language)
                             ? QStringLiteral("Nothing was printed: this computer has no printer, and no PDF file was "
                                              "chosen instead.")
                             : QStringLiteral("印刷していません。このコンピュータにはプリンタがなく、"
                                              "PDF ファイルも選ばれませんでした。");
    return {text, QStringLiteral("Printer Error"), texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

QString progressText(int no, int visit, int tries, int elapsedSeconds, texts::Language language)
{
    // Elapsed time is shown as m:ss with unpadded minutes: 125 s gives "2:05", and 3725 s gives
    // "62:05".
    const QString time = QStringLiteral("%1:%2").arg(elapsedSeconds / 60).arg(elapsedSeconds % 60, 2, 10, QChar(u'0'));
    const QString text = english(language) ? QStringLiteral("Step %1   Loop %2   Tries %3   Elapsed %4")
                                           : QStringLiteral("ステップ %1   ループ %2 回目   試行 %3 回   経過 %4");
    return text.arg(no).arg(visit).arg(tries).arg(time);
}

}  // namespace vireow::autoadjust
