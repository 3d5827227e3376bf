// A saved game with three guards: one searching a visitor with the device in its hand, one
// carrying a small weapon to the storage, one unarmed waiting at the storage for a weapon. Their
// variables, saved idle states, state variables, states and the class statics restore, save again
// byte for byte and run on as the three did unsaved.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "engine/script/scriptsave.h"
#include "script/scriptmsgids.h"
#include "tests/support/scriptsavebytes.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The search animation: started, ended only when the test says.
float GdSvIdleSegment(_ScriptState* ctx)
{
    KVN_BEGIN(SBfAnimArgs, 0);
    BfVars(ctx)->m_hIdleAnim = 9;
    BfVars(ctx)->m_lBaseFlags &= ~kBfIdleAnimEnded;
    KVN_RETURN();
    KVN_END();
}

class GuardSave : public kvntest::GuardBench {};

TEST_F(GuardSave, AGuardMidSearchAndTwoMidStorageRestoreSaveAgainAndRunOn)
{
    StorageAnswers(650);
    for (const char* row : {"Silevelcontrol__Setactorfriskingtk", "Ztk3Actor__Disableubholdanims",
                            "Ztk3Actor__Enableubholdanims", "Item__Setitemstate", "Friskbox__Setteskerssuitcasechecked",
                            "Audio__Stopsound", "Silevelcontrol__Getsuitcaseinteskershand", "Friskbox__Playfriskokanimmirrored",
                            "Ztk3Actor__Pullitemfromleftpocket", "Guardquartercontroller__Placeweaponinstorage",
                            "Guardquartercontroller__Isweaponinstorage", "Ztk3Actor__Getweapon"})
        m_pWorld->Word(row, 0);
    m_pWorld->Word("Silevelcontrol__Createsecuritydevicefromtemplate", 4400);
    // The found weapon is taken; the box allows no surrender.
    m_pWorld->Word("Silevelcontrol__Getfriskoperation", 3);
    for (const char* row : {"Ztk3Actor__Transferteskerweaponstoactor", "Silevelcontrol__Incfriskfails",
                            "Friskbox__Issurrendweaponenabled"})
        m_pWorld->Word(row, 0);
    m_pWorld->Word("Silevelcontrol__Getguardsfriskbox", 0);
    m_pWorld->Word("Ztk3Actor__Isweaponfoundattesker", 1);
    m_pWorld->Word("Audio__Playsound3D", 77);
    m_pWorld->Word("Ztk3Actor__Getsecuritydeviceloopingsound", 501);
    m_pWorld->Word("Ztk3Actor__Getsecuritydeviceweaponfoundsound", 502);
    m_pWorld->Float("Scene__Getdistancebetweenobjects", 60.0f);
    m_pWorld->Word("Tk3Weapon__Weaponissmall", 1);
    m_pWorld->Word("Guardquartercontroller__Canaddweapontostorage", 1);
    m_pWorld->Word("Zlink__Getmetakeyframenr", 12);
    Replace(&Bf().m_aSlots[BfPlayIdleAnimationSegment::kIndex - kPcSlots], &GdSvIdleSegment);
    Note(Bf().m_apFunctions[BfWalkToPositionAndFace::kIndex], "WalkToPositionAndFace", 1.0f, 3);
    Note(&Bf().m_RunToPositionWithFollowUp, "RunToPositionWithFollowUp", 0.0f, 3);
    Note(&Bf().m_WalkToWaypoint, "WalkToWaypoint", 1.0f, 1);
    ZScriptC* searcher = NewGuard("Searcher", {500, 1, -1, 0, 0, 0});
    ZScriptC* carrier = NewGuard("Carrier", {500, 1, -1, 700, 1, 0});
    ZScriptC* waiter = NewGuard("Waiter", {500, 1, -1, 700, 1, 0});
    const std::vector<ZScriptC*> guards = {searcher, carrier, waiter};
    // The device and the small weapon are in the hands of their guards.
    m_pWorld->Function("Item__Getowner", [s = Geom(searcher), c = Geom(carrier)](ScriptCall* call) {
        call->m_lWordResult = call->m_aWords[0] == 4400 ? s : call->m_aWords[0] == 4700 ? c : 0;
    });
    uint64_t actor = 99;
    searcher->Command(kScriptMsg_initiatefrisk, &actor);
    // Into the search, the device drawn and its sound on.
    for (int i = 0; i < 90 && !(Current(searcher) == GdState(kGd_FriskSearchState) &&
                                GdFriskVars(Root(searcher))->m_hDetectorSound != 0);
         ++i)
        Frames(searcher, 1);
    SHmAnyArgs weapon{{4700}};
    PcCallSlot<HmHandlePickedUpWeapon>(Root(carrier), weapon);
    BfVars(Root(waiter))->m_lBaseFlags &= ~kBfHasWeaponSettings;
    HandlerChangeState(waiter, GdState(kGd_SoundResponseState));
    Gd().m_Statics.savedStorageApproachCount = 1;
    Gd().m_Statics.savedReverseStorageDirection = 1;
    for (int n = 0; n < 2; ++n) {
        m_fNow += 0.1f;
        for (ZScriptC* s : guards)
            s->SchedUpdate();
    }
    ASSERT_EQ(Current(searcher), GdState(kGd_FriskSearchState));
    ASSERT_EQ(GVars(searcher)->m_rSecurityDevice, 4400u);
    ASSERT_NE(GdFriskVars(Root(searcher))->m_hDetectorSound, 0u);
    ASSERT_EQ(Current(carrier), GdState(kGd_StoreHeldWeaponState));
    ASSERT_EQ(GVars(carrier)->m_pIdleBeforeTask, GdState(kGd_WalkToSuitcasePlaceState));
    ASSERT_EQ(Current(waiter), GdState(kGd_QuartersIdleState));
    ASSERT_EQ(GVars(waiter)->m_pIdleBeforeRearm, GdState(kGd_WalkToSuitcasePlaceState));

    std::vector<SGuardVars> before;
    std::vector<UCvStateVars> stateBefore;
    for (ZScriptC* s : guards) {
        before.push_back(*GVars(s));
        stateBefore.push_back(*CvStateVars(Root(s)));
    }
    const SGuardStatics staticsBefore = Gd().m_Statics;
    auto save = [&] { return kvntest::ScriptSaveBytes(guards); };
    const std::string saved = save();
    // The script-save fuzz target's seed of the guards' road (its first byte 9).
    kvntest::WriteScriptSaveSeed("guards_midstate", '\11', saved);
    // The same save made hostile: the saved idle states point into module data that is no state
    // (the class statics, the middle of the class's name), the counters stand at +-127.
    for (size_t i = 0; i < guards.size(); ++i) {
        SGuardVars* v = GVars(guards[i]);
        v->m_cDenyAccessCount = 127;
        v->m_cClothDenyCount = -127;
        v->m_cFriskWarningCount = static_cast<int8_t>(i == 0 ? -127 : 127);
    }
    GVars(carrier)->m_pIdleBeforeTask = reinterpret_cast<_STATECONTROLLER*>(&Gd().m_Statics);
    GVars(waiter)->m_pIdleBeforeRearm = reinterpret_cast<_STATECONTROLLER*>(Gd().m_szName + 3);
    const std::string hostile = save();
    kvntest::WriteScriptSaveSeed("guards_hostile", '\11', hostile);
    for (size_t i = 0; i < guards.size(); ++i)
        *GVars(guards[i]) = before[i];
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        m_pWorld->Lcg("Engine__Random", 4242);
        const size_t trace = m_pWorld->m_Trace.size();
        for (int n = 0; n < 60; ++n) {
            m_fNow += 0.1f;
            if (n == 25)
                BfVars(Root(searcher))->m_lBaseFlags |= kBfIdleAnimEnded;
            for (ZScriptC* s : guards)
                s->SchedUpdate();
        }
        std::vector<std::string> out;
        for (size_t i = trace; i < m_pWorld->m_Trace.size(); ++i) {
            // Natives and notes; not the states a load rebuilds and notes.
            const std::string& l = m_pWorld->m_Trace[i];
            if (!l.empty() && !std::isdigit(static_cast<unsigned char>(l[0])))
                out.push_back(l);
        }
        return out;
    };
    const std::vector<std::string> unsaved = run();
    _STATECONTROLLER* const after[3] = {Current(searcher), Current(carrier), Current(waiter)};
    // Run on: the search ended with the found weapon's sound, the weapon was stored.
    EXPECT_EQ(after[0], GdState(kGd_WalkToSuitcasePlaceState));
    EXPECT_EQ(after[1], GdState(kGd_WalkToSuitcasePlaceState));
    EXPECT_EQ(after[2], GdState(kGd_QuartersIdleState));
    ASSERT_FALSE(unsaved.empty());
    // The game goes on before the load.
    Gd().m_Statics = {};
    GVars(carrier)->m_pIdleBeforeTask = nullptr;
    GVars(waiter)->m_pIdleBeforeRearm = nullptr;
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, guards));
    for (size_t i = 0; i < guards.size(); ++i) {
        EXPECT_EQ(std::memcmp(GVars(guards[i]), &before[i], sizeof before[i]), 0) << i;
        EXPECT_EQ(std::memcmp(CvStateVars(Root(guards[i])), &stateBefore[i], sizeof stateBefore[i]), 0) << i;
    }
    EXPECT_EQ(std::memcmp(&Gd().m_Statics, &staticsBefore, sizeof staticsBefore), 0);
    EXPECT_EQ(Current(searcher), GdState(kGd_FriskSearchState));
    EXPECT_EQ(Current(carrier), GdState(kGd_StoreHeldWeaponState));
    EXPECT_EQ(Current(waiter), GdState(kGd_QuartersIdleState));
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(searcher), after[0]);
    EXPECT_EQ(Current(carrier), after[1]);
    EXPECT_EQ(Current(waiter), after[2]);

    // Restored from the hostile save, with a weapon in the storage for the waiter: the carrier
    // and the waiter end their tasks at their posts, not in what their saved idle states named.
    ASSERT_TRUE(kvntest::ScriptLoadBytes(hostile, guards));
    m_pWorld->Word("Guardquartercontroller__Isweaponinstorage", 1);
    m_pWorld->Word("Guardquartercontroller__Getweaponreffromstorage", 4950);
    run();
    for (ZScriptC* g : {carrier, waiter}) {
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState)) << G(g);
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << G(g);
    }
}

}  // namespace
