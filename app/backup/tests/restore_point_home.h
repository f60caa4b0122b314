#pragma once
// The demo home opened on the selected model's simulated camcorder with the restore points installed
// over the home's session, and a writer's run to take points with.
#include <initializer_list>

#include <gtest/gtest.h>

#include "vireow/memory/write.h"
#include "vireow/prompt/scripted_prompter.h"
#include "vireow/restorepoints/restore_points.h"
#include "vireow/sim/unit.h"
#include "vireow/testing/demo_home.h"

namespace vireow::restorepoints::testing {

class RestorePointHome : public ::testing::Test {
protected:
    RestorePointHome()
    {
        cam = home.connect();
        EXPECT_TRUE(unit.isOpen());
        guard.install();
    }

    struct Byte {
        int page, address, data;
    };
    // A writer's run: a point of the memory as it was is taken before its first write.
    void write(std::initializer_list<Byte> bytes, const char* operation = "adjust-run")
    {
        memory::Operation op(unit.writer(), operation);
        formats::ModelConfig config;
        config.permissions = {{"1", "2A", "5C"}, {"1", "2B", "A3"}};
        ASSERT_TRUE(unit.writer().writePermission(config, true).ok());
        for (const Byte& b : bytes) ASSERT_TRUE(unit.writer().writeVerified(b.page, b.address, b.data).ok());
        ASSERT_TRUE(unit.writer().writePermission(config, false).ok());
    }

    test_support::DemoHome home;
    state::AppState& app = home.app;
    ops::UnitSession& unit = home.unit;
    prompt::ScriptedPrompter prompter;
    RestorePoints guard{app, unit, prompter};
    sim::Unit* cam = nullptr;
};

}  // namespace vireow::restorepoints::testing
