#pragma once
// The window: open a data file or a CSV file, save what was opened as CSV, XLSX or data file.
// Problems are shown in the window rather than in message boxes, and file dialogs are not modal, so a
// close request from the main program (through the window manager) always reaches this window.
#include <filesystem>
#include <functional>
#include <optional>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "conversions.h"
#include "vireow/formats/adjustment_data.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vireow::excel {

inline constexpr const char* kWindowTitle = "VireoW Data Converter";

struct PathRequest {
    bool save = false;
    QString caption;
    QString suggested;  // a folder or a file name to start from
    QString filter;
};

class ConverterWindow : public QWidget {
public:
    // Asks for a path and calls `done` with it, or with an empty text when the user gives up. It may
    // answer later; the default shows a non-modal file dialog.
    using PathPrompt = std::function<void(const PathRequest&, std::function<void(const QString&)> done)>;

    explicit ConverterWindow(PathPrompt prompt = {}, QWidget* parent = nullptr);

    QString statusText() const;
    QString problemsText() const;

private:
    void openFile(bool csv);
    void saveFile(OutputKind kind);
    void showOutcome(const QString& status, const QString& problems = {});
    void updateButtons();
    void showFileDialog(const PathRequest& request, std::function<void(const QString&)> done);

    PathPrompt prompt_;
    std::optional<formats::AdjustmentImage> image_;
    std::filesystem::path source_;
    QPointer<QWidget> dialog_;

    QLabel* current_ = nullptr;
    QLabel* status_ = nullptr;
    QPlainTextEdit* problems_ = nullptr;
    QPushButton* saveCsv_ = nullptr;
    QPushButton* saveXlsx_ = nullptr;
    QPushButton* saveData_ = nullptr;
};

}  // namespace vireow::excel
