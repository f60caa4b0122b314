#include "vireow/program/frm_key_check.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vireow::program {

FrmKeyCheck::FrmKeyCheck(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle("KeyCheck");
    setObjectName("FrmKeyCheck");
    auto* label = new QLabel("VireoW Loading Now!!", this);
    label->setObjectName("Label1");
    QFont f = label->font();
    f.setPointSize(16);
    f.setBold(true);
    label->setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->addWidget(label);
}

}  // namespace vireow::program
