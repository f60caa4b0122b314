/*
 * Copies the demo home into the temporary folder and fills in the selection, then selects a
 * simulated link through the driver's C interface and reopens the unit session on the selected
 * port. Failures become non-fatal GoogleTest expectations carrying linkReason().
 */
#include "vireow/testing/demo_home.h"

#include <gtest/gtest.h>

#include "vireow/driver_control.h"
#include "vireow/testing/copy_tree.h"
#include "vireow/vireow.h"

namespace vireow::test_support {

// app can take dir.path() because dir is declared before app and so is built first.
DemoHome::DemoHome(const Options& options) : app(dir.path())
{
    EXPECT_TRUE(dir.isValid());
    EXPECT_TRUE(options.generated ? copyDemoHome(dir.path()) : copyTree(demoDir(), dir.path()));
    // With an empty model the selection stays untouched.
    if (options.model.isEmpty()) return;
    app.selection.model = options.model;
    app.selection.system = options.system;
    app.selection.destination = options.destination;
    app.selection.port = QStringLiteral("378");
    if (options.confirmed) app.selection.modelConfirmed = settings::kModelConfirmed;
    app.selection.placeIn(app.layout);
}

// The destructor body runs before the members are destroyed, so the link closes while the session
// still exists.
DemoHome::~DemoHome() { Velk_Close(); }

sim::Unit* DemoHome::selectLink(const QString& options)
{
    // For model VW-A10 this gives "sim,busy=1,profile=<home>/Sim/VW-A10.ini".
    QString spec = "sim,busy=1,profile=" + dir.path() + "/Sim/" + app.selection.model + ".ini";
    if (!options.isEmpty()) spec += "," + options;
    EXPECT_EQ(Velk_Select_Link(spec.toUtf8().constData()), 0) << linkReason();
    unit.setModelShelf(false);
    return simulatedUnit();
}

sim::Unit* DemoHome::connect(const QString& options)
{
    selectLink(options);
    return open();
}

sim::Unit* DemoHome::connectShelf()
{
    const QString spec = "sim,busy=1,models=" + dir.path() + "/Sim";
    EXPECT_EQ(Velk_Select_Link(spec.toUtf8().constData()), 0) << linkReason();
    EXPECT_TRUE(selectSimulatedModel(app.selection.model.toStdString())) << linkReason();
    unit.setModelShelf(true);
    return open();
}

sim::Unit* DemoHome::open()
{
    // Whether it opens is the test's to check: some links are meant not to answer.
    unit.reopen(app.selection.port);
    return simulatedUnit();
}

}  // namespace vireow::test_support
