// Walking through a frisk point: the verdict its guard gets for each way in, disguise list and
// completion; the intrusion at the far half; a busy frisking guard; a suitcase picked up inside;
// suitcase records; and the metal detector's alarm on entry.
#include "engine/objects/itemstate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zboxprim.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/natives/scene.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/door.h"
#include "game/objects/friskbox.h"
#include "game/objects/inventory.h"
#include "game/objects/metaldetector.h"
#include "game/objects/objectclassids.h"
#include "game/objects/tests/inventoryprobe.h"
#include "game/player/items/tk3itemcontainer.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SFriskInventory = kvntest::SInventoryProbe;

// Says which list of the frisk box holds the player's disguise: the ignored list, the forbidden
// list, or neither.
enum EList { kNeither, kIgnored, kForbidden };
// State of the disguise's completion: no rule at all, a rule whose required badge is in the
// inventory, or a rule whose badge is missing.
enum ECloth { kNoCloth, kValid, kInvalid };

// Fixture with the player in a listed disguise, one frisk box at the origin and one guard
// registered to it. Tests move the player along z with Walk() and compare the messages that the
// guard receives. The box's lists start empty, so a test that adds no rule gets the plain frisk.
class FriskPoint : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The probe's list is reached without an instance and so outlives a test; it is emptied
        // here and again in TearDown, or refs of one scene would reach the next.
        SFriskInventory::Items().Clear();
        // The lines below use m_pPlayer, so a missing player has to end SetUp here.
        ASSERT_NE(Player(), nullptr);
        m_pPlayer->AddEvent("KvnInventoryProbe");
        m_pDisguise = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Guardsuit", ActorClassIds::kTK3TkAs, false));
        m_pPlayer->m_pCurrentOutfit = m_pDisguise;
        m_pBox = static_cast<ZFriskBox*>(m_pRoot->CreateGeom("Gate", ObjectClassIds::kFriskBox, false));
        m_pBox->CalcExtents();
        m_pGuard = Actor<kvntest::STraceActor>("guard");
        Place(m_pGuard, 60.0f, 0.0f, 0.0f);
        m_pBox->AddGuardToFriskBox(m_pGuard->GetRef());
        // Leaves the player outside on the entry side with no messages pending, so that a test's
        // first step into the box counts as a new passage.
        Walk(300.0f);
        Messages();
    }
    // A rifle case, put into the player's left hand when asked.
    ZItem* RifleCase(bool carried = true)
    {
        auto* t = static_cast<ZTK3ItemTemplateContainer*>(
            m_pRoot->CreateGeom("Container_Rifle_01", ZTK3ItemTemplateContainer::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        // The states are set by hand before Init(), so that it runs with all three bits in place.
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        ZItem* item = t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
        // A failed CreateItem is handed back as null; callers check for it before they use the
        // case.
        if (item && carried)
            m_pPlayer->ForceLHandItem(item, true);
        return item;
    }
    void TearDown() override
    {
        SFriskInventory::Items().Clear();
        TK3ActorTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    // The player's centre at depth z of the box (its +z half is the entry), one frame; the
    // script messages of the frame as "receiver name".
    std::vector<std::string> Walk(float z)
    {
        // Place() sets the origin while the box is entered by the centre, so the centre's offset
        // is taken off. With a centre at height 90 and depth 5, Walk(50) places him at (0, -90,
        // 45), which brings the centre to height 0 and depth 50.
        float centre[3];
        m_pPlayer->GetCen(centre);
        Place(m_pPlayer, 0.0f, -centre[1], z - centre[2]);
        // Time runs at 1024 units a second, so 34 is about 33 ms, one frame.
        Step(34);
        // The box is updated by hand after the move, so the messages read next include its verdict
        // on the new position.
        m_pBox->ClassFrameUpdate();
        std::vector<std::string> names;
        // Cuts at the second space: "guard accessgranted 12" becomes "guard accessgranted". A line
        // without a second space is kept whole, since find() then returns npos.
        for (const std::string& line : Messages())
            names.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
        return names;
    }
    // An object of the root room moved on its own.
    static void MoveTo(ZGEOM* geom, float x, float y, float z)
    {
        // The rotation is read and handed back unchanged; the position read with it is dropped in
        // favour of the new one.
        float m[9], p[3];
        geom->GetRootTM(m, p);
        const float at[3] = {x, y, z};
        geom->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    // Adds to the box's lists without emptying them, so a test that calls this repeatedly must
    // clear the lists and the inventory first.
    void Rule(EList list, ECloth cloth)
    {
        if (list == kIgnored)
            m_pBox->m_IgnoredTkAs.Add(m_pDisguise->GetRef());
        if (list == kForbidden)
            m_pBox->m_ForbiddenTkAs.Add(m_pDisguise->GetRef());
        if (cloth == kNoCloth)
            return;
        // A new rule and badge are created at every call. Earlier ones stay in the scene but have
        // no effect once their refs are cleared from the box and the inventory.
        auto* rule = static_cast<ZModifiableCloth*>(m_pRoot->CreateGeom("Rule", ObjectClassIds::kModifiableCloth, false));
        rule->m_rTkAs = m_pDisguise->GetRef();
        ZGEOM* badge = Object(m_pRoot, "Badge");
        // A required badge that the player carries or not.
        rule->m_rRequiredItem = badge->GetRef();
        // The rule itself is the same in both cases; the badge's presence in the probe's inventory
        // alone makes it valid or invalid.
        if (cloth == kValid)
            SFriskInventory::Items().Add(badge->GetRef());
        m_pBox->m_ModifiableCloths.Add(rule->GetRef());
    }

    ZTK3TkAs* m_pDisguise = nullptr;
    ZFriskBox* m_pBox = nullptr;
    kvntest::STraceActor* m_pGuard = nullptr;
};

// Walks the player through the box once per row, in one scene. A front row reads the verdict in
// the entry half and then checks the far half; a back row crosses the exit half first and reads
// the messages of the entry half.
TEST_F(FriskPoint, TheVerdictForEachWayListAndCompletion)
{
    struct Case {
        bool front;
        EList list;
        ECloth cloth;
        const char* verdict;  // what the guard hears in the entry half ("" nothing)
        bool intruder;        // the far half reports an intrusion
    };
    // The rows fix the order of precedence. The ignored list wins over a missing badge, the
    // forbidden list wins over a valid completion, then the completion decides, and with no rule
    // left the guard frisks. From the back, the forbidden disguise is the one case that makes the
    // guard hear anything.
    const Case cases[] = {
        {true, kIgnored, kNoCloth, "guard accessgranted", false},
        {true, kIgnored, kInvalid, "guard accessgranted", false},
        {true, kForbidden, kNoCloth, "guard accessdenied", true},
        {true, kForbidden, kValid, "guard accessdenied", true},
        {true, kNeither, kValid, "guard accessgranted", false},
        {true, kNeither, kInvalid, "guard invalidclothdenymsg", true},
        {true, kNeither, kNoCloth, "guard initiatefrisk", true},
        {false, kIgnored, kNoCloth, "", false},
        {false, kForbidden, kNoCloth, "guard perception", false},
        {false, kNeither, kValid, "", false},
        {false, kNeither, kNoCloth, "", false},
    };
    for (const Case& c : cases) {
        // The enums print as numbers: "1 2 1" is the front way, kForbidden, kValid.
        SCOPED_TRACE(std::to_string(c.front) + " " + std::to_string(c.list) + " " + std::to_string(c.cloth));
        m_pBox->m_IgnoredTkAs.Clear();
        m_pBox->m_ForbiddenTkAs.Clear();
        m_pBox->m_ModifiableCloths.Clear();
        // Grants and denials are kept per disguise, and the rows share one disguise, so a grant
        // left from one row would carry over into the next.
        m_pBox->m_AccessList.Clear();
        SFriskInventory::Items().Clear();
        // A frisk leaves its guard's ref here, so it is reset to let every row begin with no frisk
        // under way.
        m_Game.m_rFriskingGuard = 0;
        Rule(c.list, c.cloth);
        // Front rows go from 50 to -50, back rows from -50 to 50.
        const float first = c.front ? 50.0f : -50.0f, second = -first;
        Walk(c.front ? 130.0f : -200.0f);
        std::vector<std::string> heard = Walk(c.front ? first : first);
        // Replaces what was heard in the exit half, so messages sent there are not compared.
        if (!c.front)
            heard = Walk(second);  // from the exit half into the entry half
        // An empty verdict must become an empty vector; a vector holding one empty string would
        // never equal a silent frame.
        const std::vector<std::string> verdict =
            *c.verdict ? std::vector<std::string>{c.verdict} : std::vector<std::string>{};
        EXPECT_EQ(heard, verdict);
        if (c.front) {
            const std::vector<std::string> far = Walk(second);
            EXPECT_EQ(far, c.intruder ? std::vector<std::string>{"guard perception"} : std::vector<std::string>{});
            // An intrusion shows twice: as the message compared above and as this bit in the
            // guard's mask.
            EXPECT_EQ((m_pGuard->m_lLoadSaveMask & ZTK3Actor::kTrackFriskIntrusion) != 0, c.intruder);
        }
        // Leaves on the side opposite to the way in, which completes the passage.
        Walk(c.front ? -300.0f : 300.0f);
        // The bit is cleared by hand, or the next row would read this row's intrusion.
        m_pGuard->m_lLoadSaveMask = 0;
        // Through and out: the passage is forgotten.
        EXPECT_EQ(m_pBox->m_lVars & 0x7f, 0) << std::hex << m_pBox->m_lVars;
        Messages();
    }
}

// While m_rFriskingGuard names another guard, the box sends nothing and leaves the passage
// undecided. As soon as the ref is cleared, the same standing player gets his frisk.
TEST_F(FriskPoint, ABusyFriskingGuardMakesTheCheckRepeat)
{
    kvntest::STraceActor* other = Actor<kvntest::STraceActor>("elsewhere");
    m_Game.m_rFriskingGuard = other->GetRef();
    Walk(130.0f);
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(Walk(50.0f).empty());
    // This flag marks a settled passage; as it stays clear, the check runs again next frame.
    EXPECT_FALSE(m_pBox->Flag(ZFriskBox::kDealtWith));
    m_Game.m_rFriskingGuard = 0;
    EXPECT_EQ(Walk(50.0f), std::vector<std::string>{"guard initiatefrisk"});
    // Starting the frisk claims the slot for this guard, and the silent frame that follows shows
    // that he is asked once.
    EXPECT_EQ(m_Game.m_rFriskingGuard, m_pGuard->GetRef());
    EXPECT_TRUE(Walk(50.0f).empty());
}

TEST_F(FriskPoint, OnlyAnAwakeGuardIsAsked)
{
    // Near enough with a clear line, but unconscious, then asleep: nobody is told, and the check
    // repeats until he wakes.
    for (int8_t state : {int8_t(ZActor::ACTORSTATE_UNCONSCIOUS), int8_t(ZActor::ACTORSTATE_SLEEPING)}) {
        m_pGuard->m_ActorState = state;
        // Steps back out, so the second state is also tried on a fresh entry.
        Walk(130.0f);
        EXPECT_TRUE(Walk(50.0f).empty());
        EXPECT_FALSE(m_pBox->Flag(ZFriskBox::kDealtWith));
        // A guard who cannot be asked must not occupy the frisking slot either, or he would block
        // later frisks.
        EXPECT_EQ(m_Game.m_rFriskingGuard, 0u);
    }
    m_pGuard->m_ActorState = ZActor::ACTORSTATE_AWAKE;
    // The player has not moved since the last silent frame; the guard's waking alone brings the
    // verdict.
    EXPECT_EQ(Walk(50.0f), std::vector<std::string>{"guard initiatefrisk"});
}

TEST_F(FriskPoint, ADisguiseLetThroughPassesWithNoGuardToTell)
{
    // Ignored, or completed validly without a frisk: granted though nobody awake is told, so the
    // far half reports no intrusion.
    for (ECloth cloth : {kNoCloth, kValid}) {
        SCOPED_TRACE(cloth);
        m_pBox->m_IgnoredTkAs.Clear();
        m_pBox->m_ModifiableCloths.Clear();
        m_pBox->m_AccessList.Clear();
        SFriskInventory::Items().Clear();
        // The first round uses the ignored list without a rule, the second a valid rule without a
        // list entry.
        Rule(cloth == kNoCloth ? kIgnored : kNeither, cloth);
        m_pGuard->m_ActorState = ZActor::ACTORSTATE_UNCONSCIOUS;
        Walk(300.0f);
        Walk(130.0f);
        EXPECT_TRUE(Walk(50.0f).empty());
        // The grant is recorded although the message list was empty, so granting does not depend
        // on a guard hearing it.
        EXPECT_TRUE(m_pBox->IsAccessGranted(m_pPlayer));
        EXPECT_TRUE(Walk(-50.0f).empty());
        EXPECT_EQ(m_pGuard->m_lLoadSaveMask & ZTK3Actor::kTrackFriskIntrusion, 0u);
        Walk(-300.0f);
    }
}

TEST_F(FriskPoint, TheRegistryNamesEachGuardsFriskPoint)
{
    EXPECT_EQ(m_Game.m_eFriskOp, int32_t(eFriskOp_TakeWeapons));  // before any frisk
    EXPECT_EQ(m_Game.GetGuardsFriskBox(m_pGuard->GetRef()), m_pBox->GetRef());
    // Someone who guards no frisk point gives 0, not an error.
    EXPECT_EQ(m_Game.GetGuardsFriskBox(m_pPlayer->GetRef()), 0u);
    // A guard moved on to another frisk point stays registered there when this one goes.
    auto* other = static_cast<ZFriskBox*>(m_pRoot->CreateGeom("Gate2", ObjectClassIds::kFriskBox, false));
    // Registering again moves the guard's entry to the new box, so he has one frisk point at a
    // time.
    other->AddGuardToFriskBox(m_pGuard->GetRef());
    EXPECT_EQ(m_Game.GetGuardsFriskBox(m_pGuard->GetRef()), other->GetRef());
    m_Game.m_rFriskingGuard = m_pGuard->GetRef();
    // The first box still lists the guard when it goes, but the registry now names the other box.
    // Its deletion must leave both that entry and the frisk in progress alone.
    m_pBox->Delete();
    // The box is gone, so the fixture's pointer is dropped with it.
    m_pBox = nullptr;
    EXPECT_EQ(m_Game.GetGuardsFriskBox(m_pGuard->GetRef()), other->GetRef());
    EXPECT_EQ(m_Game.m_rFriskingGuard, m_pGuard->GetRef());
    // Deregistering the guard who is frisking also frees the slot, or it would keep naming a guard
    // without a frisk point.
    m_Game.DeRegisterFriskGuard(m_pGuard->GetRef());
    EXPECT_EQ(m_Game.GetGuardsFriskBox(m_pGuard->GetRef()), 0u);
    EXPECT_EQ(m_Game.m_rFriskingGuard, 0u);
}

TEST_F(FriskPoint, ASuitcasePickedUpInsideAsksForANewVerdict)
{
    // An ignored disguise gives the same answer both times, so a second "accessgranted" can come
    // only from a verdict made anew.
    m_pBox->m_IgnoredTkAs.Add(m_pDisguise->GetRef());
    Walk(130.0f);
    EXPECT_EQ(Walk(50.0f), std::vector<std::string>{"guard accessgranted"});
    EXPECT_TRUE(Walk(50.0f).empty());
    ASSERT_NE(RifleCase(), nullptr);
    // The frame that sees the suitcase clears the verdict, the next decides again.
    std::vector<std::string> heard = Walk(50.0f);
    // The first frame may merely clear the old verdict and stay silent, so one more frame is
    // allowed.
    if (heard.empty())
        heard = Walk(50.0f);
    EXPECT_EQ(heard, std::vector<std::string>{"guard accessgranted"});
}

TEST_F(FriskPoint, SuitcaseRecords)
{
    std::vector<ZGEOM*> cases;
    // Eleven suitcases are offered to a list that holds ten: indices 0 to 9 are taken and index 10
    // is refused.
    for (int i = 0; i < 11; ++i) {
        cases.push_back(Object(m_pRoot, ("Case" + std::to_string(i)).c_str()));
        EXPECT_EQ(m_pBox->AddSuitcase(cases.back()->GetRef()), i < 10) << i;
    }
    EXPECT_EQ(m_pBox->m_ConfiscatedSuitcases.m_iCount, 10);
    // A suitcase already recorded is accepted even when the list is full, and no second record is
    // made.
    EXPECT_TRUE(m_pBox->AddSuitcase(cases[3]->GetRef()));
    EXPECT_EQ(m_pBox->m_ConfiscatedSuitcases.m_iCount, 10);
    // Removes indices 2 to 9, leaving suitcase 0, never placed, and suitcase 1, which is marked as
    // placed next.
    for (int i = 2; i < 10; ++i)
        m_pBox->RemoveSuitcase(cases[i]->GetRef());
    ASSERT_TRUE(m_pBox->SetSuitcasePlaced(cases[1]->GetRef()));
    // Two minutes on, the record never placed is gone, the placed one stays until it is carried
    // more than 300 units off.
    Step(121 * 1024);
    // Old records are dropped in the box's own update, which Walk() runs; advancing the time by
    // 121 seconds does not suffice.
    Walk(300.0f);
    ASSERT_EQ(m_pBox->m_ConfiscatedSuitcases.m_iCount, 1);
    EXPECT_EQ(m_pBox->m_ConfiscatedSuitcases.m_aItems[0].rSuitcase, cases[1]->GetRef());
    // The box stands at the origin, so 290 lies within the 300 units and the record stays, while
    // 310 further down ends it.
    MoveTo(cases[1], 0.0f, 0.0f, 290.0f);
    Walk(300.0f);
    EXPECT_EQ(m_pBox->m_ConfiscatedSuitcases.m_iCount, 1);
    MoveTo(cases[1], 0.0f, 0.0f, 310.0f);
    Walk(300.0f);
    EXPECT_EQ(m_pBox->m_ConfiscatedSuitcases.m_iCount, 0);
}

TEST_F(FriskPoint, TheAccessDeniedAnswerAndTheGrantedMessage)
{
    // The query carries the player's ref in and the raised count out, so the count starts at 0.
    SScriptAccessDeniedQuery query{m_pPlayer->GetRef(), 0};
    m_pBox->ClassCommand(g_pEngineData->RegisterZMsg("FriskAccessDenied", 0, nullptr, 0), &query);
    EXPECT_EQ(query.m_iCount, 1);
    // This message takes a pointer to a 64-bit ref, hence a variable of that width and not a
    // temporary.
    uint64_t player = m_pPlayer->GetRef();
    m_pBox->ClassCommand(ZFriskBox::kMsgFriskAccessGranted, &player);
    EXPECT_TRUE(m_pBox->IsAccessGranted(m_pPlayer));
    // Slot 1 of the entry is the denial count: the grant has set the 1 from the query back to 0.
    // The denial below therefore answers 1 again and takes the grant away.
    EXPECT_EQ(m_pBox->AccessEntry(m_pDisguise->GetRef())[1], 0u);
    EXPECT_EQ(m_pBox->AccesDenied(m_pPlayer, true), 1);
    EXPECT_FALSE(m_pBox->IsAccessGranted(m_pPlayer));
}

TEST_F(FriskPoint, AMetalDetectorAlarmsOnEntryWithAWeaponOnly)
{
    auto* gate = static_cast<ZBoxPrimitive*>(m_pRoot->CreateGeom("Detector", ZBoxPrimitive::m_OldClassInfo.m_lKey, false));
    gate->Setscale(100.0f, 200.0f, 20.0f);
    // Stands 1000 units from the frisk box, which keeps the two apart.
    MoveTo(gate, 0.0f, 0.0f, 1000.0f);
    auto* detector = static_cast<CMetalDetector*>(gate->AddEvent("MetalDetector"));
    ASSERT_NE(detector, nullptr);
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* weapon = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("weapon", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    weapon->SetItemTemplate(weaponTemplate->GetRef());
    SFriskInventory::Items().Add(weapon->GetRef());
    auto* alarm = static_cast<kvntest::STestGeom*>(Object(m_pRoot, "Alarm"));
    kvntest::STestGeom::Log().clear();
    // Places the player's centre at depth z from the detector, updates the detector once and
    // returns how many log entries that made. The log is emptied each time, so a result covers its
    // own step alone.
    auto through = [&](float z) {
        float centre[3];
        m_pPlayer->GetCen(centre);
        Place(m_pPlayer, 0.0f, -centre[1], 1000.0f + z - centre[2]);
        detector->TimeUpdate();
        const int alarms = int(kvntest::STestGeom::Log().size());
        kvntest::STestGeom::Log().clear();
        return alarms;
    };
    // Without targets it never detects.
    EXPECT_EQ(through(-200.0f) + through(0.0f) + through(0.0f), 0);
    detector->m_AlarmTargets.Add(alarm->GetRef());
    // The player was last seen inside, so he is taken out first; the alarm needs an entry, not
    // mere presence.
    through(-200.0f);
    EXPECT_EQ(through(0.0f), 1);
    EXPECT_EQ(through(5.0f), 0);  // staying inside
    through(200.0f);
    // An ignored template is never detected; a listed item that is no weapon is.
    detector->m_IgnoredItems.Add(weaponTemplate->GetRef());
    EXPECT_EQ(through(0.0f), 0);
    through(200.0f);
    ZGEOM* keys = Object(m_pRoot, "Keys");
    SFriskInventory::Items().Add(keys->GetRef());
    EXPECT_EQ(through(0.0f), 0);  // not an item
    through(200.0f);
}

}  // namespace

namespace {

TEST_F(FriskPoint, TheNativesAskAndTellTheFriskPoint)
{
    const uint32_t box = uint32_t(m_pBox->GetRef());
    // The player's ref is valid but names no frisk point, which tests a wrong receiver and not a
    // null one.
    const uint32_t nothing = uint32_t(m_pPlayer->GetRef());
    EXPECT_EQ(ScriptAdapter_Friskbox__Isenabled(box), 1);
    // 0x100 has a low byte of 0 and so disables the box, although the whole value is not zero.
    ScriptAdapter_Friskbox__Setenabled(box, 0x100);  // the low byte counts
    EXPECT_EQ(ScriptAdapter_Friskbox__Isenabled(box), 0);
    // The player stands in the entry half, yet a disabled box sends nothing.
    EXPECT_TRUE(Walk(50.0f).empty());
    ScriptAdapter_Friskbox__Setenabled(box, 1);
    EXPECT_EQ(ScriptAdapter_Friskbox__Issurrendweaponenabled(box), 1);
    EXPECT_EQ(ScriptAdapter_Friskbox__Canpickupweaponsitems(box), 0);
    ScriptAdapter_Friskbox__Setteskerssuitcasechecked(box, 1);
    EXPECT_TRUE(m_pBox->Flag(ZFriskBox::kSuitcaseChecked));
    ZItem* suitcase = RifleCase(false);
    ASSERT_NE(suitcase, nullptr);
    ScriptAdapter_Friskbox__Addsuitcase(box, uint32_t(suitcase->GetRef()));
    EXPECT_EQ(ScriptAdapter_Friskbox__Isteskercarryingconfsuitcase(box), 0);
    m_pPlayer->ForceLHandItem(suitcase, true);
    EXPECT_EQ(ScriptAdapter_Friskbox__Isteskercarryingconfsuitcase(box), 0);  // recorded just now
    // Two seconds pass, after which the recorded suitcase in his hand counts; right after
    // recording it did not.
    Step(2 * 1024);
    EXPECT_EQ(ScriptAdapter_Friskbox__Isteskercarryingconfsuitcase(box), 1);
    ScriptAdapter_Friskbox__Removesuitcase(box, uint32_t(suitcase->GetRef()));
    EXPECT_EQ(m_pBox->m_ConfiscatedSuitcases.m_iCount, 0);
    // A recorded suitcase of his own counts while he carries another one.
    auto* own = static_cast<ZItem*>(m_pRoot->CreateGeom("Own", ZItem::m_OldClassInfo.m_lKey, false));
    // The answer now rests on ownership: the case in his hand has no record any more, and the
    // recorded one is not carried. Clearing the owner below turns the answer back to 0.
    own->m_rOwner = m_pPlayer->GetRef();
    ScriptAdapter_Friskbox__Addsuitcase(box, uint32_t(own->GetRef()));
    Step(2 * 1024);
    EXPECT_EQ(ScriptAdapter_Friskbox__Isteskercarryingconfsuitcase(box), 1);
    own->m_rOwner = 0;
    EXPECT_EQ(ScriptAdapter_Friskbox__Isteskercarryingconfsuitcase(box), 0);
    ScriptAdapter_Friskbox__Removesuitcase(box, uint32_t(own->GetRef()));
    // Both records were removed above, so the placed flag found in the first slot comes from this
    // call.
    ScriptAdapter_Friskbox__Setsuitcaseplaced(box, uint32_t(suitcase->GetRef()));
    EXPECT_TRUE(m_pBox->m_ConfiscatedSuitcases.m_aItems[0].bPlaced);
    // The guard stands at +x of the frisk point: the side toward it is his -x.
    EXPECT_EQ(ScriptAdapter_Friskbox__Playfriskokanimmirrored(box, uint32_t(m_pGuard->GetRef())),
              m_pBox->PlayFriskOKAnimMirrored(m_pGuard->GetRef()) ? 1 : 0);
    // Removal must clear the guard from the box's list and from the game's registry together, and
    // adding him enters him in the registry again.
    ScriptAdapter_Friskbox__Removeguardfromfriskbox(box, uint32_t(m_pGuard->GetRef()));
    EXPECT_EQ(m_pBox->m_Guards.Count(), 0);
    EXPECT_EQ(m_Game.m_FriskGuards.Count(), 0);
    ScriptAdapter_Friskbox__Addguardtofriskbox(box, uint32_t(m_pGuard->GetRef()));
    EXPECT_TRUE(m_Game.m_FriskGuards.Exists(m_pGuard->GetRef()));
    // Not a frisk point: neutral answers, nothing changes.
    EXPECT_EQ(ScriptAdapter_Friskbox__Isenabled(nothing), 0);
    EXPECT_EQ(ScriptAdapter_Friskbox__Playfriskokanimmirrored(nothing, uint32_t(m_pGuard->GetRef())), 0);
    ScriptAdapter_Friskbox__Addguardtofriskbox(nothing, uint32_t(m_pGuard->GetRef()));

    // A hand-held security device's sounds come from its template's audio definition.
    auto* deviceTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Wand", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    // The audio definition sits on the template, not on the device, so the natives have to go from
    // the device's ref to its template and then to the sounds.
    auto* audio = static_cast<CMetalDetectorAudioDef*>(deviceTemplate->AddEvent("MetalDetectorAudioDef"));
    ASSERT_NE(audio, nullptr);
    audio->m_rLoopingSound = 0x51;
    audio->m_rWeaponFoundSound = 0x52;
    auto* device = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("device", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    device->SetItemTemplate(deviceTemplate->GetRef());
    const uint32_t guard = uint32_t(m_pGuard->GetRef());
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getsecuritydeviceloopingsound(guard, uint32_t(device->GetRef())), 0x51);
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getsecuritydeviceweaponfoundsound(guard, uint32_t(device->GetRef())), 0x52);
    // Without a device there is no template to ask, and the answer is 0.
    EXPECT_EQ(ScriptAdapter_Ztk3Actor__Getsecuritydeviceloopingsound(guard, 0), 0);
}

}  // namespace

namespace {

TEST_F(FriskPoint, AProtectedDoorOpenedFromTheFrontWithoutAccessIsAnIntrusion)
{
    ZGEOM* leaf = Object(m_pRoot, "Door");
    const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
    leaf->m_pBaseGeom->SetCen(cen);
    leaf->m_pBaseGeom->SetSize(size);
    auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
    ASSERT_NE(door, nullptr);
    m_pBox->m_rProtectedDoor = leaf->GetRef();
    // The ref was set after the box was created, so this step is run by hand; it is what enters
    // the box among the door's protectors.
    m_pBox->PostClassInit2();
    ASSERT_NE(door->m_pProtectors, nullptr);
    EXPECT_TRUE(door->m_pProtectors->Exists(m_pBox->GetRef()));
    // From the back, an opening is no intrusion; from the front it is, until access is granted
    // (every guard is marked, the player being too far from this one to be perceived).
    auto intruded = [&] {
        // Reads the mark and clears it, so each check speaks for the one notification before it.
        const bool marked = (m_pGuard->m_lLoadSaveMask & ZTK3Actor::kTrackFriskIntrusion) != 0;
        m_pGuard->m_lLoadSaveMask = 0;
        return marked;
    };
    // The way in is set through flags instead of by walking. The back flag is cleared before the
    // front one is set, so that one direction holds at a time.
    m_pBox->SetFlag(ZFriskBox::kFromBack, true);
    door->NotifyProtectors(m_pPlayer);
    EXPECT_FALSE(intruded());
    m_pBox->SetFlag(ZFriskBox::kFromBack, false);
    m_pBox->SetFlag(ZFriskBox::kFromFront, true);
    door->NotifyProtectors(m_pPlayer);
    EXPECT_TRUE(intruded());
    m_pBox->AccessGranted(m_pPlayer);
    door->NotifyProtectors(m_pPlayer);
    EXPECT_FALSE(intruded());
    // A forbidden disguise is an intruder even when granted; a guard opening the door is not.
    m_pBox->m_ForbiddenTkAs.Add(m_pDisguise->GetRef());
    door->NotifyProtectors(m_pPlayer);
    EXPECT_TRUE(intruded());
    // Lists and flags are unchanged here; the opener alone differs from the call before.
    door->NotifyProtectors(m_pGuard);
    EXPECT_FALSE(intruded());
}

}  // namespace
