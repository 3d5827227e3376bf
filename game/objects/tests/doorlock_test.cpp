// A door's lock: lock picking by the player, the guard who opens a locked door, the player's keys,
// shots at the lock, shots through the door, and the fourth character queuing at it.
#include "game/objects/door.h"

#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/tests/inventoryprobe.h"
#include "game/player/tesker3.h"
#include "game/player/items/tk3itemweaponcustom.h"
#include "game/player/items/tk3itemweaponcustomtemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using kvntest::SInventoryProbe;

// Each test gets its own fixture and so its own game data, but g_pGameData, the probe's item list
// and the message resolvers outlive a test. SetUp and TearDown therefore have to leave all three
// empty of anything belonging to the previous test.
class DoorLock : public kvntest::GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->SetTime(1024);
        SInventoryProbe::Items().Clear();
        g_pGameData = &m_Game;
    }
    // The campaign's suitcase: the lock pick packed with the given upgrades, or nothing packed.
    void PackLockPick(uint64_t upgrades)
    {
        // Clearing comes first, so a pick packed for one case never carries its upgrades into the
        // next; with no upgrades the early return leaves the suitcase empty.
        m_Game.m_LevelLinking.ClearSuitcase();
        if (!upgrades)
            return;
        sSuitcaseItem pick{};
        pick.item_type = 1;
        pick.num_ammo = 1;
        pick.upgrade_mask = upgrades;
        // A failed ASSERT here only returns from this helper. The calling test is marked as failed
        // but runs on, with the suitcase not packed as it asked.
        ASSERT_TRUE(m_Game.m_LevelLinking.AddAvailableItem(pick, true));
        ASSERT_TRUE(m_Game.m_LevelLinking.PutItemInSuitcase(1));
    }
    ZTK3GameData m_Game;
    void TearDown() override
    {
        // The global points at a member of this fixture, so it is dropped before the fixture dies;
        // code that runs during DeleteScene then finds no game data.
        g_pGameData = nullptr;
        SInventoryProbe::Items().Clear();
        DeleteScene();
        GeomTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    CDoorBase* Door(const char* name)
    {
        ZGEOM* leaf = Object(m_pRoot, name);
        // The size holds half extents: y 100 ± 100 gives a leaf from 0 to 200, and z 45 ± 45 gives
        // 0 to 90, with the hinge edge at z 0. The keyhole numbers expected further down follow
        // from this box.
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        door->m_eOpenDirection = _IN;
        return door;
    }
    ZTesker3* Player()
    {
        ZGROUP* group = Group(m_pRoot, "TeskerGroup");
        auto* player = static_cast<ZTesker3*>(group->CreateGeom("Tesker", ZTesker3::kClass, false));
        player->SetPrim(0x80000001);
        player->DoInit();
        return player;
    }
    static unsigned short Msg(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
    static void Send(CDoorBase* door, unsigned short id, ZGEOM* requester)
    {
        // The message data is the address of this local reference, valid only while Command runs.
        // Without a requester the door receives a null data pointer instead of a zero reference.
        uint64_t ref = requester ? requester->GetRef() : 0;
        door->Command(id, requester ? &ref : nullptr);
    }
};

// The mean number of uniform draws whose sum first reaches r.
double MeanDraws(double r)
{
    double mean = 0.0, factorial = 1.0;
    for (int k = 0; k <= int(std::floor(r)); ++k) {
        if (k > 0)
            factorial *= k;
        // The term for k is (−1)^k · (r − k)^k · e^(r − k) / k!. For r = 3 that gives 20.09 −
        // 14.78 + 1.36 − 0 = 6.67 draws, and for r = 7 about 14.67. The mean is above 2r because
        // the last draw usually overshoots.
        mean += (k % 2 ? -1.0 : 1.0) * std::pow(r - k, k) * std::exp(r - k) / factorial;
    }
    return mean;
}

// The step size is random, so no single run has a known length. The test averages the number of
// requests over many seeds and compares it with the theoretical mean for the progress each lock
// requires.
TEST_F(DoorLock, PickingTakesOneRandomStepARequestUntilTheLockGives)
{
    ZTesker3* player = Player();
    player->m_fLockPickTimeMultiplier = 10.0f;
    CDoorBase* door = Door("Door");
    struct SCase {
        ELockPickable level;
        double required;
        uint64_t pickFlags;  // the suitcase's lock pick, 0: none
    };
    // The suitcase's lock pick: ×0.75 with its bit 2, else ×0.5 with its bit 8.
    for (const SCase& c : {SCase{EASY, 3.0, 0}, SCase{HARD, 7.0, 0}, SCase{HARD, 5.25, 0x104},
                           SCase{HARD, 3.5, 0x100}, SCase{EASY, 3.0, 0x1}}) {
        const ELockPickable level = c.level;
        const double required = c.required;
        PackLockPick(c.pickFlags);
        double total = 0.0;
        constexpr int kSeeds = 10000;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            // Seeding by the loop counter makes the whole series repeatable, so the average cannot
            // drift between runs.
            m_pSys->m_lRandSeed = uint32_t(seed);
            door->m_eLockPickable = level;
            door->m_eDoorState = DS_CLOSED;
            door->m_fPickLockProgress = 0.0f;
            // A successful pick clears both flags and starts the door opening, so state, progress
            // and flags are all put back before each seed.
            door->m_lFlags = CDoorBase::kLocked | CDoorBase::kBeingLockpicked;
            SPickLockRequest request{player->GetRef(), 1, 0};
            int n = 0;
            // The cap keeps a lock that never gives from hanging the test; such a case shows up as
            // a mean far above the expected one.
            while (!request.m_bFinished && n < 100) {
                door->PickLockRequest(request);
                ++n;
            }
            total += n;
        }
        // These three checks see the door as the last seed of the case left it.
        EXPECT_EQ(door->m_eDoorState, DS_OPENING);
        EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
        EXPECT_FALSE(door->Flag(CDoorBase::kBeingLockpicked));
        // The 5% margin is narrow enough to tell the cases apart: a requirement of 3 expects 6.67
        // ± 0.33 requests, and one of 3.5 expects 7.67 ± 0.38.
        EXPECT_NEAR(total / kSeeds, MeanDraws(required), 0.05 * MeanDraws(required)) << int(level) << " " << c.pickFlags;
    }
    PackLockPick(0);
    // Attempt 0 does nothing at all.
    door->m_eDoorState = DS_CLOSED;
    door->m_fPickLockProgress = 0.0f;
    door->m_lFlags = CDoorBase::kLocked | CDoorBase::kBeingLockpicked;
    // The 7 is neither of the values a finished or unfinished request would hold, so finding it
    // afterwards proves that the field was not written.
    SPickLockRequest idle{player->GetRef(), 0, 7};
    door->PickLockRequest(idle);
    EXPECT_EQ(idle.m_bFinished, 7);
    EXPECT_EQ(door->m_fPickLockProgress, 0.0f);
    // A lock that cannot be picked finishes at once and stays locked.
    door->m_eLockPickable = IMPOSSIBLE;
    SPickLockRequest refused{player->GetRef(), 1, 0};
    door->PickLockRequest(refused);
    EXPECT_EQ(refused.m_bFinished, 1);
    EXPECT_TRUE(door->Flag(CDoorBase::kLocked));
}

TEST_F(DoorLock, AGuardOpensALockedDoorThePlayerNeedsAKey)
{
    CDoorBase* door = Door("Door");
    door->SetInitialState(IDS_LOCKED);
    ZTesker3* player = Player();
    Send(door, 2095, player);
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    ZGEOM* guard = Object(m_pRoot, "Guard");
    Send(door, 2095, guard);
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    // The guard passes without unlocking, so the player still needs a key after him. The later
    // part of this test relies on the lock still being set.
    EXPECT_TRUE(door->Flag(CDoorBase::kLocked));
    // Keys: the part of an item's name after its last "!", or the whole name, in any case.
    player->AddEvent("KvnInventoryProbe");
    // The names are separated by spaces, and carrying one of them is enough.
    door->m_sKeyItems = "CellarKey OfficeKey";
    struct SCase {
        const char* item;
        bool opens;
    };
    // In "Cellar!Spoon" only "Spoon" is compared, so the text before the mark cannot match a key;
    // "Box!" leaves nothing after the mark and opens nothing.
    for (const SCase& c : {SCase{"Key!cellarkey", true}, SCase{"OFFICEKEY", true}, SCase{"Cellar!Spoon", false},
                           SCase{"Box!", false}}) {
        SInventoryProbe::Items().Clear();
        SInventoryProbe::Items().Add(m_pRoot->CreateGeom(c.item, ZItem::kClass, false)->GetRef());
        EXPECT_EQ(door->CanLockUnlock(player), c.opens) << c.item;
    }
    // The door is closed again but still locked, and the player still carries "Box!" from the last
    // case, so the next request is refused.
    door->ForceCloseDoorFast();
    Send(door, 2095, player);
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    SInventoryProbe::Items().Clear();
    SInventoryProbe::Items().Add(m_pRoot->CreateGeom("Master!OfficeKey", ZItem::kClass, false)->GetRef());
    Send(door, 2095, player);
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    // Opening with a key clears the lock, unlike the guard's opening above.
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
}

TEST_F(DoorLock, AShotAtTheKeyholeUnlocksThenFlingsTheDoorOpen)
{
    CDoorBase* door = Door("Door");
    door->SetInitialState(IDS_LOCKED);
    door->m_eShotResponse = UNLOCK;
    float keyhole[3];
    door->GetKeyholePos(keyhole);
    EXPECT_NEAR(keyhole[1], 90.0f, 1e-4f);
    COLI coli{};
    SProjectileHit hit{&coli, 0, 0, 0, 0, 0.0f};
    // The hit record keeps a pointer to coli, so moving the hit point here is enough for the next
    // shot. The offset is the height above the keyhole: 21 misses and 19 hits, which puts the
    // reach between them.
    auto shoot = [&](float off) {
        std::memcpy(coli.m_vHit, keyhole, sizeof keyhole);
        coli.m_vHit[1] += off;
        door->ShotAtLock(hit);
    };
    shoot(21.0f);
    EXPECT_TRUE(door->Flag(CDoorBase::kLocked));
    shoot(19.0f);
    EXPECT_FALSE(door->Flag(CDoorBase::kLocked));
    // The first hit only removes the lock; it takes a second hit, on the unlocked door, to open
    // it, in half the normal time.
    EXPECT_EQ(door->m_eDoorState, DS_CLOSED);
    shoot(19.0f);
    EXPECT_EQ(door->m_eDoorState, DS_OPENING);
    EXPECT_FLOAT_EQ(door->m_fOpenTime, door->m_fNormalOpenTime * 0.5f);
}

TEST_F(DoorLock, TheKeyholeStaysOnTheLeafOfATurnedDoor)
{
    // The leaf spans z 0..90 from its hinge: the keyhole is 10 in from the free edge and 90 up,
    // in the door's own frame, however the door stands in the world.
    for (float degrees : {0.0f, 90.0f, 180.0f, -30.0f}) {
        ZGEOM* leaf = Object(m_pRoot, "Turned");
        const float a = degrees * float(M_PI) / 180.0f;
        // The turn is about the vertical axis: 0 degrees gives the rows (0,0,1), (0,1,0), (1,0,0),
        // and 90 degrees gives (1,0,0), (0,1,0), (0,0,−1).
        const float turned[9] = {std::sin(a), 0.0f, std::cos(a), 0.0f, 1.0f, 0.0f, std::cos(a), 0.0f, -std::sin(a)};
        // A position away from the origin makes a keyhole given in world coordinates fail the
        // checks, even at 0 degrees.
        const float at[3] = {300.0f, 0.0f, -50.0f};
        leaf->SetMatPos(turned, at);
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        leaf->m_pBaseGeom->SetCen(cen);
        leaf->m_pBaseGeom->SetSize(size);
        auto* door = static_cast<CDoorBase*>(leaf->AddEvent("SingleDoor"));
        ASSERT_NE(door, nullptr);
        float keyhole[3];
        door->GetKeyholePos(keyhole);
        EXPECT_NEAR(keyhole[0], 0.0f, 1e-3f) << degrees;
        EXPECT_NEAR(keyhole[1], 90.0f, 1e-3f) << degrees;
        // The free edge is at z 90, so 10 in from it is 80.
        EXPECT_NEAR(keyhole[2], 80.0f, 1e-3f) << degrees;
    }
}

TEST_F(DoorLock, OnlyUpgradedAmmunitionPassesAnUpgradedAmmoDoor)
{
    CDoorBase* door = Door("Door");
    // Upgrades are fitted to a custom weapon's template.
    auto custom = [&](const char* name, const char* templateName) {
        auto* t = static_cast<ZGEOM*>(m_pRoot->CreateGeom(templateName, ZTK3ItemWeaponCustomTemplate::kClass, false));
        auto* w = static_cast<ZTK3ItemWeaponCustom*>(m_pRoot->CreateGeom(name, ZTK3ItemWeaponCustom::kClass, false));
        // The template has to be linked before AddUpgrade is called, since the upgrade is fitted
        // to it. Each weapon has its own template, so the two upgrades do not mix.
        w->m_rTemplate = t->GetRef();
        return w;
    };
    auto* magnum = custom("Magnum", "Custom_Pistol");
    magnum->AddUpgrade(ZTK3ItemWeaponCustom::UT_AmmoMagnum);
    auto* piercing = custom("Piercing", "Custom_SniperRifle");
    piercing->AddUpgrade(ZTK3ItemWeaponCustom::UT_AmmoArmorPiercing);
    auto* plain = static_cast<ZTK3ItemWeaponCustom*>(m_pRoot->CreateGeom("Plain", ZTK3ItemWeaponCustom::kClass, false));
    struct SCase {
        EPenetrableBy rule;
        ZGEOM* weapon;
        int32_t hits;
        uint8_t answer;
        int32_t hitsAfter;
    };
    // Magnum rounds pass with one hit behind them but not with two, and piercing rounds with two
    // but not three. Only the PALL case changes the count, from 3 to 2; the upgraded-ammunition
    // rule leaves it as it was.
    for (const SCase& c : {SCase{PUPGRADEDAMMO, magnum, 1, 1, 1}, SCase{PUPGRADEDAMMO, magnum, 2, 0, 2},
                           SCase{PUPGRADEDAMMO, piercing, 2, 1, 2}, SCase{PUPGRADEDAMMO, piercing, 3, 0, 3},
                           SCase{PUPGRADEDAMMO, plain, 0, 0, 0}, SCase{PALL, plain, 3, 1, 2},
                           SCase{PNOTHING, magnum, 0, 0, 0}}) {
        door->m_ePenetrableBy = c.rule;
        SCanPenetrate query{nullptr, nullptr, 9, c.hits, c.weapon};
        door->CanPenetrate(query);
        EXPECT_EQ(query.m_bAnswer, c.answer) << c.weapon->GetName() << " " << c.hits;
        EXPECT_EQ(query.m_nHits, c.hitsAfter);
    }
    // The door still has PNOTHING from the last case, which answered 0 for a weapon. Without a
    // weapon the answer is not written at all and keeps its 9.
    SCanPenetrate unarmed{nullptr, nullptr, 9, 0, nullptr};
    door->CanPenetrate(unarmed);
    EXPECT_EQ(unarmed.m_bAnswer, 9);
}

TEST_F(DoorLock, AFourthUserTakesTheRecordOfOneWhoIsGoneOrFarther)
{
    CDoorBase* door = Door("Door");
    ZGEOM* users[4];
    const float xs[4] = {100.0f, 300.0f, 200.0f, 250.0f};
    for (int i = 0; i < 4; ++i) {
        users[i] = Object(m_pRoot, "User");
        const float pos[3] = {xs[i], 0.0f, 0.0f};
        users[i]->SetPos(pos);
    }
    for (int i = 0; i < 3; ++i)
        door->RegisterNearbyUser(users[i], 0, false);
    // The fourth (250) is nearer than the farthest (300) and takes its record.
    door->RegisterNearbyUser(users[3], 1, false);
    // The records held 100, 300 and 200 in that order, so the farthest is record 1.
    EXPECT_EQ(door->m_aUsers[1].m_rActor, users[3]->GetRef());
    EXPECT_TRUE(door->m_aUsers[1].m_bDirection);
    // Somebody farther than all of them waits outside.
    ZGEOM* far = Object(m_pRoot, "Far");
    const float farPos[3] = {900.0f, 0.0f, 0.0f};
    far->SetPos(farPos);
    door->RegisterNearbyUser(far, 0, false);
    for (const SNearbyUser& user : door->m_aUsers)
        EXPECT_NE(user.m_rActor, far->GetRef());
    // A user who has gone gives way first, whatever the distances.
    const uint64_t gone = users[0]->GetRef();
    users[0]->Delete();
    // The same user at 900 who was turned away before now gets in, through record 0 of the deleted
    // user.
    door->RegisterNearbyUser(far, 0, false);
    EXPECT_EQ(door->m_aUsers[0].m_rActor, far->GetRef());
    EXPECT_NE(door->m_aUsers[0].m_rActor, gone);
    // The user in front of the one at 250 is the one at 200; the farther one is not counted.
    SDoorUserInfo info{};
    door->GetUserInFrontOfMe(users[3], info);
    EXPECT_EQ(info.m_pUser, users[2]);
    // The distance is the other user's own distance from the door, 200, not the gap of 50 between
    // the two.
    EXPECT_FLOAT_EQ(info.m_fDistance, 200.0f);
}

}  // namespace
