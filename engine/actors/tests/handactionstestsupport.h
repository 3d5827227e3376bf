// Hand item action tests: a body with hands on a small human skeleton (pelvis 100 up, hands
// beside it), its ammunition store, the messages it hears, and items, weapons and ammunition
// made from templates under the test scene's root.
#pragma once

#include "engine/actors/handactions.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/foundation/poolalloc.h"

#include "engine/objects/itemammo.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"

#include <cstring>
#include <string>
#include <vector>

namespace handtest {

// Gives hand action tests a ready scene and ways to read back what an action did. SetUp lays the
// skeleton on prim 3 and then makes the body from it. Tests build templates, items and weapons
// under the scene root with the fixture's makers, then run actions on the body. Results are read
// from the body's ammunition count and message log, from the animation layers, and from the number
// of link actions taken from the shared pool since SetUp.
class SHandBody : public ZLNKWHANDS {
public:
    using ZLNKWHANDS::ZLNKWHANDS;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007B1;
    // The bone pass does not run here: the IK bones are the prim's bones.
    bool GetIKBoneMatPos(int bone, float* matrix, float* position) const override
    {
        // An index outside the active bones fails and leaves both outputs untouched.
        const ZBone* bones = GetGlobalPrimBones();
        if (!bones || bone < 0 || bone >= NumActiveBones())
            return false;
        if (matrix)
            std::memcpy(matrix, bones[bone].m_Mat, sizeof bones[bone].m_Mat);
        // Unlike the matrix, the position is not optional: it is written without a null test.
        std::memcpy(position, bones[bone].m_Pos, sizeof bones[bone].m_Pos);
        return true;
    }
    // The weapon is ignored, so every weapon on this body shares one count.
    int GetAmmoFor(ZItemWeapon*) override { return m_iAmmo; }
    void SetAmmoFor(ZItemWeapon*, int count) override { m_iAmmo = count; }
    int ClassCommand(unsigned short id, void* data) override
    {
        // Logged before the base class handles it, so a command the base does nothing with still
        // counts as heard.
        m_Heard.push_back(id);
        return ZLNKWHANDS::ClassCommand(id, data);
    }
    bool Heard(const char* message) const
    {
        // The name is turned into an id by registering it, so this relies on a repeated
        // registration giving the same id. Without engine data the id is 0.
        const unsigned short id = g_pEngineData ? g_pEngineData->RegisterZMsg(message, 0, nullptr, 0) : 0;
        for (unsigned short h : m_Heard)
            if (h == id)
                return true;
        return false;
    }
    int m_iAmmo = 0;
    std::vector<unsigned short> m_Heard;
};

// An item whose bounds are a cube of half size 5 around its origin.
class SBoxItem : public ZItem {
public:
    using ZItem::ZItem;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007B2;
    void CalcCenSize() override
    {
        m_pBaseGeom->SetCen(0.0f, 0.0f, 0.0f);
        const float half[3] = {5.0f, 5.0f, 5.0f};
        SetSize(half);
    }
};

class HandTest : public kvntest::IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        kvntest::SBonedPrim& human = m_pPrims->m_Prims[3];
        const float root[3] = {0.0f, 0.0f, 0.0f}, pelvis[3] = {0.0f, 100.0f, 0.0f};
        const float head[3] = {0.0f, 170.0f, 0.0f}, lhand[3] = {-20.0f, 100.0f, 0.0f};
        const float rhand[3] = {20.0f, 100.0f, 0.0f};
        // The first argument is the parent's index in order of adding, the second the bone id.
        // Index 1 is the pelvis, so head and hands hang from it and the order must stay. Places
        // are not relative to the parent: the head at 170 is 70 above the pelvis.
        human.Add(0, 0, "root", root);
        human.Add(0, 2, "pelvis", pelvis);
        human.Add(1, 7, "head", head);
        human.Add(1, 20, "lhand", lhand);
        human.Add(1, 25, "rhand", rhand);
        ZLNKWHANDS::StaticReset();
        m_pBody = Make<SHandBody>(3, "hero");
        // The clock holds 1024 ticks a second, so this stores 10240.
        SetNow(10.0f);
        // Read after the body is made, so actions it may already hold are not counted by
        // PoolInUse.
        m_lPoolBaseline = ZLnkAction::s_LinkActionPool.m_lUsed;
    }
    void TearDown() override
    {
        // The scene goes first, while the resolvers and the static item and hand state still
        // stand.
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        IkBodyTest::TearDown();
        ZItem::NukeIt();
        ZLNKWHANDS::StaticReset();
    }
    ZItemTemplate* Template(const char* name, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        // The cast is unchecked; the class key passed here must be that of ZItemTemplate.
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        t->m_eItemHands = hands;
        t->m_eItemSize = size;
        t->CreateGeom("PosBox_Hand", kvntest::STestGeom::kClass, false);
        return t;
    }
    ZItem* Item(const char* name, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        // Each call makes its own template, even for a repeated name.
        return Template(name, hands, size)->CreateItem(m_pRoot, 'ITEM', false, false);
    }
    // An item of class T set to the template (for the classes no template makes).
    template <class T>
    T* ItemOfClass(const char* name, ZItemTemplate* t)
    {
        // T needs a registered kClass that really creates a T, as the cast is unchecked. ClassInit
        // is not called here.
        auto* item = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        item->SetItemTemplate(t->GetRef());
        return item;
    }
    ZItemTemplateAmmo* Ammo(int perMagazine)
    {
        auto* ammo = static_cast<ZItemTemplateAmmo*>(
            m_pRoot->CreateGeom("Shells", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
        ammo->m_pBaseGeom->MakeInactive();
        ammo->m_lProjectilesPerMagazine = perMagazine;
        return ammo;
    }
    ZItemTemplateWeapon* WeaponTemplate(const char* name, WEAPONTYPE type, ZItemTemplateAmmo* ammo)
    {
        auto* w = static_cast<ZItemTemplateWeapon*>(
            m_pRoot->CreateGeom(name, ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        w->m_pBaseGeom->MakeInactive();
        w->m_eWeaponType = type;
        w->m_eItemHands = IH_TWOHANDED;
        // Replaces the whole set of operation bits, so manual is the only one left on.
        w->m_WeaponOperations.m_lBits = WO_MANUAL;
        w->m_fTimeBetweenShot = 60.0f;
        if (ammo)
            w->m_AmmoTemplates.Add(ammo->GetRef());
        w->CreateGeom("PosBox_Hand", kvntest::STestGeom::kClass, false);
        // Runs last, so that initialisation sees the fields, the ammunition list and the hand box
        // set above.
        w->ClassInit();
        return w;
    }
    static bool Hidden(ZItem* item) { return (item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive) != 0; }
    // Unsigned: with a baseline of 2 and 5 in use it gives 3, but a pool below its baseline wraps
    // to a huge number.
    uint32_t PoolInUse() const { return ZLnkAction::s_LinkActionPool.m_lUsed - m_lPoolBaseline; }
    // The layer playing `header`, or null.
    Animation::ActiveAnimation* LayerOf(const Animation::Header* header)
    {
        // A matching header is not enough, since a layer with mode 0 is not playing. The first
        // match wins.
        for (auto& layer : m_pBody->m_AnimModel.m_aLayers)
            if (layer.header == header && layer.Mode != 0)
                return &layer;
        return nullptr;
    }
    static void Place(ZGEOM* geom, float x, float y, float z)
    {
        const float at[3] = {x, y, z};
        geom->SetPos(at);
    }

    // Belongs to the scene and must not be used after DeleteScene.
    SHandBody* m_pBody = nullptr;
    uint32_t m_lPoolBaseline = 0;
};

}  // namespace handtest
