// The player's hands taking an item and letting it go at once, where a held item is drawn in the
// scope and binocular views, and the weapon that comes back when a link action ends.
#include "engine/actors/handactions.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/messageresolver.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/objects/inventory.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/tests/teskertestsupport.h"
#include "tests/support/levelcontroltest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kvntest {

// A player whose link actions are test actions, so the queue shows what was queued.
class SAttachHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008FB;  // a class number no other test uses

    ZLnkAction* CreateLnkAction(uint32_t id) override { return ZLnkAction::Create<STeskerTestAction>(id, nullptr); }
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SAttachHero, kvntest::SAttachHero::kClass, "ZTesker3")

namespace kvntest {
namespace {

const bool s_bAttachHeroRegistered = ZRegisterGeomClass<SAttachHero>();

class SAttachLevelControl : public ZTK3LevelControl {
public:
    void TeskerDropItem(ZItem* item) override { m_Dropped.push_back(item); }
    std::vector<ZItem*> m_Dropped;
};

class TeskerAttach : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<SAttachHero>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        m_Game.m_pLevelControl = &m_Level;
    }
    void TearDown() override
    {
        if (m_pHero)
            m_pHero->m_pCameraController = nullptr;
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    template <class T>
    ZItem* Make(const char* kind)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(kind, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        t->m_eItemSize = ITEMSIZE_SMALL;
        ZGEOM* model = t->CreateGeom("Model", STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return t->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
    }
    std::vector<uint32_t> Queued() const
    {
        std::vector<uint32_t> ids;
        ZLnkActionQueue* queue = m_pHero->ActionQueue();
        for (int i = 0; queue && i < queue->Count(); ++i)
            ids.push_back(queue->Entry(i)->m_lActionId);
        return ids;
    }

    SAttachHero* m_pHero = nullptr;
    kvntest::STestLevelControl<SAttachLevelControl> m_LevelHolder;
    SAttachLevelControl& m_Level = *m_LevelHolder;
};

TEST_F(TeskerAttach, AnItemTakenIntoAHandIsShownAndOneLetGoIsLeftAsTheDrop)
{
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        ZItem* bomb = Make<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
        ASSERT_TRUE(bomb->IsA<ZTK3ItemBomb>()) << "a bomb kind makes a bomb";
        bomb->SetState(IS_HIDE, nullptr);
        if (left)
            m_pHero->AttachItemToLeftHand(bomb);
        else
            m_pHero->AttachItemToRightHand(bomb);
        EXPECT_EQ(left ? m_pHero->GetLHandItem() : m_pHero->GetRHandItem(), bomb);
        EXPECT_EQ(bomb->GetState(), IS_NORMAL);

        m_Level.m_Dropped.clear();
        m_pHero->m_bZoneRecheck = false;
        m_pHud->m_bCrosshairShown = true;
        if (left)
            m_pHero->DetachItemFromLeftHand(bomb);
        else
            m_pHero->DetachItemFromRightHand(bomb);
        EXPECT_EQ(m_pHero->GetLHandItem(), nullptr);
        EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
        EXPECT_EQ(m_Level.m_Dropped, std::vector<ZItem*>{bomb});
        EXPECT_TRUE(m_pHero->m_bZoneRecheck);
        EXPECT_EQ(bomb->GetItemOwner(), nullptr);
        EXPECT_EQ(bomb->ParentGroup(), m_pHero->ParentGroup());
        EXPECT_EQ(bomb->GetState(), IS_NORMAL);
        EXPECT_FALSE(m_pHud->m_bCrosshairShown) << "the drop note";
        bool carried = false;
        for (int i = 0; i < m_pHero->m_aCarriedBombs.Count(); ++i)
            carried = carried || m_pHero->m_aCarriedBombs[i] == bomb;
        EXPECT_TRUE(carried);
    }
    // A fourth bomb let go is not carried: the list holds three.
    for (int i = 0; i < 2; ++i) {
        ZItem* bomb = Make<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
        m_pHero->AttachItemToRightHand(bomb);
        m_pHero->DetachItemFromRightHand(bomb);
    }
    EXPECT_EQ(m_pHero->m_aCarriedBombs.Count(), 3);
}

// (left item, right item, pending) -> whether the swap is queued; the pending mark always goes.
TEST_F(TeskerAttach, AWeaponPutIntoTheLeftHandComesBackWhenTheLinkActionEnds)
{
    ZItem* pistol = Make<ZTK3ItemTemplateWeapon>("Gun_HKusp_01");
    ZItem* bottle = Make<ZTK3ItemTemplate>("Food_BottleChampagne_01");
    ZItem* coin = Make<ZTK3ItemTemplate>("Misc_Coin_01");
    const struct {
        const char* what;
        ZItem* left;
        ZItem* right;
        bool pending;
        std::vector<uint32_t> queued;
    } cases[] = {
        {"weapon left, right free", pistol, nullptr, true, {kHandSwap}},
        {"not asked for", pistol, nullptr, false, {}},
        {"no weapon left", bottle, nullptr, true, {}},
        {"right hand busy", pistol, coin, true, {}},
        {"empty hands", nullptr, nullptr, true, {}},
    };
    for (const auto& c : cases) {
        m_pHero->RemoveAllActions();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(c.left, true);
        m_pHero->ForceRHandItem(c.right, true);
        m_pHero->m_bSwapItemsPending = c.pending;
        m_pHero->LinkActionEnd();
        EXPECT_EQ(Queued(), c.queued) << c.what;
        EXPECT_FALSE(m_pHero->m_bSwapItemsPending) << c.what;
        // An end while the swap waits queues nothing more.
        m_pHero->m_bSwapItemsPending = c.pending;
        m_pHero->LinkActionEnd();
        EXPECT_EQ(Queued(), c.queued) << c.what;
    }
}

TEST_F(TeskerAttach, TheScopeAndBinocularViewsCarryTheHeldItemAtTheCamera)
{
    ZGEOM* lens = m_pRoot->CreateGeom("Lens", STestGeom::kClass, false);
    const float turn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float at[3] = {12.0f, 3.0f, -40.0f};
    lens->m_pBaseGeom->SetRootTM(turn, at);
    const float heroTurn[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    const float heroAt[3] = {-5.0f, 0.0f, 8.0f};
    m_pHero->m_pBaseGeom->SetRootTM(heroTurn, heroAt);
    ZTK3Camera camera;
    camera.m_pGeom = lens;
    m_pHero->m_pCameraController = &camera;
    ZItem* rifle = Make<ZTK3ItemTemplateWeapon>("SniperRifle_Browning_01");

    for (int mode : {ZTesker3::kCameraModeScope, ZTesker3::kCameraModeBinoculars}) {
        SCOPED_TRACE(mode);
        // The mode alone (entering it asks for a scope or binoculars in the hand).
        camera.m_eCameraModeStack[0] = mode;
        ASSERT_EQ(m_pHero->CameraMode(), mode);
        float mat[9] = {}, pos[3] = {};
        ASSERT_TRUE(m_pHero->GetAttachedGeomMatPos(rifle->m_pBaseGeom, mat, pos));
        // In the player's frame: carried back up (as an item drawn by its owner is) it lands on
        // the camera.
        m_pHero->m_pBaseGeom->GetRootMatPos(mat, pos);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(mat[k], turn[k], 1e-5f) << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pos[k], at[k], 1e-4f) << k;
    }
    camera.m_eCameraModeStack[0] = ZTK3Camera::eConsole;
    // In the ordinary view the bones carry it: a rifle on no bone has no place there.
    ASSERT_NE(m_pHero->CameraMode(), ZTesker3::kCameraModeScope);
    float mat[9] = {}, pos[3] = {};
    EXPECT_FALSE(m_pHero->GetAttachedGeomMatPos(rifle->m_pBaseGeom, mat, pos));
}

}  // namespace
}  // namespace kvntest
