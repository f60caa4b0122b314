// The demo home must hold together: every model's configuration matches its simulated camcorder,
// and every file the program reads there is sound.
#include "vireow/testing/demo_dirs.h"
#include <gmock/gmock.h>

#include <QDir>
#include <QFileInfo>

#include "vireow/driver_control.h"
#include "vireow/formats/adjustment_data.h"
#include "vireow/formats/model_config.h"
#include "vireow/ops/check_connect.h"
#include "vireow/ops/destinations.h"
#include "vireow/ops/program_rules.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/settings/selection.h"
#include "vireow/sim/setup.h"
#include "vireow/vireow.h"

namespace vireow::ops {
namespace {

// Layout over the demo home folder that the test support provides.
const settings::Layout demo{QString(vireow::test_support::demoDir())};

TEST(DemoHome, ModelsMatchTheirSimulatedCamcorders)
{
    const QStringList models = listModels(demo).names;
    // At least two models are needed so the checks cover more than one tree.
    ASSERT_GE(models.size(), 2);
    for (const QString& model : models) {
        SCOPED_TRACE(model.toStdString());
        sim::Unit unit;
        std::string error;
        // Each model must have a simulated profile at Sim/<model>.ini under home and two data
        // files in its model folder.
        ASSERT_TRUE(sim::loadProfile((demo.home() + "/Sim/" + model + ".ini").toStdString(), unit, &error)) << error;
        for (const QString& name : {model + "-1.dat", model + "-2.dat"})
            EXPECT_TRUE(QFileInfo::exists(demo.modelFolder(model) + "/" + name)) << name.toStdString();

        int destinations = 0;
        // Both systems are tried; a system without folders under a model adds no destinations.
        for (const QString system : {"NTSC", "PAL"}) {
            for (const QString& dest : listDestinations(demo, model, system).names) {
                ++destinations;
                const auto cfg = formats::readModelConfig(demo.configFile(model, system, dest).toStdString());
                ASSERT_TRUE(cfg);
                EXPECT_TRUE(cfg->ok()) << formats::describe(cfg->problems);
                EXPECT_EQ(cfg->config.modelName, model.toStdString());
                // One destination keeps its flag line empty, so the switch check shows SW MODE disabled.
                if (cfg->config.hasFlag()) {
                    EXPECT_TRUE(cfg->config.flagPageValue() && cfg->config.flagAddressValue() &&
                                cfg->config.flagBitValue());
                }
                // For pages 0 to 15, the simulated camcorder has a page exactly when the
                // configuration lists it among its tab pages.
                for (int p = 0; p < 16; ++p) {
                    const auto tabs = cfg->config.tabPages();
                    EXPECT_EQ(unit.camcorder().hasPage(p), std::find(tabs.begin(), tabs.end(), p) != tabs.end()) << p;
                }
                // Permissions must match in count and in order, so they are compared entry by
                // entry on page, address and data.
                ASSERT_EQ(cfg->config.permissions.size(), unit.camcorder().permissions().size());
                for (std::size_t i = 0; i < cfg->config.permissions.size(); ++i) {
                    EXPECT_EQ(cfg->config.permissions[i].pageValue(), unit.camcorder().permissions()[i].page);
                    EXPECT_EQ(cfg->config.permissions[i].addressValue(), unit.camcorder().permissions()[i].address);
                    EXPECT_EQ(cfg->config.permissions[i].dataValue(), unit.camcorder().permissions()[i].data);
                }
                // Every destination needs at least one ".dat" file, and each must parse without
                // problems.
                const QStringList data = QDir(demo.dataFolder(model, system, dest)).entryList({"*.dat"}, QDir::Files);
                ASSERT_FALSE(data.isEmpty());
                for (const QString& f : data) {
                    const auto parsed =
                        formats::readAdjustmentData((demo.dataFolder(model, system, dest) + "/" + f).toStdString());
                    ASSERT_TRUE(parsed);
                    EXPECT_TRUE(parsed->ok()) << formats::describe(parsed->problems);
                }
            }
        }
        // Across both systems each model must have at least one destination.
        EXPECT_GT(destinations, 0);
    }
}

TEST(DemoHome, SelectedModelAnswersOnItsSimulatedLink)
{
    settings::Selection selection;
    // A result of 1 means the demo settings loaded fully.
    ASSERT_EQ(settings::LoadSettings(demo, selection), 1);
    selection.placeIn(demo);
    const QString link = driverLink(settings::loadProgramSettings(demo).link, demo);
    // The link must be a model shelf, or selectModel would not switch the simulated camcorder.
    ASSERT_TRUE(isModelShelfLink(link)) << link.toStdString();
    ASSERT_EQ(Velk_Select_Link(link.toUtf8().constData()), 0) << linkReason();
    prompt::ScriptedPrompter prompter;
    UnitSession unit;
    // Without this flag selectModel forwards nothing to the link.
    unit.setModelShelf(true);
    // Every model of the tree has its camcorder on the shelf, and it answers.
    for (const QString& model : listModels(demo).names) {
        selection.model = model;
        // value(0) gives an empty name when the model has no NTSC destination.
        selection.destination = listDestinations(demo, model, "NTSC").names.value(0);
        selection.system = "NTSC";
        selection.placeIn(demo);
        unit.selectModel(model);
        // An empty link reason means the simulated link accepted the model.
        EXPECT_EQ(linkReason(), "") << model.toStdString();
        EXPECT_TRUE(CheckConnect(unit, selection, prompter)) << model.toStdString();
    }
    // No prompt may have been shown: every check passed without a message.
    EXPECT_TRUE(prompter.asked().empty());
}

}  // namespace
}  // namespace vireow::ops
