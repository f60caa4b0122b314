/*
 * Builds the refusal messages shown when a model name or a destination cannot be used as a folder
 * name. refusalText joins a subject, the quoted name and a fixed rule sentence, and the quoting
 * depends on the language. The two public functions supply the subject and a title taken from
 * texts::MsgCfg, and mark the message as an exclamation with an OK button.
 */
#include "vireow/config_editor/folder_names.h"

#include "vireow/texts/catalogues.h"

namespace vireow::config_editor {
namespace {

// The leading blank separates the rule from the closing quote. The tests expect "The model name
// \"../VW\" cannot be used as a folder name. ...".
const char* const kRuleEnglish =
    " cannot be used as a folder name. Do not use \\ / : * ? \" < > | or control characters, "
    "blanks at either end or a \".\" at the end, \".\" or \"..\", or a device name such as CON.";
// There is no leading blank here, because the rule follows the closing bracket directly.
const char* const kRuleJapanese = "はﾌｫﾙﾀﾞ名に使用できません。\\ / : * ? \" < > | や制御文字、前後の空白、末尾の\".\"、"
                                  "\".\"や\"..\"、CONなどのﾃﾞﾊﾞｲｽ名は使用できません。";

QString refusalText(const QString& what, const QString& name, texts::Language language)
{
    const QString rule = QString::fromUtf8(language == texts::Language::Japanese ? kRuleJapanese : kRuleEnglish);
    // Japanese puts the name in corner brackets with no spaces; English uses a blank and double
    // quotes.
    if (language == texts::Language::Japanese) return what + QStringLiteral("「") + name + QStringLiteral("」") + rule;
    return what + QStringLiteral(" \"") + name + QStringLiteral("\"") + rule;
}

}  // namespace

texts::Message badModelNameMessage(const QString& name, texts::Language language)
{
    const QString what =
        language == texts::Language::Japanese ? QString::fromUtf8("機種名") : QStringLiteral("The model name");
    // The title is catalogue entry 9. The English tests expect "Input of the model name".
    return {refusalText(what, name, language), texts::MsgCfg(9, language), texts::MessageIcon::Exclamation,
            texts::MessageButtons::Ok};
}

texts::Message badDestinationMessage(const QString& name, texts::Language language)
{
    const QString what =
        language == texts::Language::Japanese ? QString::fromUtf8("仕向") : QStringLiteral("The destination");
    // The title is catalogue entry 3. The English tests expect "Specification the destination".
    return {refusalText(what, name, language), texts::MsgCfg(3, language), texts::MessageIcon::Exclamation,
            texts::MessageButtons::Ok};
}

}  // namespace vireow::config_editor
