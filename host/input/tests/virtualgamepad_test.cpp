// Real SDL gamepads, made as SDL's virtual joysticks: opening and switching through the event
// router, buttons through the pad bindings, rumble to the gamepad's motors, the gyroscope while
// aiming, the script over the stick, and the button style of the gamepad's type.
#include "engine/foundation/configuration.h"
#include "host/input/gamecontroldevicesdl.h"
#include "host/input/inputprompts.h"
#include "host/input/tests/sdlinputsupport.h"
#include "host/settings.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_init.h>
#include <SDL3/SDL_joystick.h>
#include <SDL3/SDL_timer.h>

#include <string>
#include <vector>

using namespace inputtest;

namespace {

// What a virtual gamepad was told.
struct SPadRecord {
    std::vector<std::pair<Uint16, Uint16>> rumble;
    int sensorsEnabled = -1;
};

bool SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high)
{
    static_cast<SPadRecord*>(userdata)->rumble.emplace_back(low, high);
    return true;
}

bool SDLCALL RecordSensors(void* userdata, bool enabled)
{
    static_cast<SPadRecord*>(userdata)->sensorsEnabled = enabled ? 1 : 0;
    return true;
}

class VirtualGamepad : public DesktopInputTest {
protected:
    void SetUp() override
    {
        // A made-up USB id that SDL's controller-type hint declares a PS4 pad.
        SDL_SetHint(SDL_HINT_GAMECONTROLLERTYPE, "0x1234/0x5678=PS4");
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD)) << SDL_GetError();
        DesktopInputTest::SetUp();
        m_System.m_pConfiguration = new CConfiguration;
    }
    void TearDown() override
    {
        DesktopInputTest::TearDown();
        for (SVirtualPad& pad : m_Pads)
            DetachVirtualPad(&pad);
        SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        SDL_ResetHint(SDL_HINT_GAMECONTROLLERTYPE);
        delete m_System.m_pConfiguration;
        m_System.m_pConfiguration = nullptr;
    }

    // Attaches a virtual gamepad with every button and axis and a gyroscope.
    SDL_JoystickID Attach(Uint16 product, SPadRecord* record)
    {
        static const SDL_VirtualJoystickSensorDesc kGyro = {SDL_SENSOR_GYRO, 200.0f};
        SDL_VirtualJoystickDesc desc = VirtualPadDesc("kelvane test pad");
        desc.vendor_id = 0x1234;
        desc.product_id = product;
        desc.nsensors = 1;
        desc.sensors = &kGyro;
        desc.userdata = record;
        desc.Rumble = RecordRumble;
        desc.SetSensorsEnabled = RecordSensors;
        SVirtualPad pad;
        EXPECT_TRUE(AttachVirtualPad(desc, &pad)) << SDL_GetError();
        m_Pads.push_back(pad);
        return pad.m_lId;
    }
    SDL_Joystick* Joystick(size_t i) { return m_Pads[i].m_pJoystick; }
    SDL_JoystickID OpenId()
    {
        SDL_Gamepad* pad = m_pInput->m_pGameControl->m_pGamepad;
        return pad ? SDL_GetGamepadID(pad) : 0;
    }
    void Frame(int32_t ticks = 34)
    {
        m_System.m_fActualTimeDelta = float(ticks) / 1024.0f;
        m_System.m_fDeltaFrameTime = float(ticks) / 1024.0f;
        m_System.m_ActualTime.secs = m_lNow + ticks;
        PumpThroughRouter();
        UpdateAt(m_lNow + ticks);
    }

    std::vector<SVirtualPad> m_Pads;
    // Outlive the pads: closing a pad stops its rumble through the callback.
    SPadRecord m_aRecord[2];
};

TEST_F(VirtualGamepad, AnAddedPadOpensItsCrossPressesBothSetsAndRemovalSwitches)
{
    MakeInput();
    EXPECT_EQ(m_pInput->m_pGameControl->m_pGamepad, nullptr);
    const SDL_JoystickID a = Attach(0x5678, &m_aRecord[0]);
    PumpThroughRouter();
    EXPECT_EQ(OpenId(), a);
    const SDL_JoystickID b = Attach(0x9999, &m_aRecord[1]);
    PumpThroughRouter();
    EXPECT_EQ(OpenId(), a);  // one gamepad at a time

    EXPECT_EQ(m_System.m_bGamepadActive, 0);
    SDL_SetJoystickVirtualButton(Joystick(0), SDL_GAMEPAD_BUTTON_SOUTH, true);
    Frame();
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(6), 1);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(22), 1);
    EXPECT_EQ(m_System.m_bGamepadActive, 1);
    EXPECT_EQ(m_pInput->m_pGameControl->m_iInactiveTime, 0);
    // The right trigger beyond half travel is "right2"; the stick is read as it is.
    SDL_SetJoystickVirtualButton(Joystick(0), SDL_GAMEPAD_BUTTON_SOUTH, false);
    SDL_SetJoystickVirtualAxis(Joystick(0), SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 20000);
    SDL_SetJoystickVirtualAxis(Joystick(0), SDL_GAMEPAD_AXIS_LEFTX, 32767);
    Frame();
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(6), 0);
    EXPECT_EQ(m_pInput->m_pGameControl->DigitalState(1), 1);
    EXPECT_NEAR(m_pInput->m_pGameControl->AnalogState(0), 1.0f, 1e-3f);
    // The script's axis replaces the real stick on its ticks.
    Script("0 1 leftx -1\n");
    Frame();
    EXPECT_FLOAT_EQ(m_pInput->m_pGameControl->AnalogState(0), -1.0f);
    Frame();
    EXPECT_NEAR(m_pInput->m_pGameControl->AnalogState(0), 1.0f, 1e-3f);

    ASSERT_TRUE(DetachVirtualPad(&m_Pads[0]));
    PumpThroughRouter();
    EXPECT_EQ(OpenId(), b);
    EXPECT_EQ(m_System.m_bGamepadActive, 1);

    // The last pad gone: no pad open and, without touch controls, keyboard prompts.
    ASSERT_TRUE(DetachVirtualPad(&m_Pads[1]));
    PumpThroughRouter();
    EXPECT_EQ(OpenId(), 0u);
    EXPECT_EQ(m_System.m_bGamepadActive, 0);
}

TEST_F(VirtualGamepad, StickEventsOfTheOpenPadSwitchToItBeyondTheDeadZoneInEitherDirection)
{
    Settings()->m_fDeadZone = 0.1f;  // the switch needs more than 0.15 of travel
    Attach(0x9999, &m_aRecord[0]);
    MakeInput();
    const SDL_JoystickID id = OpenId();
    ASSERT_NE(id, 0u);
    SDL_Event axis{};
    axis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    axis.gaxis.which = id;
    axis.gaxis.axis = SDL_GAMEPAD_AXIS_LEFTX;
    const struct {
        SDL_JoystickID which;
        Sint16 value;
        int active;
    } cases[] = {
        {id, 4000, 0},       // 0.12: inside
        {id, -4000, 0},
        {id, 6000, 1},       // 0.18
        {id, -6000, 1},      // left and up count as much as right and down
        {id, -32768, 1},
        {id + 1000, -32768, 0},  // another pad's stick
    };
    for (const auto& c : cases) {
        m_System.m_bGamepadActive = 0;
        axis.gaxis.which = c.which;
        axis.gaxis.value = c.value;
        InputHandleEvent(axis);
        EXPECT_EQ(m_System.m_bGamepadActive, c.active) << c.value;
    }
}

TEST_F(VirtualGamepad, BindingsHeldOnAnOpenPadCountTriggersBeyondHalfTravel)
{
    Attach(0x9999, &m_aRecord[0]);
    MakeInput();
    SDL_Gamepad* pad = m_pInput->m_pGameControl->m_pGamepad;
    ASSERT_NE(pad, nullptr);
    SDL_Joystick* j = Joystick(0);
    // SDL spreads a trigger's whole joystick range over 0 .. 32767: joystick 0 is half travel.
    const struct {
        SDL_GamepadAxis axis;
        Sint16 value;
        int binding;
        bool held;
    } triggers[] = {
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, -600, 27, false},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 600, 27, true},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767, 26, false},
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 32767, 26, true},
    };
    for (const auto& t : triggers) {
        SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);
        SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, -32768);
        SDL_SetJoystickVirtualAxis(j, t.axis, t.value);
        PumpThroughRouter();
        const float travel = float(SDL_GetGamepadAxis(pad, t.axis)) / 32768.0f;
        ASSERT_NEAR(travel, (float(t.value) + 32768.0f) / 65536.0f, 1e-3f);
        EXPECT_EQ(InputBindingHeld(nullptr, 0, t.binding), t.held) << t.value << " " << t.binding;
    }
    SDL_SetJoystickVirtualAxis(j, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, -32768);
    SDL_SetJoystickVirtualButton(j, SDL_GAMEPAD_BUTTON_SOUTH, true);
    PumpThroughRouter();
    EXPECT_TRUE(InputBindingHeld(nullptr, 0, SDL_GAMEPAD_BUTTON_SOUTH));
    EXPECT_FALSE(InputBindingHeld(nullptr, 0, SDL_GAMEPAD_BUTTON_EAST));
    EXPECT_FALSE(InputBindingHeld(nullptr, 0, -1));
    EXPECT_TRUE(InputActionHeld(6));    // cross is on the south button
    EXPECT_FALSE(InputActionHeld(16));  // movement actions ask no pad binding
}

TEST_F(VirtualGamepad, RumbleReachesTheMotorsAsSixteenBitStrengths)
{
    m_System.m_pConfiguration->SetGenericOption("VibrationMode", "1");
    SPadRecord& record = m_aRecord[0];
    Attach(0x5678, &record);
    MakeInput();  // opens the listed gamepad
    ASSERT_NE(m_pInput->m_pGameControl->m_pGamepad, nullptr);
    ASSERT_TRUE(m_pInput->m_pGameControl->StartHaptic(4, 0.0f, 1.0f, false));
    // SDL calls the motors only when a strength changes: every call carries the device's values.
    bool sawLow = false;
    int calls = 0;
    for (int i = 0; i < 8; ++i) {
        record.rumble.clear();
        Frame();
        const float low = m_pInput->m_pGameControl->m_fRumbleLow;
        const float high = m_pInput->m_pGameControl->m_fRumbleHigh;
        if (!record.rumble.empty()) {
            ++calls;
            EXPECT_EQ(record.rumble.back().first, Uint16(low * 65535.0f)) << i;
            EXPECT_EQ(record.rumble.back().second, Uint16(high * 65535.0f)) << i;
            sawLow = sawLow || (low > 0.0f && low < 1.0f);
        }
    }
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(sawLow);
    // The motor pitches as the effect player sets them.
    m_pInput->m_pGameControl->RumbleSetPitch(0, 1.7f);
    m_pInput->m_pGameControl->RumbleSetPitch(1, 0.0001f);
    EXPECT_EQ(m_pInput->m_pGameControl->m_fRumbleLow, 1.0f);
    EXPECT_EQ(m_pInput->m_pGameControl->m_fRumbleHigh, 0.0f);
    m_pInput->m_pGameControl->RumbleSetPitch(1, 0.0002f);
    EXPECT_EQ(m_pInput->m_pGameControl->m_fRumbleHigh, 1.0f);
    record.rumble.clear();
    m_pInput->m_pGameControl->SendRumble();
    ASSERT_EQ(record.rumble.size(), 1u);
    EXPECT_EQ(record.rumble[0], (std::pair<Uint16, Uint16>(65535, 65535)));
}

TEST_F(VirtualGamepad, TheGyroTurnsTheRightStickOnlyWhileAiming)
{
    Settings()->m_fDeadZone = 0.0f;
    FakeWorld().m_bGyro = true;
    FakeWorld().m_bGame = true;
    SGameInputStateSDL& g = FakeWorld().m_Game;
    g.m_bPlayer = g.m_bHud = g.m_bXmlGui = g.m_bMenusClosed = true;
    SPadRecord& record = m_aRecord[0];
    Attach(0x5678, &record);
    MakeInput();
    Frame();
    EXPECT_EQ(record.sensorsEnabled, 1);
    const float rates[3] = {0.2f, 0.4f, 0.0f};
    auto gyroFrame = [&] {
        SDL_SendJoystickVirtualSensorData(Joystick(0), SDL_SENSOR_GYRO, SDL_GetTicksNS(), rates, 3);
        Frame();
        return std::pair<float, float>(m_pInput->m_pGameControl->AnalogState(2), m_pInput->m_pGameControl->AnalogState(3));
    };
    EXPECT_EQ(gyroFrame(), (std::pair<float, float>(0.0f, 0.0f)));  // not aiming
    g.m_bAiming = true;
    std::pair<float, float> r = gyroFrame();
    EXPECT_FLOAT_EQ(r.first, -0.55f * 0.4f);
    EXPECT_FLOAT_EQ(r.second, -0.55f * 0.2f);
    Settings()->m_bInvertLookY = true;
    r = gyroFrame();
    EXPECT_FLOAT_EQ(r.second, 0.55f * 0.2f);
    g.m_bMenusClosed = false;  // a menu open: no gyro
    EXPECT_EQ(gyroFrame(), (std::pair<float, float>(0.0f, 0.0f)));
    FakeWorld().m_bGyro = false;
    Frame();
    EXPECT_EQ(record.sensorsEnabled, 0);
}

TEST_F(VirtualGamepad, TheGamepadTypeChoosesTheButtonStyle)
{
    Attach(0x5678, &m_aRecord[0]);
    MakeInput();
    ASSERT_NE(m_pInput->m_pGameControl->m_pGamepad, nullptr);
    ASSERT_EQ(SDL_GetGamepadType(m_pInput->m_pGameControl->m_pGamepad), SDL_GAMEPAD_TYPE_PS4);
    m_System.m_bGamepadActive = 1;
    Settings()->m_eButtonIcons = ICONS_AUTO;
    EXPECT_TRUE(InputPromptsPlayStation());
    EXPECT_EQ(InputPromptPadLabel("cross"), nullptr);
    EXPECT_STREQ(InputModernActionButton(17), "TRIANGLE");
    Settings()->m_eButtonIcons = ICONS_XBOX;
    EXPECT_EQ(InputPromptPadLabel("cross"), nullptr);  // SDL labels a PS4 pad's south button CROSS
    EXPECT_STREQ(InputPromptPadLabel("triangle"), nullptr);

    // Another pad: Xbox style under "auto", cross on the south button reads A.
    Attach(0x9999, &m_aRecord[1]);
    DetachVirtualPad(&m_Pads[0]);
    PumpThroughRouter();
    ASSERT_NE(m_pInput->m_pGameControl->m_pGamepad, nullptr);
    Settings()->m_eButtonIcons = ICONS_AUTO;
    EXPECT_FALSE(InputPromptsPlayStation());
    EXPECT_STREQ(InputPromptPadLabel("cross"), "[A]");
    EXPECT_STREQ(InputPromptPadLabel("triangle"), "[Y]");
}

}  // namespace
