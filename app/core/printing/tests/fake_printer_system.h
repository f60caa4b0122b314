#pragma once
// A printer system with the printers a test gives it; records what was made the default.
#include "vireow/printing/printer_system.h"

namespace vireow::printing {

class FakePrinterSystem final : public PrinterSystem {
public:
    FakePrinterSystem(QStringList names, QString def) : names_(std::move(names)), default_(std::move(def)) {}

    QStringList printerNames() const override { return names_; }
    QString defaultPrinterName() const override { return default_; }
    bool makeDefault(const QString& name, QString* error) override
    {
        madeDefault << name;
        if (refuse) {
            if (error) *error = "refused";
            return false;
        }
        default_ = name;
        return true;
    }

    QStringList madeDefault;
    bool refuse = false;

private:
    QStringList names_;
    QString default_;
};

}  // namespace vireow::printing
