#pragma once
// The demo home with VW-A10/NTSC/J selected and confirmed, and switch data files written by the test.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "vireow/db/database.h"
#include "vireow/driver_control.h"
#include "vireow/formats/model_config.h"
#include "vireow/sim/unit.h"
#include "vireow/switchcheck/switch_table.h"
#include "vireow/testing/demo_home.h"
#include "vireow/vireow.h"

namespace vireow::switchcheck::testing {

// The demo VW-A10's keys as its simulated camcorder has them.
inline std::vector<SwitchRow> demoRows()
{
    return {{"2", "10", "01-01", "PLAY"}, {"2", "10", "02-02", "STOP"}, {"2", "11", "80-80", "REC"}};
}

// `count` keys on `addresses` addresses of page 2 (from 40 up), each key one byte value.
inline std::vector<SwitchRow> manyRows(int count, int addresses = 16)
{
    std::vector<SwitchRow> rows;
    for (int i = 0; i < count; ++i) {
        const int a = i * addresses / count;
        const QString v = QString("%1").arg(i + 1, 2, 16, QChar('0')).toUpper();
        rows.push_back(
            {"2", QString("%1").arg(0x40 + a, 2, 16, QChar('0')).toUpper(), v + "-" + v, "K" + QString::number(i)});
    }
    return rows;
}

// The demo home with the model confirmed and the switch data folder made.
class SwitchHome : public test_support::DemoHome {
public:
    SwitchHome() : DemoHome({.confirmed = true}) { QDir().mkpath(app.layout.keychkFolder()); }

    QString switchFile(const QString& name = "VW-A10") const { return app.layout.keychkFolder() + "/" + name + ".kch"; }

    // Writes the switch data file `name`.kch with table "tbl-" + name holding `rows`.
    void writeSwitchFile(const std::vector<SwitchRow>& rows, const QString& name = "VW-A10")
    {
        QFile::remove(switchFile(name));
        db::Workspace ws;
        auto made = ws.create((app.layout.keychkFolder() + "/" + name).toStdString());
        ASSERT_TRUE(made) << made.error().text;
        ASSERT_TRUE(QFile::rename(QString::fromStdString(made->string()), switchFile(name)));
        auto database = ws.open(switchFile(name).toStdString());
        ASSERT_TRUE(database) << database.error().text;
        using db::FieldType;
        ASSERT_TRUE(database->createTable({("tbl-" + name).toStdString(),
                                           {{"No", FieldType::Integer, 0},
                                            {"page", FieldType::Text, 1},
                                            {"address", FieldType::Text, 2},
                                            {"data", FieldType::Text, 5},
                                            {"name", FieldType::Text, 30}}}));
        auto rs = database->openTable(("tbl-" + name).toStdString());
        ASSERT_TRUE(rs);
        int no = 1;
        for (const SwitchRow& r : rows) {
            ASSERT_TRUE(rs->addNew());
            ASSERT_TRUE(rs->setValue("No", db::Value(static_cast<std::int16_t>(no++))));
            ASSERT_TRUE(rs->setValue("page", db::Value(r.page.toStdString())));
            ASSERT_TRUE(rs->setValue("address", db::Value(r.address.toStdString())));
            ASSERT_TRUE(rs->setValue("data", db::Value(r.data.toStdString())));
            ASSERT_TRUE(rs->setValue("name", db::Value(r.name.toStdString())));
            ASSERT_TRUE(rs->update());
        }
    }

    // Rewrites the selected destination's configuration with the flag "page.address.bit" ("" for
    // none).
    void setFlag(const std::string& page, const std::string& address, const std::string& bit)
    {
        auto parsed = formats::readModelConfig(app.selection.configFile.toStdString());
        ASSERT_TRUE(parsed);
        formats::ModelConfig c = parsed->config;
        c.flagPage = page;
        c.flagAddress = address;
        c.flagBit = bit;
        const Status written = formats::writeModelConfig(app.selection.configFile.toStdString(), c);
        ASSERT_TRUE(written) << written.error().text;
    }
};

}  // namespace vireow::switchcheck::testing
