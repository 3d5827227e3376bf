// The profile's button overrides as a hand-edited profile may hold them: 32 pairs of 32-bit
// ints applied to an action map of every row's actions over a pad, a mouse and a keyboard, then
// each bound pair's give-ups run as the key configuration menu runs them and the rows' texts
// built. Pairs naming devices or controls the input does not have are skipped.
#include "game/campaign/levellinking.h"
#include "game/gui/menus/buttonconfig.h"
#include "host/hostalloc.h"
#include "host/input/actionmanager.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const ZInputDevice::CtrlInfo kKeyOverrideNames[] = {{"a", 4}, {"e", 8}, {"q", 20}, {"left", 0}, {"cross", 6}, {nullptr, 0}};

class SKeyOverrideDevice : public ZInputDevice {
public:
    SKeyOverrideDevice(SysInput::EDeviceType type, int digital, int analog)
    {
        m_lType = type;
        std::snprintf(m_szName, sizeof m_szName, "KeyOverride%d", int(type));
        setControlCount(digital, analog);
        m_pDigitalNames = kKeyOverrideNames;
    }
    bool Connected() override { return true; }
};

class SKeyOverrideInput : public ZSysInput {
public:
    void SetActiveController(int) override {}
    bool SetTimeoutCallback(void (*)(), int) override { return true; }
    void UnSetTimeoutCallback() override {}
    bool IsControllerConnected(uint8_t index) override { return index < m_iDeviceCount; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression makes the log call run once, at the first input.
    static bool quiet = (SDL_SetLogPriorities(SDL_LOG_PRIORITY_CRITICAL), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface;
    static SKeyOverrideInput* s_pInput = [] {
        auto* input = HostNew<SKeyOverrideInput>();
        input->AddDevice(HostNew<SKeyOverrideDevice>(SysInput::eGameController, 16, 4));
        input->AddDevice(HostNew<SKeyOverrideDevice>(SysInput::eMouse, 7, 3));
        input->AddDevice(HostNew<SKeyOverrideDevice>(SysInput::eKeyboard, 512, 0));
        return input;
    }();
    if (size > 2 * 32 * sizeof(int32_t) + 1)
        return 0;
    // Set before the action map is built, because the bindings name this input's devices.
    SysInput::instance = s_pInput;
    s_pSystem->SetTime(10000);
    Action::Initialize();
    ZActionManager* manager = Action::instance;
    for (const auto& row : ZLevelLinking::s_asActionNames)
        for (const char* name : row)
            if (name) {
                char text[160];
                std::snprintf(text, sizeof text, "%s=|tap(kb,e) |tap(ms,left) tap(gc,cross);", name);
                manager->AddBindings(text);
            }
    ZLevelLinking linking;
    auto* pairs = linking.m_Profile.button_config;
    for (int row = 0; row < ZLevelLinking::kActionRows; ++row) {
        // Rows the input does not fully cover stay at -1, which the loop below skips: 12 bytes
        // fill row 0, and row 1 would need 16.
        int32_t pair[2] = {-1, -1};
        const size_t at = size_t(row) * 8;
        if (at + 8 <= size)
            std::memcpy(pair, data + at, 8);
        pairs[row] = {pair[0], pair[1]};
    }
    linking.ReassignButtons();
    for (int row = 0; row < ZLevelLinking::kActionRows; ++row) {
        // Read afresh for each row, so a pair changed while settling an earlier row is judged by
        // its current values.
        const int device = pairs[row].device, control = pairs[row].control_id;
        ZInputDevice* d = device >= 0 ? s_pInput->GetDevice(device) : nullptr;
        // Controls count from 0, so the mouse with 7 digital controls takes 0 to 6 and a pair
        // naming 7 is passed over.
        if (d && control >= 0 && control < d->DigitalCount())
            ButtonConfigResolveConflicts(&linking, row, device, control);
    }
    ZButtonConfigurationList list;
    list.Setup();
    PortResetButtons(&linking);
    manager->RevertToDefault();
    Action::Free();
    // Cleared only after the action map is freed; the input object itself stays for the next run.
    SysInput::instance = nullptr;
    return 0;
}
