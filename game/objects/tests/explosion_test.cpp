// Explosives: damage over the radii, hit points worn down by shots, chained blasts, three
// candidates a frame nearest first, rooms and line tests, late shots, loaded charges.
#include "game/objects/explosioncontroller.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/shatter.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemweapon.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3actordamage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace explosiontest {

struct SBlastRecord {
    std::string m_sTarget;
    uint32_t m_eKind;
    float m_fAmount;
    uint64_t m_rWeapon;
};

ZMessageResolver s_msgTestProjectileHit("ProjectileHit");

std::vector<SBlastRecord>& Blasts()
{
    static std::vector<SBlastRecord> s;
    return s;
}

// Notes the damage records ("ProjectileHit" with a damage record) its geom is sent.
struct SBlastWatch : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        if (id != 0 && id == s_msgTestProjectileHit.Id() && data) {
            ZTK3Damage record;
            std::memcpy(&record, data, sizeof record);
            if (record.m_lZero == 0)
                Blasts().push_back({m_pGeom->GetName(), record.m_eKind, record.m_fAmount, record.m_rWeapon});
        }
        return 0;
    }
};
const ZRoutineRegistration<SBlastWatch> s_BlastWatch("ZGEOM_KvnBlastWatch", "KvnBlastWatch", "ZGEOM", 32);

// The world: the box search answers the geoms given, in their order; a line is stopped by the
// wall where it crosses the wall's x, else it reaches the geom nearest its end (10 short of it).
class SBlastWorld : public ZCollisionBase {
public:
    unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int, const float*, const float* centre,
                           const float* halfSize, unsigned, bool, bool, bool) override
    {
        ++m_nSearches;
        m_Box = {centre[0], centre[1], centre[2], halfSize[0], halfSize[1], halfSize[2]};
        unsigned n = 0;
        for (ZGEOM* geom : m_Geoms)
            if (first + n < last && geom->m_pBaseGeom)
                first[n++] = geom->m_pBaseGeom;
        return n;
    }
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* vector, bool, unsigned, bool,
                     bool) override
    {
        ++m_nLines;
        const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
        const float k = length > 10.0f ? (length - 10.0f) / length : 0.0f;
        const float end[3] = {start[0] + vector[0] * k, start[1] + vector[1] * k, start[2] + vector[2] * k};
        if (m_pWall && (start[0] - m_fWallX) * (end[0] - m_fWallX) < 0.0f) {
            hit.m_pRecord = m_pWall->m_pBaseGeom;
            return 1;
        }
        ZGEOM* nearest = nullptr;
        float best = 1e30f;
        for (ZGEOM* geom : m_Geoms) {
            float at[3] = {geom->m_pBaseGeom->m_Cen[0], geom->m_pBaseGeom->m_Cen[1], geom->m_pBaseGeom->m_Cen[2]};
            geom->GetRootPoint(at);
            const float d = (at[0] - end[0]) * (at[0] - end[0]) + (at[1] - end[1]) * (at[1] - end[1]) +
                            (at[2] - end[2]) * (at[2] - end[2]);
            if (d < best) {
                best = d;
                nearest = geom;
            }
        }
        if (!nearest)
            return 0;
        hit.m_pRecord = nearest->m_pBaseGeom;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = end[i];
        return 1;
    }
    std::vector<ZGEOM*> m_Geoms;
    std::vector<float> m_Box;
    ZGEOM* m_pWall = nullptr;
    float m_fWallX = 0.0f;
    int m_nSearches = 0;
    int m_nLines = 0;
};

class Explosion : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        Blasts().clear();
        m_pBefore = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_World;
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pBefore;
        TK3ActorTest::TearDown();
    }
    // An explosive at (x, 0, 0): damage, inner and outer radius, hit points.
    CExplosionController* Charge(const char* name, float x, float damage, float inner, float outer, float hitPoints,
                                 ZGROUP* parent = nullptr)
    {
        kvntest::STestGeom* geom = Object(parent ? parent : m_pRoot, name);
        geom->m_pBaseGeom->m_Size[0] = geom->m_pBaseGeom->m_Size[1] = geom->m_pBaseGeom->m_Size[2] = 10.0f;
        PlaceObject(geom, x);
        ZEventBase::m_DefaultStatus = 0;
        auto* charge = static_cast<CExplosionController*>(geom->AddEvent("ExplosionController"));
        ZEventBase::m_DefaultStatus = 5;
        charge->m_fBlastDamage = damage;
        charge->m_fInnerRadius = inner;
        charge->m_fOuterRadius = outer;
        charge->m_fHitPoints = hitPoints;
        ZEventBase::DoInit(charge);
        geom->AddEvent("KvnBlastWatch");
        m_World.m_Geoms.push_back(geom);
        return charge;
    }
    static void PlaceObject(ZGEOM* geom, float x)
    {
        const float at[3] = {x, 0.0f, 0.0f};
        geom->SetWorldPosition(at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    // A character whose pelvis is at (x, 0, z).
    kvntest::STestActor* Victim(const std::string& name, float x, float z = 0.0f)
    {
        auto* actor = Actor<kvntest::STestActor>(name.c_str());
        Place(actor, x, 0.0f, z);
        actor->AddEvent("KvnBlastWatch");
        m_World.m_Geoms.push_back(actor);
        return actor;
    }
    // A character below `room`, at (x, 0, 0).
    kvntest::STestActor* VictimIn(ZGROUP* room, const char* name, float x)
    {
        ZGEOM* geom = Group(room, (std::string(name) + "_group").c_str())->CreateGeom(name, kvntest::STestActor::kClass, false);
        auto* actor = static_cast<kvntest::STestActor*>(geom);
        actor->m_pBaseGeom->SetPrim(3);
        actor->ClassInit();
        actor->m_nInitStage = 5;
        Place(actor, x, 0.0f, 0.0f);
        actor->AddEvent("KvnBlastWatch");
        m_World.m_Geoms.push_back(actor);
        return actor;
    }
    static std::vector<std::string> Targets()
    {
        std::vector<std::string> names;
        for (const SBlastRecord& r : Blasts())
            names.push_back(r.m_sTarget);
        return names;
    }
    static void Shoot(CExplosionController* charge, ZTK3Damage& record)
    {
        charge->m_pGeom->SendCommand(s_msgTestProjectileHit.Id(), &record, nullptr);
    }
    static void Frames(CExplosionController* charge, int n)
    {
        for (int i = 0; i < n; ++i)
            charge->FrameUpdate();
    }
    static bool Inactive(ZGEOM* geom) { return geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive; }

    SBlastWorld m_World;
    ZCollisionBase* m_pBefore = nullptr;
};

TEST_F(Explosion, DamageIsFullInsideTheInnerRadiusFallsLinearlyAndEndsAtTheOuter)
{
    CExplosionController* charge = Charge("Barrel", 0.0f, 200.0f, 100.0f, 500.0f, 1.0f);
    Victim("near", 50.0f);
    Victim("mid", 300.0f);
    Victim("edge", 500.0f);
    charge->m_pGeom->SendCommand(charge->m_msgExplode.m_nId = 77, nullptr, nullptr);
    EXPECT_TRUE(charge->m_bExploded);
    Frames(charge, 2);
    ASSERT_EQ(Blasts().size(), 2u);
    EXPECT_EQ(Blasts()[0].m_sTarget, "near");
    EXPECT_FLOAT_EQ(Blasts()[0].m_fAmount, 200.0f);
    EXPECT_EQ(Blasts()[0].m_eKind, 7u);
    EXPECT_EQ(Blasts()[0].m_rWeapon, charge->m_pGeom->GetRef());
    EXPECT_EQ(Blasts()[1].m_sTarget, "mid");
    EXPECT_FLOAT_EQ(Blasts()[1].m_fAmount, 100.0f);
    // The blast box stands r/5 above the charge with half extents (r, 0.7 r, r).
    EXPECT_EQ(m_World.m_Box, (std::vector<float>{0.0f, 100.0f, 0.0f, 500.0f, 350.0f, 500.0f}));

    // Equal radii: full damage inside, nothing from there on, and no division by their difference.
    const struct {
        float inner, outer, d, damage;
    } rows[] = {{100, 100, 50, 200}, {100, 100, 100, 0}, {100, 100, 150, 0}, {100, 500, 499, 0.5f}, {0, 0, 0, 0}};
    for (const auto& row : rows) {
        charge->m_fInnerRadius = row.inner;
        charge->m_fOuterRadius = row.outer;
        EXPECT_NEAR(charge->DamageAt(row.d), row.damage, 1e-4f) << row.inner << " " << row.outer << " " << row.d;
    }
}

// A weapon doing 30 at the shooter's distance sets off 100 hit points at the fourth shot; a
// blast record takes its amount directly, so one blast sets a second charge off at once, whose
// own blast then reaches the first (gone off: it ignores it) and the character.
TEST_F(Explosion, ShotsWearDownTheHitPointsAndABlastSetsOffTheNextCharge)
{
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* ammo = static_cast<ZItemTemplateAmmo*>(
        m_pRoot->CreateGeom("Rounds", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
    auto* gun = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Gun", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    weaponTemplate->m_fNearRange = 1000.0f;
    weaponTemplate->m_fFarRange = 3000.0f;
    ammo->m_fNearDamage = 30.0f;
    ammo->m_fFarDamage = 0.0f;
    gun->m_rTemplate = weaponTemplate->GetRef();
    gun->m_rAmmoTemplate = static_cast<uint32_t>(ammo->GetRef());
    kvntest::STestGeom* shooter = Object(m_pRoot, "Shooter");
    PlaceObject(shooter, -800.0f);

    CExplosionController* first = Charge("First", 0.0f, 200.0f, 100.0f, 500.0f, 100.0f);
    CExplosionController* second = Charge("Second", 200.0f, 150.0f, 100.0f, 500.0f, 120.0f);
    Victim("guard", 400.0f);
    ZTK3Damage shot{};
    shot.m_rWeapon = gun->GetRef();
    shot.m_rAttacker = shooter->GetRef();
    shot.m_eKind = 1;
    shot.m_fAmount = 1000.0f;  // a shot's own amount does not count: the weapon's does
    for (int n = 1; n <= 3; ++n) {
        Shoot(first, shot);
        EXPECT_FALSE(first->m_bExploded) << n;
        EXPECT_FLOAT_EQ(first->m_fHitPoints, 100.0f - 30.0f * n);
    }
    Shoot(first, shot);
    Blasts().clear();  // the shots, as the watch saw them
    EXPECT_TRUE(first->m_bExploded);
    EXPECT_TRUE(first->m_bExploding);
    EXPECT_EQ(shooter->m_pBaseGeom->GetControl() & 2u, 0u) << "the shooter's search bit is given back";
    // The first charge's candidates nearest first: the second charge, the guard; with both
    // treated it is over in the same frame.
    Frames(first, 1);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"Second", "guard"}));
    EXPECT_FLOAT_EQ(Blasts()[0].m_fAmount, 150.0f);
    EXPECT_FLOAT_EQ(Blasts()[1].m_fAmount, 50.0f);
    EXPECT_TRUE(second->m_bExploded) << "150 of the blast take the second charge's 120 at once";
    EXPECT_TRUE(second->m_bExploding);
    EXPECT_TRUE(Inactive(first->m_pGeom));
    EXPECT_FALSE(Inactive(second->m_pGeom));
    Blasts().clear();
    Frames(second, 1);
    // The second blast reaches the first again (gone off: ignored) and the guard.
    EXPECT_EQ(Targets(), (std::vector<std::string>{"First", "guard"}));
    EXPECT_FLOAT_EQ(first->m_fHitPoints, 100.0f - 120.0f);
    EXPECT_FLOAT_EQ(Blasts()[1].m_fAmount, 112.5f);
    // A late shot is ignored: the hit points stay.
    const float left = second->m_fHitPoints;
    Shoot(second, shot);
    EXPECT_FLOAT_EQ(second->m_fHitPoints, left);
    EXPECT_TRUE(Inactive(second->m_pGeom));
    EXPECT_FALSE(first->m_bExploding);
    EXPECT_FALSE(second->m_bExploding);
}

// Ten characters: 3, 3, 3 and 1 a frame, nearest first; the swaps come with the last frame.
TEST_F(Explosion, TenCharactersAreTreatedThreeAFrameNearestFirstAndTheSwapsComeLast)
{
    CExplosionController* charge = Charge("Barrel", 0.0f, 100.0f, 50.0f, 1000.0f, 1.0f);
    kvntest::STestGeom* before = Object(m_pRoot, "Intact");
    kvntest::STestGeom* after = Object(m_pRoot, "Wreck");
    kvntest::STestGeom* flash = Object(m_pRoot, "Flash");
    charge->m_HideAfter.Add(before->GetRef());
    charge->m_ShowAfter.Add(after->GetRef());
    charge->m_rShowOnExplode = flash->GetRef();
    charge->Reset();
    EXPECT_FALSE(Inactive(before));
    EXPECT_TRUE(Inactive(after));
    EXPECT_TRUE(Inactive(flash));
    const int order[10] = {7, 2, 9, 0, 5, 3, 8, 1, 6, 4};  // offered out of order
    for (int i : order)
        Victim("v" + std::to_string(i), 100.0f + 50.0f * float(i), 10.0f);
    charge->m_pGeom->SendCommand(charge->m_msgExplode.m_nId = 78, nullptr, nullptr);
    EXPECT_FALSE(Inactive(flash));
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 5; ++frame) {
        const size_t was = Blasts().size();
        charge->FrameUpdate();
        perFrame.push_back(Blasts().size() - was);
        if (frame == 3) {
            EXPECT_TRUE(Inactive(before)) << "the fourth frame swaps";
            EXPECT_FALSE(Inactive(after));
            EXPECT_TRUE(Inactive(charge->m_pGeom));
        }
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{3, 3, 3, 1, 0}));
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i)
        expected.push_back("v" + std::to_string(i));
    EXPECT_EQ(Targets(), expected);
}

// Glass near the blast, listed by its room, takes candidate places after the characters and
// receives nothing: with ten characters and two panes the fourth frame is full, so the swaps
// come a frame later. A pane beyond the outer radius takes no place.
TEST_F(Explosion, GlassNearTheBlastTakesCandidatePlacesAndReceivesNothing)
{
    ZROOM* hall = Room(m_pRoot, "Hall");
    hall->m_pBaseGeom->m_Size[0] = hall->m_pBaseGeom->m_Size[1] = hall->m_pBaseGeom->m_Size[2] = 2000.0f;
    EngineGeomControl.UpdateMovedGeoms();
    auto* shatter = dynamic_cast<ZRoomShatterList*>(hall->AddEvent("RoomShatterList"));
    ASSERT_NE(shatter, nullptr);
    ZEventBase::DoInit(shatter);
    CExplosionController* charge = Charge("Barrel", 0.0f, 100.0f, 50.0f, 1000.0f, 1.0f, hall);
    kvntest::STestGeom* before = Object(m_pRoot, "Intact");
    charge->m_HideAfter.Add(before->GetRef());
    charge->Reset();
    for (int i = 0; i < 10; ++i)
        VictimIn(hall, ("v" + std::to_string(i)).c_str(), 100.0f + 50.0f * float(i));
    const float paneAt[3] = {300.0f, 1500.0f, 1200.0f};
    for (const char* name : {"PaneA", "PaneB", "PaneFar"}) {
        kvntest::STestGeom* pane = Object(hall, name);
        PlaceObject(pane, name[4] == 'F' ? paneAt[2] : paneAt[0]);
        shatter->AddObjectToList(pane);
        pane->AddEvent("KvnBlastWatch");
    }
    charge->m_pGeom->SendCommand(charge->m_msgExplode.m_nId = 80, nullptr, nullptr);
    EXPECT_EQ(charge->m_nVictims, 12u) << "ten characters and the two near panes";
    std::vector<size_t> perFrame;
    for (int frame = 0; frame < 5; ++frame) {
        const size_t was = Blasts().size();
        charge->FrameUpdate();
        perFrame.push_back(Blasts().size() - was);
        EXPECT_EQ(Inactive(before), frame == 4) << "the swaps come in the fifth frame, not frame " << frame + 1;
    }
    EXPECT_EQ(perFrame, (std::vector<size_t>{3, 3, 3, 1, 0}));
    for (const std::string& name : Targets())
        EXPECT_EQ(name.rfind("Pane", 0), std::string::npos) << name;
}

// Behind a wall in another room: nothing; in the charge's own room: hit without a line test.
TEST_F(Explosion, AnotherRoomBehindAWallGetsNothingItsOwnRoomNeedsNoLineTest)
{
    ZROOM* hall = Room(m_pRoot, "Hall");
    hall->m_pBaseGeom->m_Size[0] = hall->m_pBaseGeom->m_Size[1] = hall->m_pBaseGeom->m_Size[2] = 250.0f;
    ZROOM* yard = Room(m_pRoot, "Yard");
    const float yardAt[3] = {600.0f, 0.0f, 0.0f};
    yard->SetWorldPosition(yardAt);
    yard->m_pBaseGeom->m_Size[0] = yard->m_pBaseGeom->m_Size[1] = yard->m_pBaseGeom->m_Size[2] = 250.0f;
    EngineGeomControl.UpdateMovedGeoms();
    CExplosionController* charge = Charge("Barrel", 0.0f, 100.0f, 50.0f, 1000.0f, 1.0f, hall);
    VictimIn(hall, "inside", 200.0f);
    VictimIn(yard, "outside", 600.0f);
    kvntest::STestGeom* wall = Object(m_pRoot, "Wall");
    m_World.m_pWall = wall;
    m_World.m_fWallX = 350.0f;
    charge->m_pGeom->SendCommand(charge->m_msgExplode.m_nId = 79, nullptr, nullptr);
    Frames(charge, 2);
    EXPECT_EQ(Targets(), (std::vector<std::string>{"inside"}));
    EXPECT_EQ(m_World.m_nLines, 1) << "only the other room's character is line tested";
}

// What has gone off is not saved: a loaded charge with no hit points left, or whose geom is
// inactive, stays quiet; one with hit points left can still go off.
TEST_F(Explosion, ALoadedChargeThatHadGoneOffStaysQuiet)
{
    CExplosionController* spent = Charge("Spent", 0.0f, 100.0f, 50.0f, 500.0f, 0.0f);
    CExplosionController* hidden = Charge("Hidden", 0.0f, 100.0f, 50.0f, 500.0f, 50.0f);
    CExplosionController* intact = Charge("Intact", 0.0f, 100.0f, 50.0f, 500.0f, 50.0f);
    hidden->m_pGeom->m_pBaseGeom->MakeInactive();
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.End();
    }
    ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
    ZPackedInput stream(in, nullptr);
    ASSERT_EQ(stream.GetContent(), ISerializerStream::CONTENT_SAVEGAME);
    for (CExplosionController* c : {spent, hidden, intact}) {
        c->m_msgExplode.m_nId = 80;
        c->PostLoad(stream);
    }
    EXPECT_TRUE(spent->m_bExploded);
    EXPECT_TRUE(hidden->m_bExploded);
    EXPECT_FALSE(intact->m_bExploded);
    for (CExplosionController* c : {spent, hidden, intact})
        c->m_pGeom->SendCommand(80, nullptr, nullptr);
    EXPECT_FALSE(spent->m_bExploding);
    EXPECT_FALSE(hidden->m_bExploding);
    EXPECT_TRUE(intact->m_bExploding);
}

}  // namespace explosiontest
