// Money rule files as a damaged or hand-edited installation would supply them: the bytes before
// the last ones are read over a prices record; the last byte of those is the briefing's completed
// objectives and the final statistics-sized block the statistics (level taken modulo 13, so the
// objective rewards are walked), with objective texts for levels with gaps, a seventh objective
// or none, on every difficulty.
#include "engine/foundation/tests/systestobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "game/campaign/campaignrecord.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/tk3briefingcontrol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// "/<level>/MissionObjectives/<n>/Type" texts, as tests/fixtures/campaign/rulesmodel.py writes them.
const char kObjectiveTexts[] =
    "0c460000008c000000c2000000480100006e010000e40100004a020000b0020000e60200006c030000c20300004d3030"
    "0010014d697373696f6e4f626a656374697665730010030c000000180000003100100154797065000154003200100154"
    "797065000154003300100154797065000154004d30310010014d697373696f6e4f626a656374697665730010030c0000"
    "00180000003100100154797065000154003200100154797065000154003400100154797065000154004d30320010014d"
    "697373696f6e4f626a656374697665730010020c0000003200100154797065000154003300100154797065000154004d"
    "30340010014d697373696f6e4f626a656374697665730010070c0000001800000024000000300000003c000000480000"
    "003100100154797065000154003200100154797065000154003300100154797065000154003400100154797065000154"
    "003500100154797065000154003600100154797065000154003700100154797065000154004d30350010014d69737369"
    "6f6e4f626a656374697665730010013100100154797065000154004d30360010014d697373696f6e4f626a6563746976"
    "65730010060c0000001800000024000000300000003c0000003100100154797065000154003200100154797065000154"
    "003300100154797065000154003400100154797065000154003500100154797065000154003600100154797065000154"
    "004d30380010014d697373696f6e4f626a656374697665730010050c0000001800000024000000300000003100100154"
    "797065000154003200100154797065000154003300100154797065000154003400100154797065000154003500100154"
    "797065000154004d30390010014d697373696f6e4f626a656374697665730010050c0000001800000024000000300000"
    "003100100154797065000154003300100154797065000154003400100154797065000154003500100154797065000154"
    "003600100154797065000154004d31300010014d697373696f6e4f626a656374697665730010020c0000003100100154"
    "797065000154003200100154797065000154004d31310010014d697373696f6e4f626a656374697665730010070c0000"
    "001800000024000000300000003c00000048000000310010015479706500015400320010015479706500015400330010"
    "015479706500015400340010015479706500015400350010015479706500015400360010015479706500015400370010"
    "0154797065000154004d31320010014d697373696f6e4f626a656374697665730010040c000000180000002400000031"
    "00100154797065000154003200100154797065000154003300100154797065000154003400100154797065000154004d"
    "31330010014d697373696f6e4f626a656374697665730010060c0000001800000024000000300000003c000000310010"
    "015479706500015400320010015479706500015400330010015479706500015400350010015479706500015400360010"
    "015479706500015400370010015479706500015400";

// State shared by every input. Members are constructed before the constructor body runs, so
// campaign already exists when the system interface and the objective texts are set up.
struct SMoneyFuzzWorld {
    SMoneyFuzzWorld()
    {
        std::vector<unsigned char> table;
        // Two hex digits make one byte, so "0c" becomes 12. sizeof also counts the closing zero of
        // the literal; with an even number of digits, i + 1 < sizeof ends the loop exactly at that
        // zero, and it never becomes half of a pair.
        for (size_t i = 0; i + 1 < sizeof kObjectiveTexts; i += 2) {
            // The third character ends the string for strtoul, which would otherwise read on past
            // the two digits.
            const char pair[3] = {kObjectiveTexts[i], kObjectiveTexts[i + 1], 0};
            table.push_back(static_cast<unsigned char>(std::strtoul(pair, nullptr, 16)));
        }
        new kvntest::TestSysInterface();
        (new ZEngineDataBase("fuzz"))->m_pResources->SetTable(table.data(), uint32_t(table.size()));
    }
    ZLevelLinking campaign;
};

SMoneyFuzzWorld& MoneyFuzzWorld()
{
    // Built on the first call and never deleted, so the texts are decoded once. The campaign
    // therefore carries over between inputs: its difficulty is still 3 from the last loop when the
    // next input starts, which is why the loop sets it before each calculation.
    static SMoneyFuzzWorld* world = new SMoneyFuzzWorld();
    return *world;
}

}  // namespace

// The input is cut from its end: rule text, one byte of objective flags, then the statistics. With
// S for the size of the statistics, an input of S + 11 bytes has 10 bytes of text, the flags at
// index 10 and the statistics from index 11.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    SMoneyFuzzWorld& world = MoneyFuzzWorld();
    ZLevelLinking& campaign = world.campaign;
    // These two are new for each input, so no prices or flags survive from the one before. The
    // money system takes the briefing's address, so the briefing is declared first and destroyed
    // last.
    ZTK3BriefingControl briefing(&campaign);
    ZMoneySystem money(&campaign, &briefing);
    // Zeroed, because an input of S bytes or fewer is all text and leaves the statistics at level
    // 0 with nothing else set.
    sStatStruct statistics{};
    size_t textSize = size;
    // The strict comparison keeps the subtraction below from wrapping under zero; at S + 1 bytes
    // the text is simply empty.
    if (size > sizeof statistics) {
        textSize = size - sizeof statistics - 1;
        briefing.m_lObjectiveCompletedFlags = data[textSize];
        // Copied rather than cast, since this position in the input need not be aligned for the
        // struct.
        std::memcpy(&statistics, data + textSize + 1, sizeof statistics);
        // Brings the level into 0 to kLevels - 1; with 13 levels, 27 becomes 1. The other fields
        // keep whatever the input holds.
        statistics.current_level %= uint32_t(sPricesStruct::kLevels);
    }
    // The text has no terminating zero, and the flags byte may follow it directly, so the length
    // is what bounds it. It is read before the calculations so that they work on the loaded
    // prices.
    money.LoadSettingsText(reinterpret_cast<const char*>(data), textSize);
    // Being volatile, the sum has to be written each time, so the results count as used.
    volatile int64_t sum = 0;
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        campaign.m_Profile.difficulty = difficulty;
        sum = sum + money.CalculateObjectiveMoney(&statistics) + money.CalculateExpenses(&statistics) +
              money.GetCurrentTier();
    }
    // Asks for one tier below zero and for kTiers itself as well as those between, with the
    // campaign still on difficulty 3.
    for (int tier = -1; tier <= sPricesStruct::kTiers; ++tier)
        sum = sum + money.UpgradePrice(tier);
    return 0;
}
