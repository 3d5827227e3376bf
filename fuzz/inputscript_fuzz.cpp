// Input-script texts parsed into entries and played over the ticks around each entry's start,
// with the script's wheel amounts fed to a mouse device's wheel steps.
#include "host/hostalloc.h"
#include "host/input/inputscript.h"
#include "host/input/mousedevicesdl.h"
#include "tests/support/testsysinterface.h"

#include <cstdint>
#include <cstring>

// Parses each input into a script object kept for the whole process, then plays up to 16 entries
// for 40 ticks each. Whatever wheel amount a tick leaves in the script goes to a mouse made for
// this input alone. The traps hold the entry count to the array's size and the pending wheel steps
// to their cap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface;
    static SInputScriptSDL* s_pScript = new SInputScriptSDL;
    SInputScriptSDL& s = *s_pScript;
    s = SInputScriptSDL{};
    s.m_bLoaded = 1;
    s.m_iCount = InputScriptParse(reinterpret_cast<const char*>(data), size, s.m_aEntries, SInputScriptSDL::kMaxEntries);
    if (s.m_iCount < 0 || s.m_iCount > SInputScriptSDL::kMaxEntries)
        __builtin_trap();

    ZMouseDeviceSDL* mouse = HostNew<ZMouseDeviceSDL>();
    uint8_t buttons[16];
    float axes[4];
    for (int i = 0; i < s.m_iCount && i < 16; ++i) {
        const uint32_t start = s.m_aEntries[i].m_lStart;
        // Starting three ticks early, an entry at 10 plays from tick 7; starts up to 3 begin at 0,
        // since the unsigned subtraction would wrap.
        s.m_lTick = start > 3 ? start - 3 : 0;
        for (int t = 0; t < 40; ++t) {
            std::memset(buttons, 0, sizeof buttons);
            std::memset(axes, 0, sizeof axes);
            InputScriptPlayTick(s, SInputScriptPadSDL{buttons, axes});
            if (s.m_fWheel != 0.0f) {
                mouse->AddWheel(s.m_fWheel);
                // Cleared once handed over, or the next tick could add the same amount again.
                s.m_fWheel = 0.0f;
            }
            if (mouse->m_iWheelUpPending > ZMouseDeviceSDL::kMaxWheelSteps ||
                mouse->m_iWheelDownPending > ZMouseDeviceSDL::kMaxWheelSteps)
                __builtin_trap();
        }
    }
    HostDelete(mouse);
    s_pSystem->m_bGamepadActive = 0;
    return 0;
}
