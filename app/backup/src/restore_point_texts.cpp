/*
 * pair maps each Text to a Japanese and an English literal, and text picks one of them by
 * language, with every language other than Japanese getting English. The two builders return
 * complete Yes/No messages, filling in a problem text or a byte count.
 */
#include "vireow/restorepoints/restore_point_texts.h"

namespace vireow::restorepoints {

namespace {

struct Pair {
    const char16_t* japanese;
    const char16_t* english;
};

Pair pair(Text which)
{
    switch (which) {
    case Text::WindowTitle: return {u"リストアポイント", u"Restore Points"};
    case Text::CompareWithCamcorder: return {u"カムコーダーと比較", u"Compare with Camcorder"};
    case Text::RestoreAll: return {u"すべて戻す", u"Restore All"};
    case Text::RestorePage: return {u"このページを戻す", u"Restore Page"};
    case Text::RestoreBytes: return {u"選択したバイトを戻す", u"Restore Bytes"};
    case Text::Close: return {u"閉じる", u"Close"};
    case Text::NoPoints: return {u"（リストアポイントなし）", u"(no restore points)"};
    case Text::Pages: return {u"ページ %1", u"pages %1"};
    case Text::NotRead: return {u"（%1 バイト読めず）", u"(%1 byte(s) not read)"};
    case Text::UnchangedSince: return {u"%1 から変化なし", u"unchanged since %1"};
    case Text::LeftAlone: return {u"使わなかったもの: %1", u"left alone: %1"};
    }
    // Reached only for a value outside the listed cases; it gives an empty text.
    return {u"", u""};
}

bool isJapanese(texts::Language language) { return language == texts::Language::Japanese; }

}  // namespace

QString text(Text which, texts::Language language)
{
    const Pair p = pair(which);
    return QString::fromUtf16(isJapanese(language) ? p.japanese : p.english);
}

texts::Message notSavedQuestion(const QString& problem, texts::Language language)
{
    QString why = problem;
    // Capitalises the first letter and adds a full stop, so "device busy" becomes "Device busy.";
    // an empty problem stays empty.
    if (!why.isEmpty()) why = why.front().toUpper() + why.mid(1) + u'.';
    const QString body =
        isJapanese(language)
            ? QStringLiteral("書き込む前にカムコーダーのメモリーを保存できませんでした。何も書き込んでいません。\n\n%1"
                             "\n\nリストアポイントなしで書き込みますか？")
            : QStringLiteral("The camcorder's memory could not be saved before writing; nothing was written.\n\n%1"
                             "\n\nWrite anyway, without a restore point?");
    return {body.arg(why), QStringLiteral("VireoW"), texts::MessageIcon::Exclamation, texts::MessageButtons::YesNo};
}

texts::Message restoreAllQuestion(int bytes, texts::Language language)
{
    const QString body =
        isJapanese(language)
            ? QStringLiteral("リストアポイントと異なる %1 バイトをすべてカムコーダーに書き込みます。\n"
                             "書き込む前のメモリーはリストアポイントとして残ります。\n\nよろしいですか？")
            : QStringLiteral("Write all %1 differing byte(s) of the restore point to the camcorder?\n"
                             "The memory as it is now is kept as a restore point first.");
    // Only the Yes answer lets restoreAll go on; any other answer writes nothing.
    return {body.arg(bytes), QStringLiteral("VireoW"), texts::MessageIcon::Question, texts::MessageButtons::YesNo};
}

}  // namespace vireow::restorepoints
