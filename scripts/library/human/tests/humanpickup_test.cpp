// Taking up a weapon and fetching an item: one character at a time for each, the lock freed by a
// state change, and what a picked-up weapon does to the character's own.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include <algorithm>
#include <vector>

namespace {

using kvntest::BehaveBench;
using kvntest::g_BfDriver;

// The hand's pick-up, taking the item.
float PickupTestTakes(_ScriptState* ctx)
{
    KVN_BEGIN(SHmPickUpArgs, 0);
    kvntest::BehaveNoteLine("PickupTakes " + std::to_string(self->m_Locals.m_rItem));
    self->m_Locals.m_lResult = 1;
    KVN_RETURN();
    KVN_END();
}

// A walk that goes on until a state change ends it.
float PickupTestEndlessWalk(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(1.0f);
    }
    KVN_END();
}

KVN_BEHAVE_NOTE(PickupWalk, 1)
KVN_BEHAVE_NOTE(PickupMood, 0)
KVN_BEHAVE_NOTE(PickupLarge, 1)
KVN_BEHAVE_NOTE(PickupOwnWeapon, 1)
KVN_BEHAVE_NOTE(PickupSettings, 3)
KVN_BEHAVE_NOTE(PickupBefore, 0)
KVN_BEHAVE_NOTE(PickupRetrieved, 1)
KVN_BEHAVE_NOTE(PickupTurn, 3)

class HumanPickup : public BehaveBench {
protected:
    void SetUp() override
    {
        BehaveBench::SetUp();
        Replace(Slot(HmSetRandomMood::kIndex), &BehaveNote_PickupMood);
        Replace(&Hm().m_TurnToFaceObject, &BehaveNote_PickupTurn);
        Replace(Slot(HmHandleLargeWeaponPickup::kIndex), &BehaveNote_PickupLarge);
        Replace(Slot(HmHandlePickedUpWeapon::kIndex), &BehaveNote_PickupOwnWeapon);
        Replace(Slot(HmLoadWeaponSettings::kIndex), &BehaveNote_PickupSettings);
        Replace(Slot(HmBeforeItemPickup::kIndex), &BehaveNote_PickupBefore);
        Replace(Slot(HmHandleItemPickedUp::kIndex), &BehaveNote_PickupRetrieved);
        m_pWorld->Word("Ztk3Actor__Islinkactionrunning", 0);
        m_pWorld->Word("Tk3Weapon__Weaponfiresprojectiles", 0);
        HumanInUse()->m_Statics.savedWeaponPickupActor = 0;
        HumanInUse()->m_Statics.savedItemRetriever = 0;
    }
    void TearDown() override
    {
        HumanInUse()->m_Statics.savedWeaponPickupActor = 0;
        HumanInUse()->m_Statics.savedItemRetriever = 0;
        BehaveBench::TearDown();
    }
    void CutShort(ZScriptC* s)
    {
        const uint16_t flags = Root(s)->m_nFlags;
        Root(s)->m_nFlags |= _ScriptState::kHandler;
        KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
        Root(s)->m_nFlags = flags;
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    }
    std::vector<std::string> Notes() const
    {
        return Rows({"PickupWalk", "PickupMood", "PickupLarge", "PickupOwnWeapon", "PickupSettings", "PickupBefore",
                     "PickupRetrieved", "PickupTakes", "Ztk3Actor__Putiteminleftpocket",
                     "Ztk3Actor__Putiteminrightpocket", "Ztk3Actor__Setweapon", "Ztk3Actor__Makeiteminvisible"});
    }
};

TEST_F(HumanPickup, OneRetrieverAtATimeAndAStateChangeFreesTheLock)
{
    ZScriptC* first = NewDrivenGuard("First");
    Replace(Slot(BfWalkToPosition::kIndex), &PickupTestEndlessWalk);
    m_pWorld->Word("Pathfinder__Isposinside", 1);
    Drive(first, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{70, 0, 0});
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(HumanInUse()->m_Statics.savedItemRetriever, Root(first)->m_rGeom);

    // The second returns at once while the first fetches.
    ZScriptC* second = NewDrivenGuard("Second");
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(second, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{71, 0, 0}));
    EXPECT_TRUE(m_pWorld->Lines("Zactor__Setstopdistance").empty());
    EXPECT_TRUE(Notes().empty());

    CutShort(first);
    EXPECT_EQ(HumanInUse()->m_Statics.savedItemRetriever, 0u);
    EXPECT_EQ(Notes(), std::vector<std::string>{"PickupMood"});

    // Now the second fetches: the walk ends, the item is taken and counted as retrieved.
    Replace(Slot(BfWalkToPosition::kIndex), &BehaveNote_PickupWalk);
    Replace(Slot(HmPickUpItemLeftHandDefaultAnimation::kIndex), &PickupTestTakes);
    PcVars(Root(second))->m_lPathStatus = 2;
    PcVars(Root(second))->m_lPerceptionFlags |= kPcInEventCamera;
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(second, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{71, 0, 0}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"PickupWalk 0", "PickupTakes 71", "PickupBefore", "PickupRetrieved 71",
                                                 "PickupMood"}));
    EXPECT_TRUE(Flags(second) & kHmHasRetrievedItem);
    EXPECT_EQ(HumanInUse()->m_Statics.savedItemRetriever, 0u);
    // Retrieved once, it fetches nothing more; an item off the mesh is hidden, not fetched.
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(second, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{72, 0, 0}));
    EXPECT_TRUE(Notes().empty());
    m_pWorld->Word("Pathfinder__Isposinside", 0);
    Flags(second) &= ~kHmHasRetrievedItem;
    ASSERT_TRUE(DriveToEnd(second, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{73, 0, 0}));
    EXPECT_EQ(Notes(), (std::vector<std::string>{"Ztk3Actor__Makeiteminvisible(" + G(second) + ", 73)", "PickupMood"}));
    EXPECT_EQ(HumanInUse()->m_Statics.savedItemRetriever, 0u);
}

TEST_F(HumanPickup, AWeaponPickupHoldsItsLockUntilItEndsHoweverItEnds)
{
    ZScriptC* s = NewDrivenGuard("Picker");
    ZScriptC* other = NewDrivenGuard("Other");
    Replace(&Bf().m_WalkToPositionWithFollowUp, &PickupTestEndlessWalk);
    m_pWorld->Word("Tk3Weapon__Weaponissmall", 1);
    m_pWorld->Word("Item__Getlhanditem", 0);
    Drive(s, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{1, 80, 0, 0, 0, 0});
    EXPECT_FALSE(g_BfDriver.m_bDone);
    EXPECT_EQ(HumanInUse()->m_Statics.savedWeaponPickupActor, Root(s)->m_rGeom);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(other, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{1, 81, 0, 0, 0, 0}));
    EXPECT_TRUE(Notes().empty());
    CutShort(s);
    EXPECT_EQ(HumanInUse()->m_Statics.savedWeaponPickupActor, 0u);

    // A large weapon without the walk goes to its hook; a small one picked up with the left hand
    // free goes to the left pocket and becomes the unarmed character's weapon.
    Replace(&Bf().m_WalkToPositionWithFollowUp, &BehaveNote_PickupWalk);
    Replace(Slot(HmPickUpItemWithDistanceAnimation::kIndex), &PickupTestTakes);
    m_pWorld->Word("Ztk3Actor__Getweapontemplate", 500);
    struct SCase {
        uint32_t m_lSmall, m_lWalk, m_lArmed, m_lLeftItem;
        std::vector<std::string> m_Notes;
        bool m_bConfiscated;
    };
    const std::string g = G(other);
    const std::vector<SCase> cases = {
        {0, 0, 0, 0, {"PickupLarge 82", "PickupMood"}, false},
        {1, 1, 0, 0,
         {"PickupWalk 0", "PickupTakes 82", "Ztk3Actor__Putiteminleftpocket(" + g + ", 82)",
          "Ztk3Actor__Setweapon(" + g + ", 82)", "PickupSettings 0 500 0", "PickupMood"},
         true},
        {1, 1, 1, 0,
         {"PickupWalk 0", "PickupTakes 82", "Ztk3Actor__Putiteminleftpocket(" + g + ", 82)", "PickupOwnWeapon 82",
          "PickupMood"},
         true},
        // The left hand busy: the direct pick-up, which picks nothing up until the hand items come.
        {1, 1, 0, 90, {"PickupWalk 0", "PickupMood"}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_lSmall << c.m_lWalk << c.m_lArmed << c.m_lLeftItem);
        m_pWorld->m_Trace.clear();
        m_pWorld->Word("Tk3Weapon__Weaponissmall", c.m_lSmall);
        m_pWorld->Word("Item__Getlhanditem", c.m_lLeftItem);
        Flags(other) &= ~kHmCarriesConfiscatedWeapon;
        if (c.m_lArmed)
            BVars(other)->m_lBaseFlags |= kBfHasWeaponSettings;
        else
            BVars(other)->m_lBaseFlags &= ~kBfHasWeaponSettings;
        ASSERT_TRUE(DriveToEnd(other, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{c.m_lWalk, 82, 0, 0, 0, 0}));
        EXPECT_EQ(Notes(), c.m_Notes);
        EXPECT_EQ((Flags(other) & kHmCarriesConfiscatedWeapon) != 0, c.m_bConfiscated);
        EXPECT_EQ(HumanInUse()->m_Statics.savedWeaponPickupActor, 0u);
    }
    // Carrying a confiscated weapon, the character takes up no other.
    m_pWorld->m_Trace.clear();
    Flags(other) |= kHmCarriesConfiscatedWeapon;
    ASSERT_TRUE(DriveToEnd(other, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{1, 83, 0, 0, 0, 0}));
    EXPECT_TRUE(Notes().empty());
}

// A character removed in the middle of a level runs no clean-up step: its locks stop counting,
// and the next character's pick-up and fetch run.
TEST_F(HumanPickup, ARemovedCharacterHoldsNoLock)
{
    Replace(Slot(BfWalkToPosition::kIndex), &PickupTestEndlessWalk);
    Replace(&Bf().m_WalkToPositionWithFollowUp, &PickupTestEndlessWalk);
    m_pWorld->Word("Pathfinder__Isposinside", 1);
    m_pWorld->Word("Tk3Weapon__Weaponissmall", 1);
    m_pWorld->Word("Item__Getlhanditem", 0);
    g_BfDriver.m_pCall = nullptr;
    ZScriptC* fetcher = NewDrivenGuard("Fetcher");
    ZScriptC* picker = NewDrivenGuard("Picker");
    ZScriptC* next = NewDrivenGuard("Next");
    ZScriptC* later = NewDrivenGuard("Later");
    Drive(fetcher, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{70, 0, 0});
    Drive(picker, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{1, 80, 0, 0, 0, 0});
    ASSERT_EQ(HumanInUse()->m_Statics.savedItemRetriever, Root(fetcher)->m_rGeom);
    ASSERT_EQ(HumanInUse()->m_Statics.savedWeaponPickupActor, Root(picker)->m_rGeom);
    for (ZScriptC* gone : {fetcher, picker}) {
        m_apScripts.erase(std::find(m_apScripts.begin(), m_apScripts.end(), gone));
        ZEventBase::Delete(gone);
    }

    m_pWorld->m_Trace.clear();
    Drive(next, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{71, 0, 0});
    EXPECT_EQ(HumanInUse()->m_Statics.savedItemRetriever, Root(next)->m_rGeom);
    CutShort(next);
    m_pWorld->m_Trace.clear();
    Drive(later, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{1, 81, 0, 0, 0, 0});
    EXPECT_EQ(HumanInUse()->m_Statics.savedWeaponPickupActor, Root(later)->m_rGeom);
    EXPECT_EQ(m_pWorld->Lines("Zactor__Setstopdistance").size(), 1u);
    CutShort(later);
    EXPECT_EQ(HumanInUse()->m_Statics.savedWeaponPickupActor, 0u);
}

// The busy flag a pick-up's steps run with, noted by name.
float PickupTestNoteBusy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::BehaveNoteLine(std::string("busy ") + ((ctx->m_nFlags & kBfBusyFlag) ? "1" : "0"));
    KVN_RETURN();
    KVN_END();
}

// The pick-ups keep the character busy but for the walk and the pick-up itself: a large weapon's
// hook runs busy, the walks to a small weapon and to an item do not.
TEST_F(HumanPickup, APickupIsBusyButForTheWalkAndThePickUp)
{
    g_BfDriver.m_pCall = nullptr;
    ZScriptC* s = NewDrivenGuard("Busy");
    Replace(Slot(HmHandleLargeWeaponPickup::kIndex), &PickupTestNoteBusy);
    Replace(&Bf().m_WalkToPositionWithFollowUp, &PickupTestNoteBusy);
    Replace(Slot(BfWalkToPosition::kIndex), &PickupTestNoteBusy);
    m_pWorld->Word("Item__Getlhanditem", 0);
    m_pWorld->Word("Pathfinder__Isposinside", 1);
    PcVars(Root(s))->m_lPathStatus = 2;
    PcVars(Root(s))->m_lPerceptionFlags |= kPcInEventCamera;
    for (uint32_t small : {0u, 1u}) {
        m_pWorld->m_Trace.clear();
        m_pWorld->Word("Tk3Weapon__Weaponissmall", small);
        Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags & ~kBfBusyFlag);
        ASSERT_TRUE(DriveToEnd(s, Slot(HmHandleWeaponPickup::kIndex), SHmPickupArgs{0, 84, 0, 0, 0, 0}));
        EXPECT_EQ(Rows({"busy"}), std::vector<std::string>{small ? "busy 0" : "busy 1"}) << small;
    }
    m_pWorld->m_Trace.clear();
    Root(s)->m_nFlags = static_cast<uint16_t>(Root(s)->m_nFlags & ~kBfBusyFlag);
    ASSERT_TRUE(DriveToEnd(s, Slot(HmRetrieveItem::kIndex), SHmRetrieveArgs{85, 0, 0}));
    EXPECT_EQ(Rows({"busy"}), std::vector<std::string>{"busy 0"});
}

}  // namespace
