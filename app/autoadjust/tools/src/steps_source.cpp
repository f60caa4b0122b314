/*
 * Turns the readable step source into AdjStep records and writes them into a new adjustment
 * database. readStepsSource reads a size-capped file and hands its UTF-8 text to parseStepsSource.
 * The parser checks each line's field count, numbers and button range, and how each button's steps
 * are grouped and numbered, stopping at the first bad line. makeAdjDb builds the database under a
 * ".making" name beside the output, then creates the main table and its index. It saves each
 * contiguous run of one button's steps through saveSteps, and only after all of them renames the
 * file onto the output; every failure after creation removes the half-made file.
 */
#include "vireow/autoadjust/tools/steps_source.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>
#include <limits>
#include <system_error>

#include "vireow/autoadjust/adj_database.h"
#include "vireow/db/database.h"
#include "vireow/formats/atomic_file.h"
#include "vireow/state/app_state.h"

namespace vireow::autoadjust::tools {

namespace {

constexpr int kFieldCount = 14;
// 4 << 20 is 4,194,304 bytes, the most readWholeFile is asked to read of one source.
constexpr qsizetype kMaxSourceBytes = 4 << 20;

Error lineError(int line, const QString& what)
{
    // Every message starts with "line N: ", which is what callers and tests match on.
    return Error{0, QStringLiteral("line %1: %2").arg(line).arg(what).toStdString()};
}

// A decimal integer the tables' 16-bit fields can hold.
std::optional<int> shortNumber(const QString& text)
{
    bool ok = false;
    // Base 10 refuses hex text, and the range check then keeps -32768..32767, so a Wait of "40000"
    // is refused.
    const int value = text.toInt(&ok, 10);
    if (!ok || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return value;
}

}  // namespace

Result<QList<AdjStep>> parseStepsSource(const QString& text)
{
    QList<AdjStep> steps;
    QList<int> finished;  // buttons whose lines have ended
    // Only '\n' splits lines; the '\r' left by CRLF endings goes with trimmed(). Blank and "#"
    // lines still count, so a message names the file's own line.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int line = i + 1;
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
        // A trailing "|" with nothing after it still yields an empty fourteenth field, which is
        // how an empty comment is written.
        QStringList fields = trimmed.split(QLatin1Char('|'));
        if (fields.size() != kFieldCount)
            return lineError(line, QStringLiteral("%1 fields instead of %2").arg(fields.size()).arg(kFieldCount));
        for (QString& f : fields) f = f.trimmed();

        int numbers[kFieldCount] = {};
        // These are the numeric columns; the rest stay text, and kStepFields[column] gives the
        // field's name for the message.
        for (int column : {0, 2, 8, 9, 10, 11, 12}) {
            const auto n = shortNumber(fields[column]);
            if (!n)
                return lineError(
                    line, QStringLiteral("%1 \"%2\" is not a whole number").arg(kStepFields[column], fields[column]));
            numbers[column] = *n;
        }
        AdjStep step;
        step.butNo = numbers[0];
        step.buttonTitle = fields[1];
        step.no = numbers[2];
        step.page = fields[3];
        step.addr = fields[4];
        step.data = fields[5];
        step.mask = fields[6];
        step.action = fields[7];
        step.wait = numbers[8];
        step.ok = numbers[9];
        step.ng = numbers[10];
        step.times = numbers[11];
        step.interval = numbers[12];
        step.comment = fields[13];

        if (step.butNo < 1 || step.butNo > kLastButton)
            return lineError(line, QStringLiteral("button %1 is not one of 1-%2").arg(step.butNo).arg(kLastButton));
        // For buttons 1, 1, 2, 1, button 1 joins finished at the third line, so the fourth line is
        // refused as lying apart from its others.
        const bool continues = !steps.isEmpty() && steps.last().butNo == step.butNo;
        if (!continues) {
            if (!steps.isEmpty()) finished.append(steps.last().butNo);
            if (finished.contains(step.butNo))
                return lineError(line, QStringLiteral("button %1 has lines apart from its others").arg(step.butNo));
        } else if (step.buttonTitle != steps.last().buttonTitle) {
            return lineError(line, QStringLiteral("button %1 has another title before: \"%2\"")
                                       .arg(step.butNo)
                                       .arg(steps.last().buttonTitle));
        }
        // Numbering starts at 1 for a new button and otherwise follows the previous step by one,
        // so gaps and repeats are refused.
        const int expected = continues ? steps.last().no + 1 : 1;
        if (step.no != expected)
            return lineError(
                line,
                QStringLiteral("step %1 where step %2 of button %3 comes").arg(step.no).arg(expected).arg(step.butNo));
        steps.append(step);
    }
    return steps;
}

Result<QList<AdjStep>> readStepsSource(const QString& path)
{
    const auto bytes = formats::readWholeFile(path.toStdString(), kMaxSourceBytes);
    if (!bytes) return Error{0, "cannot read " + path.toStdString() + ": " + bytes.error().text};
    auto steps = parseStepsSource(QString::fromUtf8(bytes->data(), qsizetype(bytes->size())));
    if (!steps) return Error{0, path.toStdString() + ": " + steps.error().text};
    return steps;
}

Status makeAdjDb(const QList<AdjStep>& steps, const QString& output, const QString& password,
                 prompt::Prompter& prompter)
{
    if (!output.endsWith(QStringLiteral(".adb"), Qt::CaseInsensitive))
        return Error{0, "the output must end in .adb: " + output.toStdString()};
    const QFileInfo target(output);
    // For "out/X.adb" the base is "out/X.making"; a leftover "X.making.mdb" from an earlier run is
    // removed first.
    const QString base = target.absolutePath() + QLatin1Char('/') + target.completeBaseName() + ".making";
    QFile::remove(base + ".mdb");

    // saveSteps is given this state, so its password and its autoAdjust path and table are filled
    // in before the first save.
    state::AppState app(target.absolutePath());
    app.program.databasePassword = password;
    const auto made = app.databases.create(base.toStdString(), password.toStdString());
    if (!made) return made.error();
    const QString madePath = QString::fromStdString(made->string());
    auto fail = [&](Error error) -> Status {
        QFile::remove(madePath);
        return error;
    };
    {
        auto database = app.databases.open(*made, password.toStdString());
        if (!database) return fail(database.error());
        if (Status st = CreateTable(*database, QStringLiteral("Main"), mainFields(), &prompter); !st)
            return fail(st.error());
        if (Status st = database->createIndex("Main", "NoSort", "No"); !st) return fail(st.error());
        app.autoAdjust.path = madePath;
        app.autoAdjust.table = QStringLiteral("Main");

        qsizetype first = 0;
        // Steps with butNo 1, 1, 20 give runs [0,2) and [2,3), each saved under its first step's
        // title.
        while (first < steps.size()) {
            qsizetype end = first;
            while (end < steps.size() && steps[end].butNo == steps[first].butNo) ++end;
            const AdjStep& head = steps[first];
            if (!saveSteps(app, *database, head.butNo, head.buttonTitle, steps.mid(first, end - first), prompter))
                return fail(Error{0, "button " + std::to_string(head.butNo) + " was not saved"});
            first = end;
        }
    }
    std::error_code ec;
    std::filesystem::rename(*made, output.toStdString(), ec);  // replaces the previous file in one step
    // On failure the made file is removed and the existing output is left untouched.
    if (ec) return fail(Error{0, "cannot rename to " + output.toStdString() + ": " + ec.message()});
    return {};
}

}  // namespace vireow::autoadjust::tools
