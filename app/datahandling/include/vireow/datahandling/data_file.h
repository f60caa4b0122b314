#pragma once
// Loading and saving adjustment data files (".dat", ".pri") from and to the shared state.
#include <optional>
#include <string_view>
#include <vector>

#include <QString>
#include <QStringList>

#include "vireow/datahandling/data_state.h"
#include "vireow/datahandling/transfer_view.h"
#include "vireow/formats/adjustment_data.h"
#include "vireow/texts/language.h"
#include "vireow/texts/message.h"

namespace vireow::datahandling {

struct LoadResult {
    enum class Outcome {
        Loaded,    // laid onto the tabs
        Refused,   // more pages with data than tabs: grids and images cleared; show MsgConfirm(4)
                   // "The file cannot be used."
        Unusable,  // the file could not be read, or the reader found problems in it: nothing
                   // changed; show unusableFileMessage(reasons)
    };
    Outcome outcome = Outcome::Unusable;
    QStringList reasons;  // why it is unusable: the read error, or the reader's problems by line
};

// An adjustment data file read for loading: what the reader made of it, or why it cannot be used.
struct DataFileRead {
    std::optional<formats::ParseResult> parsed;  // only for a file read without any problem
    QStringList reasons;                         // otherwise: the read error or describeProblems()
};

// Reads the file whole (regular files up to the reader's cap) and parses it. A file with any
// problem is not used: a damaged image must not reach the camcorder as if it were sound.
DataFileRead readDataFile(const QString& path);

// Reads the file at state.dataFilePath and lays it onto the tabs (layDataImage). Unusable: nothing
// changes.
LoadResult LoadDataFile(DataState& state, TransferView* view = nullptr);

// Lays what the reader made of a file onto the tabs: the name becomes state.dataFileName; each page
// with data goes into both images under its own page and onto the next tab's grid (a tab whose page
// had no data in the file is skipped). The grids of the tabs in use are cleared first and both
// images emptied, so pages without data in the file stay empty. `view` (may be null) gets progress
// 0..16, tab selections and refreshes.
LoadResult layDataImage(DataState& state, const formats::ParseResult& parsed, TransferView* view = nullptr);

// A file reader's problems as lines "line 12: ...", for a message: the content of a damaged line or
// item is shown only as a short printable excerpt, and not at all when it is not text.
QStringList describeProblems(const std::vector<formats::Problem>& problems, std::string_view bytes);

// A file that cannot be used: the headline, the file's name and the first few reasons, the rest
// counted.
texts::Message cannotUseMessage(const QString& headline, const QString& fileName, const QStringList& reasons,
                                texts::Language language);

// The same for a data file: "The file cannot be used."
texts::Message unusableFileMessage(const QString& fileName, const QStringList& reasons, texts::Language language);

struct SaveResult {
    bool ok = false;
    QString error;  // why nothing was written
};

// Writes the working image under state.dataFileName to state.dataFilePath: the whole file or,
// on any failure, nothing (the previous file stays). `view` gets progress 0..4096.
SaveResult SaveDataFile(const DataState& state, TransferView* view = nullptr);

// A data file's name line as text: UTF-8 when its bytes are valid UTF-8, else Shift_JIS, as the
// files of the older bench PCs are.
QString dataFileNameText(const std::string& line);
// The name line's bytes: Shift_JIS whenever it can hold the name, so those PCs read it too (plain
// ASCII is the same in both), else UTF-8.
std::string dataFileNameBytes(const QString& name);

// The image and name as the adjustment data writer takes them (the name as dataFileNameBytes).
formats::AdjustmentImage toAdjustmentImage(const QString& name, const MemoryImage& image);

// The exact bytes SaveDataFile writes.
QByteArray formatDataFile(const QString& name, const MemoryImage& image);

}  // namespace vireow::datahandling
