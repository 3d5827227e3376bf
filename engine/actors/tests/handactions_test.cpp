// Hand item actions on a body with hands: the pick-up animation chosen by the item's height,
// ammunition going into possession, a large item dropped before another is taken, the
// round-by-round reload loop and its early stop, the chambering delay, which actions are saved,
// and a dropped item kept clear of a wall; on the kit's HandScene body (the kit's skeleton and its
// floor's collision), the pick-up animation by height against its pelvis and a drop that stops
// above the floor.
#include "engine/actors/tests/handactionstestsupport.h"

#include "engine/actors/actor.h"
#include "engine/actors/tests/crowdkitscenetest.h"
#include "engine/animphys/activeanimation.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/player/items/tk3itemweapon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

KVN_GEOM_CLASS_DEFINE(handtest::SHandBody, handtest::SHandBody::kClass, "ZLNKWHANDS")
KVN_GEOM_CLASS_DEFINE(handtest::SBoxItem, handtest::SBoxItem::kClass, "ZItem")

namespace handactionstest {

const bool s_bBodyRegistered = ZRegisterGeomClass<handtest::SHandBody>();
const bool s_bBoxRegistered = ZRegisterGeomClass<handtest::SBoxItem>();

// A wall: the plane x = m_fX, 2000 units each way, two triangles.
class SWall : public ZCollisionBase {
public:
    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                            const float* centre, const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        if (bufferSize < sizeof(ZRawStrip) + 2 * 36)
            return true;
        ZRawStrip strip = {};
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | 2u);
        std::memcpy(buffer, &strip, sizeof strip);
        float* out = reinterpret_cast<float*>(buffer + sizeof strip);
        const float x = m_fX, e = 2000.0f;
        const float world[6][3] = {{x, -e, -e}, {x, e, -e}, {x, -e, e}, {x, e, -e}, {x, e, e}, {x, -e, e}};
        for (const auto& v : world) {
            const float d[3] = {v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]};
            vmtmul(out, d, matrix);
            out += 3;
        }
        *count = 1;
        return true;
    }
    float m_fX = 0.0f;
};

class HandActions : public handtest::HandTest {
protected:
    void SetUp() override
    {
        HandTest::SetUp();
        ASSERT_NE(m_pBody, nullptr);
    }
    void TearDown() override
    {
        if (ZCollisionBase::s_pCollisionBase == &m_Wall)
            ZCollisionBase::s_pCollisionBase = m_pPrevCollision;
        HandTest::TearDown();
    }
    // Installs the animations under the names the body resolves.
    void Anims(std::vector<kvntest::SAnimEntry> entries, std::vector<std::pair<std::string, int>> names)
    {
        m_Db.Build(entries);
        m_Names.Install(m_pBody, names);
        m_pBody->CalcAnimRemapNames();
    }
    // Meta keys (value, frame) on entry `index` of the database.
    void MetaKeys(int index, std::vector<std::pair<uint32_t, uint32_t>> keys)
    {
        m_Meta.assign(4 + 4 * keys.size(), 0);
        m_Meta[0] = uint32_t(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            m_Meta[4 + 4 * k] = keys[k].second;
            m_Meta[5 + 4 * k] = keys[k].first;
        }
        m_Db.m_Manager.m_pMetaKeys = reinterpret_cast<const uint8_t*>(m_Meta.data());
        m_Db.m_Manager.m_lMetaKeysSize = uint32_t(m_Meta.size() * 4);
        m_Db.At(index)->m_lMetaKeyOffset = 0;
    }
    // A pumpgun of `capacity` shells in the right hand, empty.
    ZItemWeapon* Pumpgun(int capacity)
    {
        ZItemTemplateAmmo* shells = Ammo(capacity);
        ZItemTemplateWeapon* t = WeaponTemplate("Pump", WT_PUMPGUN, shells);
        auto* gun = ItemOfClass<ZTK3ItemWeapon>("PumpItem", t);
        gun->SetAmmoTemplate(shells);
        gun->SetProjectilesInMagazine(0);
        m_pBody->AttachRHandItem(gun->GetRef());
        return gun;
    }
    // Frames of `dt` seconds, updating the action, until it ends (at most n); the frame count.
    int Run(float dt, int n, const std::function<void(int)>& each = nullptr)
    {
        float now = 10.0f;
        m_pSys->m_fDeltaFrameTime = dt;
        for (int i = 1; i <= n; ++i) {
            now += dt;
            SetNow(now);
            m_pBody->UpdateCurrentLnkAction();
            if (each)
                each(i);
            if (!m_pBody->GetCurrentLnkAction())
                return i;
        }
        return n;
    }

    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
    std::vector<uint32_t> m_Meta;
    SWall m_Wall;
    ZCollisionBase* m_pPrevCollision = nullptr;
};

TEST_F(HandActions, PickupFramesFollowTheItemsHeightAgainstThePelvis)
{
    kvntest::SAnimEntry pick;
    pick.m_iFrames = 181;
    Anims({pick}, {{"/PickPut/Right", 0}});
    const struct {
        float y;
        float start;
    } cases[] = {{65.0f, 0.0f}, {80.0f, 45.0f}, {100.0f, 90.0f}, {120.0f, 135.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        m_pBody->StopAllAnims(false);
        ZItem* item = Item("Apple");
        Place(item, 30.0f, c.y, -10.0f);
        ASSERT_TRUE(m_pBody->AddAction(kHandPickupRight, item->GetRef()));
        Animation::ActiveAnimation* layer = LayerOf(m_Db.At(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->StartFrame, c.start);
        EXPECT_FLOAT_EQ(layer->EndFrame, c.start + 45.0f);
        // The hand reaches the item: it is taken into the hand and the action ends.
        m_pBody->CallBackLnkActionTarget();
        EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
        EXPECT_EQ(m_pBody->GetRHandItem(), item);
        m_pBody->AttachRHandItem(0);
    }
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(HandActions, AmmunitionGoesIntoPossessionAndATakenItemIsLeft)
{
    auto* shellsTemplate = static_cast<ZItemTemplate*>(Ammo(6));
    auto* box = ItemOfClass<ZItemAmmo>("ShellBox", shellsTemplate);
    ASSERT_TRUE(m_pBody->AddAction(kHandPickupLeft, box->GetRef()));
    m_pBody->CallBackLnkActionTarget();
    EXPECT_EQ(m_pBody->GetLHandItem(), nullptr);
    EXPECT_EQ(box->GetItemOwner(), m_pBody);
    EXPECT_TRUE(Hidden(box));

    // An item someone else took before the hand arrived stays with them.
    ZItem* apple = Item("Apple");
    ZGEOM* other = m_pRoot->CreateGeom("Other", kvntest::STestGeom::kClass, false);
    ASSERT_TRUE(m_pBody->AddAction(kHandPickupRight, apple->GetRef()));
    apple->m_rOwner = other->GetRef();
    m_pBody->CallBackLnkActionTarget();
    EXPECT_EQ(m_pBody->GetRHandItem(), nullptr);
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(HandActions, TakingAnItemOutDropsALargeOneFirstAndPutsASmallOneAway)
{
    // No animations: each action does its work at once.
    ZItem* crate = Item("Crate", IH_TWOHANDED, ITEMSIZE_LARGE);
    ZItem* pistol = Item("Pistol");
    m_pBody->AttachRHandItem(crate->GetRef());
    ASSERT_FALSE(m_pBody->AddAction(kHandGetRight, pistol->GetRef()));
    EXPECT_EQ(m_pBody->GetRHandItem(), pistol);
    EXPECT_EQ(pistol->GetState(), IS_NORMAL);
    EXPECT_EQ(crate->GetItemOwner(), nullptr);
    EXPECT_EQ(crate->ParentGroup(), m_pBody->ParentGroup());
    EXPECT_NE(crate->FindEvent("QRigidBody"), nullptr);

    // A small item is hidden, not dropped.
    ZItem* knife = Item("Knife");
    m_pBody->AddAction(kHandGetRight, knife->GetRef());
    EXPECT_EQ(m_pBody->GetRHandItem(), knife);
    EXPECT_TRUE(Hidden(pistol));
    EXPECT_EQ(pistol->FindEvent("QRigidBody"), nullptr);

    // Swap and put away.
    m_pBody->AddAction(kHandSwap, 0);
    EXPECT_EQ(m_pBody->GetLHandItem(), knife);
    EXPECT_EQ(m_pBody->GetRHandItem(), nullptr);
    m_pBody->AddAction(kHandPutLeft, 0);
    EXPECT_EQ(m_pBody->GetLHandItem(), nullptr);
    EXPECT_TRUE(Hidden(knife));
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(HandActions, APumpgunLoadsOneShellPerCycleAndStopsEarlyWhenAsked)
{
    kvntest::SAnimEntry reload;
    reload.m_iFrames = 30;
    Anims({reload}, {{"/Reload/Ruger", 0}});
    MetaKeys(0, {{1, 11}, {2, 17}});   // the loop from 0.44 s to 0.68 s
    const float dt = 0.05f;
    for (const bool stopEarly : {false, true}) {
        SCOPED_TRACE(stopEarly);
        SetNow(10.0f);
        m_pBody->m_Heard.clear();
        m_pBody->m_iAmmo = 10;
        ZItemWeapon* gun = Pumpgun(4);
        ASSERT_TRUE(m_pBody->AddAction(kHandReloadRight, gun->GetRef()));
        auto* action = static_cast<ZActionReloadItem*>(m_pBody->GetCurrentLnkAction());
        ASSERT_NE(action, nullptr);
        EXPECT_FLOAT_EQ(action->m_fSingleLoadTimeStart, 0.44f);
        EXPECT_FLOAT_EQ(action->m_fSingleLoadTimeEnd, 0.68f);
        action->m_bFinishInNextCycle = stopEarly;
        std::vector<int> loadedAt;
        int last = 0;
        Run(dt, 200, [&](int frame) {
            if (gun->GetProjectilesInMagazine() != last) {
                last = gun->GetProjectilesInMagazine();
                loadedAt.push_back(frame);
            }
        });
        EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
        EXPECT_TRUE(m_pBody->Heard("Reload"));
        EXPECT_TRUE(m_pBody->Heard("ReloadDone"));
        EXPECT_EQ(gun->GetState(), IS_NORMAL);
        EXPECT_TRUE(gun->GetBulletInChamber());
        ASSERT_EQ(loadedAt.size(), stopEarly ? 1u : 4u);
        EXPECT_EQ(gun->GetProjectilesInMagazine(), stopEarly ? 1 : 4);
        EXPECT_EQ(m_pBody->m_iAmmo, stopEarly ? 9 : 6);
        // The first shell after the loop start plus one cycle, the next ones a cycle apart.
        // (The loop's clock starts with the frame that enters it.)
        EXPECT_GT(loadedAt[0] * dt, 0.44f + 0.24f - dt);
        EXPECT_LE(loadedAt[0] * dt, 0.44f + 0.24f + dt);
        for (size_t i = 1; i < loadedAt.size(); ++i) {
            const float gap = float(loadedAt[i] - loadedAt[i - 1]) * dt;
            EXPECT_GT(gap, 0.24f) << i;
            EXPECT_LE(gap, 0.24f + dt + 1e-4f) << i;
        }
        auto* game = static_cast<ZTK3ItemWeapon*>(gun);
        EXPECT_FLOAT_EQ(game->m_fShellAnimFrame, 11.0f);
        EXPECT_EQ(game->m_iReloadSounds, stopEarly ? 1 : 3);
        m_pBody->AttachRHandItem(0);
    }
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(HandActions, AReloadWithoutShellsOrWithAFullMagazineEndsAtOnce)
{
    ZItemWeapon* gun = Pumpgun(4);
    m_pBody->m_iAmmo = 0;
    EXPECT_FALSE(m_pBody->AddAction(kHandReloadRight, gun->GetRef()));
    EXPECT_TRUE(m_pBody->Heard("Reload"));
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 0);
    m_pBody->m_iAmmo = 3;
    gun->SetProjectilesInMagazine(4);
    EXPECT_FALSE(m_pBody->AddAction(kHandReloadRight, gun->GetRef()));
    EXPECT_EQ(m_pBody->m_iAmmo, 3);
    // Without an animation the magazine is filled from the store at the first update.
    gun->SetProjectilesInMagazine(1);
    ASSERT_TRUE(m_pBody->AddAction(kHandReloadRight, gun->GetRef()));
    m_pBody->UpdateCurrentLnkAction();
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    EXPECT_EQ(gun->GetProjectilesInMagazine(), 4);
    EXPECT_EQ(m_pBody->m_iAmmo, 0);
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(HandActions, ChamberingStartsAboutAThirdOfASecondLater)
{
    kvntest::SAnimEntry chamber;
    chamber.m_iFrames = 10;
    Anims({chamber}, {{"/Reload/Gun_OneHand", 0}});
    ZItemWeapon* gun = Pumpgun(4);
    gun->SetProjectilesInMagazine(2);
    ZItemTemplateWeapon* pistol = WeaponTemplate("Pistol", WT_PISTOL, nullptr);
    gun->SetItemTemplate(pistol->GetRef());
    ASSERT_TRUE(m_pBody->AddAction(kHandChamberRight, gun->GetRef()));
    auto* action = static_cast<ZActionChamberItem*>(m_pBody->GetCurrentLnkAction());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->m_pCurrentChamberAnim, m_Db.At(0));
    EXPECT_NEAR(action->m_fChamberStartTime - 10.0f, 0.3f, 0.001f);
    SetNow(10.29f);
    m_pBody->UpdateCurrentLnkAction();
    EXPECT_NE(gun->GetState(), IS_EXTRA2);
    SetNow(10.31f);
    m_pBody->UpdateCurrentLnkAction();
    EXPECT_EQ(gun->GetState(), IS_EXTRA2);
    EXPECT_NE(m_pBody->GetCurrentLnkAction(), nullptr);
    // Nine frames of 0.04 s later it is done.
    SetNow(10.31f + 0.37f);
    m_pBody->UpdateCurrentLnkAction();
    EXPECT_EQ(m_pBody->GetCurrentLnkAction(), nullptr);
    EXPECT_TRUE(gun->GetBulletInChamber());
    EXPECT_EQ(gun->GetState(), IS_NORMAL);
    EXPECT_TRUE(m_pBody->Heard("ChamberDone"));
}

TEST_F(HandActions, ALeftReloadIsNotSavedARightOneIs)
{
    kvntest::SAnimEntry reload;
    reload.m_iFrames = 30;
    Anims({reload}, {{"/Reload/Magnum", 0}});
    m_pBody->m_iAmmo = 5;
    ZItemWeapon* gun = Pumpgun(4);
    gun->SetItemTemplate(WeaponTemplate("Revolver", WT_REVOLVER, nullptr)->GetRef());
    m_pBody->AttachRHandItem(0);
    m_pBody->AttachLHandItem(gun->GetRef());
    ASSERT_TRUE(m_pBody->AddAction(kHandReloadLeft, gun->GetRef()));
    EXPECT_FALSE(m_pBody->GetCurrentLnkAction()->SupportsLoadSave());
    const std::string left =
        kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->m_pActionDispatcher->LoadSave(s, true); });
    m_pBody->RemoveCurrentLnkAction();

    m_pBody->AttachLHandItem(0);
    m_pBody->AttachRHandItem(gun->GetRef());
    ASSERT_TRUE(m_pBody->AddAction(kHandReloadRight, gun->GetRef()));
    auto* right = static_cast<ZActionReloadItem*>(m_pBody->GetCurrentLnkAction());
    ASSERT_TRUE(right->SupportsLoadSave());
    right->m_fCycleTime = 0.125f;
    right->m_bFinishInNextCycle = true;
    const std::string saved =
        kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->m_pActionDispatcher->LoadSave(s, true); });
    EXPECT_LT(left.size(), saved.size());
    m_pBody->RemoveCurrentLnkAction();

    // The record brings the action back on the same hand with the same values.
    ASSERT_TRUE(kvntest::LoadFromString(saved, [&](IInputSerializerStream& s) {
        m_pBody->m_pActionDispatcher->LoadSave(s, false);
    }));
    auto* back = static_cast<ZActionReloadItem*>(m_pBody->GetCurrentLnkAction());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetActionId(), kHandReloadRight);
    EXPECT_EQ(back->m_pHand, &m_pBody->m_RightHand);
    EXPECT_EQ(back->m_pCurrentReloadAnim, m_Db.At(0));
    EXPECT_FLOAT_EQ(back->m_fCycleTime, 0.125f);
    EXPECT_TRUE(back->m_bFinishInNextCycle);
    EXPECT_EQ(kvntest::SaveToString([&](ISerializerStream& s) { m_pBody->m_pActionDispatcher->LoadSave(s, true); }),
              saved);
    m_pBody->RemoveCurrentLnkAction();
    EXPECT_EQ(PoolInUse(), 0u);
}

TEST_F(HandActions, ADropAgainstAWallLandsClearOfIt)
{
    m_pPrevCollision = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &m_Wall;
    ZItemTemplate* t = Template("Vase");
    // The body's centre stands at (0, 115, 0); the item 100 units out along +x.
    const struct {
        float wallX;
        float expectX;   // where the item's centre ends up
    } cases[] = {{1000.0f, 100.0f}, {62.0f, 50.0f}, {38.0f, 30.0f}, {7.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wallX);
        m_Wall.m_fX = c.wallX;
        auto* vase = ItemOfClass<handtest::SBoxItem>("VaseItem", t);
        Place(vase, 100.0f, 115.0f, 0.0f);
        m_pBody->PerformDrop(vase, false, false);
        float at[3] = {0.0f, 0.0f, 0.0f};
        vase->GetRootPoint(at);
        EXPECT_NEAR(at[0], c.expectX, 1e-3f);
        EXPECT_NEAR(at[1], 115.0f, 1e-3f);
        // Clear of the wall: the half size 5 box stays on the body's side.
        EXPECT_LE(at[0] + 5.0f, c.wallX);
        EXPECT_EQ(vase->GetItemOwner(), nullptr);
    }
}

TEST_F(HandActions, ADroppedItemLiesInTheRoomAndStaysWhenTheBodysMovingGroupWalksOn)
{
    // The body stands in a moving group of its own inside a still one, as a walking body does.
    auto* room = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Room", ZGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(room, nullptr);
    auto* walking = static_cast<ZGROUP*>(room->CreateGeom("Walking", ZGROUP::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(walking, nullptr);
    walking->m_pBaseGeom->SetControl(ZBaseGeom::kControlDynamic, 0);
    walking->AttachGeom(m_pBody, true);
    ASSERT_EQ(m_pBody->ParentGroup(), walking);
    auto* vase = ItemOfClass<handtest::SBoxItem>("VaseItem", Template("Vase"));
    Place(vase, 100.0f, 115.0f, 0.0f);
    m_pBody->PerformDrop(vase, false, false);
    EXPECT_EQ(vase->GetItemOwner(), nullptr);
    EXPECT_EQ(vase->ParentGroup(), room);
    float before[3] = {0.0f, 0.0f, 0.0f};
    vase->GetWorldPosition(before);
    const float away[3] = {500.0f, 0.0f, 300.0f};
    walking->SetPos(away);
    float after[3] = {0.0f, 0.0f, 0.0f};
    vase->GetWorldPosition(after);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(after[k], before[k]) << k;
}

}  // namespace handactionstest

namespace handactionskittest {

// An item whose bounds are a cube of half size 10 around its origin: larger than a drop's step
// here, so that no step passes through the floor unseen.
class SBlock : public ZItem {
public:
    using ZItem::ZItem;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007DA;  // a class number no other test uses
    void CalcCenSize() override
    {
        m_pBaseGeom->SetCen(0.0f, 0.0f, 0.0f);
        const float half[3] = {10.0f, 10.0f, 10.0f};
        SetSize(half);
    }
};

}  // namespace handactionskittest

KVN_GEOM_CLASS_DEFINE(handactionskittest::SBlock, handactionskittest::SBlock::kClass, "ZItem")

namespace handactionskittest {

const bool s_bBlockRegistered = ZRegisterGeomClass<SBlock>();

class HandKit : public kvntest::RenderKitSceneTest {
protected:
    void SetUp() override
    {
        m_pBefore = g_pGameData;
        g_pGameData = &m_GameData;
        ZLNKWHANDS::StaticReset();
        ASSERT_TRUE(OpenKitScene("handscene.py'", "HandScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        m_pHero = Find<ZActor>("Street\\HeroGroup\\Hero");
        ASSERT_NE(m_pHero, nullptr);
        ASSERT_NE(ZCollisionBase::s_pCollisionBase, nullptr) << "the floor's collision is loaded";
    }
    void TearDown() override
    {
        RenderKitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
        g_pGameData = m_pBefore;
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
        ZItem::NukeIt();
    }
    ZItemTemplate* Template(const char* name)
    {
        auto* t = static_cast<ZItemTemplate*>(
            m_pDb->m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eItemHands = IH_ONEHANDED;
        t->CreateGeom("PosBox_Hand", ZGROUP::m_OldClassInfo.m_lKey, false);
        return t;
    }
    ZItem* Item(const char* name) { return Template(name)->CreateItem(m_pDb->m_pRoot, 'ITEM', false, false); }
    static void Place(ZGEOM* geom, float x, float y, float z)
    {
        const float at[3] = {x, y, z};
        geom->SetPos(at);
    }
    Animation::ActiveAnimation* LayerOf(const Animation::Header* header)
    {
        for (auto& layer : m_pHero->m_AnimModel.m_aLayers)
            if (layer.header == header && layer.Mode != 0)
                return &layer;
        return nullptr;
    }

    kvntest::SCrowdGameData m_GameData;
    ZGameData* m_pBefore = nullptr;
    ZActor* m_pHero = nullptr;
};

// The kit body's pelvis stands 95 above its feet at (100, 0, 100): the link object's bone query
// reads the body's drawn or resting bones (it once answered the origin for every bone).
TEST_F(HandKit, PickupFramesFollowTheItemsHeightAgainstTheKitPelvis)
{
    float pelvis[3] = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(m_pHero->GetIKBonePos(m_pHero->PelvisBoneIndex(), pelvis));
    m_pHero->GetRootPoint(pelvis);
    EXPECT_NEAR(pelvis[1], 95.0f, 1e-3f);

    kvntest::SAnimDatabase db;
    kvntest::SAnimEntry pick;
    pick.m_iFrames = 181;
    db.Build({pick});
    kvntest::SAnimNames names;
    names.Install(m_pHero, {{"/PickPut/Right", 0}});
    m_pHero->CalcAnimRemapNames();
    const struct {
        float below;  // under the pelvis
        float start;
    } cases[] = {{35.0f, 0.0f}, {20.0f, 45.0f}, {0.0f, 90.0f}, {-20.0f, 135.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        m_pHero->StopAllAnims(false);
        ZItem* item = Item("Apple");
        Place(item, pelvis[0] + 30.0f, pelvis[1] - c.below, pelvis[2] - 10.0f);
        ASSERT_TRUE(m_pHero->AddAction(kHandPickupRight, item->GetRef()));
        Animation::ActiveAnimation* layer = LayerOf(db.At(0));
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->StartFrame, c.start);
        EXPECT_FLOAT_EQ(layer->EndFrame, c.start + 45.0f);
        m_pHero->CallBackLnkActionTarget();
        EXPECT_EQ(m_pHero->GetCurrentLnkAction(), nullptr);
        EXPECT_EQ(m_pHero->GetRHandItem(), item);
        m_pHero->AttachRHandItem(0);
    }
}

// A block 60 below the floor is dropped from the body's centre towards it: it stops at the last
// step clear of the floor, above it, and joins the body's group.
TEST_F(HandKit, ADropTowardsAPlaceUnderTheKitFloorStopsAboveIt)
{
    auto* stone = static_cast<SBlock*>(m_pDb->m_pRoot->CreateGeom("Stone", SBlock::kClass, false));
    ASSERT_NE(stone, nullptr);
    stone->SetItemTemplate(Template("StoneT")->GetRef());
    Place(stone, 100.0f, -60.0f, 100.0f);
    float centreMat[9], centre[3];
    m_pHero->GetRootCenter(centreMat, centre);
    ASSERT_GT(centre[1], 10.0f);

    m_pHero->PerformDrop(stone, false, false);
    stone->CalcCenSize();
    float at[3] = {0.0f, 0.0f, 0.0f}, half[3] = {0.0f, 0.0f, 0.0f};
    stone->GetRootPoint(at);
    stone->m_pBaseGeom->GetSize(half);
    EXPECT_GE(at[1] - half[1], 0.0f) << "above the floor";
    EXPECT_LT(at[1], centre[1]) << "moved out from the body's centre";
    EXPECT_NEAR(at[0], 100.0f, 1e-3f);
    EXPECT_NEAR(at[2], 100.0f, 1e-3f);
    EXPECT_EQ(stone->GetItemOwner(), nullptr);
    EXPECT_EQ(stone->ParentGroup(), m_pHero->ParentGroup());

}

}  // namespace handactionskittest
