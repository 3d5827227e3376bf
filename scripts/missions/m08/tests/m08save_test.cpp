// An M08 save with its level control three gang members in, its kitchen with slot 1 filled and
// claimed and the meal tracked, and its hall waiter waiting for the boss: the load brings back
// their variables and states, a save of the loaded scripts gives the same bytes, and they go on
// as the unsaved ones would. The script-save fuzz target's seed of its M08 road (first byte 26).
#include "scripts/missions/m08/tests/m08bench.h"

#include "script/scriptmsgids.h"
#include "scripts/library/perception/perceptionconverter.h"
#include "tests/support/scriptsavebytes.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class M08Save : public kvntest::M08Bench {};

TEST_F(M08Save, ASaveMidWaitLoadsAndSavesTheSameBytesAndGoesOn)
{
    ZScriptC* control = NewControl();
    ZScriptC* kitchen = NewKitchen();
    m_Lists[kStock] = {1001, 1002, 1003};
    m_Lists[kPlates] = {2001};
    std::vector<uint8_t> props(23, 0);
    const uint32_t boss = Ref("Boss");
    std::memcpy(props.data() + 19, &boss, 4);
    ZScriptC* waiter = NewScript("Hallwaiter", "m08_bosshallwaiter", props, 4);
    for (int i = 0; i < 3; ++i)
        SendRef(control, kScriptMsg_characterkilled, m_arGang[i]);
    uint64_t placed[2] = {2001, kAction1};
    kitchen->Command(kScriptMsg_itemplaced, placed);
    ASSERT_EQ(RunOn(kitchen, M08::g_Foodcycle.m_EnableElevatorPickup, M08::SFcKeyArgs{kKey1, 0}).m_lResult, 1u);
    RunOn(kitchen, M08::g_Foodcycle.m_SetTrackedItem, M08::SFcItemArgs{2002});
    Run(waiter, 10);
    waiter->Command(kScriptMsg_m08_staythereillspankyou, nullptr);
    ASSERT_TRUE(RunUntil(waiter, &M08::g_Hallwaiter.m_WaitToBeSpanked, 5));
    Run(waiter, 5);
    const std::vector<ZScriptC*> all = {control, kitchen, waiter};
    const M08::SLevelcontrolVars lc = *Lc(control);
    const M08::SFoodcycleVars fc = *Fc(kitchen);
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m08_midwait", '\x1a', saved);
    // The game goes on (the rest of the gang dies, the slot is given back, the wait ends); then
    // the load.
    for (int i = 3; i < M08::kGangMembers; ++i)
        SendRef(control, kScriptMsg_characterkilled, m_arGang[i]);
    RunOn(kitchen, M08::g_Foodcycle.m_EnablePickupForKey, M08::SFcKeyArgs{kKey1, 0});
    waiter->Command(kScriptMsg_m08_waiterspankcanceled, nullptr);
    Run(waiter, 5);
    ASSERT_NE(Current(waiter), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(std::memcmp(Lc(control), &lc, sizeof lc), 0);
    EXPECT_EQ(std::memcmp(Fc(kitchen), &fc, sizeof fc), 0);
    EXPECT_EQ(Current(control), &M08::g_Levelcontrol.m_Idle);
    EXPECT_EQ(Current(kitchen), &M08::g_Foodcycle.m_Idle);
    EXPECT_EQ(Current(waiter), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    EXPECT_EQ(kvntest::ScriptSaveBytes(all), saved);
    // On from the load: the fourth death steps the text to 4 of 6, the slot is still claimed,
    // the cancel ends the wait and tells the boss.
    const size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_characterkilled, m_arGang[4]);
    EXPECT_EQ(From("Silevelcontrol__Changeobjectivetext", from),
              std::vector<std::string>{"Silevelcontrol__Changeobjectivetext(2, \"/M08/MissionObjectives/2/Objective4of6\")"});
    EXPECT_EQ(RunOn(kitchen, M08::g_Foodcycle.m_EnableElevatorPickup, M08::SFcKeyArgs{kKey1, 0}).m_lResult, 0u);
    Run(waiter, 5);
    EXPECT_EQ(Current(waiter), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    waiter->Command(kScriptMsg_m08_waiterspankcanceled, nullptr);
    Run(waiter, 5);
    EXPECT_NE(Current(waiter), &M08::g_Hallwaiter.m_WaitToBeSpanked);
    EXPECT_EQ(From("send SendCommand " + std::to_string(kScriptMsg_m08_waiterspankcanceled) + " to " + std::to_string(boss),
                   from)
                  .size(),
              1u);
}

// A save whose counts, slot plates and free bits lie outside what the game makes (a count past
// six, stale refs, every free bit set): it loads and saves alike, a death then steps no text and
// completes nothing twice, and the claims read only their own bits. The fuzz target's second seed
// of the road.
TEST_F(M08Save, OutOfRangeCountsPlatesAndFreeBitsLoadAndStayHarmless)
{
    ZScriptC* control = NewControl();
    ZScriptC* kitchen = NewKitchen();
    auto* lc = const_cast<M08::SLevelcontrolVars*>(Lc(control));
    lc->m_iGangMembersDead = 77;
    lc->m_hMicrowaveSound = 0xFFFFFFFFu;
    M08::SFoodcycleVars* fc = Fc(kitchen);
    fc->m_rSlot1Plate = 0xFFFFFFF0u;
    fc->m_rSlot2Plate = 123456;
    fc->m_rTrackedItem = 0x7FFFFFFFu;
    fc->m_lSlotFlags = 0xFFFFFFFFu;
    // The road reads three scripts: the hall waiter (her boss a stale ref) too.
    std::vector<uint8_t> props(23, 0);
    const uint32_t stale = 0xFFFFFF00u;
    std::memcpy(props.data() + 19, &stale, 4);
    ZScriptC* waiter = NewScript("Hallwaiter", "m08_bosshallwaiter", props, 4);
    const std::vector<ZScriptC*> all = {control, kitchen, waiter};
    const std::string saved = kvntest::ScriptSaveBytes(all);
    if (std::getenv("KELVANE_WRITE_SCRIPTSAVE_CORPUS"))
        kvntest::WriteScriptSaveSeed("m08_outofrange", '\x1a', saved);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, all));
    EXPECT_EQ(kvntest::ScriptSaveBytes(all), saved);
    const size_t from = m_pWorld->m_Trace.size();
    SendRef(control, kScriptMsg_characterkilled, m_arGang[0]);
    EXPECT_EQ(From("Silevelcontrol__Changeobjectivetext", from).size(), 0u);
    EXPECT_EQ(From("Silevelcontrol__Completeobjective", from).size(), 0u);
    EXPECT_EQ(Lc(control)->m_iGangMembersDead, 78);
    control->Command(kScriptMsg_m08_stopmicro, nullptr);
    EXPECT_EQ(From("Audio__Stopsound", from), std::vector<std::string>{"Audio__Stopsound(-1)"});
    EXPECT_EQ(RunOn(kitchen, M08::g_Foodcycle.m_EnableElevatorPickup, M08::SFcKeyArgs{kKey1, 0}).m_lResult, 1u);
    EXPECT_EQ(Fc(kitchen)->m_lSlotFlags, 0xFFFFFFFFu & ~M08::kFcSlot1Free);
}

}  // namespace
