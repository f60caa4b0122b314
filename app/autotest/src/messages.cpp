/*
 * Builds the warning boxes and the progress line shown during a run, choosing English or Japanese
 * text by language.
 */
#include "vireow/autotest/messages.h"

namespace vireow::autotest {

namespace {

bool english(texts::Language language) { return language == texts::Language::English; }

texts::Message warningBox(const QString& text)
{
    return {text, {}, texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

}  // namespace

texts::Message saveFailedMessage(const QString& reason, texts::Language language)
{
    // The reason goes on its own line under the fixed sentence.
    return warningBox((english(language) ? QStringLiteral("The button's set-up could not be saved.")
                                         : QStringLiteral("ボタンの設定を保存できませんでした。")) +
                      "\n" + reason);
}

texts::Message buttonDataMessage(const QString& reason, texts::Language language)
{
    return warningBox((english(language) ? QStringLiteral("The button's data could not be loaded. Nothing was run.")
                                         : QStringLiteral("ボタンのデータを読み込めませんでした。実行していません。")) +
                      "\n" + reason);
}

QString progressText(int step, int steps, int loops, std::chrono::seconds elapsed, texts::Language language)
{
    const auto s = elapsed.count();
    // Hours are not padded or wrapped, while minutes and seconds take two digits: 3725 seconds
    // gives "1:02:05".
    const QString time =
        QString("%1:%2:%3").arg(s / 3600).arg(s / 60 % 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
    // Every language other than English gets the Japanese line.
    if (english(language))
        return QString("Step %1 / %2   Loop %3   Elapsed %4").arg(step).arg(steps).arg(loops).arg(time);
    return QString("ステップ %1 / %2　　ループ %3　　経過 %4").arg(step).arg(steps).arg(loops).arg(time);
}

}  // namespace vireow::autotest
