// What a game actor notices: the flag words it writes for the player and for bodies, weapons and
// items, the timed checks with their thresholds, the armed check's hands, lock picking by
// character type, heard sounds as "perception" bytes (against a Python struct oracle), the body
// memory and the needs.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/objects/itemweapon.h"
#include "engine/sound/eventcontroller.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Record = ZTK3Actor::SVisibilityRecord;

class TK3ActorPerception : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pGuard = Actor<kvntest::STraceActor>("guard");
        ASSERT_NE(m_pGuard, nullptr);
        ASSERT_NE(Player(), nullptr);
        m_pGuard->m_eCharacterType = 1;
        // Inspections start and end only for an actor that does not ignore disguises.
        m_pGuard->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagIgnoreDisguise;
        Messages();
    }
    uint32_t PlayerRef() { return uint32_t(m_pPlayer->GetRef()); }
    // "objectvisible" (or the update) for the player with these visibility words; the record.
    Record See(uint32_t words, unsigned short id = ZTK3Actor::kMsgObjectVisible)
    {
        m_pPlayer->m_lVisibility[0] = words;
        m_pPlayer->m_lVisibility[1] = 0x77;
        Record r = {PlayerRef(), 0, 0};
        m_pGuard->ClassCommand(id, &r);
        return r;
    }
    // The flag word of the last update the actor sent itself, or ~0 when it sent none.
    uint32_t LastUpdate()
    {
        const uint32_t flags = m_pGuard->m_Updates.empty() ? ~0u : m_pGuard->m_Updates.back();
        m_pGuard->m_Updates.clear();
        return flags;
    }
    ZItemWeapon* Weapon(const char* templateName, ITEMHANDS hands)
    {
        auto* t = static_cast<ZItemTemplateWeapon*>(
            m_pRoot->CreateGeom(templateName, ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eItemHands = hands;
        auto* w = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("weapon", ZItemWeapon::m_OldClassInfo.m_lKey, false));
        w->SetItemTemplate(t->GetRef());
        return w;
    }

    kvntest::STraceActor* m_pGuard = nullptr;
};

// The player's words and the bits this actor adds, over a sighting and the timed checks.
TEST_F(TK3ActorPerception, PlayerFlagWordsAndTimedChecks)
{
    ZMessageResolver::GetResolvers()->ResolveAll();
    Place(m_pPlayer, 1000.0f, 0.0f, 0.0f);
    // A first sighting copies the player's words and starts an inspection.
    Record r = See(0x20000);
    EXPECT_EQ(r.m_lFlags, 0x20000u);
    EXPECT_EQ(r.m_lFlags2, 0x77u);
    EXPECT_TRUE(m_pGuard->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPlayerInView);
    EXPECT_EQ(m_pPlayer->m_Inspectors.Count(), 1);
    EXPECT_EQ(m_pOsd->m_fSuspicion, 100.0f);
    EXPECT_EQ(m_pGuard->m_tPlayerRunningSeen.secs, 1024);
    // Running far away fires after 6144 ticks, not at them.
    m_pGuard->CheckRunningTesker(301.0f);
    Step(6144);
    m_pGuard->CheckRunningTesker(301.0f);
    EXPECT_EQ(LastUpdate(), ~0u);
    Step(1);
    m_pGuard->CheckRunningTesker(301.0f);
    EXPECT_EQ(LastUpdate(), 0x20000u | 0x200u);
    // Near, 1536 ticks are enough.
    See(0);
    See(0x20000);
    Step(1537);
    m_pGuard->CheckRunningTesker(300.0f);
    EXPECT_EQ(LastUpdate(), 0x20000u | 0x200u);
    // Sneaking: 3072 ticks.
    See(0x800000);
    Step(3072);
    m_pGuard->CheckStealthyTesker(0.0f);
    EXPECT_EQ(LastUpdate(), ~0u);
    Step(1);
    m_pGuard->CheckStealthyTesker(0.0f);
    EXPECT_EQ(LastUpdate(), 0x800000u | 0x400u);
    // Moving carefully keeps the sneaking bit; neither word clears it.
    EXPECT_EQ(See(0x10000).m_lFlags, 0x10000u | 0x400u);
    EXPECT_EQ(See(0).m_lFlags, 0u);
    // The vicinity: an update only when the bit changes.
    m_pGuard->CheckTeskerVicinity(300.0f);
    EXPECT_EQ(LastUpdate(), 0x10u);
    m_pGuard->CheckTeskerVicinity(250.0f);
    EXPECT_EQ(LastUpdate(), ~0u);
    m_pGuard->CheckTeskerVicinity(301.0f);
    EXPECT_EQ(LastUpdate(), 0u);
    // Frisk intrusion shows as 0x200000.
    m_pGuard->m_lLoadSaveMask |= ZTK3Actor::kTrackFriskIntrusion;
    EXPECT_EQ(See(0).m_lFlags, 0x200000u);
    m_pGuard->m_lLoadSaveMask &= uint16_t(~ZTK3Actor::kTrackFriskIntrusion);
    // Lock picking heard by a guard from 3000, by a civilian from 800.
    See(0x100000);
    for (const auto& [type, distance, heard] : {std::tuple{1u, 2999.0f, true}, std::tuple{3u, 3000.0f, false},
                                                std::tuple{2u, 799.0f, true}, std::tuple{4u, 800.0f, false},
                                                std::tuple{9u, 799.0f, true}}) {
        m_pGuard->m_eCharacterType = type;
        m_pGuard->m_lLoadSaveMask &= uint16_t(~ZTK3Actor::kTrackLockPickingFired);
        m_pGuard->CheckLockpickingTesker(distance);
        EXPECT_EQ(LastUpdate(), heard ? 0x100000u | 0x1u : ~0u) << type << " at " << distance;
    }
    m_pGuard->m_eCharacterType = 1;
    // Losing sight: 0x10000000, the inspection ends, tracking clears.
    Record lost = {PlayerRef(), 5, 6};
    m_pGuard->ClassCommand(ZTK3Actor::kMsgObjectNotVisible, &lost);
    EXPECT_EQ(lost.m_lFlags, 0x10000000u);
    EXPECT_EQ(m_pGuard->m_tPlayerSeen.secs, 0);
    EXPECT_FALSE(m_pGuard->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagPlayerInView);
    EXPECT_EQ(m_pPlayer->m_Inspectors.Count(), 0);
    EXPECT_EQ(m_pGuard->m_lLoadSaveMask & 0x33B, 0);
    // An actor that does not see leaves the record as it came.
    m_pGuard->SetSeeing(false);
    EXPECT_EQ(See(0x20000).m_lFlags, 0u);
}

// The armed check: a hideable weapon counts up to min(r, 500) in the right hand and 500 in the
// left; a one-handed weapon up to r, others up to 3000; an untightened fibre wire in the right
// hand ends the check whatever the left holds.
TEST_F(TK3ActorPerception, ArmedCheckByHandAndWeapon)
{
    ZMessageResolver::GetResolvers()->ResolveAll();
    ZItemWeapon* pistol = Weapon("Pistol", IH_ONEHANDED);
    ZItemWeapon* rifle = Weapon("Rifle", IH_TWOHANDED);
    ZItemWeapon* wire = Weapon("CC_FiberWire_01", IH_ONEHANDED);
    See(0x2000000);
    struct SCase {
        ZItemWeapon* right;
        ZItemWeapon* left;
        bool hideable;
        float multiplier;
        float distance;
        bool armed;
    } cases[] = {
        {wire, pistol, false, 1.0f, 10.0f, false},   {pistol, nullptr, true, 2.0f, 499.0f, true},
        {pistol, nullptr, true, 2.0f, 500.0f, false}, {pistol, nullptr, true, 0.5f, 249.0f, true},
        {pistol, nullptr, true, 0.5f, 251.0f, false}, {nullptr, pistol, true, 0.5f, 499.0f, true},
        {pistol, nullptr, false, 2.0f, 999.0f, true}, {pistol, nullptr, false, 2.0f, 1000.0f, false},
        {rifle, nullptr, false, 0.1f, 2999.0f, true}, {nullptr, rifle, false, 0.1f, 3000.0f, false},
    };
    // The player's hands are emptied at once (its own EmptyHands queues put-away actions that
    // run on its frames).
    auto emptyHands = [&] {
        m_pPlayer->AttachRHandItem(0);
        m_pPlayer->AttachLHandItem(0);
    };
    for (const SCase& c : cases) {
        emptyHands();
        if (c.right)
            m_pPlayer->AttachRHandItem(c.right->GetRef());
        if (c.left)
            m_pPlayer->AttachLHandItem(c.left->GetRef());
        m_pPlayer->m_bHideable = c.hideable;
        m_Game.m_DifficultySettings.SmallWeaponVisibleMultiplierGuard = c.multiplier;
        m_pGuard->m_lLoadSaveMask &= uint16_t(~ZTK3Actor::kTrackArmedFired);
        m_pGuard->m_lLoadSaveMask |= ZTK3Actor::kTrackArmed;
        Messages();
        m_pGuard->CheckArmedTesker(c.distance);
        EXPECT_EQ(LastUpdate(), c.armed ? 0x2000000u | 0x800u : ~0u) << c.distance << " x" << c.multiplier;
        EXPECT_EQ((m_pGuard->m_lLoadSaveMask & ZTK3Actor::kTrackArmedFired) != 0, c.armed) << c.distance;
    }
    // The wire pulled tight is a one-handed weapon like any other.
    emptyHands();
    m_pPlayer->AttachRHandItem(wire->GetRef());
    m_pPlayer->m_bTight = true;
    m_Game.m_DifficultySettings.SmallWeaponVisibleMultiplierGuard = 1.0f;
    m_pGuard->CheckArmedTesker(100.0f);
    EXPECT_EQ(LastUpdate(), 0x2000000u | 0x800u);
}

TEST_F(TK3ActorPerception, BodiesWeaponsAndItemsGetTheirWords)
{
    ZTK3Actor* dead = Actor<ZTK3Actor>("dead");
    ZTK3Actor* awake = Actor<ZTK3Actor>("awake");
    ASSERT_TRUE(dead && awake);
    dead->m_ActorState = ZActor::ACTORSTATE_UNCONSCIOUS;
    Place(dead, 0.0f, 0.0f, 100.0f);
    Place(m_pPlayer, 5000.0f, 0.0f, 0.0f);
    ZItemWeapon* pistol = Weapon("Pistol", IH_ONEHANDED);
    auto* item = static_cast<ZItem*>(m_pRoot->CreateGeom("Key", ZItem::m_OldClassInfo.m_lKey, false));
    const struct {
        ZGEOM* object;
        uint32_t flags;
    } cases[] = {{dead, 0x20000000u | 0x40u | 0x4000u}, {awake, 0u}, {pistol, 0x40000000u}, {item, 0x80000000u}};
    for (const auto& c : cases) {
        Record r = {uint32_t(c.object->GetRef()), 0, 0};
        m_pGuard->ClassCommand(ZTK3Actor::kMsgObjectVisible, &r);
        EXPECT_EQ(r.m_lFlags, c.flags) << c.object->GetName();
    }
    // Registered, then undressed, moved and approached by the player.
    m_pGuard->RegisterDeadBody(dead->GetRef());
    EXPECT_TRUE(m_pGuard->IsBodyKnownAndUnchanged(dead->GetRef()));
    EXPECT_EQ(m_pGuard->GetDeadBodyFlags(dead), 0x4000u);
    dead->m_lMFlagsLoadSaveMask &= ~ZTK3Actor::kFlagWearingClothes;
    Place(dead, 0.0f, 0.0f, 301.0f);
    Place(m_pPlayer, 0.0f, 0.0f, 700.0f);
    EXPECT_FALSE(m_pGuard->IsBodyKnownAndUnchanged(dead->GetRef()));
    EXPECT_EQ(m_pGuard->GetDeadBodyFlags(dead), 0x20u | 0x80u | 0x100u | 0x4000u | 0x8000u);
    // Seen nude on registering: known and unchanged again.
    m_pGuard->RegisterDeadBody(dead->GetRef());
    EXPECT_TRUE(m_pGuard->IsBodyKnownAndUnchanged(dead->GetRef()));
    EXPECT_FALSE(m_pGuard->IsBodyKnownAndUnchanged(awake->GetRef()));
}

// Eleven bodies: the eleventh overwrites the oldest and the count stays ten.
TEST_F(TK3ActorPerception, TheEleventhBodyOverwritesTheOldest)
{
    std::vector<ZTK3Actor*> bodies;
    for (int i = 0; i < 11; ++i)
        bodies.push_back(Actor<ZTK3Actor>(("body" + std::to_string(i)).c_str()));
    for (ZTK3Actor* b : bodies)
        m_pGuard->RegisterDeadBody(b->GetRef());
    EXPECT_EQ(m_pGuard->m_nKnownBodies, 10);
    EXPECT_EQ(m_pGuard->m_iNextBody, 1);
    EXPECT_EQ(m_pGuard->m_aKnownBodies[0].pBody, bodies[10]);
    EXPECT_FALSE(m_pGuard->IsBodyKnownAndUnchanged(bodies[0]->GetRef()));
    EXPECT_TRUE(m_pGuard->IsBodyKnownAndUnchanged(bodies[1]->GetRef()));
}

// A body registered beyond the 16-bit range of the memory's positions is kept at its edge.
TEST_F(TK3ActorPerception, AFarBodyIsRememberedAtTheEdgeOfTheRange)
{
    ZTK3Actor* far = Actor<ZTK3Actor>("far");
    ASSERT_TRUE(far);
    Place(far, 40000.0f, -100.5f, -50000.0f);
    m_pGuard->RegisterDeadBody(far->GetRef());
    ASSERT_EQ(m_pGuard->m_nKnownBodies, 1);
    EXPECT_EQ(m_pGuard->m_aKnownBodies[0].oldPos[0], 32767);
    EXPECT_EQ(m_pGuard->m_aKnownBodies[0].oldPos[1], -100);
    EXPECT_EQ(m_pGuard->m_aKnownBodies[0].oldPos[2], -32768);
}

TEST_F(TK3ActorPerception, MaxNeedTiesAndThreshold)
{
    for (int n = 1; n <= 4; ++n)
        m_pGuard->SetNeed(n, 40.0f);
    EXPECT_EQ(m_pGuard->GetMaxNeed(10.0f), 1);
    EXPECT_EQ(m_pGuard->GetMaxNeed(41.0f), 0);
    m_pGuard->SetNeed(3, 60.0f);
    m_pGuard->SetNeed(4, 60.0f);
    EXPECT_EQ(m_pGuard->GetMaxNeed(60.0f), 3);
}

// Heard sounds become "perception" records; their bytes equal Python's struct packing of the
// record, and sound kinds 9, 12, 13 and those outside 1-21 send nothing.
TEST_F(TK3ActorPerception, HeardSoundsAsPerceptionBytes)
{
    REFTAB heard(32, 7);
    std::ostringstream expected;
    expected << "import struct\n";
    for (uint32_t kind = 0; kind <= 23; ++kind) {
        SHeardEvent e{};
        e.m_vPosition[0] = 10.5f + float(kind);
        e.m_vPosition[1] = -2.0f;
        e.m_vPosition[2] = 300.25f;
        e.m_lKind = kind;
        e.m_fDistance = 100.0f + float(kind);
        e.m_lFirstRef = 0x1000 + kind;
        REF* extra = heard.Add(0);
        ASSERT_NE(extra, nullptr);
        std::memcpy(extra - 1, &e, sizeof e);
    }
    expected << "kinds = {1: 19, 2: 25, 3: 25, 4: 20, 5: 23, 6: 24, 7: 26, 8: 29, 10: 27, 11: 21, 14: 22, 15: 31, "
                "16: 32, 17: 30, 18: 28, 19: 33, 20: 34, 21: 25}\n"
                "for k in range(24):\n"
                "    if k in kinds:\n"
                "        print(struct.pack('<IffffIIIfI', kinds[k], 100.0 + k, 10.5 + k, -2.0, 300.25, 0x1000 + k, 0, 0,"
                " 1.0, 0).hex())\n";
    m_pGuard->OnSound(&heard);
    std::string got;
    for (const std::string& m : Messages()) {
        const std::string head = "guard perception ";
        ASSERT_EQ(m.compare(0, head.size(), head), 0) << m;
        got += m.substr(head.size()) + "\n";
    }
    kvntest::TempDir dir;
    const std::string script = dir / "oracle.py";
    kvntest::WriteFile(script, expected.str());
    kvntest::SProcessResult oracle = kvntest::RunProcess({kvntest::PythonPath(), script}, {});
    ASSERT_EQ(oracle.exitCode, 0) << oracle.err;
    EXPECT_EQ(got, oracle.out);
    EXPECT_EQ(ZTK3Actor::PerceptionKindOfSound(9), 0u);
    EXPECT_EQ(ZTK3Actor::PerceptionKindOfSound(22), 0u);
}

}  // namespace
