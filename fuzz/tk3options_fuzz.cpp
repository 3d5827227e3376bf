// The game's option set loading a save profile's option record of random integers, through its
// own fourteen-integer form and the engine's eleven: the first byte picks the controller (-2 to
// 5) and the pc_fixes setting; the next four a signed count, used as given when the record holds
// that many integers, else the number it holds; the rest are the record's integers.
#include "engine/foundation/configuration.h"
#include "game/gui/menus/tk3options.h"
#include "host/settings.h"
#include "tests/support/testsysinterface.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void QuietTK3OptionsLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > 4096)
        return 0;
    static bool quiet = (SDL_SetLogOutputFunction(QuietTK3OptionsLog, nullptr), true);
    (void)quiet;
    static kvntest::TestSysInterface* s_pSystem = [] {
        auto* system = new kvntest::TestSysInterface;
        system->m_pConfiguration = new CConfiguration();
        return system;
    }();
    (void)s_pSystem;
    const int controller = int(data[0] & 7) - 2;
    Settings()->m_bPcFixes = (data[0] & 8) != 0;
    int32_t count = 0;
    std::memcpy(&count, data + 1, 4);
    std::vector<int> record((size - 5) / sizeof(int));
    if (!record.empty())
        std::memcpy(record.data(), data + 5, record.size() * sizeof(int));
    if (count > int32_t(record.size()))
        count = int32_t(record.size());

    ZTK3Options options;
    options.Init();
    options.SetFeedback(false);
    options.LoadOptions(record.data(), count, controller);
    options.ZDefaultOptions::LoadOptions(record.data(), count, controller);
    std::vector<int> saved(record.size() + 1);
    options.SaveOptions(saved.data(), count, controller);
    options.ZDefaultOptions::SaveOptions(saved.data(), count, controller);
    int sum = 0;
    for (int value : saved)
        sum ^= value;
    return sum == 0x7FFFFFFF ? 1 : 0;
}
