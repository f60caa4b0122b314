#pragma once
// The window that explains one fault code.
#include <QDialog>

#include "vireow/texts/rich_text.h"

namespace vireow::selfdiag {

class Emg_FrmEmg : public QDialog {
    Q_OBJECT
public:
    Emg_FrmEmg(const QString& code, const texts::TextDocument& document, QWidget* parent = nullptr);
};

}  // namespace vireow::selfdiag
