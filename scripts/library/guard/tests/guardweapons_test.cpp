// A guard's weapons: a picked-up weapon taken to the storage by the pocket or by hand, kept, or
// taken to the post and offered to the quarters; a full storage; the quarters' weapon task and a
// carry cut short; and an unarmed guard taking its own weapon or waiting at the storage for one,
// with its idle state kept through interruptions.
#include "scripts/library/guard/tests/guardtestsupport.h"

#include "script/scriptmsgids.h"
#include "tests/support/testsupport.h"

#include <string>
#include <vector>

namespace {

uint32_t g_GdWpPickUpResult = 1;

// PickUpItemWithDistanceAnimationDirect: noted, answering g_GdWpPickUpResult.
float GdWpPickUpDirect(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, 0);
    kvntest::g_CvNotes.m_pWorld->Note("pickupdirect " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = g_GdWpPickUpResult;
    KVN_RETURN();
    KVN_END();
}

class GuardWeapons : public kvntest::GuardBench {
protected:
    void SetUp() override
    {
        GuardBench::SetUp();
        if (HasFatalFailure())
            return;
        StorageAnswers(650);
        for (const char* row : {"Guardquartercontroller__Placeweaponinstorage", "Guardquartercontroller__Removeweaponfromstorage",
                                "Item__Sliplefthanditem", "Ztk3Actor__Pullitemfromleftpocket", "Ztk3Actor__Resetweapon",
                                "Ztk3Actor__Setweapon"})
            m_pWorld->Word(row, 0);
        m_pWorld->Word("Guardquartercontroller__Canaddweapontostorage", 1);
        m_pWorld->Word("Zlink__Getmetakeyframenr", static_cast<uint64_t>(-1));
        m_pWorld->Word("Ztk3Actor__Getweapontemplate", 500);
        Note(Bf().m_apFunctions[BfWalkToPositionAndFace::kIndex], "WalkToPositionAndFace", 0.0f, 3);
        Note(&Bf().m_RunToPositionAndFace, "RunToPositionAndFace", 0.0f, 3);
        Note(&Bf().m_RunToPositionWithFollowUp, "RunToPositionWithFollowUp", 0.0f, 3);
        Note(&Bf().m_RunToWaypoint, "RunToWaypoint", 0.0f, 1);
        Note(&Hm().m_aSlots[HmPickUpItemWithDistanceAnimation::kIndex - kHmFirstOwnSlot], "PickUpWithDistance", 0.0f, 1);
        Note(&Hm().m_aSlots[HmHolsterWeapon::kIndex - kHmFirstOwnSlot], "HolsterWeapon", 0.0f, 1);
        Note(&Hm().m_AttachItemToRightHand, "AttachItemToRightHand", 0.0f, 2);
        Note(&Hm().m_TurnToFaceObject, "TurnToFaceObject", 0.0f, 3);
        Replace(&Hm().m_PickUpItemWithDistanceAnimationDirect, &GdWpPickUpDirect);
        g_GdWpPickUpResult = 1;
    }
    size_t Count(const std::string& row, size_t from) const { return Rows({row}, from).size(); }
    // Sends the guard off on a reaction whose state goes idle again.
    static void Interrupt(ZScriptC* g) { HandlerChangeState(g, GdState(kGd_SoundResponseState)); }
    static void Disarm(ZScriptC* g) { BfVars(Root(g))->m_lBaseFlags &= ~kBfHasWeaponSettings; }
    static bool Armed(ZScriptC* g) { return (BfVars(Root(g))->m_lBaseFlags & kBfHasWeaponSettings) != 0; }
};

TEST_F(GuardWeapons, APickedUpWeaponGoesToTheStorageToThePostOrStaysByWhoAndHowBig)
{
    struct SCase {
        bool m_bQuarters, m_bSmall, m_bFull;
        const char* m_pFirst;    // the state slot 125 leads to (null: none)
        size_t m_lQuartersWalk;  // the walk to the quarters and the storage's place
        size_t m_lPostWalk, m_lPocket, m_lStored, m_lDropped;
        const char* m_pHandOver;  // the call that ends the task ("": none)
    };
    const SCase cases[] = {
        {true, true, false, "HeldWeaponState", 1, 0, 1, 1, 0, "Taskdone"},
        {true, false, false, "ConfiscatedWeaponState", 1, 0, 0, 1, 0, "Taskdone"},
        {true, false, true, "ConfiscatedWeaponState", 1, 0, 0, 0, 1, "Taskdone"},
        {false, false, false, "ConfiscatedWeaponState", 0, 1, 0, 1, 0, "Delegatetask"},
        {false, true, false, nullptr, 0, 0, 0, 0, 0, ""},
    };
    int n = 0;
    for (const SCase& k : cases) {
        const std::string what = "case " + std::to_string(n);
        ZScriptC* g = NewGuard(("W" + std::to_string(n++)).c_str(), {500, 1, -1, 700, k.m_bQuarters ? uint8_t(1) : uint8_t(0), 0});
        m_pWorld->Word("Item__Getowner", Geom(g));
        m_pWorld->Word("Tk3Weapon__Weaponissmall", k.m_bSmall ? 1 : 0);
        m_pWorld->Word("Guardquartercontroller__Canaddweapontostorage", k.m_bFull ? 0 : 1);
        const size_t from = m_pWorld->m_Trace.size();
        SHmAnyArgs args{{4700}};
        PcCallSlot<HmHandlePickedUpWeapon>(Root(g), args);
        EXPECT_EQ(GVars(g)->m_rConfiscatedWeapon, 4700u) << what;
        Frames(g, 40);
        const std::string entered = std::to_string(Geom(g)) + " enter Store";
        const std::vector<std::string> states = Rows({entered + "HeldWeaponState", entered + "ConfiscatedWeaponState"}, from);
        EXPECT_EQ(states.empty() ? "" : states[0], k.m_pFirst ? entered + k.m_pFirst : "") << what;
        EXPECT_EQ(Count("WalkToWaypoint 700", from), k.m_lQuartersWalk) << what;
        EXPECT_EQ(Count("WalkToPositionAndFace", from), k.m_lQuartersWalk) << what;
        EXPECT_EQ(Count("WalkToPositionWithFollowUp", from), k.m_lPostWalk) << what;
        EXPECT_EQ(Count("Ztk3Actor__Pullitemfromleftpocket", from), k.m_lPocket) << what;
        // Stored: out of the hand and unseen; into the storage where the quarters named a storage
        // reference (at a post the guard itself is the reference).
        EXPECT_EQ(Count("DetachItemFromLeftHand", from), k.m_lStored) << what;
        // The put-down's two halves meet at the pick-up's key frame (25 where it has none).
        EXPECT_EQ(Count("range 1 0 25", from), k.m_lStored) << what;
        EXPECT_EQ(Count("range 1 25 45", from), k.m_lStored) << what;
        EXPECT_EQ(Count("Guardquartercontroller__Placeweaponinstorage(600, 4700)", from),
                  k.m_bQuarters ? k.m_lStored : 0u)
            << what;
        // A full storage: the weapon falls where the guard stands, out of everyone's sight.
        EXPECT_EQ(Count("Item__Sliplefthanditemnoevent", from), k.m_lDropped) << what;
        EXPECT_EQ(Count("Ztk3Actor__Makeiteminvisible(" + std::to_string(Geom(g)) + ", 4700)", from),
                  k.m_lStored + k.m_lDropped)
            << what;
        EXPECT_EQ(Count("Guardquartercontroller__Actornotavailable", from), k.m_bQuarters ? 1u : 0u) << what;
        // The weapon left at the post becomes the quarters' weapon task (type 1).
        if (std::string(k.m_pHandOver) == "Delegatetask")
            EXPECT_EQ(Rows({"Guardquartercontroller__Delegatetask"}, from),
                      std::vector<std::string>{"Guardquartercontroller__Delegatetask(600, event " +
                                               std::to_string((uint64_t(4700) << 32) | 1u) + ")"})
                << what;
        for (const char* call : {"Taskdone", "Delegatetask"})
            EXPECT_EQ(Count(std::string("Guardquartercontroller__") + call, from), std::string(call) == k.m_pHandOver ? 1u : 0u)
                << what << " " << call;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState)) << what;
        // A small weapon a guard outside the quarters picked up stays with it.
        EXPECT_EQ(GVars(g)->m_rConfiscatedWeapon, *k.m_pHandOver ? 0u : 4700u) << what;
    }
}

TEST_F(GuardWeapons, AnOfferedWeaponIsFetchedAndACarryCutShortDropsItAndFreesTheGuard)
{
    ZScriptC* g = NewGuard("Fetcher", {500, 1, -1, 700, 1, 0});
    m_pWorld->Words("Item__Getowner", {0, Geom(g)});
    m_pWorld->Word("Tk3Weapon__Weaponissmall", 0);
    Replace(&Bf().m_WalkToWaypoint, &kvntest::GdBenchGoOn);
    const size_t from = m_pWorld->m_Trace.size();
    const uint64_t task[2] = {1, 4800};
    g->Command(kScriptMsg_gqcoffertask, const_cast<uint64_t*>(task));
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_PickUpConfiscatedWeaponState));
    EXPECT_EQ(Stored(g).m_lKind, static_cast<uint32_t>(SeenWeapon));
    EXPECT_EQ(Stored(g).m_rSource, 4800u);
    Frames(g, 10);
    EXPECT_EQ(Count("RunToWaypoint 4800", from), 1u);
    EXPECT_EQ(Count("PickUpWithDistance 4800", from), 1u);
    // Carrying it by hand to the storage, the walk that does not end.
    ASSERT_EQ(Current(g), GdState(kGd_StoreConfiscatedWeaponState));
    EXPECT_NE(HmFlags(Root(g)) & (1u << 7), 0u);
    const size_t cut = m_pWorld->m_Trace.size();
    Interrupt(g);
    Frames(g, 3);
    EXPECT_EQ(Count("Item__Sliplefthanditem(" + std::to_string(Geom(g)) + ")", cut), 1u);
    EXPECT_EQ(Count("Guardquartercontroller__Taskdone", cut), 1u);
    EXPECT_EQ(GVars(g)->m_rConfiscatedWeapon, 0u);
    EXPECT_EQ(HmFlags(Root(g)) & (1u << 7), 0u);
    EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
}

TEST_F(GuardWeapons, AnUnarmedGuardTakesItsOwnWeaponNearbyElseOneFromTheStorage)
{
    struct SCase {
        float m_fDistance;     // of its own weapon 4900
        uint64_t m_lOwner;     // who holds it
        uint32_t m_lPickedUp;  // what the pick-up answers
        bool m_bOwnWeapon;     // armed with it; else with the stored 4950
    };
    struct SDraw {
        float m_fDraw;       // the stop's draw
        const char* m_pStop;  // the stop distance short of the storage: -(100 r + 50)
    };
    const SCase cases[] = {{499.9f, 0, 1, true}, {500.0f, 0, 1, false}, {100.0f, 77, 1, false}, {100.0f, 0, 0, false},
                           {100.0f, 0, 0, false}, {100.0f, 0, 0, false}};
    const SDraw draws[] = {{0.5f, "-100"}, {0.5f, "-100"}, {0.5f, "-100"}, {0.5f, "-100"}, {0.125f, "-62.5"}, {0.25f, "-75"}};
    int n = 0;
    for (const SCase& k : cases) {
        const std::string what = "case " + std::to_string(n);
        const SDraw& draw = draws[n];
        ZScriptC* g = NewGuard(("R" + std::to_string(n++)).c_str(), {500, 1, -1, 700, 1, 0});
        ASSERT_TRUE(Armed(g)) << what;
        Disarm(g);
        m_pWorld->Float("Engine__Random", draw.m_fDraw);
        g_GdWpPickUpResult = k.m_lPickedUp;
        m_pWorld->Word("Ztk3Actor__Getweapon", 4900);
        m_pWorld->Word("Item__Getowner", k.m_lOwner);
        m_pWorld->Float("Scene__Getdistancebetweenobjects", k.m_fDistance);
        // A weapon of its kind (template 500) is stored after two looks.
        int looks = 0;
        m_pWorld->Function("Guardquartercontroller__Isweaponinstorage", [&looks](ScriptCall* c) {
            c->m_lWordResult = c->m_aWords[1] == 500 && ++looks > 2 ? 1 : 0;
        });
        m_pWorld->Word("Guardquartercontroller__Getweaponreffromstorage", 4950);
        const size_t from = m_pWorld->m_Trace.size();
        Interrupt(g);
        Frames(g, 20);
        EXPECT_TRUE(Armed(g)) << what;
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << what;
        EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState)) << what;
        const uint32_t weapon = k.m_bOwnWeapon ? 4900 : 4950;
        EXPECT_EQ(Count("Ztk3Actor__Setweapon(" + std::to_string(Geom(g)) + ", " + std::to_string(weapon) + ")", from), 1u)
            << what;
        EXPECT_EQ(Count("LoadWeaponSettings 1 500 1", from), 1u) << what;
        EXPECT_EQ(Count("HolsterWeapon 1", from), 1u) << what;
        m_pWorld->Float("Engine__Random", 0.5f);
        if (k.m_bOwnWeapon) {
            EXPECT_EQ(Count("pickupdirect 4900", from), 1u) << what;
            EXPECT_EQ(Count("Guardquartercontroller__Isweaponinstorage", from), 0u) << what;
            continue;
        }
        // Nothing picked up: the storage is asked for template 0 and fails, the guard waits 50 to
        // 150 short of the storage (the draw 0.5: 100) and takes the weapon once one is there.
        const std::vector<std::string> asks = Rows({"Guardquartercontroller__Isweaponinstorage"}, from);
        ASSERT_EQ(asks.size(), 4u) << what;
        EXPECT_EQ(asks[0].rfind("Guardquartercontroller__Isweaponinstorage(600, 0)", 0), 0u) << what;
        EXPECT_EQ(Count("Zactor__Setstopdistance(" + std::to_string(Geom(g)) + ", " + draw.m_pStop + ")", from), 1u)
            << what;
        // Taken out of the storage by the pick-up's two halves, mirrored, meeting at frame 25.
        EXPECT_EQ(Count("range 32769 0 25", from), 1u) << what;
        EXPECT_EQ(Count("range 32769 25 45", from), 1u) << what;
        EXPECT_EQ(Count("RunToPositionWithFollowUp", from), 1u) << what;
        EXPECT_EQ(Count("RunToPositionAndFace", from), 1u) << what;
        EXPECT_EQ(Count("AttachItemToRightHand " + std::to_string(Geom(g)) + " 4950", from), 1u) << what;
        EXPECT_EQ(Count("Guardquartercontroller__Removeweaponfromstorage(600, 4950)", from), 1u) << what;
    }
}

TEST_F(GuardWeapons, AWaitAtTheStorageInterruptedKeepsTheIdleStateFromBeforeTheFetch)
{
    ZScriptC* g = NewGuard("Waiter", {500, 1, -1, 700, 1, 0});
    Disarm(g);
    m_pWorld->Word("Ztk3Actor__Getweapon", 0);
    m_pWorld->Word("Guardquartercontroller__Isweaponinstorage", 0);
    m_pWorld->Word("Guardquartercontroller__Getweaponreffromstorage", 4950);
    Interrupt(g);
    Frames(g, 5);
    ASSERT_EQ(Current(g), GdState(kGd_QuartersIdleState));
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_QuartersIdleState));
    for (int i = 0; i < 2; ++i) {
        Interrupt(g);
        Frames(g, 5);
        EXPECT_EQ(Current(g), GdState(kGd_QuartersIdleState)) << i;
        EXPECT_EQ(GVars(g)->m_pIdleBeforeRearm, GdState(kGd_WalkToSuitcasePlaceState)) << i;
    }
    m_pWorld->Word("Guardquartercontroller__Isweaponinstorage", 1);
    Frames(g, 5);
    EXPECT_TRUE(Armed(g));
    EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState));
    EXPECT_EQ(PcVars(Root(g))->m_pIdleState, GdState(kGd_WalkToSuitcasePlaceState));
}

// A guard whose weapon stayed drawn after a failed holster puts it away on its way idle, unless it
// always keeps it drawn.
TEST_F(GuardWeapons, AWeaponLeftDrawnIsHolsteredOnTheWayIdle)
{
    for (const uint8_t drawn : {uint8_t(0), uint8_t(1)}) {
        ZScriptC* g = NewGuard(drawn ? "Drawn" : "Pulled", {500, 1, -1, 700, 1, drawn});
        HmFlags(Root(g)) |= kHmWeaponPulled;
        const size_t from = m_pWorld->m_Trace.size();
        Interrupt(g);
        Frames(g, 5);
        EXPECT_EQ(Count("HolsterWeapon 1", from), drawn ? 0u : 1u) << int(drawn);
        EXPECT_EQ(Current(g), GdState(kGd_WalkToSuitcasePlaceState)) << int(drawn);
    }
}

}  // namespace
