/*
 * Checks that the camcorder unit answers for the current selection. The driver is reopened on the
 * selected port, the model configuration file is read, and then the byte named by the
 * configuration's first permission entry is read. Each failure shows one message through the
 * prompter and returns false. A failed byte read also closes the session, which runs its closed
 * listeners. The configuration-failure text is built in Japanese or English from the resolved path
 * and a reason.
 */
#include "vireow/ops/check_connect.h"

#include <QDir>

#include "vireow/formats/model_config.h"
#include "vireow/memory/read.h"
#include "vireow/texts/string_table.h"
#include "vireow/util/folders.h"
#include "vireow/util/fs_path.h"

namespace vireow::ops {

texts::Message configUnreadableMessage(const QString& path, const QString& reason, texts::Language language)
{
    const bool japanese = language == texts::Language::Japanese;
    QString text;
    // An empty path means no configuration file is set, so the message names no file and says
    // nothing is selected instead.
    if (path.isEmpty())
        text = japanese ? QStringLiteral("機種、方式、仕向が選択されていません。")
                        : QStringLiteral("No model, system and destination are selected.");
    else
        text = (japanese ? QStringLiteral("機種の設定ファイルを読めません。\n%1\n%2")
                         : QStringLiteral("The model configuration file could not be read:\n%1\n%2"))
                   .arg(QDir::toNativeSeparators(path), reason);
    // Trimming drops the trailing line break left when the reason is empty, so the text then ends
    // with the path.
    return {text.trimmed(), QStringLiteral("VireoW"), texts::MessageIcon::Exclamation, texts::MessageButtons::Ok};
}

bool CheckConnect(UnitSession& unit, const settings::Selection& selection, prompt::Prompter& prompter,
                  texts::Language language)
{
    // Only the no-port result stops here; any other open result goes on to the configuration and
    // the read.
    if (unit.reopen(selection.port) == kNoPortSelected) {
        prompter.show(*openFailureMessage(kNoPortSelected, language));
        return false;
    }

    const QString path = util::resolveCaseInsensitive(selection.configFile);
    const auto parsed = formats::readModelConfig(util::fsPath(path));
    if (!parsed) {
        prompter.show(configUnreadableMessage(path, QString::fromStdString(parsed.error().text), language));
        return false;
    }
    // A model without permission entries has nothing to read; it counts as answering.
    if (parsed->config.permissions.empty()) return true;

    // Only the first permission entry is read, as the probe of whether the unit answers.
    const formats::PermissionEntry& first = parsed->config.permissions.front();
    const auto page = first.pageValue();
    const auto address = first.addressValue();
    // pageValue or addressValue is empty when its text does not parse; the raw "page:address" text
    // is then shown as the reason.
    if (!page || !address) {
        // Read as it stands it would name another byte than the file says.
        prompter.show(configUnreadableMessage(
            path,
            QStringLiteral("%1:%2").arg(QString::fromStdString(first.page), QString::fromStdString(first.address)),
            language));
        return false;
    }
    if (memory::readByte(*page, *address, memory::kConnectionCheckRead).ok()) return true;

    // The English text in both languages.
    prompter.show({texts::text(5125), {}, texts::MessageIcon::None, texts::MessageButtons::Ok});
    // close(), unlike a plain driver close, also runs the session's closed listeners.
    unit.close();
    return false;
}

}  // namespace vireow::ops
