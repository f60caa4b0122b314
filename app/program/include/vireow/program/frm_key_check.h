#pragma once
// The short loading notice shown while the program starts.
#include <QWidget>

namespace vireow::program {

class FrmKeyCheck : public QWidget {
public:
    explicit FrmKeyCheck(QWidget* parent = nullptr);
};

}  // namespace vireow::program
