// Money rule files as a damaged or hand-edited installation would supply them: the bytes are read
// over a prices record, then the rules run on statistics taken from the same bytes on every
// difficulty.
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3briefingcontrol.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

ZLevelLinking& MoneyFuzzCampaign()
{
    static ZLevelLinking* campaign = new ZLevelLinking();
    return *campaign;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    ZLevelLinking& campaign = MoneyFuzzCampaign();
    ZTK3BriefingControl briefing(&campaign);
    ZMoneySystem money(&campaign, &briefing);
    money.LoadSettingsText(reinterpret_cast<const char*>(data), size);
    sStatStruct statistics{};
    std::memcpy(&statistics, data, size < sizeof statistics ? size : sizeof statistics);
    volatile int64_t sum = 0;
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        campaign.m_Profile.difficulty = difficulty;
        sum = sum + money.CalculateObjectiveMoney(&statistics) + money.CalculateExpenses(&statistics) +
              money.GetCurrentTier();
    }
    for (int tier = -1; tier <= sPricesStruct::kTiers; ++tier)
        sum = sum + money.UpgradePrice(tier);
    return 0;
}
