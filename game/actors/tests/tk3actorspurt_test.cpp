// A game actor's blood spurts (the pooled effect of each kind placed at the bone, none without
// blood), the player's weapon made bloody by a close-combat hit, the hip taken off a rail, the
// syringe deaths, and the forward or backward death of a moving actor played even beside an
// available ragdoll when the engine asks for death animations.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/tests/projectileimpactsupport.h"
#include "engine/objects/bloodmarks.h"
#include "engine/render/geometrydecal.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/particleemitter.h"
#include "engine/scene/dupepool.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "game/natives/ztk3actorarms.h"
#include "game/actors/tk3actordamage.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemtool.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Answers every line cast with one hit, or none.
class SOneHit : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool dynamic) override
    {
        ++m_nCasts;
        if (dynamic) {
            for (int i = 0; i < 3; ++i) {
                m_vStart[i] = start[i];
                m_vDir[i] = dir[i];
            }
        }
        if (!m_pHit)
            return 0;
        hit.m_fFraction = 0.5f;
        hit.m_pRecord = m_pHit->m_pBaseGeom;
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = m_vHit[i];
        return 1;
    }
    ZGEOM* m_pHit = nullptr;
    float m_vHit[3] = {};
    float m_vStart[3] = {};
    float m_vDir[3] = {};
    int m_nCasts = 0;
};

// Records the splatter probes, answers those it is told to with a hit on a wall halfway along,
// and gives every prim material 1.
class SSplatterProbes : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        m_Dirs.push_back({dir[0], dir[1], dir[2]});
        const size_t n = m_Dirs.size() - 1;
        if (n >= m_Answers.size() || !m_Answers[n] || !m_pWall)
            return 0;
        hit.m_fFraction = 0.5f;
        hit.m_pRecord = m_pWall->m_pBaseGeom;
        const float wall[9] = {0, 0, 0, 0, 10, 0, 0, 0, 10};
        std::memcpy(hit.m_Triangle, wall, sizeof wall);
        for (int i = 0; i < 3; ++i)
            hit.m_vHit[i] = start[i] + 0.5f * dir[i];
        return 1;
    }
    uint32_t FindMaterialDescriptor(uint32_t) override { return 1; }
    std::vector<std::array<float, 3>> m_Dirs;
    std::vector<bool> m_Answers;
    ZGEOM* m_pWall = nullptr;
};

class TK3ActorSpurt : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pPrevious = ZCollisionBase::s_pCollisionBase;
        ZMessageResolver::GetResolvers()->ResolveAll();
    }
    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        TK3ActorTest::TearDown();
    }
    // The scene value `name` names a group holding a plain object, then a pool of two members,
    // each with an emitter.
    ZAllocMany* SpurtPool(const char* name)
    {
        ZGROUP* holder = Group(m_pRoot, (std::string(name) + "Holder").c_str());
        ZGROUP* parts = Group(m_pRoot, (std::string(name) + "Parts").c_str());
        for (const char* member : {"M2", "M1"}) {
            auto* m = static_cast<ZAllocMany*>(parts->CreateGeom(member, ZAllocMany::m_OldClassInfo.m_lKey, false));
            m->CreateGeom("Emitter", ZParticleEmitter::m_OldClassInfo.m_lKey, false);
            m->m_bMember = true;
            m->ClassInit2();
        }
        auto* pool = static_cast<ZAllocMany*>(holder->CreateGeom("Pool", ZAllocMany::m_OldClassInfo.m_lKey, false));
        holder->CreateGeom("Plain", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        pool->m_nPoolSize = 2;
        pool->m_Template = parts->GetRef();
        pool->ClassInit2();
        pool->PostClassInit();
        g_pEngineData->GetSceneCom()->SetVal(name, int(holder->GetRef()), eCOMTypeLong);
        return pool;
    }
    // The emitter of the actor's group's newest child that is a pool member, or null.
    static ZGEOM* PlacedEmitter(ZTK3Actor* a)
    {
        auto* group = static_cast<ZGROUP*>(a->ParentGroup());
        for (ZBaseGeom* c = group->m_pFirstChild; c; c = c->Next()) {
            if (c->m_pGeom && c->m_pGeom->IsA<ZAllocMany>())
                return static_cast<ZGROUP*>(c->m_pGeom)->m_pFirstChild->m_pGeom;
        }
        return nullptr;
    }

    ZCollisionBase* m_pPrevious = nullptr;
};

// Splatters from the actor's material template: a group gives the child a draw picks, flagged
// on every fourth index; the probe goes along the direction × 350, lowered by 100 when that
// finds nothing, then always straight down 200. No blood, or an actor wanting none, probes nothing.
TEST_F(TK3ActorSpurt, SplattersFromTheMaterialsTemplateAlongLowerThenDown)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("splasher");
    ASSERT_NE(a, nullptr);
    ZGROUP* drops = Group(m_pRoot, "Drops");
    for (int i = 0; i < 5; ++i)
        Object(drops, ("Drop" + std::to_string(i)).c_str())->m_pBaseGeom->m_lPrim = uint32_t(40 + i);
    ZGEOM* lone = Object(m_pRoot, "LoneDrop");
    lone->m_pBaseGeom->m_lPrim = 50;
    ZGEOM* wall = Object(m_pRoot, "SplatWall");
    auto* splatters = static_cast<ZBloodSplatters*>(
        m_pRoot->CreateGeom("Splatters", ZBloodSplatters::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(splatters && splatters->IsA<ZBloodSplatters>());
    ZGeometryDecal decals;
    splatters->m_pDecals = &decals;
    g_pEngineData->GetSceneCom()->SetVal("rBloodSplatters", int(splatters->GetRef()), eCOMTypeLong);
    // The seed whose first draw picks `index` of five.
    const auto seedFor = [this](int index) {
        for (unsigned seed = 1; seed < 100000; ++seed) {
            m_pSys->SRand(seed, __FILE__, __LINE__);
            if (int(5.0f * float(m_pSys->Rand(__FILE__, __LINE__)) * (1.0f / 32768.0f)) == index)
                return seed;
        }
        return 0u;
    };
    const float at[3] = {10.0f, 120.0f, 0.0f}, dir[3] = {3.0f, 0.0f, 4.0f};
    const float along[3] = {210.0f, 0.0f, 280.0f};
    struct {
        ZGEOM* kind;
        int index;
        std::vector<bool> answers;
        std::vector<std::array<float, 3>> probes;
        uint32_t prim;
        bool flag;
    } cases[] = {
        {drops, 4, {true, true}, {{along[0], along[1], along[2]}, {0, -200, 0}}, 44, true},
        {drops, 1, {false, true, true}, {{along[0], along[1], along[2]}, {along[0], -100, along[2]}, {0, -200, 0}}, 41,
         false},
        {drops, 0, {true, true}, {{along[0], along[1], along[2]}, {0, -200, 0}}, 40, true},
        {lone, -1, {true, true}, {{along[0], along[1], along[2]}, {0, -200, 0}}, 50, true},
    };
    for (const auto& c : cases) {
        projectileimpactkit::SMaterial flesh;
        flesh.blood = uint32_t(c.kind->GetRef());
        projectileimpactkit::SMaterialBlock block({flesh});
        ASSERT_TRUE(block.Install());
        for (auto& d : splatters->m_aData)
            d.m_fSize = 0.0f;
        SSplatterProbes probes;
        probes.m_pWall = wall;
        probes.m_Answers = c.answers;
        ZCollisionBase::s_pCollisionBase = &probes;
        if (c.index >= 0) {
            const unsigned seed = seedFor(c.index);
            ASSERT_NE(seed, 0u);
            m_pSys->SRand(seed, __FILE__, __LINE__);
        }
        a->CreateBloodSplatter(at, dir, 3);
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        ASSERT_EQ(probes.m_Dirs.size(), c.probes.size()) << c.index;
        for (size_t p = 0; p < c.probes.size(); ++p)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(probes.m_Dirs[p][k], c.probes[p][k], 1e-3f) << c.index << " probe " << p;
        int made = 0;
        for (const auto& d : splatters->m_aData) {
            if (d.m_fSize <= 0.0f)
                continue;
            ++made;
            EXPECT_EQ(d.m_lSourcePrim, c.prim) << c.index;
            EXPECT_EQ((d.m_bFlags & ZBloodSplatters::kSlide) != 0, c.flag) << c.index;
        }
        EXPECT_EQ(made, 2) << c.index;
    }
    // Without blood, or wanting none on hits: no probe at all.
    projectileimpactkit::SMaterial flesh;
    flesh.blood = uint32_t(lone->GetRef());
    projectileimpactkit::SMaterialBlock block({flesh});
    ASSERT_TRUE(block.Install());
    SSplatterProbes probes;
    ZCollisionBase::s_pCollisionBase = &probes;
    m_pSys->m_bWantBlood = false;
    a->CreateBloodSplatter(at, dir, 3);
    m_pSys->m_bWantBlood = true;
    a->m_bWantBloodOnHit = 0;
    a->CreateBloodSplatter(at, dir, 3);
    a->m_bWantBloodOnHit = 1;
    a->CreateBloodSplatter(at, dir, 3);
    ZCollisionBase::s_pCollisionBase = m_pPrevious;
    EXPECT_EQ(probes.m_Dirs.size(), 3u) << "only the last call probes";
    g_pEngineData->GetSceneCom()->RemoveVal("rBloodSplatters", 0);
    splatters->m_pDecals = nullptr;
}

// Each spurt kind is the first pool of the group its scene value names; the pool's next member
// comes into the actor's group with its emitters at the bone (or the point). An actor that wants
// no blood on hits, or an engine without blood, makes none.
TEST_F(TK3ActorSpurt, SpurtsComeFromTheirKindsPoolAtTheBone)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("bleeder");
    ASSERT_NE(a, nullptr);
    Place(a, 100.0f, 0.0f, -40.0f);
    ZAllocMany* spurt = SpurtPool("BloodSpurt");
    ZAllocMany* impact = SpurtPool("KnifeImpact");
    EXPECT_EQ(ZTK3Actor::GetSpurtEffect(0), spurt);
    EXPECT_EQ(ZTK3Actor::GetSpurtEffect(3), impact);
    EXPECT_EQ(ZTK3Actor::GetSpurtEffect(1), nullptr) << "no scene value";
    EXPECT_EQ(ZTK3Actor::GetSpurtEffect(5), nullptr);

    a->m_bWantBloodOnHit = 0;
    const float back[3] = {0.0f, 0.0f, -1.0f};
    a->ActivateBloodSpurt(ZIKLNKOBJ::kHeadId, back, 0);
    EXPECT_EQ(PlacedEmitter(a), nullptr) << "no blood on hits";
    a->m_bWantBloodOnHit = 1;
    m_pSys->m_bWantBlood = false;
    a->ActivateBloodSpurt(ZIKLNKOBJ::kHeadId, back, 0);
    EXPECT_EQ(PlacedEmitter(a), nullptr) << "the engine's blood is off";
    m_pSys->m_bWantBlood = true;

    a->ActivateBloodSpurt(ZIKLNKOBJ::kHeadId, back, 0);
    ZGEOM* emitter = PlacedEmitter(a);
    ASSERT_NE(emitter, nullptr);
    float m[9], at[3];
    emitter->GetRootTM(m, at);
    EXPECT_NEAR(at[0], 100.0f, 1e-3f);
    EXPECT_NEAR(at[1], 150.0f, 1e-3f) << "the head bone";
    EXPECT_NEAR(at[2], -40.0f, 1e-3f);
    EXPECT_NEAR(m[2], -1.0f, 1e-5f) << "turned along the direction (the z row)";

    // The native: none for bone 0; else the plain spurt at the bone, the point its direction.
    spurt->m_ppPool[1]->m_pBaseGeom->MakeInactive();
    Ztk3Actor__Activatebloodspurt(REF(a->GetRef()), 0, const_cast<float*>(back));
    EXPECT_TRUE(spurt->m_ppPool[1]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    Ztk3Actor__Activatebloodspurt(REF(a->GetRef()), ZIKLNKOBJ::kHeadId, const_cast<float*>(back));
    EXPECT_FALSE(spurt->m_ppPool[1]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);

    // At a point: the knife impact's pool.
    const float point[3] = {90.0f, 110.0f, -35.0f};
    a->ActivateBloodSpurt(point, back, 3);
    EXPECT_FALSE(impact->m_ppPool[0]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    static_cast<ZGROUP*>(impact->m_ppPool[0])->m_pFirstChild->m_pGeom->GetRootTM(m, at);
    EXPECT_NEAR(at[1], 110.0f, 1e-3f);
}

// A close-combat hit with a weapon of the spraying set spurts a knife impact at the hit and
// makes the player's weapon bloody: without a bloody version the player keeps it.
TEST_F(TK3ActorSpurt, ACloseCombatSprayHitSpurtsAKnifeImpact)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("victim");
    ASSERT_NE(a, nullptr);
    ZAllocMany* impact = SpurtPool("KnifeImpact");
    auto* knifeTemplate = static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom("Knife", ZTK3ItemTemplateWeapon::kClass, false));
    knifeTemplate->m_pBaseGeom->MakeInactive();
    knifeTemplate->m_eTK3ItemType = CC_Knife_Kitchen_01;
    kvntest::STestTesker* hero = Player();
    ZItem* knife = Actor<ZTK3Actor>("maker")->CreateItemFromItemTemplate(knifeTemplate->GetRef());
    ASSERT_NE(knife, nullptr);
    hero->AttachRHandItem(knife->GetRef());
    ZTK3Damage blind{};
    blind.m_rWeapon = knife->GetRef();
    blind.m_rAttacker = hero->GetRef();
    blind.m_eKind = 8;
    blind.m_fAmount = 3.0f;
    a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), &blind);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(impact->m_ppPool[i]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive)
            << "no hit record: no spurt at the world's origin";
    COLI hit;
    hit.m_vHit[0] = 5.0f;
    hit.m_vHit[1] = 120.0f;
    hit.m_vHit[2] = 0.0f;
    hit.m_vSegment[0] = 1.0f;
    hit.m_vSegment[1] = 0.0f;
    hit.m_vSegment[2] = 0.0f;
    ZTK3Damage d{};
    d.m_pHit = &hit;
    d.m_rWeapon = knife->GetRef();
    d.m_rAttacker = hero->GetRef();
    d.m_eKind = 8;
    d.m_fAmount = 3.0f;
    a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), &d);
    EXPECT_FALSE(impact->m_ppPool[0]->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);
    EXPECT_EQ(hero->GetRHandItem(), knife) << "no bloody version: the weapon stays";
}

// A close-combat hit by the player's own hammer swaps it for its bloody version: the clean one
// hidden and taken out of the inventory, the bloody one the player's, in the right hand, shown.
// An actor's blow with the same kind of weapon leaves the player's hammer clean.
TEST_F(TK3ActorSpurt, OnlyThePlayersOwnBlowMakesItsWeaponBloody)
{
    ZTK3Actor* a = Actor<ZTK3Actor>("struck");
    ZTK3Actor* thug = Actor<ZTK3Actor>("thug");
    ASSERT_TRUE(a && thug);
    ZGROUP* weapons = Group(m_pRoot, "Weapons");
    g_pEngineData->GetSceneCom()->SetVal("WeaponsGroup", int(weapons->GetRef()), eCOMTypeRef);
    const char* bloodyName = ZTK3ItemTool::GetTK3ItemName(CC_Hammer_Used_01);
    ASSERT_NE(bloodyName, nullptr);
    auto* bloodyTemplate =
        static_cast<ZTK3ItemTemplateWeapon*>(weapons->CreateGeom(bloodyName, ZTK3ItemTemplateWeapon::kClass, false));
    bloodyTemplate->m_eTK3ItemType = CC_Hammer_Used_01;
    bloodyTemplate->CreateGeom("Ground", kvntest::STestGeom::kClass, false);
    auto* hammerTemplate =
        static_cast<ZTK3ItemTemplateWeapon*>(m_pRoot->CreateGeom("Hammer", ZTK3ItemTemplateWeapon::kClass, false));
    hammerTemplate->m_pBaseGeom->MakeInactive();
    hammerTemplate->m_eTK3ItemType = CC_Hammer_01;
    kvntest::STestTesker* hero = Player();
    ZItem* hammer = thug->CreateItemFromItemTemplate(hammerTemplate->GetRef());
    ZItem* thugs = thug->CreateItemFromItemTemplate(hammerTemplate->GetRef());
    ASSERT_TRUE(hammer && thugs);
    hero->AttachRHandItem(hammer->GetRef());
    COLI hit{};
    hit.m_vHit[1] = 120.0f;
    hit.m_vSegment[0] = 1.0f;
    ZTK3Damage d{};
    d.m_pHit = &hit;
    d.m_eKind = 8;
    d.m_fAmount = 3.0f;
    const unsigned short removed = ZItem::m_msgRemoveItemFromInventory.Id();
    const auto removals = [&] { return std::count(hero->m_Commands.begin(), hero->m_Commands.end(), removed); };

    // The thug's hammer, and the player's hammer swung by the thug, leave the player's clean.
    for (ZItem* weapon : {thugs, hammer}) {
        d.m_rWeapon = weapon->GetRef();
        d.m_rAttacker = thug->GetRef();
        a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), &d);
        EXPECT_EQ(hero->GetRHandItem(), hammer);
        EXPECT_EQ(removals(), 0);
    }
    // The player's blow with something not in its hand leaves the hand alone too.
    d.m_rWeapon = thugs->GetRef();
    d.m_rAttacker = hero->GetRef();
    a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), &d);
    EXPECT_EQ(hero->GetRHandItem(), hammer);

    d.m_rWeapon = hammer->GetRef();
    a->ClassCommand(ZTK3Actor::m_msgProjectileHit.Id(), &d);
    ZItem* bloody = hero->GetRHandItem();
    ASSERT_NE(bloody, nullptr);
    ASSERT_NE(bloody, hammer);
    EXPECT_EQ(bloody->GetItemTemplate(), bloodyTemplate);
    EXPECT_EQ(bloody->GetItemOwner(), hero);
    EXPECT_EQ(bloody->GetState(), IS_NORMAL);
    EXPECT_EQ(hammer->GetState(), IS_HIDE);
    EXPECT_EQ(removals(), 1);
    g_pEngineData->GetSceneCom()->RemoveVal("WeaponsGroup", 0);
}

// Something solid just below the hip and a rail between the feet and the hip: the actor moves
// back so its hip stands 0.05 in front of the rail, its move pool weightless. Anything else but
// a rail, or nothing below, leaves it where it is.
TEST_F(TK3ActorSpurt, TheHipComesOffARail)
{
    kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
    const float hipAt[3] = {0.0f, 90.0f, 30.0f};
    human.Add(1, 3, "hip", hipAt);
    ZTK3Actor* a = Actor<ZTK3Actor>("faller");
    ZGEOM* rail = Make<kvntest::STestGeom>(3, "GuardRAIL_01");
    ZGEOM* wall = Make<kvntest::STestGeom>(3, "Wall");
    ASSERT_TRUE(a && rail && wall);
    Place(a, 200.0f, 0.0f, 0.0f);
    SOneHit collision;
    ZCollisionBase::s_pCollisionBase = &collision;
    a->MoveHipOutOfGeometry();
    EXPECT_EQ(collision.m_nCasts, 1) << "nothing below the hip: no second cast";
    collision.m_pHit = wall;
    collision.m_vHit[0] = 200.0f;
    collision.m_vHit[1] = 60.0f;
    collision.m_vHit[2] = 20.0f;
    a->MoveHipOutOfGeometry();
    float at[3];
    a->GetActorWorldPosition(at);
    EXPECT_EQ(at[2], 0.0f) << "not a rail";
    EXPECT_EQ(collision.m_vDir[1], 90.0f) << "from the feet to the hip";
    EXPECT_EQ(collision.m_vDir[2], 30.0f);
    collision.m_pHit = rail;
    a->MoveHipOutOfGeometry();
    a->GetActorWorldPosition(at);
    // The hip (200, 90, 30) goes to the rail's hit less 0.05 along the line (0, 90, 30).
    const float n = std::sqrt(90.0f * 90.0f + 30.0f * 30.0f);
    EXPECT_NEAR(at[0], 200.0f, 1e-3f);
    EXPECT_NEAR(at[1], 60.0f - 0.05f * 90.0f / n - 90.0f, 1e-3f);
    EXPECT_NEAR(at[2], 20.0f - 0.05f * 30.0f / n - 30.0f, 1e-3f);
}

// Sitting actors die by the sitting syringe death; others by the costume's when they have it,
// else the plain one.
TEST_F(TK3ActorSpurt, SyringeDeathsBySeatAndCostume)
{
    kvntest::SAnimDatabase db;
    db.Build({{10}, {10}, {10}});
    ZTK3Actor* a = Actor<ZTK3Actor>("patient");
    ASSERT_NE(a, nullptr);
    kvntest::SAnimNames names;
    names.Install(a, {{"/Die/Syringe", 0}, {"/Die/Syringe_Costume", 1}, {"/Die/Syringe_Sit", 2}});
    ZTK3Actor::m_pDieSyringeCostume = ZAnimVariationHandle();
    EXPECT_FALSE(a->HasCostumeDieSyringeAnim());
    EXPECT_EQ(a->GetAnimDieSyringe(), db.At(0));
    ZTK3Actor::m_pDieSyringeCostume = a->GetAnimVariationHandle("/Die/Syringe_Costume");
    EXPECT_TRUE(a->HasCostumeDieSyringeAnim());
    EXPECT_EQ(a->GetAnimDieSyringe(), db.At(1));
    a->m_eBodyPosition = 1;
    EXPECT_EQ(a->GetAnimDieSyringe(), db.At(2));
}

// Forward when the stored hit, in the actor's frame, runs along the pelvis' row; backward
// against it; without a stored hit forward when the head lies behind the pelvis' row.
TEST_F(TK3ActorSpurt, ForwardOrBackwardDeathAndDeathAnimationsBesideARagdoll)
{
    const float row[3] = {0.0f, 0.0f, 1.0f};
    const float along[3] = {0.2f, 0.0f, 0.9f}, against[3] = {0.0f, -0.5f, -0.1f};
    const float headAhead[3] = {0.0f, 60.0f, 5.0f}, headBehind[3] = {0.0f, 60.0f, -5.0f};
    EXPECT_TRUE(ZTK3Actor::ChooseDieForward(true, along, row, headBehind));
    EXPECT_FALSE(ZTK3Actor::ChooseDieForward(true, against, row, headBehind));
    EXPECT_TRUE(ZTK3Actor::ChooseDieForward(false, against, row, headBehind));
    EXPECT_FALSE(ZTK3Actor::ChooseDieForward(false, along, row, headAhead));

    // "AlwaysUseDieAnims": a standing actor plays the death on the spot (the kit scene test shows
    // the same beside a ragdoll that could be used).
    kvntest::SAnimDatabase db;
    db.Build({{20}, {20}, {20}});
    ZTK3Actor* a = Actor<ZTK3Actor>("dier");
    ASSERT_NE(a, nullptr);
    kvntest::SAnimNames names;
    names.Install(a, {{"/Die/Die_OnSpot", 0}, {"/Die/Forward", 1}, {"/Die/Backward", 2}});
    a->CalcAnimRemapNames();
    m_pSys->SetOption("AlwaysUseDieAnims", "1");
    a->Die();
    m_pSys->RemoveOption("AlwaysUseDieAnims");
    ASSERT_NE(a->m_pDieAnim, nullptr);
    EXPECT_EQ(a->m_pDieAnim->header, db.At(0));
    EXPECT_FALSE(a->RagdollActive());
}

}  // namespace
