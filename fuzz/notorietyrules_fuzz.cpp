// Notoriety rule files as a damaged or hand-edited installation would supply them: the bytes are
// read over the modifiers, then a mission's notoriety is taken on statistics from the same bytes
// on every difficulty and must stay within 0 to 100.
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/notorietysystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

ZLevelLinking& NotorietyFuzzCampaign()
{
    static ZLevelLinking* campaign = new ZLevelLinking();
    return *campaign;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    ZLevelLinking& campaign = NotorietyFuzzCampaign();
    ZNotorietySystem notoriety(&campaign);
    notoriety.LoadSettingsText(reinterpret_cast<const char*>(data), size);
    sStatStruct statistics{};
    std::memcpy(&statistics, data, size < sizeof statistics ? size : sizeof statistics);
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        campaign.m_Profile.difficulty = difficulty;
        sStatStruct s = statistics;
        const int n = notoriety.CalculateNotoriety(&s);
        if (n < 0 || n > ZNotorietySystem::kMaxNotoriety || s.notoriety != uint32_t(n))
            std::abort();
    }
    return 0;
}
