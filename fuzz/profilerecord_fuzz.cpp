// Campaign records as a hand-edited profile would supply them: the first 24,080 bytes are the
// record read from the global store, the bytes after it pick the operations run on it.
#include "engine/foundation/globalcom.h"
#include "game/campaign/levellinking.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > sizeof(sProfileHeader) + 256)
        return 0;
    static kvntest::TestSysInterface s_System;
    g_pSysInterface = &s_System;
    g_pGlobalCom = &g_GlobalCom;
    g_GlobalCom.Clear();
    std::vector<uint8_t> record(sizeof(sProfileHeader), 0);
    std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    g_GlobalCom.SetVal(ZLevelLinking::kStoreName, reinterpret_cast<const int*>(record.data()),
                       uint32_t(record.size() / 4));
    g_bAddDefaultWeapons = (size & 1) != 0;
    ZLevelLinking linking;
    sSuitcaseItem item{};
    sStatStruct stats{};
    for (size_t i = sizeof(sProfileHeader); i < size; ++i) {
        const int arg = data[i] >> 4;
        switch (data[i] & 15) {
        case 0: linking.GetNextSceneName(); break;
        case 1: linking.CompleteCurrentLevel(); break;
        case 2: linking.SetCurrentLevel(arg - 1); break;
        case 3: linking.PutItemInSuitcase(arg); break;
        case 4: linking.RemoveAvailableItem(arg); break;
        case 5: linking.ClearSuitcase(); break;
        case 6: linking.GetNextLevelName(arg & 1); break;
        case 7: stats.current_level = uint32_t(arg - 2); linking.SetStatistics(stats); break;
        case 8: linking.GetStatistics(arg - 1, stats); break;
        case 9: linking.IncNumOfSaves(); linking.BuyIntel(arg); linking.IsIntelBought(arg); break;
        case 10: linking.IncMoney(arg * -100000000); linking.IncNotoriety(arg * 50 - 300); break;
        case 11: item.item_type = arg; linking.AddAvailableItem(item, arg & 1); break;
        case 12: linking.AddAvailableItemOfType(arg, arg & 1); break;
        case 13: while (linking.GetNextSuitcaseItem(item, arg & 1)) {} break;
        case 14: linking.GetTeskerTotalMoney(); linking.IsCompleted(arg - 1); linking.GetNumOfSaveGamesAllowed(); break;
        default: linking.Clear(); break;
        }
    }
    return 0;
}
