// Shot activation in the kit's ShotScene: objects count the damage of bullets and splashes,
// break into their replacements (placed, or drawn from a pooling group), let bullets through
// when they go themselves, put their lamp out, pass a delayed splash on, and keep their room's
// list.
#include "engine/events/zroomshotactivatelist.h"
#include "engine/events/zshotactivate.h"
#include "engine/events/zshotpenetrate.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/objects/explosionsplash.h"
#include "game/objects/lightswitch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace shotactivatetest {

// Records what its geom is told: the message id and the data taken as a value.
class CShotWatch : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        Log().push_back({id, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(data))});
        return 0;
    }
    static std::vector<std::pair<unsigned short, unsigned long>>& Log()
    {
        static std::vector<std::pair<unsigned short, unsigned long>> s_Log;
        return s_Log;
    }
};

const ZRoutineRegistration<CShotWatch> s_WatchRegistration("ZGEOM_ShotWatch", "ShotWatch", "ZGEOM", 0x20);

class ShotActivateKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        CShotWatch::Log().clear();
        ASSERT_TRUE(OpenKitScene("shotscene.py' shots", "ShotScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    void TearDown() override
    {
        KitSceneTest::TearDown();
        CShotWatch::Log().clear();
    }
    static unsigned short Msg(const char* name) { return g_pEngineData->RegisterZMsg(name, 0, nullptr, 0); }
    ZGEOM* Geom(const char* path) { return m_pDb->m_pRoot->FindGeom(path); }
    ZShotActivate* Event(const char* path)
    {
        ZGEOM* geom = Geom(path);
        return geom ? static_cast<ZShotActivate*>(geom->FindEvent("ShotActivate")) : nullptr;
    }
    // A bullet's hit on the geom at `path`, with `weapon` as the bullet's weapon.
    void Shoot(const char* path, unsigned long weapon = 0)
    {
        ZGEOM* geom = Geom(path);
        ASSERT_NE(geom, nullptr) << path;
        COLI coli;
        coli.m_rGeom = geom->GetRef();
        SProjectileHit hit{&coli, 0, weapon, 0, 0, 150.0f};
        geom->SendCommand(Msg("ProjectileHit"), &hit, nullptr);
    }
    void Splash(const char* path, float damage)
    {
        SExplosionSplash splash;
        splash.m_fDamage = damage;
        Geom(path)->SendCommand(Msg("ExplosionSplash"), &splash, nullptr);
    }
    uint8_t AskToPass(const char* path)
    {
        SCanPenetrate query{nullptr, nullptr, 0, 1, nullptr};
        Geom(path)->SendCommand(Msg("CanPenetrate"), &query, nullptr);
        return query.m_bAnswer;
    }
    static bool Inactive(const ZGEOM* geom) { return (geom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive) != 0; }
    static void Expect3(const float* got, float x, float y, float z)
    {
        EXPECT_NEAR(got[0], x, 1e-4f);
        EXPECT_NEAR(got[1], y, 1e-4f);
        EXPECT_NEAR(got[2], z, 1e-4f);
    }
};

TEST_F(ShotActivateKit, LevelDataGivesTheListsAndLimits)
{
    ZShotActivate* vase = Event("Hall\\Vase");
    ASSERT_NE(vase, nullptr);
    EXPECT_FLOAT_EQ(vase->m_fHitPoints, 3.0f);
    EXPECT_FLOAT_EQ(vase->m_fMinDamage, 1.0f);
    ASSERT_EQ(vase->m_nActivate, 1);
    EXPECT_EQ(vase->m_prActivate[0], Geom("Hall\\Shards")->GetRef());
    ASSERT_EQ(vase->m_nDelete, 1);
    EXPECT_EQ(vase->m_prDelete[0], Geom("Hall\\Vase")->GetRef());
    EXPECT_EQ(Event("Hall\\Crate1")->m_nDelete, 0);
    EXPECT_EQ(Event("Hall\\Crate1")->m_prDelete, nullptr);
    // Init clears the state fields whatever the level data says.
    EXPECT_FALSE(vase->m_bActivated);
    EXPECT_EQ(vase->m_rNotify, 0u);
    EXPECT_EQ(vase->m_nSplashDelay, 0);
    EXPECT_EQ(vase->m_lEventFlags & (ZEventBase::kFrameUpdate | ZEventBase::kTimeUpdate), 0u);
}

// Vase: 3.0 hit points, damage up to 1.0 ignored; Barrel: 4.0, nothing ignored.
TEST_F(ShotActivateKit, DamageAtTheMinimumIsIgnoredAndAHitWithoutWeaponCountsOne)
{
    ZShotActivate* vase = Event("Hall\\Vase");
    ZShotActivate* barrel = Event("Yard\\Barrel");
    Shoot("Hall\\Vase");  // 1.0 from a bullet without a weapon: not above the minimum
    EXPECT_FLOAT_EQ(vase->m_fHitPoints, 3.0f);
    Shoot("Hall\\Vase", Geom("Hall\\Plate")->GetRef());  // a weapon that is no weapon item
    EXPECT_FLOAT_EQ(vase->m_fHitPoints, 3.0f);
    Splash("Hall\\Vase", 1.0f);
    EXPECT_FLOAT_EQ(vase->m_fHitPoints, 3.0f);
    Splash("Hall\\Vase", 1.5f);
    EXPECT_FLOAT_EQ(vase->m_fHitPoints, 1.5f);
    Shoot("Yard\\Barrel");
    Shoot("Yard\\Barrel", Geom("Hall\\Plate")->GetRef());
    EXPECT_FLOAT_EQ(barrel->m_fHitPoints, 2.0f);
    EXPECT_FALSE(barrel->m_bActivated);
    EXPECT_TRUE(Inactive(Geom("Hall\\Shards")));
}

TEST_F(ShotActivateKit, AnObjectWithoutHitPointsBreaksAtAnyHitCountedOrNot)
{
    ZShotActivate* crate = Event("Hall\\Crate1");
    crate->m_fMinDamage = 5.0f;  // the hit's 1.0 is not counted
    auto* pool = static_cast<ZAllocMany*>(Geom("Debris"));
    ASSERT_TRUE(pool->IsA<ZAllocMany>());
    EXPECT_EQ(pool->m_nFreeCount, 3);
    Shoot("Hall\\Crate1");
    EXPECT_EQ(Geom("Hall\\Crate1")->FindEvent("ShotActivate"), nullptr);
    EXPECT_NE(Geom("Hall\\Crate1"), nullptr);  // it deletes nothing
    EXPECT_EQ(pool->m_nFreeCount, 2);
    Shoot("Hall\\Crate1");  // the event is gone: no second duplicate
    EXPECT_EQ(pool->m_nFreeCount, 2);
}

// Crate1 stands at x = 100 turned a quarter about y, Crate2 at x = 200; each destruction draws
// the next member of Debris into the hall at its crate's place, and the member's loose chip (10
// above the member) goes to the root where it stood.
TEST_F(ShotActivateKit, EachDestructionDrawsOnePooledDuplicateInTheObjectsPlace)
{
    auto* pool = static_cast<ZAllocMany*>(Geom("Debris"));
    auto* hall = static_cast<ZGROUP*>(Geom("Hall"));
    Shoot("Hall\\Crate1");
    Splash("Hall\\Crate2", 0.5f);
    EXPECT_EQ(pool->m_nFreeCount, 1);
    // The members drawn, in the order the pool hands them out, each at its crate's place.
    std::vector<ZGEOM*> drawn;
    for (ZBaseGeom* r = hall->m_pFirstChild; r; r = r->Next())
        if (r->m_pGeom && r->m_pGeom->IsA<ZAllocMany>())
            drawn.push_back(r->m_pGeom);
    ASSERT_EQ(drawn.size(), 2u);
    const float xs[] = {100.0f, 200.0f};
    for (ZGEOM* member : drawn) {
        EXPECT_FALSE(Inactive(member));
        float pos[3];
        member->GetPos(pos);
        const float x = pos[0] < 150.0f ? xs[0] : xs[1];
        Expect3(pos, x, 0.0f, 0.0f);
        float m[9];
        member->GetMat(m);
        EXPECT_NEAR(m[8], x == xs[0] ? -1.0f : 0.0f, 1e-5f);  // Crate1's turn: its x row is -z
        // "BitsN" holds "ChipN", now under the root where it stood.
        const std::string chipName = std::string("Chip") + member->GetName()[4];
        ZGEOM* chip = Geom(chipName.c_str());
        ASSERT_NE(chip, nullptr) << chipName;
        EXPECT_EQ(chip->ParentGroup(), m_pDb->m_pRoot);
        EXPECT_FALSE(Inactive(chip));
        chip->GetWorldPosition(pos);
        Expect3(pos, x, 10.0f, 0.0f);
    }
    int left = 0;
    for (ZBaseGeom* r = static_cast<ZGROUP*>(Geom("DebrisParts"))->m_pFirstChild; r; r = r->Next())
        left += Inactive(r->m_pGeom) ? 1 : 0;
    EXPECT_EQ(left, 1);
}

TEST_F(ShotActivateKit, AnObjectThatDeletesItselfLetsBulletsPassAndStillBreaks)
{
    EXPECT_EQ(AskToPass("Hall\\Vase"), 1);
    EXPECT_EQ(AskToPass("Hall\\Plate"), 1);
    EXPECT_EQ(AskToPass("Yard\\Barrel"), 0);
    EXPECT_EQ(AskToPass("Hall\\Crate1"), 0);
    EXPECT_NE(Event("Hall\\Vase"), nullptr);  // asking breaks nothing

    // The notify target comes by message; Init clears the level data's.
    const unsigned long watcher = Geom("Hall\\Watcher")->GetRef();
    Geom("Hall\\Vase")->SendCommand(Msg("MSG_NOTIFYDUPLICATEGEOM"), reinterpret_cast<void*>(uintptr_t(watcher)),
                                     nullptr);
    Splash("Hall\\Vase", 2.5f);
    Splash("Hall\\Vase", 2.5f);
    EXPECT_EQ(Geom("Hall\\Vase"), nullptr);
    ZGEOM* shards = Geom("Hall\\Shards");
    EXPECT_FALSE(Inactive(shards));
    // The watcher hears of the shards, the one object activated.
    const unsigned short announce = Msg("MSG_NOTIFYZSHOTACTIVCATEGEOM");
    std::vector<unsigned long> told;
    for (const auto& [id, value] : CShotWatch::Log())
        if (id == announce)
            told.push_back(value);
    EXPECT_EQ(told, std::vector<unsigned long>{shards->GetRef()});
    // ShardA, a loose part, leaves for the root where it stood; ShardB stays.
    ZGEOM* loose = Geom("ShardA");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->ParentGroup(), m_pDb->m_pRoot);
    float pos[3];
    loose->GetWorldPosition(pos);
    Expect3(pos, 55.0f, 20.0f, 0.0f);
    EXPECT_NE(Geom("Hall\\Shards\\ShardB"), nullptr);
}

TEST_F(ShotActivateKit, TheNotifyTargetIsSetByItsMessage)
{
    ZShotActivate* barrel = Event("Yard\\Barrel");
    const unsigned long watcher = Geom("Hall\\Watcher")->GetRef();
    Geom("Yard\\Barrel")->SendCommand(Msg("MSG_NOTIFYDUPLICATEGEOM"), reinterpret_cast<void*>(uintptr_t(watcher)),
                                      nullptr);
    EXPECT_EQ(barrel->m_rNotify, watcher);
}

// Breaking the vase with a splash passes a delayed splash to the shot-activate events inside the
// shards: Fuse (5.0 hit points) breaks two frames later under its 10.0, activating Spark.
TEST_F(ShotActivateKit, TheDelayedSplashOfTenLandsTwoFramesLater)
{
    ZShotActivate* fuse = Event("Hall\\Shards\\Fuse");
    ASSERT_NE(fuse, nullptr);
    Splash("Hall\\Vase", 4.0f);
    ASSERT_EQ(Geom("Hall\\Vase"), nullptr);
    EXPECT_EQ(fuse->m_nSplashDelay, 2);
    EXPECT_NE(fuse->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    fuse->FrameUpdate();
    EXPECT_FALSE(fuse->m_bActivated);
    EXPECT_TRUE(Inactive(Geom("Hall\\Spark")));
    fuse->FrameUpdate();
    EXPECT_TRUE(fuse->m_bActivated);
    EXPECT_FLOAT_EQ(fuse->m_fHitPoints, -5.0f);
    EXPECT_EQ(fuse->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_FALSE(Inactive(Geom("Hall\\Spark")));
}

TEST_F(ShotActivateKit, ABrokenLampStopsItsFlickerAndTellsTheRoomsFirstSwitch)
{
    ZGEOM* lamp = Geom("Hall\\Lamp");
    ZGEOM* switchGeom = Geom("Hall\\Switch");
    auto* lightSwitch = static_cast<ZLightSwitch*>(switchGeom->FindEvent("LightSwitch"));
    ASSERT_NE(lightSwitch, nullptr);
    ASSERT_NE(lamp->FindEvent("LightFlicker"), nullptr);
    // The switch found the lamp in its room and put itself on the room's list.
    EXPECT_EQ(lightSwitch->m_Lights.Count(), 1);
    EXPECT_EQ(static_cast<ZROOM*>(Geom("Hall"))->m_LightSwitches.GetRefNr(0), switchGeom->GetRef());
    Shoot("Hall\\Lamp\\Glass");
    EXPECT_EQ(Geom("Hall\\Lamp\\Glass"), nullptr);
    EXPECT_EQ(lamp->FindEvent("LightFlicker"), nullptr);
    EXPECT_EQ(lamp->FindEvent("AffectedByLightSwitch"), nullptr);
    EXPECT_TRUE(lightSwitch->m_bAllBroken);
    EXPECT_FALSE(lightSwitch->m_bOn);
}

TEST_F(ShotActivateKit, EachRoomListsItsShotActivateObjects)
{
    REFTAB* table = nullptr;
    ZGEOM* yard = Geom("Yard");
    ASSERT_NE(yard->FindEvent("RoomShotActivateList"), nullptr);
    yard->SendCommand(Msg("GetRoomShotActivateList"), &table, nullptr);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 1);
    EXPECT_EQ(table->GetRefNr(0), Geom("Yard\\Barrel")->GetRef());
    REFTAB* hall = nullptr;
    Geom("Hall")->SendCommand(Msg("GetRoomShotActivateList"), &hall, nullptr);
    ASSERT_NE(hall, nullptr);
    EXPECT_NE(hall->Find(Geom("Hall\\Vase")->GetRef()), nullptr);
    EXPECT_NE(hall->Find(Geom("Hall\\Crate2")->GetRef()), nullptr);
    // Registering twice keeps one entry; an ending event leaves the list.
    ZShotActivate* barrel = Event("Yard\\Barrel");
    barrel->RegisterObjectWithRoom(false);
    EXPECT_EQ(table->Count(), 1);
    ZEventBase::Delete(barrel);
    EXPECT_EQ(table->Count(), 0);
}

TEST_F(ShotActivateKit, SavedGamesCarryTheStateFields)
{
    ZShotActivate* barrel = Event("Yard\\Barrel");
    barrel->m_bActivated = true;
    barrel->m_rNotify = Geom("Hall\\Watcher")->GetRef();
    barrel->m_nSplashDelay = 2;
    barrel->m_fHitPoints = 1.25f;
    barrel->m_fMinDamage = 7.0f;
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Event", *barrel);
        writer.End();
    }
    const std::string bytes = out.data;
    ZShotActivate* crate = Event("Hall\\Crate2");
    ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Event", *crate);
    reader.End();
    EXPECT_TRUE(crate->m_bActivated);
    EXPECT_EQ(crate->m_rNotify, barrel->m_rNotify);
    EXPECT_EQ(crate->m_nSplashDelay, 2);
    EXPECT_FLOAT_EQ(crate->m_fHitPoints, 1.25f);
    EXPECT_FLOAT_EQ(crate->m_fMinDamage, 0.0f);  // level data only
    EXPECT_EQ(crate->m_nActivate, 1);            // level data only
}

}  // namespace shotactivatetest
