// The device base and the registry: names to numbers, state tables, the dead zone.
#include "host/input/sysinput.h"

#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "host/hostalloc.h"
#include "host/input/tests/inputtestdevices.h"

#include <gtest/gtest.h>

#include <string>

using namespace inputtest;

namespace {

// Device numbers follow the order of adding, so with a pad, a mouse and a keyboard on 0 to 2 the
// second pad gets 3. Its name counts pads only, which makes it gc1 and not gc3.
TEST(InputRegistry, DeviceNamesAndNumbers)
{
    StandardInput in;
    // Made on the heap because the registry frees the devices it has accepted.
    TestPad* second = HostNew<TestPad>();
    ASSERT_TRUE(in.m_pInput->AddDevice(second));
    EXPECT_EQ(second->m_nDeviceNr, 3);

    EXPECT_STREQ(in.m_pInput->GetDeviceName(0), "gc");
    EXPECT_STREQ(in.m_pInput->GetDeviceName(1), "ms");
    EXPECT_STREQ(in.m_pInput->GetDeviceName(2), "kb");
    EXPECT_STREQ(in.m_pInput->GetDeviceName(3), "gc1");
    EXPECT_STREQ(in.m_pInput->GetDeviceName(4), "Undefined");
    EXPECT_STREQ(in.m_pInput->GetDeviceName(-1), "Undefined");

    // After gc, one or two digits pick the pad: gc01 is the second pad, device 3. Three digits,
    // letters or the number of a pad that is not there give -1, and so does an empty name. Case
    // counts in the longer names too.
    const struct {
        const char* name;
        int device;
    } cases[] = {
        {"ms", 1}, {"mouse", 1}, {"kb", 2}, {"keyboard", 2}, {"gc", 0}, {"gc0", 0}, {"gc00", 0},
        {"gc1", 3}, {"gc01", 3}, {"gc2", -1}, {"gc0a", -1}, {"gcx", -1}, {"gc001", -1},
        {"SDLMouse", 1}, {"sdlmouse", -1}, {"PS2GameController", 0}, {"", -1}, {"nothing", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(in.m_pInput->GetDeviceIdByName(c.name), c.device) << c.name;
    EXPECT_EQ(in.m_pInput->GetDeviceIdByName(in.m_pInput->GetDeviceName(3)), 3);

    EXPECT_EQ(in.m_pInput->DeviceCount(SysInput::eGameController), 2);
    // The index counts within one type, from 0: pad 1 is device 3, and index 2 is past the last
    // pad.
    EXPECT_EQ(in.m_pInput->GetNthDevice(SysInput::eGameController, 1), 3);
    EXPECT_EQ(in.m_pInput->GetNthDevicePtr(SysInput::eGameController, 2), nullptr);
    EXPECT_EQ(in.m_pInput->GetPrimaryDevicePtr(SysInput::eKeyboard), in.m_pKeyboard);
    EXPECT_EQ(in.m_pInput->DeviceType(1), SysInput::eMouse);
    EXPECT_EQ(in.m_pInput->DeviceType(7), -1);
    EXPECT_EQ(in.m_pInput->GetDevice(32), nullptr);
    EXPECT_EQ(in.m_pInput->GetDevice(-5), nullptr);
}

TEST(InputRegistry, MapsControlNames)
{
    StandardInput in;
    // No lookup here yields 99, so an output left unwritten would show.
    int d = 99;
    int c = 99;
    EXPECT_TRUE(in.m_pInput->MapDigital("gc", "cross", d, c));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(c, 6);
    EXPECT_TRUE(in.m_pInput->MapDigital("ms", "wheeldn", d, c));
    EXPECT_EQ(c, 6);
    EXPECT_STREQ(in.m_pMouse->DigitalName(6), "wheeldown");  // the first name of a number
    EXPECT_TRUE(in.m_pInput->MapDigital("kb", "spc", d, c));
    EXPECT_EQ(c, 44);
    // The device resolves and the control does not: the device number is still written and the
    // control becomes -1.
    EXPECT_FALSE(in.m_pInput->MapDigital("gc", "a", d, c));
    EXPECT_EQ(d, 0);
    EXPECT_EQ(c, -1);
    EXPECT_FALSE(in.m_pInput->MapDigital("kb", "Space", d, c));  // names are case-sensitive
    c = 7;
    EXPECT_FALSE(in.m_pInput->MapDigital("gcx", "cross", d, c));
    EXPECT_EQ(d, -1);
    EXPECT_EQ(c, 7);  // untouched when the device does not resolve
    EXPECT_TRUE(in.m_pInput->MapAnalog("gc", "righty", d, c));
    EXPECT_EQ(c, 3);
    // Buttons and axes are looked up separately, so a button name is no axis name.
    EXPECT_FALSE(in.m_pInput->MapAnalog("gc", "cross", d, c));
    EXPECT_STREQ(in.m_pPad->DigitalName(22), "cross");  // the second set carries the same names
}

TEST(InputRegistry, RefusesThe33rdDevice)
{
    TestSysInput* input = HostNew<TestSysInput>();
    // Devices of the same type may repeat; only the total is limited.
    for (int i = 0; i < ZSysInput::kMaxDevices; ++i)
        ASSERT_TRUE(input->AddDevice(HostNew<TestMouse>()));
    TestMouse* extra = HostNew<TestMouse>();
    EXPECT_FALSE(input->AddDevice(extra));
    EXPECT_EQ(input->m_iDeviceCount, 32);
    // A refused device still belongs to the caller, so it is deleted here and not by the registry.
    HostDelete(extra);
    HostDelete(input);  // frees the 32 it holds
}

// A control keeps the times of its last four state changes, newest in slot 0, and a release counts
// as much as a press. The five changes at 100 to 500 therefore leave 500, 400, 300 and 200.
TEST(InputDevice, HistoryAndStateReads)
{
    StandardInput in;
    TestPad* pad = in.m_pPad;
    Press(pad, 6, true, 100);
    Press(pad, 6, true, 150);  // same state: nothing moves
    EXPECT_EQ(pad->DigitalHist(6, 0), 100);
    EXPECT_EQ(pad->DigitalHist(6, 1), 0);
    Press(pad, 6, false, 200);
    Press(pad, 6, true, 300);
    Press(pad, 6, false, 400);
    Press(pad, 6, true, 500);  // the first change (100) drops out
    const int32_t expected[4] = {500, 400, 300, 200};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(pad->DigitalHist(6, n), expected[n]);
    Press(pad, -1, true, 600);  // an unresolved control is ignored
    Press(pad, 32, true, 600);

    // Numbers past the tables and history slots outside 0 to 3 read 0 and change nothing.
    EXPECT_EQ(in.m_pInput->Digital(0, 6), 1);
    EXPECT_EQ(in.m_pInput->Digital(0, 32), 0);
    EXPECT_EQ(in.m_pInput->Digital(0, -1), 0);
    EXPECT_EQ(in.m_pInput->Digital(9, 6), 0);
    EXPECT_EQ(pad->DigitalHist(6, 4), 0);
    EXPECT_EQ(pad->DigitalHist(6, -1), 0);
    EXPECT_EQ(pad->DigitalHist(40, 0), 0);
    // Clearing a number outside the table must leave the other controls alone; control 6 is
    // cleared for real further down.
    pad->ClearKey(32);
    pad->ClearKey(-1);
    pad->AnalogSample(0, 0.5f, TIMETYPE(10));
    pad->AnalogSample(0, 0.25f, TIMETYPE(20));
    pad->AnalogSample(4, 1.0f, TIMETYPE(20));
    EXPECT_FLOAT_EQ(in.m_pInput->Analog(0, 0), 0.25f);
    // Motion is the newest sample minus the one before it: 0.25 - 0.5 = -0.25.
    EXPECT_FLOAT_EQ(in.m_pInput->AnalogMotion(0, 0), -0.25f);
    EXPECT_EQ(in.m_pInput->Analog(0, 4), 0.0f);
    EXPECT_EQ(in.m_pInput->AnalogMotion(1, -2), 0.0f);

    pad->ClearKey(6);
    EXPECT_EQ(pad->DigitalState(6), 0);
    EXPECT_EQ(pad->DigitalHist(6, 0), 0);
    Press(pad, 5, true, 700);
    // With false, the history and the axes are cleared but a held button stays down; with true the
    // button state goes as well.
    in.m_pInput->ResetTables(false);
    EXPECT_EQ(pad->DigitalState(5), 1);
    EXPECT_EQ(pad->DigitalHist(5, 0), 0);
    EXPECT_EQ(pad->AnalogState(0), 0.0f);
    in.m_pInput->ResetTables(true);
    EXPECT_EQ(pad->DigitalState(5), 0);
}

// The scan goes by device number and then by control number, not by time. The keyboard key goes
// down first and mouse button 2 before button 1, yet the answer is device 1, control 1.
TEST(InputRegistry, CheckForKeyPressReportsTheLowestDeviceAndControl)
{
    StandardInput in;
    int d = 0;
    int c = 0;
    // With nothing pressed, both outputs are set to -1 and do not keep their old values.
    EXPECT_FALSE(in.m_pInput->CheckForKeyPress(d, c));
    EXPECT_EQ(d, -1);
    EXPECT_EQ(c, -1);
    Press(in.m_pKeyboard, 4, true, 1);
    Press(in.m_pMouse, 2, true, 1);
    Press(in.m_pMouse, 1, true, 1);
    EXPECT_TRUE(in.m_pInput->CheckForKeyPress(d, c));
    EXPECT_EQ(d, 1);
    EXPECT_EQ(c, 1);
    Press(in.m_pPad, 20, true, 1);  // past the pad's reported 16 controls: not scanned
    Press(in.m_pMouse, 1, false, 2);
    Press(in.m_pMouse, 2, false, 2);
    EXPECT_TRUE(in.m_pInput->CheckForKeyPress(d, c));
    EXPECT_EQ(d, 2);
    EXPECT_EQ(c, 4);
}

// The three handlers return different values so that their bodies differ; the test tells them
// apart by address.
int HandlerA(int, int, void*)
{
    return 1;
}
int HandlerB(int, int, void*)
{
    return 2;
}
int HandlerC(int, int, void*)
{
    return 3;
}

// A device has two handler slots, and installing takes the first free one. A and B fill slots 0
// and 1, so C is refused until A is removed, and then lands in slot 0 while B stays where it is.
TEST(InputRegistry, HandlerSlots)
{
    StandardInput in;
    EXPECT_TRUE(in.m_pInput->InstallHandler(1, HandlerA, nullptr));
    EXPECT_TRUE(in.m_pInput->InstallHandler(1, HandlerB, nullptr));
    EXPECT_FALSE(in.m_pInput->InstallHandler(1, HandlerC, nullptr));
    // There is no device 5, so the refusal has nothing to do with full slots.
    EXPECT_FALSE(in.m_pInput->InstallHandler(5, HandlerC, nullptr));
    EXPECT_TRUE(in.m_pInput->UninstallHandler(1, HandlerA));
    EXPECT_FALSE(in.m_pInput->UninstallHandler(1, HandlerA));
    EXPECT_TRUE(in.m_pInput->InstallHandler(1, HandlerC, nullptr));
    EXPECT_EQ(in.m_pMouse->m_aHandlers[0].fn, &HandlerC);
}

// A device whose update samples one button from a source.
class SamplingDevice : public TestMouse {
public:
    // The sample carries the time the test has set, which is what the history later shows.
    void Update() override { buttonSample(0, m_bSource, TIMETYPE(m_lNow)); }
    bool m_bSource = false;
    int32_t m_lNow = 0;
};

// A suspended registry returns false from Update and samples nothing, so the release at time 20
// goes unseen: the button still reads 1 and its last change is 10. The source is still off after
// resuming, so the next update picks the release up.
TEST(InputRegistry, SuspendedRegistryFreezesStates)
{
    TestSysInput* input = HostNew<TestSysInput>();
    SamplingDevice* device = HostNew<SamplingDevice>();
    input->AddDevice(device);
    device->m_bSource = true;
    device->m_lNow = 10;
    EXPECT_TRUE(input->Update());
    EXPECT_EQ(input->Digital(0, 0), 1);
    input->Suspend(true);
    device->m_bSource = false;
    device->m_lNow = 20;
    EXPECT_FALSE(input->Update());
    EXPECT_EQ(input->Digital(0, 0), 1);
    EXPECT_EQ(device->DigitalHist(0, 0), 10);
    input->Suspend(false);
    EXPECT_TRUE(input->Update());
    EXPECT_EQ(input->Digital(0, 0), 0);
    HostDelete(input);
}

// The dead zone applies to the length of the stick vector, not to each axis, and the rest is
// stretched to start at 0: a length of 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. Results longer
// than 1 are cut to 1 with the direction kept, so (3, 4), of length 5, becomes (0.6, 0.8).
TEST(InputGameController, RadialDeadZone)
{
    TestPad pad;
    const struct {
        float dead, x, y, ex, ey;
    } cases[] = {
        {0.2f, 0.1f, 0.0f, 0.0f, 0.0f},
        {0.2f, 0.6f, 0.0f, 0.5f, 0.0f},
        {0.2f, 0.9f, 0.9f, 0.70710678f, 0.70710678f},
        {0.2f, 0.0f, -0.6f, 0.0f, -0.5f},
        {0.2f, 3.0f, 4.0f, 0.6f, 0.8f},
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},  // a centred stick with no dead zone stays centred
        {0.0f, 0.3f, 0.4f, 0.3f, 0.4f},
    };
    for (const auto& c : cases) {
        pad.m_fDeadZone = c.dead;
        // Copies, because ApplyDeadZone changes its arguments in place and the messages below
        // print the original input.
        float x = c.x;
        float y = c.y;
        pad.ApplyDeadZone(&x, &y);
        EXPECT_NEAR(x, c.ex, 1e-4) << c.x << "," << c.y;
        EXPECT_NEAR(y, c.ey, 1e-4) << c.x << "," << c.y;
    }
}

// The return value tells whether this call opened the window: 1 the first time, then 0 while it is
// still open, with the window count staying at 1.
TEST(InputRegistry, ControllerMissingWindowOpensOnce)
{
    StandardInput in;
    EXPECT_EQ(in.m_pInput->OpenControllerMissingWindow(), 0);  // no GUI: nothing to open
    // Declared before the menu system, which takes a pointer to it, so that it is destroyed after
    // it.
    kvntest::SMenuWindowDefs menus;
    menus.Add("ControllerLossMenu");
    kvntest::SMenuSystem gui(&menus);
    EXPECT_EQ(in.m_pInput->OpenControllerMissingWindow(), 1);
    EXPECT_EQ(in.m_pInput->OpenControllerMissingWindow(), 0);
    EXPECT_EQ(gui->OpenWindowCount(), 1);
    ASSERT_NE(gui->GetTopWindow(), nullptr);
    EXPECT_STREQ(gui->GetTopWindow()->GetName(), "ControllerLossMenu");
}

}  // namespace
