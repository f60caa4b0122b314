#pragma once
// Everything the program shares between its screens. main() owns the one instance and hands it to
// the screens; there are no other program-wide variables.
#include <QByteArray>
#include <QList>
#include <QStringList>

#include "vireow/db/database.h"
#include "vireow/settings/language_file.h"
#include "vireow/settings/layout.h"
#include "vireow/settings/selection.h"
#include "vireow/util/hook_dispatcher.h"

namespace vireow::state {

struct AppState {
    explicit AppState(QString home) : layout(std::move(home)) {}

    settings::Layout layout;
    settings::Selection selection;
    settings::ProgramSettings program;
    settings::Language language = settings::Language::English;
    QByteArray languageLine2;  // Language.dat's second line, written back as read

    // The deck type of the model's self-diagnosis description file, as the last READ or editor LOAD
    // found it; names the fault-code texts.
    QString deckType;

    // The automatic test: the open test process file (empty when none) with its tables and title,
    // the page of buttons (0 until the start screen's first visit, then kept between visits), and
    // the button last pressed with its title.
    struct AutoTest {
        QString file;
        QString actionTable;
        QString buttonTable;
        QString title;
        int page = 0;
        int button = 0;
        QString buttonTitle;
    } autoTest;

    // The automatic adjustment: the open adjustment database (empty when none) with its main table
    // and title, the page of buttons (0 until the button menu's first visit, then kept), the button
    // last released with its caption, and a copied or cut button held here (its rows as the
    // fourteen field texts) so that whatever rebuilds the work table cannot lose it.
    struct AutoAdjust {
        QString path;
        QString table;
        QString title;
        int page = 0;
        int button = 0;
        QString buttonTitle;
        struct Clipboard {
            bool full = false;
            QString title;
            QList<QStringList> rows;
        } clipboard;
    } autoAdjust;

    util::HookDispatcher hooks;
    db::Workspace databases;
};

}  // namespace vireow::state
