#pragma once
// The small "Version" window both controls show from their about entry.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace vireow::controls {

// Shows the about window; the default runs it modally. Hosts (and tests) may show it otherwise.
using AboutHook = std::function<void(QDialog&)>;

// Built once per control and hidden, not destroyed, by OK.
inline QDialog* makeAboutBox(QWidget* owner, const QString& controlName, const QString& version)
{
    auto* d = new QDialog(owner);
    d->setObjectName(QStringLiteral("frmAbout"));
    d->setWindowTitle(QStringLiteral("Version"));
    auto* name = new QLabel(controlName, d);
    name->setObjectName(QStringLiteral("Label1"));
    auto* ver = new QLabel(version, d);
    ver->setObjectName(QStringLiteral("Label2"));
    auto* ok = new QPushButton(QStringLiteral("OK"), d);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::hide);
    auto* lay = new QVBoxLayout(d);
    lay->addWidget(name);
    lay->addWidget(ver);
    lay->addWidget(ok, 0, Qt::AlignHCenter);
    return d;
}

inline void showAboutBox(QDialog& d, const AboutHook& hook)
{
    if (hook)
        hook(d);
    else
        d.exec();
}

}  // namespace vireow::controls
