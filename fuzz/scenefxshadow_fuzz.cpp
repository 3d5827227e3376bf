// The scene-effects test's shadow-data dump on a room whose static-shadow sample data is any
// bytes: the block count, the blocks, their grid offsets and sizes and their projection records
// are read only inside the room's data (exactly the input's bytes, so a read past them is
// caught). The level has no renderer here, so every shadow texture is reported missing.
#include "fuzz/savefuzzscene.h"
#include "host/launcher/selftests/selftestharness.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void QuietScenefxLog(void*, int, SDL_LogPriority, const char*) {}

struct SScenefxFuzzScene : kvnfuzz::SSaveFuzzScene {
    SScenefxFuzzScene()
    {
        m_pRoom = static_cast<ZROOM*>(m_pDb->m_pRoot->CreateGeom("Store", ZROOM::m_OldClassInfo.m_lKey, false));
    }
    ZROOM* m_pRoom = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (SDL_SetLogOutputFunction(QuietScenefxLog, nullptr), true);
    (void)quiet;
    static SScenefxFuzzScene s_Scene;
    if (!s_Scene.m_pRoom || size > (1u << 16))
        return 0;
    std::vector<unsigned char> bytes(data, data + size);
    ZRawData& samples = s_Scene.m_pRoom->m_StaticShadowSamples;
    samples.m_pData = bytes.empty() ? nullptr : bytes.data();
    samples.m_lSize = uint32_t(bytes.size());
    ScenefxShadowReset();
    ScenefxDumpShadowData();
    // The data is the input's; the room must not keep it.
    samples = ZRawData{};
    return 0;
}
