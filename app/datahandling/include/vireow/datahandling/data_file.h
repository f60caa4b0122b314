#pragma once
// Loading and saving adjustment data files (".dat", ".pri") from and to the shared state.
#include <QString>
#include <QStringList>

#include "vireow/datahandling/data_state.h"
#include "vireow/datahandling/transfer_view.h"
#include "vireow/formats/adjustment_data.h"
#include "vireow/texts/message.h"

namespace vireow::datahandling {

struct LoadResult {
    enum class Outcome {
        Loaded,      // laid onto the tabs (perhaps with problems below)
        Refused,     // more pages with data than tabs: grids and images cleared; show MsgConfirm(4)
                     // "The file cannot be used."
        Unreadable,  // the file could not be read: nothing changed
    };
    Outcome outcome = Outcome::Unreadable;
    QString error;         // why it was unreadable
    QStringList problems;  // foreign content found while loading ("line 12: ..."); the sound part loaded
};

// Reads the file at state.dataFilePath with the adjustment data reader and lays it onto the tabs
// (layDataImage). Unreadable: nothing changes.
LoadResult LoadDataFile(DataState& state, TransferView* view = nullptr);

// Lays what the reader made of a file onto the tabs: the name becomes state.dataFileName; each page
// with data goes into both images under its own page and onto the next tab's grid (a tab whose page
// had no data in the file is skipped). The grids of the tabs in use are cleared first and both
// images emptied, so pages without data in the file stay empty. The reader's problems come back
// with the result. `view` (may be null) gets progress 0..16, tab selections and refreshes.
LoadResult layDataImage(DataState& state, const formats::ParseResult& parsed, TransferView* view = nullptr);

// The reader's problems as lines "line 12: ...".
QStringList describeProblems(const std::vector<formats::Problem>& problems);

// What a load that found problems says: the sound part was loaded, these lines could not be used.
texts::Message loadProblemsMessage(const QStringList& problems);

struct SaveResult {
    bool ok = false;
    QString error;  // why nothing was written
};

// Writes the working image under state.dataFileName to state.dataFilePath: the whole file or,
// on any failure, nothing (the previous file stays). `view` gets progress 0..4096.
SaveResult SaveDataFile(const DataState& state, TransferView* view = nullptr);

// The image and name as the adjustment data writer takes them (the name as UTF-8).
formats::AdjustmentImage toAdjustmentImage(const QString& name, const MemoryImage& image);

// The exact bytes SaveDataFile writes.
QByteArray formatDataFile(const QString& name, const MemoryImage& image);

}  // namespace vireow::datahandling
