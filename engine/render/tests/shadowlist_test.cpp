// Shadow lists and static shadow sampling: the packed list read back as written, the sets a
// light makes in a small scene, and baked shadow blocks built by Python's struct against a
// numpy model.
#include "engine/actors/ctrliklnkobj.h"
#include "engine/actors/iklnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/scratchpad.h"
#include "engine/render/shadowlist.h"
#include "engine/render/staticshadow.h"
#include "engine/render/tests/drawscenesupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// The list's records are packed: their members are read by value.
template <class T>
T Get(T value)
{
    // The test macros take their arguments by reference, and a reference to a packed member may be
    // misaligned; the returned copy is an ordinary value.
    return value;
}

ZBaseGeom* Fake(uint32_t n)
{
    // A distinct, non-null, 8-byte aligned address for each number, such as 0x10008 for 1. Nothing
    // lies behind it, so it suits only calls that store or compare the pointer.
    return reinterpret_cast<ZBaseGeom*>(uintptr_t(0x10000 + 8 * n));
}

// Random sets are written with the builder, read back with ZShadowListUser and compared with the
// plain vectors they came from. The fixed seed makes a failing round repeatable.
TEST(ShadowList, RandomSetsReadBackAsWrittenAndAFullAreaStopsQuietly)
{
    std::mt19937 rng(31);
    alignas(16) static unsigned char buffer[ZShadowListBuild::kBufferBytes];
    for (int round = 0; round < 200; ++round) {
        // Small rounds fit; every fourth one overfills the area.
        const bool big = round % 4 == 3;
        struct SCaster {
            uint32_t id;
            std::vector<uint32_t> receivers;
        };
        struct SSet {
            uint32_t light;
            std::vector<SCaster> casters;
        };
        std::vector<SSet> sets(rng() % (big ? 40 : 6));
        // Lights, casters and receivers share one running number, so a record read from the wrong
        // place cannot match by accident.
        uint32_t n = 1;
        for (SSet& s : sets) {
            s.light = n++;
            s.casters.resize(rng() % (big ? 8 : 4));
            for (SCaster& c : s.casters) {
                c.id = n++;
                c.receivers.resize(rng() % (big ? 30 : 6));
                for (uint32_t& r : c.receivers)
                    r = n++;
            }
        }
        ZShadowListBuild build;
        build.Init(buffer, ZShadowListBuild::kArea);
        for (const SSet& s : sets) {
            // A refused set is skipped whole, without NewSetEnd, since it was never begun; a
            // refused caster likewise gets no receivers.
            if (!build.NewSetBegin(Fake(s.light)))
                continue;
            for (const SCaster& c : s.casters) {
                if (!build.NewCasterBegin(Fake(c.id)))
                    continue;
                for (uint32_t r : c.receivers)
                    build.RegisterReceiver(Fake(r));
            }
            build.NewSetEnd();
        }
        // Compile comes after the last set and before any reading, as in the other tests that read
        // a list back.
        build.Compile();

        // The reader moves forward through the buffer and takes no index: a set header, then for
        // each of its casters a caster header followed by GetReceiverBase with that caster's
        // receiver count. Leaving out a step or giving another count would put the next read on
        // the wrong record.
        ZShadowListUser user;
        user.Init(buffer);
        const uint32_t count = user.GetNumSets();
        EXPECT_EQ(count, build.SetCount());
        size_t expected = 0;   // index into sets, skipping the ones taken back
        for (uint32_t s = 0; s < count; ++s) {
            // A set without casters is taken back on writing and has no record to match. With
            // caster counts 0, 2, 0, 1 the two sets read back are compared with entries 1 and 3.
            while (expected < sets.size() && sets[expected].casters.empty())
                ++expected;
            ASSERT_LT(expected, sets.size()) << "round " << round;
            const SSet& want = sets[expected++];
            const SShadowSetHeader* set = user.GetSetHeader();
            ASSERT_EQ(Get(set->m_pLight), Fake(want.light)) << "round " << round << " set " << s;
            ASSERT_GE(Get(set->m_lCasters), 1u);
            // A full area may cut a set short, so the count read back can be smaller than the one
            // asked for, but a set that stays has at least one caster. What is there must still be
            // the leading part of the input, in order.
            ASSERT_LE(Get(set->m_lCasters), want.casters.size());
            for (uint32_t c = 0; c < Get(set->m_lCasters); ++c) {
                const SShadowCasterHeader* caster = user.GetCasterHeader();
                ASSERT_EQ(Get(caster->m_pCaster), Fake(want.casters[c].id));
                const std::vector<uint32_t>& receivers = want.casters[c].receivers;
                ASSERT_LE(Get(caster->m_lReceivers), receivers.size());
                const SShadowReceiver* base = user.GetReceiverBase(Get(caster->m_lReceivers));
                for (uint32_t r = 0; r < Get(caster->m_lReceivers); ++r)
                    ASSERT_EQ(Get(base[r].m_pGeom), Fake(receivers[r]));
                // In the small rounds everything fits, so here the receiver count has to be exact.
                if (!big)
                    EXPECT_EQ(Get(caster->m_lReceivers), receivers.size());
            }
            // The set's end is where its last record stops.
            EXPECT_LE(Get(set->m_pEnd), buffer + ZShadowListBuild::kArea);
        }
        // The loop above checks only the sets that were read back; this catches a set missing at
        // the end of a small round.
        if (!big) {
            size_t withCasters = 0;
            for (const SSet& s : sets)
                withCasters += s.casters.empty() ? 0 : 1;
            EXPECT_EQ(count, withCasters) << "round " << round;
        }
    }
}

TEST(ShadowList, AnEmptySetIsTakenBackAndTheCountStays)
{
    alignas(16) static unsigned char buffer[ZShadowListBuild::kBufferBytes];
    ZShadowListBuild build;
    build.Init(buffer, ZShadowListBuild::kArea);
    ASSERT_TRUE(build.NewSetBegin(Fake(1)));
    // Ending a set that has no caster gives its header space back, so the next set starts at the
    // same place.
    build.NewSetEnd();
    EXPECT_EQ(build.SetCount(), 0u);
    ASSERT_TRUE(build.NewSetBegin(Fake(2)));
    ASSERT_TRUE(build.NewCasterBegin(Fake(3)));
    build.NewSetEnd();
    build.Compile();
    ZShadowListUser user;
    user.Init(buffer);
    ASSERT_EQ(user.GetNumSets(), 1u);
    const SShadowSetHeader* set = user.GetSetHeader();
    EXPECT_EQ(Get(set->m_pLight), Fake(2)) << "the taken-back set left no trace";
    EXPECT_EQ(Get(set->m_lCasters), 1u);
    EXPECT_EQ(Get(user.GetCasterHeader()->m_lReceivers), 0u) << "a caster header without receivers stays";
    // A 4-byte count, one 24-byte set header and one 16-byte caster header end at byte 44. Had the
    // first set kept its header, the end would lie 24 bytes further on.
    EXPECT_EQ(Get(set->m_pEnd), buffer + 4 + 24 + 16);

    // A buffer too short for a set header takes none.
    build.Init(buffer, 20);
    // The count and one set header need 4 + 24 = 28 bytes, and only 20 are offered.
    EXPECT_FALSE(build.NewSetBegin(Fake(1)));
}

// Helpers that place casters, receivers and lights in the test scene with the control bits the
// shadow list looks at. Being notified does not connect a geom to a light; the tests do that
// themselves with Reach.
class ShadowScene : public DrawSceneTest {
protected:
    // A two-bone linked object, by default of the IK class because plain linked objects are not
    // taken as casters. Its camera distance of 100 lies well inside the 1000 units within which a
    // caster is valid. Position, size and the cast bit are set before the draw side is notified.
    ZLNKOBJ* Caster(const char* name, const float* pos, unsigned classKey = ZIKLNKOBJ::m_OldClassInfo.m_lKey)
    {
        ZLNKOBJ* c = Link(name, 2, 0, classKey);
        Get(c->m_pBaseGeom)->SetPos(pos);
        const float size[3] = {10, 50, 10};
        Get(c->m_pBaseGeom)->SetSize(size);
        Get(c->m_pBaseGeom)->m_lControl |= ZBaseGeom::kControlCastShadow;
        LnkObjRender(c)->m_pBoneModifier->m_fCameraDistance = 100;
        m_pDraw->OnGeomNotify(Get(c->m_pBaseGeom));
        return c;
    }
    // Carries the receive bit and not the cast bit, so it can appear in a set only under some
    // caster.
    STestGeom* Receiver(const char* name, const float* pos, const float* size)
    {
        STestGeom* g = Plain(name, Prim(0));
        g->m_pBaseGeom->SetPos(pos);
        g->m_pBaseGeom->SetSize(size);
        g->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlReceiveShadow;
        m_pDraw->OnGeomNotify(g->m_pBaseGeom);
        return g;
    }
    // The light gets the cast bit but no members: until Reach links geoms to it, ProcessLight
    // writes no set for it.
    STestLight* CastingLight(uint8_t kind, const float* pos)
    {
        STestLight* l = Light(m_pRoot, "L");
        l->m_pBaseGeom->m_lPrim = LightPrim(kind, 0, 2000);
        l->m_pBaseGeom->SetPos(pos);
        l->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
        m_pDraw->OnLightNotify(l->m_pBaseGeom);
        return l;
    }
};

// The light is at y 500, the body at y 100 and the floor at y 0, so the shadow falls straight down
// onto the floor. The second receiver is 5000 units away along z, outside that shadow.
TEST_F(ShadowScene, ALightsSetNamesItsCastersAndTheReceiversTheirShadowReaches)
{
    const float lightAt[3] = {0, 500, 0};
    STestLight* light = CastingLight(1, lightAt);
    const float casterAt[3] = {0, 100, 0};
    ZLNKOBJ* caster = Caster("Body", casterAt);
    const float floorAt[3] = {0, 0, 0};
    const float floorSize[3] = {500, 1, 500};
    STestGeom* floor = Receiver("Floor", floorAt, floorSize);
    const float farAt[3] = {0, 0, 5000};
    const float farSize[3] = {10, 1, 10};
    STestGeom* away = Receiver("Away", farAt, farSize);
    // The distant receiver is made a member of the light too, so its absence from the list must
    // come from the shadow's reach and not from a missing link.
    for (ZGEOM* g : std::initializer_list<ZGEOM*>{caster, floor, away})
        Reach(light, g);

    ZShadowListBuild build(m_pDraw);
    // Builder and reader share the scratchpad, so a list has to be read before the next Init on
    // the same memory.
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessLight(m_pLights, light->m_pBaseGeom);
    build.Compile();
    ZShadowListUser user;
    user.Init(g_Scratchpad);
    ASSERT_EQ(user.GetNumSets(), 1u);
    const SShadowSetHeader* set = user.GetSetHeader();
    EXPECT_EQ(Get(set->m_pLight), light->m_pBaseGeom);
    ASSERT_EQ(Get(set->m_lCasters), 1u);
    const SShadowCasterHeader* c = user.GetCasterHeader();
    EXPECT_EQ(Get(c->m_pCaster), Get(caster->m_pBaseGeom));
    ASSERT_EQ(Get(c->m_lReceivers), 1u);
    EXPECT_EQ(Get(user.GetReceiverBase(1)[0].m_pGeom), floor->m_pBaseGeom);

    // A caster beyond 1000 units is not valid: its light writes no set.
    LnkObjRender(caster)->m_pBoneModifier->m_fCameraDistance = 2000;
    // Init starts the list afresh; without it the set from the first pass would still be counted.
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessLight(m_pLights, light->m_pBaseGeom);
    EXPECT_EQ(build.SetCount(), 0u);
}

// All three linked objects carry the cast bit and stand at the same place, so only their class and
// the shadow setting can tell them apart. The plain link is left out at both settings, the
// controlled one only at setting 1.
TEST_F(ShadowScene, CastersAreIkBodiesAndShadowSettingOneLeavesOutControlledOnes)
{
    const float lightAt[3] = {0, 500, 0};
    STestLight* light = CastingLight(1, lightAt);
    const float at[3] = {0, 100, 0};
    ZLNKOBJ* link = Caster("Link", at, ZLNKOBJ::m_OldClassInfo.m_lKey);
    ZLNKOBJ* ik = Caster("Ik", at);
    ZLNKOBJ* driven = Caster("Driven", at, ZCTRLIKLNKOBJ::m_OldClassInfo.m_lKey);
    const float floorAt[3] = {0, 0, 0};
    const float floorSize[3] = {500, 1, 500};
    STestGeom* floor = Receiver("Floor", floorAt, floorSize);
    for (ZGEOM* g : std::initializer_list<ZGEOM*>{link, ik, driven, floor})
        Reach(light, g);
    // The setting lives in the system object and not in the builder, so the old value is kept and
    // written back at the end.
    const int32_t setting = m_pSys->m_lShadowDetail;
    struct Case {
        int32_t setting;
        std::vector<ZLNKOBJ*> casters;
    };
    for (const Case& c : {Case{2, {ik, driven}}, Case{1, {ik}}}) {
        m_pSys->m_lShadowDetail = c.setting;
        ZShadowListBuild build(m_pDraw);
        build.Init(g_Scratchpad, ZShadowListBuild::kArea);
        build.ProcessLight(m_pLights, light->m_pBaseGeom);
        build.Compile();
        ZShadowListUser user;
        user.Init(g_Scratchpad);
        ASSERT_EQ(user.GetNumSets(), 1u) << c.setting;
        const SShadowSetHeader* set = user.GetSetHeader();
        std::vector<ZBaseGeom*> listed;
        for (uint32_t i = 0; i < Get(set->m_lCasters); ++i) {
            const SShadowCasterHeader* h = user.GetCasterHeader();
            listed.push_back(Get(h->m_pCaster));
            // Called only to step over this caster's receivers; otherwise the next GetCasterHeader
            // would read receiver records as a header.
            user.GetReceiverBase(Get(h->m_lReceivers));
        }
        std::vector<ZBaseGeom*> expected;
        for (ZLNKOBJ* o : c.casters)
            expected.push_back(o->m_pBaseGeom);
        // Comparing the vectors also checks the order: casters come out in the order in which they
        // were linked to the light.
        EXPECT_EQ(listed, expected) << "setting " << c.setting;
    }
    m_pSys->m_lShadowDetail = setting;
}

TEST_F(ShadowScene, APyramidLightDropsCastersOutsideItAndListlessLightsWriteNothing)
{
    const float lightAt[3] = {0, 500, 0};
    STestLight* spot = CastingLight(0, lightAt);
    SetField(spot->m_pBaseGeom->m_lPrim, 44, 0.4f);   // fall-off angle
    // The spot looks along +z (its local z); the caster is straight below it.
    const float casterAt[3] = {0, 100, 0};
    // From the light the body lies in direction (0, -400, 0), at a right angle to the +z axis the
    // spot looks along.
    ZLNKOBJ* caster = Caster("Body", casterAt);
    const float floorSize[3] = {500, 1, 500};
    STestGeom* floor = Receiver("Floor", lightAt, floorSize);
    Reach(spot, caster);
    Reach(spot, floor);
    ZShadowListBuild build(m_pDraw);
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessLight(m_pLights, spot->m_pBaseGeom);
    EXPECT_EQ(build.SetCount(), 0u) << "outside the pyramid";

    // Turned to look down (its z axis along -y), the caster is inside.
    const float rows[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    SetMatPos(spot, rows, lightAt);
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessLight(m_pLights, spot->m_pBaseGeom);
    EXPECT_EQ(build.SetCount(), 1u);

    // This light has a prim and the cast bit and was notified, but no geom was linked to it with
    // Reach.
    STestLight* bare = Light(m_pRoot, "Bare");
    bare->m_pBaseGeom->m_lPrim = LightPrim(1, 0, 100);
    bare->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    m_pDraw->OnLightNotify(bare->m_pBaseGeom);
    build.ProcessLight(m_pLights, bare->m_pBaseGeom);
    // There was no Init since the spot's pass, so the 1 is the spot's set and the bare light added
    // nothing.
    EXPECT_EQ(build.SetCount(), 1u) << "no member list: no set";
}

// A collision module that answers every box query with its records and keeps what was asked.
class SBoxCollision : public ZCollisionBase {
public:
    // The box is recorded but not used to choose: every record in m_Records is returned, so
    // leaving out disabled geoms and those without the receive bit is up to the builder. The
    // output range is half open, and records that do not fit before last are dropped from the
    // count as well.
    unsigned GetGeomsInBoxLocal(ZBaseGeom** first, ZBaseGeom** last, ZTreeGroup* group, int treeType,
                                const float* matrix, const float* centre, const float* halfSize, unsigned, bool,
                                bool, bool) override
    {
        SQuery q{group, treeType, {}, {}, {}};
        // The arrays belong to the caller, so their contents are copied for the checks made after
        // the call.
        std::memcpy(q.m_afMat, matrix, sizeof q.m_afMat);
        std::memcpy(q.m_afCentre, centre, sizeof q.m_afCentre);
        std::memcpy(q.m_afHalf, halfSize, sizeof q.m_afHalf);
        m_Queries.push_back(q);
        unsigned n = 0;
        for (ZBaseGeom* record : m_Records)
            if (first + n < last)
                first[n++] = record;
        return n;
    }
    struct SQuery {
        ZTreeGroup* m_pGroup;
        int m_iTreeType;
        float m_afMat[9];
        float m_afCentre[3];
        float m_afHalf[3];
    };
    // Set by the test; the pointers are borrowed from the scene.
    std::vector<ZBaseGeom*> m_Records;
    std::vector<SQuery> m_Queries;
};

// One scene taken through several passes, each changing one thing: no separate character-shadow
// light, that light without the cast bit, the working case, no receivers found, a level light
// axis, and a body out of view.
TEST_F(ShadowScene, EnvironmentSetsCastBonedBodiesOntoTheirRoomsUnderTheCharacterShadowLight)
{
    SBoxCollision collision;
    ZCollisionBase::s_pCollisionBase = &collision;
    // Room R at (0, 0, 1000) with its environment light, which names a character-shadow light
    // looking straight down (its z axis along -y).
    ZROOM* room = Room(m_pRoot, "R");
    const float roomAt[3] = {0, 0, 1000};
    room->m_pBaseGeom->SetPos(roomAt);
    auto* env = static_cast<ZENVIRONMENT*>(room->CreateGeom("R_env", ZENVIRONMENT::m_OldClassInfo.m_lKey, false));
    auto* shadow =
        static_cast<ZENVIRONMENT*>(room->CreateGeom("R_env_character", ZENVIRONMENT::m_OldClassInfo.m_lKey, false));
    env->m_pBaseGeom->m_lPrim = LightPrim(3, 0, 0);
    shadow->m_pBaseGeom->m_lPrim = LightPrim(3, 0, 0);
    room->SetEnvironmentLight(env->GetRef());
    // Rows are axes, so the light's z axis is the third row, (0, -1, 0).
    const float down[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    const float above[3] = {0, 800, 0};
    SetMatPos(shadow, down, above);

    // A boned body under a dynamic group of the room; its bound centre 50 above its origin.
    ZGROUP* carrier = Group(room, "Carrier");
    ZLNKOBJ* body = static_cast<ZLNKOBJ*>(carrier->CreateGeom("Body", ZIKLNKOBJ::m_OldClassInfo.m_lKey, false));
    ZBaseGeom* b = body->m_pBaseGeom;
    b->m_lPrim = Prim(1);
    // The store's bone count for the prim matches the two bones of the modifier made on the next
    // line.
    m_pStore->m_Bones[b->m_lPrim] = 2;
    // The vector owns the modifier and the render part gets only the raw pointer. That pointer
    // survives growth of the vector, because the object itself does not move.
    m_Modifiers.emplace_back(new ZBoneModifyBase(2));
    LnkObjRender(body)->m_pBoneModifier = m_Modifiers.back().get();
    LnkObjRender(body)->m_pBoneModifier->m_fCameraDistance = 100;
    m_Links.push_back(body);
    carrier->m_pBaseGeom->MakeDynamic(true);
    // The body belongs to the room only by way of the dynamic carrier; this confirms the
    // arrangement before the pass depends on it.
    ASSERT_EQ(b->GetDynamicParent(), carrier->m_pBaseGeom);
    const float bodyAt[3] = {0, 100, 0};
    const float size[3] = {10, 50, 10};
    const float cen[3] = {0, 50, 0};
    b->SetPos(bodyAt);
    b->SetSize(size);
    b->SetCenSimple(cen);
    b->m_lControl |= ZBaseGeom::kControlCastShadow;
    ASSERT_NE(m_pDraw->OnGeomNotify(b), nullptr);

    // Found in the box: a receiver in view, one that does not receive shadows, one disabled.
    const float floorSize[3] = {500, 1, 500};
    const float origin[3] = {0, 0, 0};
    STestGeom* floor = Receiver("Floor", origin, floorSize);
    STestGeom* plain = Plain("Plain", Prim(0));
    m_pDraw->OnGeomNotify(plain->m_pBaseGeom);
    STestGeom* off = Receiver("Off", origin, floorSize);
    off->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlDisabled;
    collision.m_Records = {floor->m_pBaseGeom, plain->m_pBaseGeom, off->m_pBaseGeom};

    ZShadowListBuild build(m_pDraw);
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessEnvironment();
    EXPECT_EQ(build.SetCount(), 0u) << "the environment is its own character-shadow light and casts no shadows";
    // The pass gives up before asking for a box, so an unsuitable light costs no collision query.
    EXPECT_TRUE(collision.m_Queries.empty());

    env->m_pCharacterShadow = shadow;
    build.ProcessEnvironment();
    EXPECT_EQ(build.SetCount(), 0u) << "the character-shadow light does not cast shadows";
    shadow->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlCastShadow;
    // Run on the same list without a new Init: the two passes before it left no set, so this one's
    // set is the first.
    build.ProcessEnvironment();
    build.Compile();
    ZShadowListUser user;
    user.Init(g_Scratchpad);
    ASSERT_EQ(user.GetNumSets(), 1u);
    const SShadowSetHeader* set = user.GetSetHeader();
    EXPECT_EQ(Get(set->m_pLight), shadow->m_pBaseGeom);
    ASSERT_EQ(Get(set->m_lCasters), 1u);
    const SShadowCasterHeader* c = user.GetCasterHeader();
    EXPECT_EQ(Get(c->m_pCaster), b);
    ASSERT_EQ(Get(c->m_lReceivers), 1u);
    EXPECT_EQ(Get(user.GetReceiverBase(1)[0].m_pGeom), floor->m_pBaseGeom);

    // The box asked of the room: half sizes (10, 50, 10 × 1.6 / |axis y|), centred on the body's
    // centre (0, 150, 1000) moved along the light's axis by the z half size − 50, in the room's
    // space and turned like the light.
    ASSERT_EQ(collision.m_Queries.size(), 1u);
    const SBoxCollision::SQuery& q = collision.m_Queries[0];
    EXPECT_EQ(q.m_pGroup, static_cast<ZTreeGroup*>(room));
    EXPECT_EQ(q.m_iTreeType, 0);
    EXPECT_FLOAT_EQ(q.m_afHalf[0], 10.0f);
    EXPECT_FLOAT_EQ(q.m_afHalf[1], 50.0f);
    // 10 × 1.6 / |-1| = 16, as the light's axis has y = -1.
    EXPECT_FLOAT_EQ(q.m_afHalf[2], 16.0f);
    EXPECT_NEAR(q.m_afCentre[0], 0.0f, 1e-4f);
    // The shift along the axis is 16 - 50 = -34. Along (0, -1, 0) that raises y by 34, from the
    // body's 100 + 50 = 150 to 184. The z below is 0 because the room's own 1000 is taken off.
    EXPECT_NEAR(q.m_afCentre[1], 150.0f + 34.0f, 1e-4f);
    EXPECT_NEAR(q.m_afCentre[2], 0.0f, 1e-4f);
    // The room is not rotated, so the axis (0, -1, 0) is the same in room space and its y lands in
    // element 1.
    EXPECT_NEAR(q.m_afMat[1], -1.0f, 1e-6f) << "the light's axis (its first stored row) in room space";

    // No receiver found: the caster and its set are taken back.
    collision.m_Records.clear();
    // The light and the body are unchanged, so only the empty answer from the collision module can
    // account for the missing set.
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessEnvironment();
    EXPECT_EQ(build.SetCount(), 0u);

    // A light axis level with the ground (y = 0) gives a flat box, not a division by zero.
    const float level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    SetMatPos(shadow, level, above);
    collision.m_Queries.clear();
    build.Init(g_Scratchpad, ZShadowListBuild::kArea);
    build.ProcessEnvironment();
    ASSERT_EQ(collision.m_Queries.size(), 1u);
    EXPECT_TRUE(std::isfinite(collision.m_Queries[0].m_afHalf[2]));
    // The centre is derived from the z half size. An infinite shift multiplied by the axis's x of
    // 0 would give NaN, so the x component is checked as well.
    EXPECT_TRUE(std::isfinite(collision.m_Queries[0].m_afCentre[0]));

    // Out of view, the body casts nothing.
    collision.m_Queries.clear();
    // Only the in-view bit is cleared; the cast bit, distance and light stay as they were when the
    // body was last asked about.
    b->m_lControl &= ~ZBaseGeom::kControlInView;
    build.ProcessEnvironment();
    EXPECT_TRUE(collision.m_Queries.empty());
    // The module is a local of this test, so the static pointer is cleared before it goes out of
    // scope.
    ZCollisionBase::s_pCollisionBase = nullptr;
}

// ---- static shadows ------------------------------------------------------------------------

struct SStaticCase {
    // The packed shadow bytes and, in the order of the points sent, the value the model expects
    // for each.
    std::vector<uint8_t> block;
    std::vector<double> values;
};

// Sends the JSON to the Python script on its standard input and picks two fields out of the reply
// by text search. That works only while the script prints "block" with exactly one space after the
// colon and "values" as a flat list.
SStaticCase StaticCase(const std::string& json)
{
    SProcessOptions options;
    options.input = json;
    SProcessResult r = RunPython({FixturePath("rendershadow.py"), "staticshadow"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    SStaticCase out;
    // The 10 is the length of the searched text, so b is the first hex digit.
    const size_t b = r.out.find("\"block\": \"") + 10;
    const size_t e = r.out.find('"', b);
    // Two hex digits make one byte: "04ff" gives 4 and 255.
    for (size_t i = b; i + 1 < e; i += 2)
        out.block.push_back(uint8_t(std::stoul(r.out.substr(i, 2), nullptr, 16)));
    const size_t v = r.out.find('[', r.out.find("\"values\"")) + 1;
    const size_t ve = r.out.find(']', v);
    std::string list = r.out.substr(v, ve - v);
    for (size_t p = 0; p < list.size();) {
        size_t q = list.find(',', p);
        // The last number has no comma after it and runs to the end of the list; p then passes the
        // end and the loop stops.
        if (q == std::string::npos)
            q = list.size();
        out.values.push_back(std::stod(list.substr(p, q - p)));
        p = q + 1;
    }
    return out;
}

// The points must be the same vector that was written into the JSON, since model values and
// samples are paired by index.
void ExpectSamples(const std::string& json, const std::vector<std::vector<float>>& points, const char* what)
{
    SStaticCase c = StaticCase(json);
    // Checked first because the loop indexes both lists by the same number.
    ASSERT_EQ(c.values.size(), points.size()) << what;
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[i].data()), c.values[i],
                    1e-5)
            << what << " point " << i;
}

std::string Points(const std::vector<std::vector<float>>& points)
{
    std::string s = "[";
    for (size_t i = 0; i < points.size(); ++i) {
        // to_string writes six decimals, so a random coordinate may reach Python rounded by up to
        // half a millionth while the C++ side samples the unrounded float. The 1e-5 tolerance of
        // ExpectSamples leaves room for that.
        s += (i ? ", [" : "[") + std::to_string(points[i][0]) + ", " + std::to_string(points[i][1]) + ", " +
             std::to_string(points[i][2]) + "]";
    }
    return s + "]";
}

TEST(StaticShadow, FlagsIntensitiesAndBoundariesFollowTheModel)
{
    // Apart from the centre of the first box, the points lie on its x and z edges and on both
    // sides of its floor and top. The last lies in the second box only, among the two records with
    // flags 4.
    const std::vector<std::vector<float>> points = {
        {50, 5, 50}, {0, 5, 50}, {100, 5, 50}, {50, 5, 0}, {50, -10, 50}, {50, -10.5f, 50}, {50, 110, 50},
        {50, 111, 50}, {250, 5, 250}};
    const std::string json = R"({"records": [
        {"min": [0, 0, 0], "max": [100, 100, 100], "flags": 4, "intensity": 255},
        {"min": [200, 0, 200], "max": [300, 100, 300], "flags": 4, "intensity": 128},
        {"min": [0, 0, 0], "max": [300, 100, 300], "flags": 8, "intensity": 255},
        {"min": [0, 0, 0], "max": [300, 100, 300], "flags": 2, "intensity": 255}],
        "grid": null, "points": )" + Points(points) + "}";
    ExpectSamples(json, points, "flags");
    SStaticCase c = StaticCase(json);
    EXPECT_FLOAT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[0].data()), 1.0f);
    // The records with flags 8 and 2 also cover this point at intensity 255, yet the result is 128
    // / 255, about 0.502, so they add nothing.
    EXPECT_FLOAT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[8].data()),
                    128.0f / 255.0f);
    EXPECT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[1].data()), 0.0f)
        << "on the x boundary: outside";

    // The height limit: a point at the limit above the floor is outside.
    const float limit = g_fStaticShadowSampleHeightLimit;
    // The floor of the first box is at y 0, so with a limit of 20 the point at y 20 is out and the
    // one at 19.5 still counts.
    SetStaticShadowSampleHeightLimit(20);
    const float at[3] = {50, 20, 50};
    const float below[3] = {50, 19.5f, 50};
    EXPECT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), at), 0.0f);
    EXPECT_FLOAT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), below), 1.0f);
    // The limit is global and would otherwise carry over into the tests that follow.
    SetStaticShadowSampleHeightLimit(limit);
}

TEST(StaticShadow, BitGridsBlendBilinearlyAsNumpyDoes)
{
    // The seed is fixed, and the ranges go past the larger record on every side: x and z from -30
    // to 330 against -20 to 310, y from -15 to 120 against 0 to 100. Points therefore fall inside,
    // near the edges and outside.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-30, 330);
    std::uniform_real_distribution<float> y(-15, 120);
    std::vector<std::vector<float>> points;
    for (int i = 0; i < 200; ++i)
        points.push_back({x(rng), y(rng), x(rng)});
    // i × 3 + j × 5 leaves the same remainder by 4 as j - i, so the clear bits form diagonals: (0,
    // 0) and (0, 4) are clear, (0, 1) is set. Swapped rows and columns or a wrong bit position
    // would change the blend.
    std::string bits;
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j)
            if ((i * 3 + j * 5) % 4 != 0)
                bits += (bits.empty() ? "" : ", ") + ("[" + std::to_string(i) + ", " + std::to_string(j) + "]");
    // The second record lies within the first in x and z and has another size and intensity, so
    // some points are covered by both.
    const std::string json = R"({"records": [
        {"min": [-20, 0, -20], "max": [310, 100, 310], "flags": 0, "intensity": 200, "w": 7, "d": 7,
         "bits": [)" + bits + R"(]},
        {"min": [30, 0, 30], "max": [130, 50, 130], "flags": 0, "intensity": 90, "w": 2, "d": 2,
         "bits": [[0, 0], [1, 1]]}],
        "grid": null, "points": )" + Points(points) + "}";
    ExpectSamples(json, points, "bilinear");
}

TEST(StaticShadow, GridCellsNameTheirRecordsAndEmptyCellsGiveNothing)
{
    // The 200-unit grid has 2 × 2 cells of 100 units, and each of the first four points is the
    // middle of a different cell: (50, 50) is column 0, row 0 and (150, 50) is column 1, row 0.
    // The last two are on the x boundary and above the box.
    const std::vector<std::vector<float>> points = {{50, 5, 50}, {150, 5, 150}, {150, 5, 50}, {50, 5, 150},
                                                    {0, 5, 50},  {50, 125, 50}};
    const std::string json = R"({"records": [
        {"min": [0, 0, 0], "max": [200, 100, 200], "flags": 4, "intensity": 255},
        {"min": [0, 0, 0], "max": [200, 100, 200], "flags": 4, "intensity": 100}],
        "grid": {"min": [0, 0, 0], "max": [200, 100, 200], "nx": 2, "nz": 2, "cells": [
            {"col": 0, "row": 0, "records": [1, 0]},
            {"col": 1, "row": 1, "raw": 0},
            {"col": 1, "row": 0, "records": []},
            {"col": 0, "row": 1, "records": [1, 7]}]},
        "points": )" + Points(points) + "}";
    ExpectSamples(json, points, "grid");
    SStaticCase c = StaticCase(json);
    // This cell lists record 1 before record 0. The result is record 0's 255 / 255 and not 100 /
    // 255, so reading does not stop at the first record that covers the point.
    EXPECT_FLOAT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[0].data()), 1.0f);
    EXPECT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[1].data()), 0.0f) << "cell 0";
    EXPECT_EQ(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[2].data()), 0.0f)
        << "a list starting with 255";
    // Only records 0 and 1 exist. The index 7 is passed over, and record 1 still gives its 100 /
    // 255.
    EXPECT_NEAR(StaticShadowSampleBlock(c.block.data(), uint32_t(c.block.size()), points[3].data()), 100 / 255.0, 1e-6)
        << "index 7 is past the records";

    // Cut blocks read nothing outside themselves.
    for (size_t cut = 0; cut < c.block.size(); ++cut) {
        // A new vector of exactly this length, from 0 bytes up, so a read past the cut also leaves
        // the vector's data, where a memory checker can notice it.
        std::vector<uint8_t> shorter(c.block.begin(), c.block.begin() + long(cut));
        for (const auto& p : points) {
            const float v = StaticShadowSampleBlock(shorter.data(), uint32_t(shorter.size()), p.data());
            // A cut block may lose records and so change the value, so only the range is checked
            // here; NaN would fail it too.
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
        }
    }
}

TEST(StaticShadow, AGridSpanningInfinityPlacesNoPoint)
{
    // One full-shadow record around the origin, and a grid whose x and z range is unbounded: the
    // point's cell cannot be found, so no record is sampled.
    const float inf = std::numeric_limits<float>::infinity();
    // Built by hand in 76 bytes: two 4-byte numbers, one 32-byte record at 8, the grid at 40 and
    // the cell's record list at 72.
    std::vector<uint8_t> block(76, 0);
    // Copies the raw bytes of a value to any offset, aligned or not. An array is taken by
    // reference, so sizeof v covers all six floats of a box.
    auto put = [&block](size_t at, const auto& v) { std::memcpy(block.data() + at, &v, sizeof v); };
    put(0, uint32_t(1));
    put(4, uint32_t(40));
    const float box[6] = {-100, -100, -100, 100, 100, 100};
    put(8, box);
    block[8 + 30] = 0x04;
    block[8 + 31] = 255;
    const float grid[6] = {-inf, -100, -inf, inf, 100, inf};
    put(40, grid);
    block[40 + 24] = 1;
    block[40 + 25] = 1;
    // The one cell holds 4; counted from its own place at 68, that leads to 72, where the list
    // holds record 0 and the closing 255.
    put(40 + 28, uint16_t(4));
    block[72] = 0;
    block[73] = 255;
    const float p[3] = {0, 0, 0};
    // A position worked out as (p - min) / (max - min) becomes infinity divided by infinity, which
    // is NaN, and converting NaN to a cell number is undefined in C++.
    EXPECT_EQ(StaticShadowSampleBlock(block.data(), uint32_t(block.size()), p), 0.0f);
    // Bounded, the same grid finds the record.
    const float bounded[6] = {-200, -100, -200, 200, 100, 200};
    // Only the six box floats are replaced. The record, the cell and the list stay the same, so
    // the 0 above came from the unbounded range and not from a badly built block.
    put(40, bounded);
    EXPECT_FLOAT_EQ(StaticShadowSampleBlock(block.data(), uint32_t(block.size()), p), 1.0f);
}

TEST(StaticShadow, ARoomWithoutDataGivesNoShadow)
{
    const float p[3] = {0, 0, 0};
    // The tests above hand a block straight to StaticShadowSampleBlock. This one goes through the
    // outer call with both pointers null, which has to answer 0 before any block is read.
    EXPECT_EQ(GetStaticShadowSampleIntensity(nullptr, nullptr, p), 0.0f);
}

}  // namespace
