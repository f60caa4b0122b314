#pragma once
// The converter started through the launcher library.
#include "vireow/launcher/shellcontrol.h"
#include "vireow/program/services.h"

namespace vireow::program {

class ShellLauncher final : public ConverterLauncher {
public:
    void setExeName(const QString& path) override { shell_.setExeName(path); }
    void ShellOpen() override { shell_.ShellOpen(); }  // other start errors are not the menu's concern
    bool findWindow() override;
    bool programExists() const override;
    qint32 hwnd() const override { return static_cast<qint32>(shell_.hwnd()); }
    void setHwnd(qint32 window) override { shell_.setHwnd(static_cast<launcher::WindowId>(window)); }
    void ShellClose() override { shell_.ShellClose(); }

private:
    launcher::ShellControl shell_;
};

}  // namespace vireow::program
