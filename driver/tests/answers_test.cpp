// What the exports make of the unit's answers: each comparison of an answer with what was asked and
// the code it gives when they differ, and which record each kind of answer is kept in.
#include <gmock/gmock.h>

#include <functional>

#include "driver_fixture.h"

namespace vireow::test {
namespace {

class Answers : public DriverTest {};

// Every answer of link codes 3 and 4 one page, address or data off (the unit's wrong-* faults), on a
// camcorder whose pages 0 and 2 hold a*7+5 at address a (0x40 holds C5) and that lacks no page.
TEST_F(Answers, EachComparisonGivesItsCode)
{
    struct Case {
        const char* what;
        std::function<int()> call;
        int plain, wrongPage, wrongAddress, wrongData;
    };
    const Case cases[] = {
        {"read", [] { return SVelk_Read(2, 0x40); }, 0xC5, 1000, 1001, 0xC6},
        {"read address", [] { return SVelk_Read_Address(0x40); }, 0xC5, 0xC5, 1001, 0xC6},
        {"set page", [] { return SVelk_Set_Page(2); }, 2, 1000, 2, 2},
        {"direct page set", [] { return SVelk_Direct_Page_Set(2); }, 2, 3, 2, 2},
        {"write", [] { return SVelk_Write(2, 0x40, 0x9C); }, 0, 1000, 1001, 1002},
        {"write only", [] { return SVelk_Write_Only(2, 0x40, 0x9C); }, 0, 1000, 0, 0},
        {"write address", [] { return SVelk_Write_Address(0x40, 0x9C); }, 0, 0, 1001, 1002},
        {"set", [] { return SVelk_Set(2, 0x40, 0x9C); }, 0, -8, -9, -10},
        {"address add", [] { return SVelk_Address_Add(2, 0x40, 1); }, 0, 1000, 1001, 0},
        {"page up", [] { return SVelk_Page_Up(); }, 1, 2, 1, 1},
        {"page down", [] { return SVelk_Page_Down(); }, 0, 1, 0, 0},
        {"address up", [] { return SVelk_Address_Up(); }, 1, 1, 2, 1},
        {"address down", [] { return SVelk_Address_Down(); }, 0xFF, 0xFF, 0x00, 0xFF},
        {"data up", [] { return SVelk_Data_Up(); }, 6, 6, 6, 7},
        {"data down", [] { return SVelk_Data_Down(); }, 4, 4, 4, 5},
        {"open new", [] { return Velk_Open_New(0); }, 5, 1000, 1001, 6},
        {"page read", [] { return SVelk_Page_Read(2); }, 0, -8, 1001, 0},
        {"verified page write",
         [] {
             SVelk_Set_Data(2, 0x40, 0x9C);
             return SVelk_Page_Write(2);
         },
         0, -8, 1001, -10},
        {"program page write",
         [] {
             SVelk_Set_Data(2, 0x40, 0x9C);
             return SVelk_PWrite(2);
         },
         0, -8, 0, 0},
    };
    const char* faults[] = {"", "fault=wrong-page", "fault=wrong-address", "fault=wrong-data"};
    for (const Case& c : cases) {
        const int want[] = {c.plain, c.wrongPage, c.wrongAddress, c.wrongData};
        for (int f = 0; f < 4; ++f) {
            useSim(faults[f]);
            fillPage(0, 5);
            fillPage(2, 5);
            EXPECT_EQ(c.call(), want[f]) << c.what << " " << faults[f];
        }
    }
}

struct Record {
    int page, sensor, address, data, byte1;
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Record& r)
{
    return os << std::hex << "{" << r.page << " " << r.sensor << " " << r.address << " " << r.data << " " << r.byte1
              << "}" << std::dec;
}

Record record()
{
    return {SVelk_Get_Page(), SVelk_Get_SensorMode(), SVelk_Get_Address(), SVelk_Get_Byte(), NVelk_Get_Status(1)};
}

// Answers to service and result requests and the status answer go to the reply record; the
// identification and command answers do not, and the status mode and short frames have none. Only a
// page read fills the data image, and only its own page.
TEST_F(Answers, WhichRecordEachAnswerIsKeptIn)
{
    cam().setSensorMode(0xB);
    cam().setByte(6, 0x12, 0x34);
    cam().setStatus(3, {0x8D, 0x92, 0xA3, 0xB4});
    for (int p = 0; p < 16; ++p) SVelk_Set_Data(static_cast<int16_t>(p), 0x12, static_cast<int16_t>(0x40 + p));
    const auto imageUnchangedBut = [](int page) {
        for (int p = 0; p < 16; ++p) {
            if (p == page) continue;
            EXPECT_EQ(SVelk_Get_Data(static_cast<int16_t>(p), 0x12), 0x40 + p) << p;
        }
    };

    ASSERT_EQ(SVelk_Read(6, 0x12), 0x34);
    const Record read{6, 0xB, 0x12, 0x34, 0};
    EXPECT_EQ(record(), read);
    // The camcorder moves on without a frame, so any answer kept by mistake would show in the record.
    cam().service(0xC4, 0x77, 0);

    struct Leaves {
        const char* what;
        std::function<int()> call;
        int result;
    };
    const Leaves leaving[] = {
        {"version", SVelk_Version, 0x0202},
        {"count", SVelk_Count_Read, 0},
        {"command", [] { return NVelk_Cmd(0x11, 0x22, 0x33, 0x44); }, 0},
        {"command start", [] { return NVelk_Cmd_Start(0x55, 0x66, 0x77, 0x88); }, 0},
        {"command stop", [] { return NVelk_Cmd_Stop(0x99, 0xAA, 0xBB, 0xCC); }, 0},
        {"status mode", [] { return NVelk_StatusModeSet(1); }, 1},
        {"set data", [] { return SVelk_Set_Data(6, 0x12, 0x77); }, 0},
        {"get data", [] { return SVelk_Get_Data(6, 0x12); }, 0x77},
    };
    for (const Leaves& l : leaving) {
        EXPECT_EQ(l.call(), l.result) << l.what;
        EXPECT_EQ(record(), read) << l.what;
    }
    SVelk_Set_Data(6, 0x12, 0x46);
    imageUnchangedBut(-1);

    ASSERT_EQ(NVelk_Status(3), 0);
    EXPECT_EQ(record(), (Record{8, 0xD, 0xA3, 0xB4, 0x92}));
    EXPECT_EQ(NVelk_Get_Status(0), 0x8D);
    EXPECT_EQ(NVelk_Get_Status(3), 0xB4);

    // The short frame has no answer: the record is the read's, the byte before the add.
    cam().service(0xC4, 0x12, 0);
    ASSERT_EQ(SVelk_Address_Add(6, 0x12, 0x10), 0);
    EXPECT_EQ(record(), read);
    EXPECT_EQ(cam().byte(6, 0x12), 0x44);
    // Store has no result request: its answer shows the camcorder before the store, after the add.
    ASSERT_EQ(SVelk_Store(), 0);
    EXPECT_EQ(record(), (Record{6, 0xB, 0x12, 0x44, 0}));
    ASSERT_EQ(SVelk_Write(6, 0x13, 0x5A), 0);
    EXPECT_EQ(record(), (Record{6, 0xB, 0x13, 0x5A, 0}));
    imageUnchangedBut(-1);

    ASSERT_EQ(SVelk_Page_Read(6), 0);
    EXPECT_EQ(SVelk_Get_Data(6, 0x12), 0x44);
    EXPECT_EQ(SVelk_Get_Data(6, 0x13), 0x5A);
    imageUnchangedBut(6);
}

}  // namespace
}  // namespace vireow::test
