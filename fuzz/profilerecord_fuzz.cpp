// Campaign records as a hand-edited profile would supply them: the first 24,080 bytes are the
// record read from the global store, the bytes after it pick the operations run on it. The
// profile's button rows are applied to the program's actions on the test pad, mouse and keyboard
// (their definitions come into this link with the bindings target), and the suitcase is walked
// from its start as well as onwards.
#include "engine/foundation/globalcom.h"
#include "game/campaign/levellinking.h"
#include "host/input/actionmanager.h"
#include "host/input/tests/inputtestdevices.h"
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
    static inputtest::StandardInput* s_pInput = new inputtest::StandardInput;
    g_pSysInterface = &s_System;
    s_pInput->m_pInput->ResetTables(true);
    Action::Initialize();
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
        default:
            if (arg < 4) {
                linking.Clear();
            } else if (arg < 10) {
                linking.ReassignButtons();
                for (const char* const* row : linking.s_asActionNames)
                    for (int k = 0; k < 3; ++k)
                        if (row[k])
                            Action::ZHandle(row[k]).Digital();
            } else {
                for (bool ok = linking.GetFirstSuitcaseItem(item, true, arg & 1); ok;
                     ok = linking.GetNextSuitcaseItem(item, arg & 1)) {
                }
                linking.GetFirstSuitcaseItem(item, false, arg & 1);
            }
            break;
        }
    }
    Action::Free();
    return 0;
}
