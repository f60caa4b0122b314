#pragma once
// Exports of the interface-unit driver library. Every argument and result is a 16-bit signed integer
// passed by value, except the two link-selection helpers at the end.
#include <cstdint>

#ifdef __cplusplus
extern "C" {
#endif

#define VIREOW_EXPORT __attribute__((visibility("default")))

// Raw lines
VIREOW_EXPORT int16_t Jtag_out(int16_t value);
VIREOW_EXPORT int16_t Jtag_in(void);

// Opening and identification
VIREOW_EXPORT int16_t Velk_Open(int16_t port);
VIREOW_EXPORT int16_t Velk_Open_New(int16_t port);
VIREOW_EXPORT void Velk_Close(void);
VIREOW_EXPORT int16_t SVelk_Version(void);
VIREOW_EXPORT int16_t SVelk_Count_Read(void);

// Service memory
VIREOW_EXPORT int16_t SVelk_Read(int16_t page, int16_t address);
VIREOW_EXPORT int16_t SVelk_Read_Address(int16_t address);
VIREOW_EXPORT int16_t SVelk_Set_Page(int16_t page);
VIREOW_EXPORT int16_t SVelk_Direct_Page_Set(int16_t page);
VIREOW_EXPORT int16_t SVelk_Write(int16_t page, int16_t address, int16_t data);
VIREOW_EXPORT int16_t SVelk_Write_Only(int16_t page, int16_t address, int16_t data);
VIREOW_EXPORT int16_t SVelk_Write_Address(int16_t address, int16_t data);
VIREOW_EXPORT int16_t SVelk_Set(int16_t page, int16_t address, int16_t data);
VIREOW_EXPORT int16_t SVelk_Store(void);
VIREOW_EXPORT int16_t SVelk_Page_Up(void);
VIREOW_EXPORT int16_t SVelk_Page_Down(void);
VIREOW_EXPORT int16_t SVelk_Address_Up(void);
VIREOW_EXPORT int16_t SVelk_Address_Down(void);
VIREOW_EXPORT int16_t SVelk_Data_Up(void);
VIREOW_EXPORT int16_t SVelk_Data_Down(void);
VIREOW_EXPORT int16_t SVelk_Address_Add(int16_t page, int16_t address, int16_t value);
VIREOW_EXPORT int16_t SVelk_Get_Page(void);
VIREOW_EXPORT int16_t SVelk_Get_SensorMode(void);
VIREOW_EXPORT int16_t SVelk_Get_Address(void);
VIREOW_EXPORT int16_t SVelk_Get_Byte(void);
VIREOW_EXPORT int16_t SVelk_Get_Data(int16_t page, int16_t address);
VIREOW_EXPORT int16_t SVelk_Set_Data(int16_t page, int16_t address, int16_t data);
VIREOW_EXPORT int16_t SVelk_Page_Read(int16_t page);
VIREOW_EXPORT int16_t SVelk_All_Page_Read(void);
VIREOW_EXPORT int16_t SVelk_Page_Write(int16_t page);
VIREOW_EXPORT int16_t SVelk_PWrite(int16_t page);
VIREOW_EXPORT int16_t SVelk_All_Page_Write(void);

// Camcorder commands and status
VIREOW_EXPORT int16_t NVelk_Cmd(int16_t b1, int16_t b2, int16_t b3, int16_t b4);
VIREOW_EXPORT int16_t NVelk_Cmd_Start(int16_t b1, int16_t b2, int16_t b3, int16_t b4);
VIREOW_EXPORT int16_t NVelk_Cmd_Stop(int16_t b1, int16_t b2, int16_t b3, int16_t b4);
VIREOW_EXPORT int16_t NVelk_Status(int16_t number);
VIREOW_EXPORT int16_t NVelk_StatusModeSet(int16_t flag);
VIREOW_EXPORT int16_t NVelk_Get_Status(int16_t index);

// Link selection. spec: "sim[,option...]", "ppdev[:/dev/parportN][,option...]", "direct[,option...]";
// options: trace=FILE (a name without a comma; vireow::setTrace takes any), trace-max=BYTES, and for
// sim the options of the simulated unit. A null or empty spec takes $VIREOW_LINK, else "ppdev".
// Takes effect at the next Velk_Open. Returns 0, or -7 for a bad spec.
VIREOW_EXPORT int16_t Velk_Select_Link(const char* spec);
// Why the link cannot be used, as text into buf (always terminated); returns the full length of the
// reason, 0 when the link is usable or not yet opened.
VIREOW_EXPORT int16_t Velk_Link_Reason(char* buf, int16_t size);

#ifdef __cplusplus
}
#endif
