// The engine option set loading and saving a record of random integers: the first byte picks
// the controller (-2 to 5), the pc_fixes setting, the feedback flag and whether a gamepad takes
// haptic effects; the next four a signed count, used as given when the record holds that many
// integers, else the number it holds; the rest are the record's integers.
#include "engine/foundation/configuration.h"
#include "game/gui/menus/tk3options.h"
#include "host/hostalloc.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"
#include "host/input/tests/inputtestdevices.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void QuietOptionsLog(void*, int, SDL_LogPriority, const char*) {}

class SFuzzPad : public ZInputDevice {
public:
    SFuzzPad() { m_lType = SysInput::eGameController; }
    bool Connected() override { return true; }
    bool StartHaptic(unsigned, float, float, bool) override { return ++m_iPulses > 0; }
    int m_iPulses = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 4096)
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietOptionsLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSystem = [] {
        auto* system = new kvntest::TestSysInterface;
        system->m_pConfiguration = new CConfiguration();
        return system;
    }();
    static inputtest::TestSysInput* s_pInput = [] {
        auto* input = new inputtest::TestSysInput;
        input->AddDevice(HostNew<SFuzzPad>());
        return input;
    }();
    const int controller = int(data[0] & 7) - 2;
    Settings()->m_bPcFixes = (data[0] & 8) != 0;
    SysInput::instance = (data[0] & 32) ? s_pInput : nullptr;
    int32_t count = 0;
    std::memcpy(&count, data + 1, 4);
    std::vector<int> record((size - 5) / sizeof(int));
    if (!record.empty())
        std::memcpy(record.data(), data + 5, record.size() * sizeof(int));
    if (count > int32_t(record.size()))
        count = int32_t(record.size());

    ZTK3Options options;
    options.Init();
    options.SetFeedback((data[0] & 16) != 0);
    options.LoadOptions(record.data(), count, controller);
    std::vector<int> saved(record.size());
    options.SaveOptions(saved.data(), count, controller);
    for (int i = 0; i < ZDefaultOptions::kOptionCount + 1; ++i)
        options.SetOption(i, count > 0 ? record[size_t(i) % record.size()] : i, controller);
    int sum = options.GetOptionValue("MouseSensitivity", controller);
    for (int value : saved)
        sum ^= value;
    SysInput::instance = nullptr;
    return sum == 0x7FFFFFFF ? 1 : 0;
}
