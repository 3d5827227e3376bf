// The player's items: the pick-up decision and what it queues, emptying the hands, the dual
// pistols' rounds, the inventory's queries and cycle, ammunition, armed bombs and containers.
#include "engine/actors/handactions.h"
#include "engine/animphys/animmanager.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/shatter.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/action.h"
#include "engine/events/checkvisible.h"
#include "engine/events/zroomshotactivatelist.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/actors/hflow.h"
#include "game/actors/tk3tkas.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tk3actordamage.h"
#include "game/gui/gui.h"
#include "game/campaign/levellinking.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/campaign/tk3levelcontrolm13.h"
#include "game/objects/explosioncontroller.h"
#include "game/objects/objectclassids.h"
#include "game/objects/clothbundle.h"
#include "game/objects/inventory.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemammo.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemcontainer.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/actions/teskeractionpackunpackrifle.h"
#include "game/player/actions/teskeractionpackunpacksuitcase.h"
#include "game/player/tests/teskertestsupport.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "host/input/actionmanager.h"
#include "host/input/tests/actiontestsupport.h"
#include "host/mods/modcheats.h"
#include "host/settings.h"
#include "tests/support/levelcontroltest.h"

#include "game/gui/hud/weapondisplay.h"
#include "engine/scene/zstdobj.h"
#include "game/player/tk3inventory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>
#include <string>
#include <vector>

namespace kvntest {

// A game actor that notes the damage records a blast sends it.
class SBlastActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D5;  // a class number no other test uses

    void OnProjectileDamage(void*) override { ++m_nProjectileHits; }
    void OnZTK3Damage(void* data) override
    {
        ZTK3Damage damage;
        std::memcpy(&damage, data, sizeof damage);
        m_Damages.push_back(damage.m_fAmount);
        m_Kinds.push_back(damage.m_eKind);
        m_bHitHasLine = damage.m_pHit != nullptr;
        m_rWeapon = damage.m_rWeapon;
        m_rAttacker = damage.m_rAttacker;
    }
    std::vector<float> m_Damages;
    std::vector<uint32_t> m_Kinds;
    int m_nProjectileHits = 0;
    bool m_bHitHasLine = false;
    uint64_t m_rWeapon = 0, m_rAttacker = 0;
};

// A crowd that notes the blasts it hears of.
class SBlastCrowd : public ZHFlow {
public:
    using ZHFlow::ZHFlow;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D6;  // a class number no other test uses

    void ExplodeBomb(const float* point, float radius) override
    {
        m_Blasts.push_back({point[0], point[1], point[2], radius});
    }
    std::vector<std::vector<float>> m_Blasts;
};

// A world whose every line test hits the geom the test sets, noting the mask and whether the
// bomb was out of collision meanwhile.
class SBlastLine : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float*, const float*, bool, unsigned mask, bool,
                     bool) override
    {
        ++m_nCasts;
        m_lMask = mask;
        m_bBombOut = m_pBomb && (m_pBomb->m_pBaseGeom->GetControl() & 2u);
        if (!m_pHit)
            return 0;
        hit.m_pRecord = m_pHit->m_pBaseGeom;
        return 1;
    }
    ZGEOM* m_pBomb = nullptr;
    ZGEOM* m_pHit = nullptr;
    int m_nCasts = 0;
    unsigned m_lMask = 0;
    bool m_bBombOut = false;
};

// A world that offers its geoms, in order, for every box asked about (as many as the caller has
// room for, noting the box and that room) and whose line tests hit the geom nearest the line's
// end.
class SBlastBoxWorld : public ZCollisionBase {
public:
    unsigned GetGeomsInBox(ZBaseGeom** first, ZBaseGeom** last, int, const float*, const float* centre,
                           const float* halfSize, unsigned, bool, bool, bool) override
    {
        m_nRoom = unsigned(last - first);
        m_Box = {centre[0], centre[1], centre[2], halfSize[0], halfSize[1], halfSize[2]};
        unsigned n = 0;
        for (ZGEOM* geom : m_Geoms)
            if (first + n < last)
                first[n++] = geom->m_pBaseGeom;
        return n;
    }
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* vector, bool, unsigned, bool,
                     bool) override
    {
        const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
        const float k = length > 10.0f ? (length - 10.0f) / length : 0.0f;
        const float end[3] = {start[0] + vector[0] * k, start[1] + vector[1] * k, start[2] + vector[2] * k};
        ZGEOM* nearest = nullptr;
        float best = 1e30f;
        for (ZGEOM* geom : m_Geoms) {
            float at[3] = {0.0f, 0.0f, 0.0f};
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
        return 1;
    }
    std::vector<ZGEOM*> m_Geoms;
    std::vector<float> m_Box;
    unsigned m_nRoom = 0;
};

// A sound module that notes the noise events it is given (kind and where).
class SBlastNoises : public TestSynthSound {
public:
    bool AddEvent(ZGEOM* source, const float* position, int kind, uint64_t, uint64_t, uint64_t) override
    {
        m_Events.push_back({float(kind), position[0], position[1], position[2]});
        m_Sources.push_back(source);
        return true;
    }
    std::vector<std::vector<float>> m_Events;
    std::vector<ZGEOM*> m_Sources;
};

// A mission's level control that notes the player's item hooks, and takes placing into a
// container over when told.
class SItemsLevel : public ZTK3LevelControl {
public:
    void TeskerPickupItem(ZItem*) override { m_Heard.push_back("TeskerPickupItem"); }
    void TeskerDropItem(ZItem*) override { m_Heard.push_back("TeskerDropItem"); }
    void OnTeskerPickupWeapon(ZItem*) override { m_Heard.push_back("OnTeskerPickupWeapon"); }
    void OnTeskerPickupItem(ZItem*) override { m_Heard.push_back("OnTeskerPickupItem"); }
    void OnTeskerReloadWeapon(ZItem*) override { m_Heard.push_back("OnTeskerReloadWeapon"); }
    bool PlaceItemToContainer(ZItemContainer*, ZItem*) override { return m_bTakeOver; }
    bool RetrieveItemFromContainer(ZItemContainer*, ZItem*) override { return m_bTakeOver; }
    void OnTeskerPlaceItemToContainer(ZItemContainer*, ZItem*) override { m_Heard.push_back("OnTeskerPlace"); }
    void OnTeskerRetrieveItemFromContainer(ZItemContainer*, ZItem*) override { m_Heard.push_back("OnTeskerRetrieve"); }
    void BombExploded(ZItem*) override { m_Heard.push_back("BombExploded"); }
    std::vector<std::string> m_Heard;
    bool m_bTakeOver = false;
};

// A player whose every link action but the item-taking ones is a test action (so the queue shows
// the ids queued), and
// who notes what the inventory cycle asks of him.
class SItemsHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008D4;  // a class number no other test uses

    ZLnkAction* CreateLnkAction(uint32_t id) override
    {
        // The hand model hands the item to the pick-up and draw actions it makes: those are real.
        if (m_bRealActions || id == kHandPickupLeft || id == kHandPickupRight || id == kHandGetLeft ||
            id == kHandGetRight)
            return ZTesker3::CreateLnkAction(id);
        return ZLnkAction::Create<STeskerTestAction>(id, nullptr);
    }
    void UseItem(ZItem* item) override { m_Cycle.push_back(item ? item->GetName() : "null"); }
    bool EmptyRHand(bool swapToLeft) override
    {
        if (m_bNoteEmpty)
            m_Cycle.push_back("empty");
        return ZTesker3::EmptyRHand(swapToLeft);
    }
    bool CanUnpackSniper(bool, bool) override { return m_bUnpackHere; }
    std::vector<std::string> m_Cycle;
    bool m_bNoteEmpty = false;
    bool m_bUnpackHere = true;
    bool m_bRealActions = false;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SItemsHero, kvntest::SItemsHero::kClass, "ZTesker3")
KVN_GEOM_CLASS_DEFINE(kvntest::SBlastActor, kvntest::SBlastActor::kClass, "ZTK3Actor")
KVN_GEOM_CLASS_DEFINE(kvntest::SBlastCrowd, kvntest::SBlastCrowd::kClass, "ZHFlow")

namespace kvntest {
namespace {

const bool s_bItemsHeroRegistered = ZRegisterGeomClass<SItemsHero>();
const bool s_bBlastActorRegistered = ZRegisterGeomClass<SBlastActor>();
const bool s_bBlastCrowdRegistered = ZRegisterGeomClass<SBlastCrowd>();
constexpr float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

class TeskerItems : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pHero = Hero<SItemsHero>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        ASSERT_NE(m_pHero->m_pInventoryRoutine, nullptr);
    }
    void TearDown() override
    {
        if (g_pEngineData) {
            for (const char* value : {"WeaponsGroup", "ItemsGroup", "rCrowd"})
                g_pEngineData->GetSceneCom()->RemoveVal(value, 0);
            g_bInfiniteAmmo = false;
        }
        TeskerTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
        ZItem::NukeIt();
    }
    ZItem* Item(ZItemTemplate* from, const char* name = nullptr)
    {
        ZItem* item = from->CreateItem(m_pRoot, CInventory::kItemTag, false, false);
        if (item && name)
            item->m_pBaseGeom->SetName(name);
        return item;
    }
    ZTK3ItemWeapon* Weapon(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return static_cast<ZTK3ItemWeapon*>(Item(Template<ZTK3ItemTemplateWeapon>(kind, hands, size)));
    }
    ZItem* Thing(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_SMALL)
    {
        return Item(Template<ZTK3ItemTemplate>(kind, hands, size));
    }
    ZTK3ItemContainer* Container(const char* kind, ITEMHANDS hands = IH_ONEHANDED, ITEMSIZE size = ITEMSIZE_LARGE)
    {
        return static_cast<ZTK3ItemContainer*>(Item(Template<ZTK3ItemTemplateContainer>(kind, hands, size)));
    }
    std::vector<uint32_t> Queued() const
    {
        std::vector<uint32_t> ids;
        ZLnkActionQueue* queue = m_pHero->ActionQueue();
        for (int i = 0; queue && i < queue->Count(); ++i)
            ids.push_back(queue->Entry(i)->m_lActionId);
        return ids;
    }
    void ClearQueue()
    {
        m_pHero->RemoveAllActions();
        m_pHero->m_bRHandEmptied = m_pHero->m_bLHandEmptied = false;
    }
    static void PlaceItem(ZGEOM* item, float x, float y, float z)
    {
        const float at[3] = {x, y, z};
        item->SetRootTM(kIdentity, at);
    }
    ZGROUP* SceneGroup(const char* value, const char* name)
    {
        ZGROUP* group = Group(m_pRoot, name);
        g_pEngineData->GetSceneCom()->SetVal(value, int(group->GetRef()), eCOMTypeRef);
        return group;
    }

    SItemsHero* m_pHero = nullptr;
};

// (left hand, right hand, picked item) -> the answer and the ids the decision queued itself.
TEST_F(TeskerItems, ThePickUpDecisionAnswersAndQueuesByWhatTheHandsHold)
{
    enum EHeld { kNone, kSmallPistol, kLargeRifle, kLargeThing, kSmallThing, kBriefcase, kTwoHandedThing, kRemote, kToolBox };
    enum EPicked { kPistol, kTwoHandedRifle, kSmall, kLarge, kTwoHanded, kRifleCase };
    const struct {
        EHeld left, right;
        EPicked picked;
        int answer;
        std::vector<uint32_t> queued;
    } cases[] = {
        {kNone, kNone, kPistol, 2, {}},
        {kNone, kSmallPistol, kPistol, 2, {6}},
        {kNone, kLargeRifle, kPistol, 2, {11}},
        {kSmallThing, kLargeRifle, kPistol, 2, {10}},
        {kNone, kLargeThing, kPistol, 2, {10}},
        {kSmallThing, kSmallPistol, kTwoHandedRifle, 2, {6, 5}},
        {kBriefcase, kSmallPistol, kTwoHandedRifle, 2, {6}},
        {kToolBox, kSmallPistol, kTwoHandedRifle, 2, {6}},
        {kToolBox, kNone, kTwoHandedRifle, 2, {}},
        {kNone, kNone, kSmall, 4, {}},
        {kSmallThing, kNone, kSmall, 5, {}},
        {kSmallThing, kSmallPistol, kSmall, 5, {}},
        {kSmallThing, kLargeRifle, kSmall, 4, {5}},
        {kLargeThing, kLargeRifle, kSmall, 0, {}},
        {kBriefcase, kNone, kSmall, 5, {}},
        {kBriefcase, kSmallPistol, kSmall, 0, {}},
        {kNone, kNone, kLarge, 1, {}},
        {kNone, kTwoHandedThing, kLarge, 1, {10}},
        {kSmallThing, kNone, kLarge, 1, {5}},
        {kNone, kNone, kTwoHanded, 2, {}},
        {kSmallThing, kSmallPistol, kTwoHanded, 2, {6, 5}},
        // A rifle case the right-hand weapon cannot go into (the remote trigger never goes in a
        // case): the left hand is emptied, here nothing to do.
        {kNone, kRemote, kRifleCase, 1, {}},
    };
    // The pack is made by its own class.
    m_pHero->m_bRealActions = true;
    int row = 0;
    for (const auto& c : cases) {
        ClearQueue();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(nullptr, true);
        auto held = [this](EHeld h) -> ZItem* {
            switch (h) {
            case kSmallPistol: return Weapon("Gun_HKusp_01");
            case kLargeRifle: return Weapon("Rifle_M14_01", IH_ONEHANDED, ITEMSIZE_LARGE);
            case kLargeThing: return Thing("Item_BoxClosed_01", IH_ONEHANDED, ITEMSIZE_LARGE);
            case kSmallThing: return Thing("Item_KeyBoat_01");
            case kBriefcase: return Container("Container_Briefcase_01");
            case kTwoHandedThing: return Thing("Item_BoxClosed_01", IH_TWOHANDED, ITEMSIZE_LARGE);
            case kRemote: return Weapon("Equip_BombRemote_01");
            case kToolBox: return Container("Container_ToolBoxMechanic_01");
            default: return nullptr;
            }
        };
        if (ZItem* r = held(c.right))
            m_pHero->ForceRHandItem(r, true);
        if (ZItem* l = held(c.left))
            m_pHero->ForceLHandItem(l, true);
        ZItem* picked = nullptr;
        switch (c.picked) {
        case kPistol: picked = Weapon("Gun_Browning_01"); break;
        case kTwoHandedRifle: picked = Weapon("Rifle_FN2000_01", IH_TWOHANDED, ITEMSIZE_LARGE); break;
        case kSmall: picked = Thing("Item_Coin_01"); break;
        case kLarge: picked = Thing("Item_Balloon_01", IH_ONEHANDED, ITEMSIZE_LARGE); break;
        case kTwoHanded: picked = Thing("Item_Balloon_01", IH_TWOHANDED, ITEMSIZE_LARGE); break;
        case kRifleCase: picked = Container("Container_Rifle_01"); break;
        }
        EXPECT_EQ(m_pHero->ControlPickup(picked), c.answer) << "row " << row;
        EXPECT_EQ(Queued(), c.queued) << "row " << row;
        ++row;
    }
}

// A rifle case picked up while a hand holds a weapon: the first weapon that fits (the right
// hand's, then the left's) goes in, packed at once where the place allows it, else by a queued
// place action before the case is taken into the left hand; when none fits the left hand is
// emptied for the case.
TEST_F(TeskerItems, ARifleCaseTakesTheHeldWeaponThatFits)
{
    enum EHeld { kNone, kPistol, kFits, kLargeRifle, kSmallThing, kRemote };
    // A rifle other than the custom sniper rifle is packed by the flight case's action.
    constexpr uint32_t kPack = 0x10000044, kRight = ZTesker3::kActionPlaceRight, kLeft = ZTesker3::kActionPlaceLeft;
    const struct {
        EHeld left, right;
        bool unpackHere, full;
        int answer;
        std::vector<uint32_t> queued;
        bool rightLeftAtOnce;
    } cases[] = {
        {kNone, kFits, true, false, 0, {kPack}, false},
        {kNone, kFits, false, false, 0, {kRight, 3}, false},
        {kSmallThing, kFits, false, false, 0, {5, kRight, 3}, false},
        {kFits, kFits, false, false, 0, {5, kRight, 3}, false},
        {kFits, kRemote, false, false, 0, {kLeft, 3}, false},
        {kFits, kNone, false, false, 0, {kLeft, 3}, false},
        {kFits, kPistol, true, false, 0, {11, kPack}, true},
        {kFits, kLargeRifle, true, false, 0, {11, kPack}, true},
        {kPistol, kRemote, false, false, 1, {5}, false},
        {kNone, kFits, false, true, 1, {}, false},
    };
    // The pack is made by its own class.
    m_pHero->m_bRealActions = true;
    int row = 0;
    for (const auto& c : cases) {
        ClearQueue();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(nullptr, true);
        m_pHero->m_bPickupFlag = false;
        m_pHero->m_bUnpackHere = c.unpackHere;
        ZTK3ItemContainer* rifleCase = Container("Container_Rifle_01");
        auto* caseTemplate = static_cast<ZItemTemplateContainer*>(rifleCase->GetItemTemplate());
        auto held = [&](EHeld h) -> ZItem* {
            ZItem* item = nullptr;
            switch (h) {
            case kPistol: item = Weapon("Gun_HKusp_01"); break;
            case kFits: item = Weapon("Gun_Browning_01"); break;
            case kLargeRifle: item = Weapon("Rifle_M14_01", IH_ONEHANDED, ITEMSIZE_LARGE); break;
            case kSmallThing: item = Thing("Item_KeyBoat_01"); break;
            case kRemote: item = Weapon("Equip_BombRemote_01"); break;
            default: break;
            }
            // The case's template lists what it holds.
            if (h == kFits)
                caseTemplate->m_ContainableItems.Add(REF(item->GetItemTemplate()->GetRef()));
            return item;
        };
        ZItem* right = held(c.right);
        if (right)
            m_pHero->ForceRHandItem(right, true);
        if (ZItem* left = held(c.left))
            m_pHero->ForceLHandItem(left, true);
        if (c.full) {
            rifleCase->InsertItem(Weapon("Gun_Browning_01")->GetRef(), true);
            ASSERT_TRUE(rifleCase->IsContainerFull()) << "row " << row;
        }
        EXPECT_EQ(m_pHero->ControlPickup(rifleCase), c.answer) << "row " << row;
        EXPECT_EQ(Queued(), c.queued) << "row " << row;
        EXPECT_EQ(m_pHero->m_bPickupFlag, c.answer == 0) << "row " << row;
        EXPECT_EQ(m_pHero->GetRHandItem() == nullptr, c.rightLeftAtOnce || !right) << "row " << row;
        ++row;
    }
}

// The pack or unpack start: the custom sniper rifle goes to its own suitcase's action, any other
// rifle to the flight case's, each given the case, the rifle, the direction, its cut-sequence group
// and the short form; the other hand makes way first; without a case or a rifle nothing starts.
TEST_F(TeskerItems, ThePackStartChoosesTheCasesActionByTheRifleAndFillsIt)
{
    ZGROUP* groups[4] = {Group(m_pRoot, "PackSniper"), Group(m_pRoot, "UnpackSniper"), Group(m_pRoot, "PackFlight"),
                         Group(m_pRoot, "UnpackFlight")};
    m_pHero->m_pPackSniperAnimSet = groups[0];
    m_pHero->m_pUnpackSniperAnimSet = groups[1];
    m_pHero->m_pPackFlightCaseAnimSet = groups[2];
    m_pHero->m_pUnpackFlightCaseAnimSet = groups[3];
    ZTK3ItemContainer* suitcase = Container("Container_SuitcaseSniper_01");
    ZTK3ItemContainer* flightCase = Container("Container_Rifle_01");
    ZTK3ItemWeapon* sniper = Weapon("Custom_SniperRifle", IH_TWOHANDED, ITEMSIZE_LARGE);
    ZTK3ItemWeapon* rifle = Weapon("Rifle_M14_01", IH_TWOHANDED, ITEMSIZE_LARGE);
    ZItem* key = Thing("Item_KeyBoat_01");
    ASSERT_TRUE(suitcase && flightCase && sniper && rifle && key);
    ASSERT_EQ(m_pHero->GetItemType(sniper), 4);
    m_pHero->m_bRealActions = true;

    ClearQueue();
    EXPECT_FALSE(m_pHero->StartActionPackUnpackSuitcase(nullptr, sniper, true));
    EXPECT_FALSE(m_pHero->StartActionPackUnpackSuitcase(suitcase, nullptr, false));
    EXPECT_TRUE(Queued().empty());

    const struct {
        ZTK3ItemContainer* container;
        ZTK3ItemWeapon* weapon;
        bool pack, crouchSneak;
        std::vector<uint32_t> queued;
        ZGROUP* group;
    } rows[] = {
        {suitcase, sniper, true, false, {kHandPutLeft, 0x1000001A}, groups[0]},
        {suitcase, sniper, false, true, {kHandPutRight, 0x1000001A}, groups[1]},
        {flightCase, rifle, true, true, {kHandPutLeft, 0x10000044}, groups[2]},
        {flightCase, rifle, false, false, {kHandPutRight, 0x10000044}, groups[3]},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.group->m_pBaseGeom->DisplayName());
        ClearQueue();
        // The rifle (packing) or the case (unpacking) in one hand, a small thing in the other.
        m_pHero->ForceRHandItem(r.pack ? static_cast<ZItem*>(r.weapon) : key, true);
        m_pHero->ForceLHandItem(r.pack ? key : static_cast<ZItem*>(r.container), true);
        m_pHero->m_bActive = 1;
        m_pHero->m_lMovementFlags = r.crouchSneak ? 0x80u : 0u;
        ASSERT_TRUE(m_pHero->StartActionPackUnpackSuitcase(r.container, r.weapon, r.pack));
        EXPECT_EQ(Queued(), r.queued);
        if (auto* a = dynamic_cast<ZTeskerActionPackUnpackSuitcase*>(m_pHero->m_pLastStarted)) {
            EXPECT_EQ(a->m_pSuitcase, r.container);
            EXPECT_EQ(a->m_pRifle, r.weapon);
            EXPECT_EQ(a->m_iPack, r.pack ? 1 : 0);
            EXPECT_EQ(a->m_pCutsequence, r.group);
            EXPECT_EQ(a->m_iCrouched, r.crouchSneak ? 1 : 0);
        } else if (auto* b = dynamic_cast<ZTeskerActionPackUnpackRifle*>(m_pHero->m_pLastStarted)) {
            EXPECT_EQ(b->m_pCase, r.container);
            EXPECT_EQ(b->m_pRifle, r.weapon);
            EXPECT_EQ(b->m_bPack, r.pack);
            EXPECT_EQ(b->m_pCutsequence, r.group);
        } else {
            ADD_FAILURE() << "no pack action started";
        }
    }
    m_pHero->m_lMovementFlags = 0;
    ClearQueue();
}

// A pending unpack starts on its frame only while the case is still in his left hand with the
// rifle in it; a case put down (or a rifle taken out) meanwhile starts nothing.
TEST_F(TeskerItems, APendingUnpackStartsOnlyWhileTheCaseInHisHandStillHoldsTheRifle)
{
    m_pHero->m_bRealActions = true;
    ZTK3ItemContainer* suitcase = Container("Container_SuitcaseSniper_01");
    ZTK3ItemWeapon* sniper = Weapon("Custom_SniperRifle", IH_TWOHANDED, ITEMSIZE_LARGE);
    ASSERT_TRUE(suitcase && sniper);
    suitcase->InsertItem(sniper->GetRef(), true);
    for (const bool stillHeld : {true, false}) {
        ClearQueue();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(stillHeld ? static_cast<ZItem*>(suitcase) : nullptr, true);
        m_pHero->m_pUnpackCase = suitcase;
        m_pHero->m_pUnpackRifle = sniper;
        m_pHero->m_bPackRequest = m_pHero->m_bPackRequestArrived = true;
        m_pHero->UpdatePackUnpackSuitcase();
        EXPECT_FALSE(m_pHero->m_bPackRequest || m_pHero->m_bPackRequestArrived);
        EXPECT_EQ(Queued(), stillHeld ? std::vector<uint32_t>{0x1000001A} : std::vector<uint32_t>{}) << stillHeld;
    }
    ClearQueue();
}

// A large item picked up with a large item in the left hand: that one is dropped unless it may
// go to the right hand, which an item with a hold animation of its own may not (either of the
// two holds its template assigns), whether or not the new item has one.
TEST_F(TeskerItems, ALargeLeftHandItemWithAHoldOfItsOwnIsDroppedForALargePickUp)
{
    Animation::Header holds[2];
    m_pHero->m_apHoldAnims[0] = &holds[0];
    m_pHero->m_apHoldAnims[1] = &holds[1];
    m_pHero->m_nHoldAnims = 2;
    auto thing = [this](int firstHold, int secondHold) {
        auto* t = Template<ZTK3ItemTemplate>("Item_BoxClosed_01", IH_ONEHANDED, ITEMSIZE_LARGE);
        t->m_iUBHoldAnimIdx = firstHold;
        t->m_iUBHoldAnim2Idx = secondHold;
        return Item(t);
    };
    const struct {
        int leftHolds[2], pickedHolds[2];
        std::vector<uint32_t> queued;
    } cases[] = {
        {{0, -1}, {1, -1}, {9}}, {{-1, 1}, {-1, 0}, {9}}, {{0, 1}, {-1, -1}, {9}},
        {{-1, -1}, {0, 1}, {11}}, {{-1, -1}, {-1, -1}, {11}},
    };
    for (const auto& c : cases) {
        ClearQueue();
        m_pHero->ForceRHandItem(nullptr, true);
        m_pHero->ForceLHandItem(thing(c.leftHolds[0], c.leftHolds[1]), true);
        EXPECT_EQ(m_pHero->ControlPickup(thing(c.pickedHolds[0], c.pickedHolds[1])), 1) << c.leftHolds[1];
        EXPECT_EQ(Queued(), c.queued) << c.leftHolds[0] << " " << c.leftHolds[1];
    }
    for (Animation::Header*& hold : m_pHero->m_apHoldAnims)
        hold = nullptr;
    m_pHero->m_nHoldAnims = 0;
}

TEST_F(TeskerItems, AnItemTakenDirectlyJoinsTheInventoryHiddenAndNothingIsDecidedWhileItemActionsWait)
{
    m_pHero->ForceRHandItem(Weapon("Rifle_M14_01", IH_ONEHANDED, ITEMSIZE_LARGE), true);
    m_pHero->ForceLHandItem(Thing("Item_BoxClosed_01", IH_ONEHANDED, ITEMSIZE_LARGE), true);
    ZItem* key = Thing("Item_KeyBoat_01");
    EXPECT_EQ(m_pHero->ControlPickup(key), 0);
    EXPECT_TRUE(m_pHero->IsItemInInventory(key->GetRef()));
    EXPECT_EQ(key->GetState(), IS_HIDE);
    EXPECT_EQ(key->GetItemOwner(), m_pHero);
    // A put-away waiting: no decision at all.
    ClearQueue();
    EXPECT_FALSE(IsItemActionQueued(m_pHero));
    m_pHero->AddAction(kHandPutRight, 0);
    EXPECT_TRUE(IsItemActionQueued(m_pHero));
    EXPECT_FALSE(IsItemActionQueued(nullptr));
    EXPECT_EQ(m_pHero->ControlPickup(Thing("Item_Coin_01")), 0);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{6});
}

TEST_F(TeskerItems, EmptyingAHandQueuesEachIdOnceAndTheBriefcaseIsSetDown)
{
    ZItem* pistol = Weapon("Gun_HKusp_01");
    m_pHero->ForceRHandItem(pistol, true);
    EXPECT_TRUE(m_pHero->EmptyRHand(false));
    // The same again fails quietly: 6 is already queued.
    EXPECT_FALSE(m_pHero->EmptyRHand(false));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{6});

    ClearQueue();
    m_pHero->ForceRHandItem(nullptr, true);
    m_pHero->ForceLHandItem(Container("Container_Briefcase_01"), true);
    EXPECT_TRUE(m_pHero->EmptyLHand(false, false));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{0x10000022});
    ClearQueue();
    EXPECT_TRUE(m_pHero->EmptyLHand(false, true));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{9});
    // With the right hand emptied this frame nothing more is asked.
    m_pHero->m_bRHandEmptied = true;
    m_pHero->ForceRHandItem(pistol, true);
    EXPECT_TRUE(m_pHero->EmptyRHand(false));
    EXPECT_EQ(Queued(), std::vector<uint32_t>{9});
}

TEST_F(TeskerItems, ATrayIsCarriedWithItsOwnActionOnlyBetweenSeventyAndEightyAbove)
{
    for (const auto& [above, answer, action] : {std::tuple{75.0f, 0, true}, std::tuple{70.0f, 1, false},
                                                std::tuple{80.0f, 1, false}, std::tuple{10.0f, 1, false}}) {
        ClearQueue();
        ZItem* tray = Container("Container_TrayBurger_01", IH_TWOHANDED);
        PlaceItem(tray, 20.0f, above, 0.0f);
        EXPECT_EQ(m_pHero->ControlPickup(tray), answer) << above;
        EXPECT_EQ(Queued(), action ? std::vector<uint32_t>{0x10000041} : std::vector<uint32_t>{}) << above;
    }
    ClearQueue();
    EXPECT_EQ(m_pHero->ControlPickup(Container("Container_CrateKitchen_01", IH_TWOHANDED)), 0);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{0x1000003A});
    // The burger kind is a tray only as a container; the cake is one of any class.
    for (const auto& [kind, answer, action] : {std::tuple{"Container_TrayBurger_01", 2, false},
                                               std::tuple{"Container_Cake_01", 0, true}}) {
        ClearQueue();
        ZItem* thing = Thing(kind, IH_TWOHANDED, ITEMSIZE_LARGE);
        PlaceItem(thing, 20.0f, 75.0f, 0.0f);
        EXPECT_EQ(m_pHero->ControlPickup(thing), answer) << kind;
        EXPECT_EQ(Queued(), action ? std::vector<uint32_t>{0x10000041} : std::vector<uint32_t>{}) << kind;
    }
}

TEST_F(TeskerItems, ASuitcaseBesideThePlayerIsPickedUpWithItsActionAndOneInFrontIntoTheLeftHand)
{
    ZItem* beside = Container("Container_Briefcase_01");
    PlaceItem(beside, 100.0f, 0.0f, 0.0f);
    EXPECT_EQ(m_pHero->ControlPickup(beside), 0);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{0x10000038});
    ClearQueue();
    ZItem* ahead = Container("Container_Briefcase_01");
    PlaceItem(ahead, 0.0f, 0.0f, 100.0f);
    EXPECT_EQ(m_pHero->ControlPickup(ahead), 1);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{});
}

TEST_F(TeskerItems, CarriedRoundsTakeInPickedUpAmmunitionAndASecondWeaponOfACarriedKind)
{
    auto* ammoTemplate = Template<ZTK3ItemTemplateAmmo>("Ammo_Pistol_01");
    auto* carried = static_cast<ZItemAmmo*>(Item(ammoTemplate));
    carried->SetNrProjectiles(20);
    m_pHero->AddItemToInventory(carried->GetRef());
    auto* box = static_cast<ZItemAmmo*>(Item(ammoTemplate));
    box->SetNrProjectiles(7);
    EXPECT_EQ(m_pHero->ControlPickup(box), 0);
    EXPECT_EQ(carried->GetNrProjectiles(), 27);
    EXPECT_TRUE(box->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{});

    // A second pistol of a carried kind: its 7 rounds join the 27.
    auto* pistolTemplate = Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01");
    pistolTemplate->m_AmmoTemplates.Add(REF(ammoTemplate->GetRef()));
    ZItem* mine = Item(pistolTemplate);
    m_pHero->AddItemToInventory(mine->GetRef());
    auto* second = static_cast<ZItemWeapon*>(Item(pistolTemplate));
    second->SetProjectilesInMagazine(7);
    // Held, its display shows the carried rounds as they grow (a pistol fires rounds).
    pistolTemplate->SetCanFireProjectiles(true);
    ZGEOM* displayGeom = m_pRoot->CreateGeom("WeaponShown", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    auto* display = static_cast<ZWeaponDisplay*>(displayGeom->AddEvent("WeaponDisplay"));
    ASSERT_NE(display, nullptr);
    ZOSD* osd = ZOSD::Instance();
    ASSERT_NE(osd, nullptr);
    osd->m_rWeaponDisplay = ZGEOMREF(displayGeom->GetRef());
    m_pHero->ForceRHandItem(mine, true);
    display->m_iClips = -1;
    EXPECT_EQ(m_pHero->ControlPickup(second), 0);
    EXPECT_EQ(carried->GetNrProjectiles(), 34);
    EXPECT_EQ(display->m_iClips, static_cast<ZTK3Inventory*>(m_pHero)->GetInventoryAmmo(mine))
        << "the display of the carried weapon is refreshed";
    EXPECT_NE(display->m_iClips, -1);
    m_pHero->ForceRHandItem(nullptr, true);
    osd->m_rWeaponDisplay = ZGEOMREF();
    EXPECT_EQ(second->GetProjectilesInMagazine(), 0);
    EXPECT_EQ(second->GetState(), IS_HIDE);
    EXPECT_FALSE(m_pHero->IsItemInInventory(second->GetRef()));
    EXPECT_EQ(m_pHero->GetAmmoFor(static_cast<ZItemWeapon*>(mine)), 34);
    m_pHero->SetAmmoFor(static_cast<ZItemWeapon*>(mine), -5);
    EXPECT_EQ(carried->GetNrProjectiles(), 0);
    g_bInfiniteAmmo = true;  // the cheats' switch
    EXPECT_EQ(m_pHero->GetAmmoFor(static_cast<ZItemWeapon*>(mine)), 999);
}

class TeskerDual : public TeskerItems {
protected:
    void SetUp() override
    {
        TeskerItems::SetUp();
        ZGROUP* weapons = SceneGroup("WeaponsGroup", "Weapons");
        m_pAmmo = Template<ZTK3ItemTemplateAmmo>("Ammo_Custom_Pistol_01", IH_ONEHANDED, ITEMSIZE_SMALL, weapons);
        m_pAmmo->m_lProjectilesPerMagazine = 6;
        auto* pair = Template<ZTK3ItemTemplateWeapon>("Custom_Pistol", IH_ONEHANDED, ITEMSIZE_SMALL, weapons);
        auto* pickup = Template<ZTK3ItemTemplateWeapon>("Custom_Pistol_PICKUP", IH_ONEHANDED, ITEMSIZE_SMALL, weapons);
        m_pPickupTemplate = pickup;
        for (ZTK3ItemTemplateWeapon* t : {pair, pickup})
            t->m_AmmoTemplates.Add(REF(m_pAmmo->GetRef()));
        m_pHero->ZTK3Inventory::Init2();
        m_pPickup = static_cast<ZTK3ItemWeapon*>(Item(pickup, "Pickup"));
        m_pHero->AddItemToInventory(m_pPickup->GetRef());
    }
    ZTK3ItemAmmo* Carried() { return m_pHero->CarriedAmmoOf(m_pAmmo, false); }
    int CarriedRounds() { return Carried() ? Carried()->GetNrProjectiles() : 0; }
    ZItemWeapon* R() { return m_pHero->GetRHandWeapon(); }
    ZItemWeapon* L() { return m_pHero->GetLHandWeapon(); }

    ZTK3ItemTemplateAmmo* m_pAmmo = nullptr;
    ZTK3ItemTemplateWeapon* m_pPickupTemplate = nullptr;
    ZTK3ItemWeapon* m_pPickup = nullptr;
};

TEST_F(TeskerDual, EquippingSharesThePickupsRoundsAndTakingDownGivesThemBack)
{
    m_pPickup->SetProjectilesInMagazine(15);
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    ASSERT_TRUE(R() && L());
    EXPECT_TRUE(m_pHero->IsDualWeaponInBothHands());
    EXPECT_EQ(R()->GetProjectilesInMagazine(), 0);
    EXPECT_EQ(L()->GetProjectilesInMagazine(), 0);
    EXPECT_EQ(m_pPickup->GetProjectilesInMagazine(), 0);
    EXPECT_EQ(CarriedRounds(), 15);
    EXPECT_FALSE(m_pHero->IsItemInInventory(R()->GetRef()));

    // Fired down to 3 and 6: the pickup gets 9, then 5 and 4 again.
    R()->SetProjectilesInMagazine(3);
    L()->SetProjectilesInMagazine(6);
    ASSERT_TRUE(m_pHero->DualWeaponsUnEquip(true));
    EXPECT_EQ(m_pPickup->GetProjectilesInMagazine(), 9);
    EXPECT_EQ(R(), nullptr);
    EXPECT_FALSE(m_pHero->IsDualWeaponsEquipped());
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    EXPECT_EQ(R()->GetProjectilesInMagazine(), 5);
    EXPECT_EQ(L()->GetProjectilesInMagazine(), 4);
    EXPECT_EQ(m_pPickup->GetProjectilesInMagazine(), 0);
    EXPECT_EQ(CarriedRounds(), 15);
    // One record for the pair, reused.
    EXPECT_EQ(m_pHero->m_aDualWeaponSets.Count(), 1);

    // Not while a link action runs.
    m_pHero->RunGameAction(0x7F01);
    m_pHero->ActionQueue()->Update();
    ASSERT_NE(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_FALSE(m_pHero->DualWeaponsUnEquip(true));
    EXPECT_NE(R(), nullptr);
    EXPECT_TRUE(m_pHero->IsDualWeaponsEquipped());
}

// Another pickup item: into the free right hand and away (5); with both hands full the right
// one is emptied and the item taken with it (7); else into the left and away (4), holding the
// hand attachers still.
TEST_F(TeskerDual, APickupItemIsTakenByTheHandThatIsFreeAndPutAway)
{
    ZItem* another = Item(m_pPickup->GetItemTemplate(), "Another");
    EXPECT_EQ(m_pHero->ControlPickup(another), 5);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{});

    m_pHero->ForceRHandItem(Weapon("Gun_HKusp_01"), true);
    EXPECT_EQ(m_pHero->ControlPickup(another), 4);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{});
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 1);

    m_pHero->m_DontAnimateAttachers = 0;
    m_pHero->ForceLHandItem(Thing("Item_KeyBoat_01"), true);
    EXPECT_EQ(m_pHero->ControlPickup(another), 7);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{6});
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 0);
    // The right hand's put-away already waits: the left is emptied instead.
    m_pHero->m_bRHandEmptied = false;
    EXPECT_EQ(m_pHero->DualWeaponsPickup(another), 4);
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{6, 5}));
    EXPECT_EQ(m_pHero->m_DontAnimateAttachers, 1);

    // Not a pickup item, or a link action running: nothing.
    ClearQueue();
    EXPECT_EQ(m_pHero->DualWeaponsPickup(Weapon("Gun_Browning_01")), 0);
    m_pHero->RunGameAction(0x7F01);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->DualWeaponsPickup(another), 0);
}

// With the pair in both hands: a large pick-up puts both pistols away first and goes to the
// left hand; a rifle case nothing in the hands fits into takes the left pistol down.
TEST_F(TeskerDual, ThePairMakesWayForALargePickUpAndARifleCase)
{
    constexpr uint32_t kDestroy = ZTesker3::kActionDestroyDualWeapons;
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    EXPECT_EQ(m_pHero->ControlPickup(Thing("Item_Balloon_01", IH_ONEHANDED, ITEMSIZE_LARGE)), 1);
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{6, 5, kDestroy}));
    EXPECT_FALSE(m_pHero->IsDualWeaponsEquipped());

    ClearQueue();
    m_pHero->ForceRHandItem(nullptr, true);
    m_pHero->ForceLHandItem(nullptr, true);
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    ASSERT_TRUE(m_pHero->IsDualWeaponInBothHands());
    EXPECT_EQ(m_pHero->ControlPickup(Container("Container_Rifle_01")), 1);
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{5, kDestroy}));
    EXPECT_FALSE(m_pHero->m_bPickupFlag);
}

// Put away by the queue: the pair goes when the queue reaches its destruction, after both
// put-aways, and the GUI remembers the pickup's kind (3) for the put-away dual pistol (2).
// Taking the left pistol down keeps the right one.
TEST_F(TeskerDual, APutAwayPairIsDestroyedAfterThePutAwaysAndRemembersThePickupKind)
{
    ZGui gui;
    m_pHero->m_bRealActions = true;
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    ZItemWeapon* right = R();
    ZItemWeapon* left = L();
    ASSERT_TRUE(right && left);
    EXPECT_EQ(ZTK3Inventory::GetItemType(right), ZTK3Inventory::kCustomPistol);
    ASSERT_TRUE(m_pHero->DualWeaponsUnEquip(false));
    ASSERT_EQ(Queued(), (std::vector<uint32_t>{6, 5, ZTesker3::kActionDestroyDualWeapons}));
    // Before the queue runs, nothing is gone.
    EXPECT_NE(right->GetState(), IS_HIDE);
    for (int frame = 0; frame < 10 && m_pHero->ActionQueue()->Count(); ++frame)
        m_pHero->ActionQueue()->Update();
    EXPECT_EQ(m_pHero->ActionQueue()->Count(), 0);
    EXPECT_EQ(R(), nullptr);
    EXPECT_EQ(L(), nullptr);
    EXPECT_EQ(right->GetState(), IS_HIDE);
    EXPECT_EQ(left->GetState(), IS_HIDE);
    EXPECT_EQ(right->GetItemOwner(), nullptr);
    EXPECT_EQ(left->GetItemOwner(), nullptr);
    EXPECT_EQ(gui.m_iHolsteredPistolType, 3);

    m_pHero->ForceRHandItem(nullptr, true);
    m_pHero->ForceLHandItem(nullptr, true);
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    right = R();
    left = L();
    ASSERT_TRUE(m_pHero->DualWeaponsUnEquipLeft(left, false));
    ASSERT_EQ(Queued(), (std::vector<uint32_t>{5, ZTesker3::kActionDestroyDualWeapons}));
    for (int frame = 0; frame < 10 && m_pHero->ActionQueue()->Count(); ++frame)
        m_pHero->ActionQueue()->Update();
    EXPECT_EQ(left->GetState(), IS_HIDE);
    EXPECT_EQ(R(), right);
    EXPECT_NE(right->GetState(), IS_HIDE);
}

TEST_F(TeskerDual, DroppingWithABriefcaseDropsThePickupAndThePistolsGo)
{
    m_pPickup->SetProjectilesInMagazine(8);
    ASSERT_TRUE(m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true));
    ZItemWeapon* right = R();
    ZItem* left = L();
    right->SetProjectilesInMagazine(4);
    m_pHero->ForceLHandItem(Container("Container_Briefcase_01"), true);
    EXPECT_TRUE(m_pHero->DualWeaponsDropCarryingSuitcase());
    EXPECT_EQ(m_pHero->GetRHandItem(), m_pPickup);
    EXPECT_EQ(m_pPickup->GetProjectilesInMagazine(), 4);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{10});
    EXPECT_EQ(right->GetState(), IS_HIDE);
    EXPECT_EQ(left->GetState(), IS_HIDE);
    EXPECT_EQ(right->GetItemOwner(), nullptr);
    EXPECT_FALSE(m_pHero->IsDualWeaponsEquipped());
}

TEST_F(TeskerDual, RandomFiringTakingDownAndEquippingNeverMakesOrLosesARound)
{
    std::mt19937 random(114);
    m_pPickup->SetProjectilesInMagazine(17);
    int fired = 0;
    auto total = [&]() {
        int in = m_pPickup->GetProjectilesInMagazine() + CarriedRounds() + fired;
        if (m_pHero->IsDualWeaponsEquipped()) {
            if (R())
                in += R()->GetProjectilesInMagazine();
            if (L())
                in += L()->GetProjectilesInMagazine();
        }
        return in;
    };
    for (int step = 0; step < 2000; ++step) {
        switch (random() % 5) {
        case 4:
            if (m_pHero->IsDualWeaponsEquipped())
                if (ZItemWeapon* w = random() % 2 ? R() : L())
                    m_pHero->ReloadItem(w);
            break;
        case 0:
            if (!m_pHero->IsDualWeaponsEquipped())
                m_pHero->DualWeaponsEquip(m_pPickup->GetRef(), true, true);
            break;
        case 1:
            m_pHero->DualWeaponsUnEquip(true);
            break;
        case 2:
            if (m_pHero->IsDualWeaponInBothHands() && random() % 3 == 0)
                m_pHero->DualWeaponsUnEquipLeft(L(), true);
            break;
        default:
            if (ZItemWeapon* w = random() % 2 ? R() : L(); w && m_pHero->IsDualWeaponsEquipped() &&
                                                            w->GetProjectilesInMagazine() > 0) {
                w->SetProjectilesInMagazine(w->GetProjectilesInMagazine() - 1);
                ++fired;
            }
            break;
        }
        ASSERT_EQ(total(), 17) << "step " << step;
    }
    EXPECT_GT(fired, 0);
}

// The final mission's start: the first start item's weapon as the pair, both magazines full and
// a round chambered, and 36 rounds of its ammunition in a hidden carried item; a first start item
// that is not a weapon template equips nothing, nor does a weapon he does not carry.
TEST_F(TeskerDual, TheFinalMissionStartsWithThePairFullChamberedAndThirtySixRounds)
{
    STestLevelControl<ZTK3LevelControlM13> level;
    ASSERT_TRUE(level);
    level->m_StartItems.Add(Template<ZTK3ItemTemplate>("Item_Key_01")->GetRef());
    level->StartDualWeapons();
    EXPECT_FALSE(m_pHero->IsDualWeaponsEquipped());
    EXPECT_EQ(Carried(), nullptr);

    // A start weapon he does not carry equips nothing, yet the display still shows its kind.
    m_pHud->Take();
    level->m_StartItems.Clear();
    level->m_StartItems.Add(Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01")->GetRef());
    level->StartDualWeapons();
    EXPECT_FALSE(m_pHero->IsDualWeaponsEquipped());
    EXPECT_EQ(Carried(), nullptr);
    EXPECT_EQ(m_pHud->Take(), std::vector<std::string>{"ActionGetItem(" + std::to_string(Gun_HKusp_01) + ")"});

    level->m_StartItems.Clear();
    level->m_StartItems.Add(m_pPickupTemplate->GetRef());
    level->StartDualWeapons();
    ASSERT_TRUE(m_pHero->IsDualWeaponInBothHands());
    for (ZItemWeapon* hand : {R(), L()}) {
        EXPECT_GT(hand->GetProjectilesPerMagazine(), 0);
        EXPECT_EQ(hand->GetProjectilesInMagazine(), hand->GetProjectilesPerMagazine());
        EXPECT_TRUE(hand->GetBulletInChamber());
    }
    ASSERT_NE(Carried(), nullptr);
    EXPECT_EQ(CarriedRounds(), 36);
    EXPECT_TRUE(Carried()->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden) << "the new item is hidden";

    // Started again with rounds carried: they are set to 36, not added to.
    Carried()->SetNrProjectiles(5);
    ASSERT_TRUE(m_pHero->DualWeaponsUnEquip(true));
    level->StartDualWeapons();
    EXPECT_EQ(CarriedRounds(), 36);
}

TEST_F(TeskerItems, TheInventoryFindsCreatesAndRemovesItemsFromTheLevelsGroups)
{
    ZGROUP* weapons = SceneGroup("WeaponsGroup", "Weapons");
    ZGROUP* items = SceneGroup("ItemsGroup", "Items");
    auto* fromWeapons = Template<ZTK3ItemTemplate>("Item_KeyBoat_01", IH_ONEHANDED, ITEMSIZE_SMALL, weapons);
    Template<ZTK3ItemTemplate>("Item_KeyBoat_01", IH_ONEHANDED, ITEMSIZE_SMALL, items);
    Template<ZTK3ItemTemplate>("Item_Coin_01", IH_ONEHANDED, ITEMSIZE_SMALL, items);
    ZItem* key = m_pHero->AddItemToInventory("item_keyboat_01", false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetItemTemplate(), fromWeapons);
    EXPECT_EQ(m_pHero->AddItemToInventory("Item_KeyBoat_01", false), nullptr);
    EXPECT_NE(m_pHero->AddItemToInventory("Item_KeyBoat_01", true), nullptr);
    EXPECT_EQ(m_pHero->AddItemToInventory("NoSuchTemplate", true), nullptr);
    EXPECT_NE(m_pHero->AddItemToInventory(Item_Coin_01, false), nullptr);
    EXPECT_EQ(m_pHero->InventoryList()->Count(), 3);
    EXPECT_EQ(m_pHero->IsItemInInventory("ITEM_COIN_01", true), m_pHero->GetItemInInventory(Item_Coin_01)->GetRef());
    EXPECT_TRUE(m_pHero->IsItemTemplateInInventory(fromWeapons->GetRef()));

    ZItem* glock = Weapon("Gun_HKusp_01");
    ZItem* knife = Weapon("CC_Knife_Bowie_01");
    m_pHero->AddItemToInventory(glock->GetRef());
    m_pHero->AddItemToInventory(knife->GetRef());
    EXPECT_TRUE(m_pHero->IsAnyWeaponInInventory(true));
    REFTAB keep{4, 0};
    keep.Add(REF(glock->GetRef()));
    keep.Add(REF(knife->GetRef()));
    m_pHero->RemoveWeaponsFromInventory(&keep);
    EXPECT_EQ(m_pHero->InventoryList()->Count(), 5);
    keep.Remove(REF(knife->GetRef()));
    m_pHero->RemoveWeaponsFromInventory(&keep);
    EXPECT_TRUE(m_pHero->IsItemInInventory(glock->GetRef()));
    EXPECT_FALSE(m_pHero->IsItemInInventory(knife->GetRef()));
    m_pHero->RemoveWeaponsFromInventory(nullptr);
    EXPECT_FALSE(m_pHero->IsAnyWeaponInInventory(false));
    EXPECT_EQ(m_pHero->InventoryList()->Count(), 3);
}

TEST_F(TeskerItems, TheCycleVisitsEveryItemThenTheEmptyHandAndAnItemLeavingGivesTheEmptyStep)
{
    m_pHero->m_bNoteEmpty = true;
    m_pHero->CycleInventoryStep();
    m_pHero->CycleInventoryStep();
    EXPECT_EQ(m_pHero->m_Cycle, (std::vector<std::string>{"empty", "empty"}));

    m_pHero->m_Cycle.clear();
    ZItem* a = Item(Template<ZTK3ItemTemplate>("Item_KeyBoat_01"), "A");
    ZItem* b = Item(Template<ZTK3ItemTemplate>("Item_Coin_01"), "B");
    ZItem* c = Item(Template<ZTK3ItemTemplate>("Item_Balloon_01"), "C");
    m_pHero->AddItemToInventory(a->GetRef());
    m_pHero->AddItemToInventory(b->GetRef());
    for (int i = 0; i < 4; ++i)
        m_pHero->CycleInventoryStep();
    EXPECT_EQ(m_pHero->m_Cycle, (std::vector<std::string>{"A", "B", "empty", "A"}));

    // Three carried, two used; two leave: the next press is the empty step, then the first.
    m_pHero->AddItemToInventory(c->GetRef());
    m_pHero->m_Cycle.clear();
    m_pHero->CycleInventoryStep();
    unsigned long data = a->GetRef();
    m_pHero->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &data, nullptr);
    data = b->GetRef();
    m_pHero->SendCommand(CInventory::m_msgRemoveItemFromInventory.Id(), &data, nullptr);
    m_pHero->CycleInventoryStep();
    m_pHero->CycleInventoryStep();
    EXPECT_EQ(m_pHero->m_Cycle, (std::vector<std::string>{"B", "empty", "C"}));
    ZTesker3::StaticReset();
    EXPECT_EQ(ZTK3Inventory::InventoryNum(), 0);
}

// The frame's cycle: a step on a press of "CycleInventory" only, one a press, and none while a
// link action runs (that press is lost, the position kept).
TEST_F(TeskerItems, TheCycleStepsOncePerPressAndNeverDuringALinkAction)
{
    constexpr int kCrossButton = 6;
    inputtest::StandardInput input;
    Action::Free();
    {
        inputtest::NoStaticTexts none;
        ASSERT_TRUE(Action::Initialize());
    }
    ASSERT_TRUE(Action::instance->AddBindings("CycleInventory=tap(gc,cross);"));
    m_pHero->m_bNoteEmpty = true;
    ZItem* a = Item(Template<ZTK3ItemTemplate>("Item_KeyBoat_01"), "A");
    m_pHero->AddItemToInventory(a->GetRef());
    int32_t now = 20000;
    auto frame = [&](bool press) {
        now += 34;
        if (press) {
            inputtest::Press(input.m_pPad, kCrossButton, true, now - 20);
            inputtest::Press(input.m_pPad, kCrossButton, false, now - 10);
        }
        m_pSys->SetTime(now);
        m_pHero->CycleInventoryToHands();
    };
    frame(false);
    EXPECT_EQ(m_pHero->m_Cycle, std::vector<std::string>{});
    frame(true);
    frame(false);
    EXPECT_EQ(m_pHero->m_Cycle, std::vector<std::string>{"A"});
    m_pHero->RunGameAction(0x7F01);
    m_pHero->ActionQueue()->Update();
    ASSERT_NE(m_pHero->CurrentLnkActionId(), 0u);
    frame(true);
    EXPECT_EQ(m_pHero->m_Cycle, std::vector<std::string>{"A"});
    m_pHero->RemoveAllActions();
    ASSERT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    frame(true);
    frame(true);
    EXPECT_EQ(m_pHero->m_Cycle, (std::vector<std::string>{"A", "empty", "A"}));
    Action::Free();
}

TEST_F(TeskerItems, TheRemoteTriggerSetsOffTheFirstBombInRangeAndAFourthIsNeverArmed)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    ZTK3ItemBomb* bombs[4];
    for (ZTK3ItemBomb*& bomb : bombs)
        bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    PlaceItem(bombs[0], 3000.0f, 0.0f, 0.0f);
    PlaceItem(bombs[1], 0.0f, 0.0f, 1000.0f);
    m_pHero->ArmBomb(bombs[0]);
    m_pHero->ArmBomb(bombs[1]);
    m_pHero->StartActionActivateRemoteBomb();
    EXPECT_STREQ(m_pOsd->LastInfo(), "AllLevels/Info/BombDistance");
    EXPECT_TRUE(bombs[1]->m_bArmed);
    EXPECT_FALSE(bombs[0]->m_bArmed);
    ASSERT_EQ(m_pHero->m_aCarriedBombs.Count(), 1);
    EXPECT_EQ(m_pHero->m_aCarriedBombs[0], bombs[0]);

    m_pHero->ArmBomb(bombs[1]);
    m_pHero->ArmBomb(bombs[2]);
    m_pHero->ArmBomb(bombs[3]);
    EXPECT_EQ(m_pHero->m_aCarriedBombs.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(m_pHero->m_aCarriedBombs[i], bombs[3]);
    // Placed at a spot, a bomb remembers it; picked up again, it is no longer armed and forgets it.
    ZGEOM* spot = m_pRoot->CreateGeom("Spot", STestGeom::kClass, false);
    ASSERT_TRUE(m_pHero->StartActionPlaceBomb(spot, spot, bombs[1], nullptr, 0, true, false));
    EXPECT_EQ(static_cast<unsigned long>(bombs[1]->m_rPlacedOn), spot->GetRef());
    m_pHero->OnPickupItem(bombs[1]);
    EXPECT_EQ(m_pHero->m_aCarriedBombs.Count(), 2);
    EXPECT_EQ(static_cast<unsigned long>(bombs[1]->m_rPlacedOn), 0u);
    // A bullet in an armed bomb sets it off at once and it leaves the list.
    SProjectileHit hit{};
    bombs[2]->SendCommand(g_pEngineData->RegisterZMsg("ProjectileHit", 0, nullptr, 0), &hit, nullptr);
    EXPECT_TRUE(bombs[2]->m_bExploded);
    EXPECT_EQ(m_pHero->m_aCarriedBombs.Count(), 1);
    EXPECT_EQ(m_pHero->m_aCarriedBombs[0], bombs[0]);
}

// A bomb an actor carries outside his hands is where his root is, plus the bomb's own centre.
TEST_F(TeskerItems, TheRemoteTriggerReachesACarriedBombAtTheCarriersRootAndItsCentre)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    auto* carrier = Actor<SBlastActor>("carrier");
    ASSERT_NE(carrier, nullptr);
    for (const auto& [up, explodes] : {std::pair{600.0f, false}, std::pair{300.0f, true}}) {
        auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
        PlaceItem(bomb, 0.0f, 0.0f, 100.0f);
        Place(carrier, 0.0f, 0.0f, 2450.0f);
        bomb->SetItemOwner(carrier->GetRef(), nullptr, false, false);
        ASSERT_EQ(bomb->GetItemOwner(), carrier);
        bomb->m_pBaseGeom->SetCen(0.0f, up, 0.0f);
        m_pHero->ArmBomb(bomb);
        m_pHero->StartActionActivateRemoteBomb();
        EXPECT_EQ(bomb->m_bArmed != 0, explodes) << up;  // set off: its countdown runs
        EXPECT_EQ(m_pHero->m_aCarriedBombs.Count(), explodes ? 0 : 1) << up;
        m_pHero->RemoveBombFromArmedArray(bomb);
    }
}

TEST_F(TeskerItems, ABombsCountdownItsFalloffAndItsTargetsThreeAFrame)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDamage = 100.0f;
    bombTemplate->m_fInnerRadius = 200.0f;
    bombTemplate->m_fOuterRadius = 600.0f;
    bombTemplate->m_fDelay = 2.5f;
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    EXPECT_FLOAT_EQ(bomb->DamageAt(100.0f), 100.0f);
    EXPECT_FLOAT_EQ(bomb->DamageAt(400.0f), 50.0f);
    EXPECT_FLOAT_EQ(bomb->DamageAt(600.0f), 0.0f);

    m_pSys->SetTime(10000);
    bomb->Arm();
    m_pSys->SetTime(11000);
    bomb->Arm();  // ignored: the countdown keeps its time
    EXPECT_EQ(bomb->m_tExplosionTime.secs, 10000 + 2560);
    m_pSys->SetTime(10000 + 2560);
    bomb->ClassFrameUpdate();
    EXPECT_FALSE(bomb->m_bExploded);
    m_pSys->SetTime(10000 + 2561);
    bomb->ClassFrameUpdate();
    EXPECT_TRUE(bomb->m_bExploded);
    EXPECT_FALSE(bomb->m_bArmed);

    // Forty geoms: thirty kept, nearest first, three a frame.
    auto* second = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    second->m_bExploding = 1;
    for (int i = 0; i < 40; ++i) {
        ZGEOM* geom = m_pRoot->CreateGeom(("Target" + std::to_string(i)).c_str(), STestGeom::kClass, false);
        PlaceItem(geom, float(1000 - i * 10), 0.0f, 0.0f);
        second->AddTarget(geom);
    }
    EXPECT_EQ(second->m_nTargets, ZTK3ItemBomb::kMaxTargets);
    second->SortTargetsByDistance();
    EXPECT_STREQ(ZGEOM::RefToPtr(second->m_aTargets[0])->GetName(), "Target29");
    EXPECT_STREQ(ZGEOM::RefToPtr(second->m_aTargets[29])->GetName(), "Target0");
    second->UpdateExplosion();
    EXPECT_EQ(second->m_iNextTarget, 3u);
    for (int frame = 0; frame < 10; ++frame)
        second->UpdateExplosion();
    EXPECT_FALSE(second->m_bExploding);
    EXPECT_EQ(second->m_nTargets, 0u);
}

// Forty blast objects in the blast's box: the world gives thirty, which become the targets,
// nearest first; three a frame are hit, each once.
TEST_F(TeskerItems, FortyGeomsInTheBlastsBoxGiveThirtyTargetsHitThreeAFrame)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDamage = 100.0f;
    bombTemplate->m_fInnerRadius = 200.0f;
    bombTemplate->m_fOuterRadius = 500.0f;
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    PlaceItem(bomb, 0.0f, 50.0f, 0.0f);
    SBlastBoxWorld world;
    std::vector<CExplosionController*> controllers;
    for (int i = 0; i < 40; ++i) {
        ZGEOM* geom = m_pRoot->CreateGeom(("Barrel" + std::to_string(i)).c_str(), STestGeom::kClass, false);
        PlaceItem(geom, float(400 - i * 10), 50.0f, 0.0f);  // offered farthest first
        controllers.push_back(static_cast<CExplosionController*>(geom->AddEvent("ExplosionController")));
        ASSERT_NE(controllers.back(), nullptr);
        controllers.back()->m_fHitPoints = 1e6f;  // hit but never set off
        world.m_Geoms.push_back(geom);
    }
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &world;
    bomb->ExplodeNow(false);
    EXPECT_EQ(world.m_nRoom, unsigned(ZTK3ItemBomb::kMaxTargets));
    EXPECT_EQ(world.m_Box, (std::vector<float>{0.0f, 150.0f, 0.0f, 500.0f, 350.0f, 500.0f}));
    ASSERT_EQ(bomb->m_nTargets, 30u);
    EXPECT_STREQ(ZGEOM::RefToPtr(bomb->m_aTargets[0])->GetName(), "Barrel29");
    EXPECT_STREQ(ZGEOM::RefToPtr(bomb->m_aTargets[29])->GetName(), "Barrel0");
    auto hits = [&controllers]() {
        std::vector<int> out;
        for (CExplosionController* c : controllers)
            out.push_back(c->m_fHitPoints < 1e6f ? 1 : 0);
        return out;
    };
    bomb->UpdateExplosion();
    std::vector<int> expected(40, 0);
    expected[29] = expected[28] = expected[27] = 1;
    EXPECT_EQ(hits(), expected);
    for (int frame = 0; frame < 10; ++frame)
        bomb->UpdateExplosion();
    ZCollisionBase::s_pCollisionBase = before;
    EXPECT_FALSE(bomb->m_bExploding);
    for (int i = 0; i < 30; ++i)
        expected[i] = 1;
    EXPECT_EQ(hits(), expected);
}

TEST_F(TeskerItems, ContainersTakeWhatTheirKindAllowsAndPlacingIntoTheRightHandsCaseQueuesPlaceLeft)
{
    auto* smgTemplate = Template<ZTK3ItemTemplateWeapon>("SMG_MP5_01");
    auto* pistolTemplate = Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01");
    ZItem* smg = Item(smgTemplate);
    ZItem* pistol = Item(pistolTemplate);
    ZItem* coin = Item(Template<ZTK3ItemTemplate>("Item_Coin_01"));
    for (const char* kind : {"Container_Briefcase_01", "Container_Rifle_01"}) {
        ZTK3ItemContainer* suitcase = Container(kind);
        auto* t = static_cast<ZItemTemplateContainer*>(suitcase->GetItemTemplate());
        for (ZItem* item : {smg, pistol, coin})
            t->m_ContainableItems.Add(REF(item->GetItemTemplate()->GetRef()));
        const bool strict = std::string(kind) == "Container_Rifle_01";
        EXPECT_EQ(suitcase->CanContainItem(smg), strict) << kind;
        EXPECT_TRUE(suitcase->CanContainItem(pistol)) << kind;
        EXPECT_FALSE(suitcase->CanContainItem(coin)) << kind;
    }
    // The pick-up lock: enabling leaves a locked case's pick-up hidden.
    for (const uint8_t lock : {uint8_t(1), uint8_t(0)}) {
        ZTK3ItemContainer* suitcase = Container("Container_Briefcase_01");
        suitcase->InitPickup();
        ZAction* pickup = suitcase->GetAction(0);
        ASSERT_NE(pickup, nullptr);
        suitcase->m_bPickupLocked = lock;
        suitcase->EnablePickup(false);
        EXPECT_TRUE(pickup->IsHidden());
        suitcase->EnablePickup(true);
        EXPECT_EQ(pickup->IsHidden(), lock != 0) << int(lock);
    }

    ZTK3ItemContainer* held = Container("Container_Briefcase_01");
    m_pHero->ForceRHandItem(held, true);
    m_pHero->ForceLHandItem(pistol, true);
    m_pHero->PlaceItemToContainer(held, pistol);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{ZTesker3::kActionPlaceLeft});
}

TEST_F(TeskerItems, ASavedBlastResumesAndImpossibleTargetCountsAreRefused)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    ZGEOM* target = m_pRoot->CreateGeom("Target", STestGeom::kClass, false);
    bomb->m_bExploded = bomb->m_bExploding = 1;
    bomb->AddTarget(target);
    bomb->AddTarget(target);
    bomb->m_iNextTarget = 1;
    bomb->m_tExplosionTime = TIMETYPE(5000);
    const std::string saved = Save(*bomb);
    auto* loaded = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    Load(saved, *loaded);
    EXPECT_EQ(loaded->m_nTargets, 2u);
    EXPECT_EQ(loaded->m_iNextTarget, 1u);
    EXPECT_EQ(ZGEOM::RefToPtr(loaded->m_aTargets[1]), target);
    EXPECT_EQ(loaded->m_tExplosionTime.secs, 5000);
    EXPECT_TRUE(loaded->m_bExploding);

    for (const auto& [count, next] : {std::pair{31u, 0u}, std::pair{2u, 3u}}) {
        bomb->m_nTargets = count;
        bomb->m_iNextTarget = next;
        auto* damaged = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
        Load(Save(*bomb), *damaged);
        EXPECT_EQ(damaged->m_nTargets, 0u) << count;
        EXPECT_EQ(damaged->m_iNextTarget, 0u) << count;
        EXPECT_FALSE(damaged->m_bExploding) << count;
        EXPECT_TRUE(damaged->m_bExploded) << count;
    }
    // An event-camera time from a damaged save, however far from the clock, closes in time.
    for (const int32_t opened : {INT32_MIN + 10, INT32_MAX - 10}) {
        auto* shown = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
        shown->m_lEventCamera = 5;
        shown->m_tEventCameraOpened = TIMETYPE(opened);
        auto* reloaded = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
        Load(Save(*shown), *reloaded);
        ASSERT_EQ(reloaded->m_tEventCameraOpened.secs, opened);
        m_pSys->SetTime(opened < 0 ? 1024 : -1024);
        reloaded->ClassFrameUpdate();
        EXPECT_EQ(reloaded->m_lEventCamera, opened < 0 ? 0u : 5u) << opened;
        m_pSys->SetTime(1024);
    }
}

TEST_F(TeskerItems, AnEleventhCombinationIsRefused)
{
    for (int i = 0; i < 11; ++i)
        m_pHero->RegisterCombineItemInstance(i, i + 1, nullptr);
    EXPECT_EQ(m_pHero->m_nCombineItems, 10u);
    EXPECT_EQ(m_pHero->m_aCombineItems[9].m_eFirst, 9);
}

}  // namespace
}  // namespace kvntest

namespace kvntest {
namespace {

// The countdown and the blast run in the frame loop: the loop calls the bomb only while its
// frame update is on, and the previous frame time advances as in a run.
TEST_F(TeskerItems, AnArmedBombKeepsItsFrameUpdateUntilItsBlastIsDone)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDelay = 2.5f;
    bombTemplate->m_fDamage = 100.0f;
    bombTemplate->m_fInnerRadius = 200.0f;
    bombTemplate->m_fOuterRadius = 600.0f;
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    bomb->ClassInit();  // as the scene's loader calls it
    auto* guard = Actor<SBlastActor>("guard");
    ASSERT_NE(guard, nullptr);
    PlaceItem(bomb, 0.0f, 0.0f, 0.0f);
    Place(guard, 100.0f, 0.0f, 0.0f);
    m_pSys->SetTime(10000);
    g_pSysInterface->m_PrevFrameTime.secs = 10000 - 40;
    bomb->Arm();
    bomb->AddTarget(guard);  // what the collision box would find
    int explodedAt = 0;
    for (int t = 10040; t <= 14000; t += 40) {
        m_pSys->SetTime(t);
        g_pSysInterface->m_PrevFrameTime.secs = t - 40;
        if (!bomb->FrameUpdateEnabled())
            break;
        bomb->ClassFrameUpdate();
        if (bomb->m_bExploded && !explodedAt)
            explodedAt = t;
    }
    EXPECT_EQ(explodedAt, 12600) << "the first frame after 2560 ticks";
    EXPECT_FALSE(bomb->m_bExploding) << "the blast ran to its end";
}

// A target gets the blast as a damage record: kind 7, the falloff's amount, the bomb as weapon
// and attacker, and a hit line; never a projectile's record.
TEST_F(TeskerItems, TheBlastReachesAnActorAsADamageRecordWithTheFalloffsAmount)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDamage = 100.0f;
    bombTemplate->m_fInnerRadius = 200.0f;
    bombTemplate->m_fOuterRadius = 600.0f;
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    auto* guard = Actor<SBlastActor>("guard");
    ASSERT_NE(guard, nullptr);
    const float from[3] = {0.0f, 0.0f, 0.0f};
    for (float d : {100.0f, 400.0f, 600.0f}) {
        const float to[3] = {d, 0.0f, 0.0f};
        EXPECT_EQ(bomb->ApplyDamage(guard, from, to), d < 600.0f) << d;
    }
    EXPECT_EQ(guard->m_nProjectileHits, 0);
    ASSERT_EQ(guard->m_Damages.size(), 2u);
    EXPECT_FLOAT_EQ(guard->m_Damages[0], 100.0f);
    EXPECT_FLOAT_EQ(guard->m_Damages[1], 50.0f);
    EXPECT_EQ(guard->m_Kinds, (std::vector<uint32_t>{kDamageCrush, kDamageCrush}));
    EXPECT_TRUE(guard->m_bHitHasLine);
    EXPECT_EQ(guard->m_rWeapon, bomb->GetRef());
    EXPECT_EQ(guard->m_rAttacker, bomb->GetRef());
}

// A bomb put down at a bomb spot leaves the hands and so waits for the remote trigger.
TEST_F(TeskerItems, ABombPlacedAtABombSpotJoinsTheArmedBombs)
{
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01")));
    m_pHero->ForceRHandItem(bomb, true);
    ZGEOM* spot = m_pRoot->CreateGeom("Spot", STestGeom::kClass, false);
    ASSERT_TRUE(m_pHero->StartActionPlaceBomb(spot, spot, bomb, nullptr, 0, true, false));
    EXPECT_EQ(m_pHero->GetRHandItem(), nullptr);
    ASSERT_EQ(m_pHero->m_aCarriedBombs.Count(), 1);
    EXPECT_EQ(m_pHero->m_aCarriedBombs[0], bomb);
}

// He carries a suitcase when his left hand holds one; a rifle case counts in the strict sense.
TEST_F(TeskerItems, HeCarriesASuitcaseWhenHisLeftHandHoldsOne)
{
    EXPECT_FALSE(m_pHero->IsCarryingSuitcase(false));
    m_pHero->ForceRHandItem(Container("Container_Briefcase_01"), true);
    EXPECT_FALSE(m_pHero->IsCarryingSuitcase(false)) << "the right hand does not count";
    m_pHero->ForceLHandItem(Container("Container_Briefcase_01"), true);
    EXPECT_TRUE(m_pHero->IsCarryingSuitcase(false));
    EXPECT_FALSE(m_pHero->IsCarryingSuitcase(true));
}

// The cheats' infinite-ammunition switch is the one the player's rounds follow.
TEST_F(TeskerItems, TheCheatsInfiniteAmmunitionSwitchGivesEndlessRounds)
{
    auto* ammoTemplate = Template<ZTK3ItemTemplateAmmo>("Ammo_Pistol_01");
    auto* pistolTemplate = Template<ZTK3ItemTemplateWeapon>("Gun_HKusp_01");
    pistolTemplate->m_AmmoTemplates.Add(REF(ammoTemplate->GetRef()));
    auto* mine = static_cast<ZItemWeapon*>(Item(pistolTemplate));
    EXPECT_EQ(m_pHero->GetAmmoFor(mine), 0);
    g_bInfiniteAmmo = true;
    EXPECT_EQ(m_pHero->GetAmmoFor(mine), 999);
}

// What has gone in a blast is no longer seen: the bomb itself, and the case it went off in
// (hidden and no more to be picked up).
TEST_F(TeskerItems, AnExplodedBombAndTheCaseItWentOffInLeaveTheSeeables)
{
    auto* list = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
    auto* service = static_cast<ZCheckVisible*>(list->AddEvent("ZLIST_CheckVisible"));
    ASSERT_NE(service, nullptr);
    const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
    service->m_Space.SetBox(lo, hi);
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDelay = 1.0f;
    auto* loose = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    service->AddSeeableItem(loose);
    const uint32_t looseId = loose->m_lSeeableId;
    ASSERT_LT(looseId, ZCheckVisible::kMaxSeeables);
    loose->ExplodeNow(false);
    EXPECT_TRUE(service->m_aSeeables[looseId].IsFree());
    EXPECT_EQ(loose->m_lSeeableId, 255u);

    ZTK3ItemContainer* suitcase = Container("Container_Briefcase_01");
    auto* inside = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    suitcase->InsertItem(inside->GetRef(), true);
    ASSERT_EQ(inside->GetItemOwner(), suitcase);
    service->AddSeeableItem(suitcase);
    const uint32_t caseId = suitcase->m_lSeeableId;
    ASSERT_LT(caseId, ZCheckVisible::kMaxSeeables);
    m_pSys->SetTime(20000);
    inside->Arm();
    m_pSys->SetTime(20000 + 1025);
    inside->ClassFrameUpdate();
    EXPECT_TRUE(inside->m_bExploded);
    EXPECT_TRUE(service->m_aSeeables[caseId].IsFree());
    EXPECT_EQ(suitcase->m_lSeeableId, 255u);
    EXPECT_TRUE(suitcase->m_pBaseGeom->GetControl() & ZBaseGeom::kControlHidden);
    EXPECT_NE(inside->GetItemOwner(), suitcase);
}

// A bomb an actor carries but holds in neither hand goes off where he stands, his no more.
TEST_F(TeskerItems, ABombAnActorCarriesGoesOffAtHisRoot)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDelay = 1.0f;
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    auto* carrier = Actor<SBlastActor>("carrier");
    ASSERT_NE(carrier, nullptr);
    Place(carrier, 500.0f, 0.0f, 250.0f);
    bomb->SetItemOwner(carrier->GetRef(), nullptr, false, false);
    ASSERT_EQ(bomb->GetItemOwner(), carrier);
    m_pSys->SetTime(30000);
    bomb->Arm();
    m_pSys->SetTime(30000 + 1025);
    bomb->ClassFrameUpdate();
    EXPECT_TRUE(bomb->m_bExploded);
    EXPECT_EQ(bomb->GetItemOwner(), nullptr);
    float mat[9], pos[3], at[3];
    bomb->GetRootTM(mat, pos);
    carrier->GetRootTM(mat, at);
    EXPECT_FLOAT_EQ(pos[0], at[0]);
    EXPECT_FLOAT_EQ(pos[2], at[2]);
}

// Arming shows the bomb in the event camera: a loose bomb as the bomb's own event; one a body
// carries as the body's event, whose handle the bomb keeps and closes 4096 ticks later.
TEST_F(TeskerItems, ArmingOpensTheEventCameraOnTheBombOrOnTheBodyCarryingIt)
{
    // Without the desktop tuning (with it a bomb in the root room gets no shot; an earlier test
    // may have loaded the default settings).
    const bool tuning = Settings()->m_bPcTuning;
    Settings()->m_bPcTuning = false;
    struct SRestore {
        bool m_bTuning;
        ~SRestore() { Settings()->m_bPcTuning = m_bTuning; }
    } restore{tuning};
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDelay = 30.0f;
    auto* loose = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    ZTK3CameraEventCameraClass::StaticReset();
    m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    m_pSys->SetTime(40000);
    loose->Arm();
    EXPECT_NE(ZTK3CameraEventCameraClass::TopId(), 0);
    EXPECT_EQ(ZTK3CameraEventCameraClass::GetCurrentEventCameraType(), ZTK3CameraEventCameraClass::kEventBomb);
    EXPECT_EQ(ZTK3CameraEventCameraClass::TopGeom(), loose->GetRef());
    EXPECT_EQ(loose->m_lEventCamera, 0u);

    ZTK3CameraEventCameraClass::RemoveAllEvents();
    auto* carried = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    auto* carrier = Actor<SBlastActor>("carrier");
    ASSERT_NE(carrier, nullptr);
    carried->SetItemOwner(carrier->GetRef(), nullptr, false, false);
    carried->Arm();
    EXPECT_EQ(ZTK3CameraEventCameraClass::GetCurrentEventCameraType(), 3);
    EXPECT_EQ(ZTK3CameraEventCameraClass::TopGeom(), carrier->GetRef());
    ASSERT_NE(carried->m_lEventCamera, 0u);
    EXPECT_EQ(int(carried->m_lEventCamera), ZTK3CameraEventCameraClass::TopId());
    m_pSys->SetTime(40000 + 4095);
    carried->ClassFrameUpdate();
    EXPECT_NE(ZTK3CameraEventCameraClass::TopId(), 0);
    m_pSys->SetTime(40000 + 4096);
    carried->ClassFrameUpdate();
    EXPECT_EQ(ZTK3CameraEventCameraClass::TopId(), 0);
    EXPECT_EQ(carried->m_lEventCamera, 0u);
}

// The crowd hears of a blast at the bomb with radius 500; the effect's copy is dynamic and finds
// its rooms itself.
TEST_F(TeskerItems, TheCrowdHearsOfTheBlastAndTheEffectIsRoomAssigned)
{
    auto* crowd = static_cast<SBlastCrowd*>(m_pRoot->CreateGeom("Crowd", SBlastCrowd::kClass, false));
    ASSERT_NE(crowd, nullptr);
    g_pEngineData->GetSceneCom()->SetVal("rCrowd", int(crowd->GetRef()), eCOMTypeGRef);
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    ZGEOM* effect = m_pRoot->CreateGeom("Fireball", STestGeom::kClass, false);
    bombTemplate->m_rEffect = effect->GetRef();
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    PlaceItem(bomb, 300.0f, 10.0f, -40.0f);
    bomb->ExplodeNow(false);
    ASSERT_EQ(crowd->m_Blasts.size(), 1u);
    EXPECT_EQ(crowd->m_Blasts[0], (std::vector<float>{300.0f, 10.0f, -40.0f, 500.0f}));
    ZGEOM* copy = m_pRoot->FindGeom("Fireball", effect->m_pBaseGeom);
    if (copy == effect || !copy)
        copy = m_pRoot->FindGeom("Fireball");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, effect);
    EXPECT_TRUE(copy->m_pBaseGeom->IsDynamic());
    EXPECT_TRUE(copy->m_pBaseGeom->GetControl() & ZBaseGeom::kControlAutoRoom);
}

// With the campaign's remote trigger upgraded (its suitcase record's bit 0x10) the trigger
// reaches 5000: a bomb at 3000 goes off, one at 5100 does not.
// A blast in a room: the room hears its noise at the bomb, and the room's window glass and
// shot-activated objects within reach join the targets (not those beyond it, nor a
// shot-activated one flagged to be left out).
TEST_F(TeskerItems, ABlastInARoomIsHeardThereAndTakesTheRoomsGlassAndShotObjectsInReach)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fOuterRadius = 600.0f;
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    PlaceItem(bomb, 100.0f, 0.0f, 100.0f);
    auto* hall = static_cast<ZROOM*>(m_pRoot->CreateGeom("Hall", ZROOM::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(hall, nullptr);
    const float cen[3] = {0.0f, 0.0f, 0.0f}, size[3] = {2000.0f, 500.0f, 2000.0f};
    hall->m_pBaseGeom->SetCen(cen);
    hall->m_pBaseGeom->SetSize(size);
    auto geom = [this, hall](const char* name, float x) {
        ZGEOM* g = hall->CreateGeom(name, STestGeom::kClass, false);
        PlaceItem(g, x, 0.0f, 100.0f);
        return g;
    };
    auto* glass = static_cast<ZRoomShatterList*>(hall->AddEvent("RoomShatterList"));
    auto* shot = static_cast<ZRoomShotActivateList*>(hall->AddEvent("RoomShotActivateList"));
    ASSERT_TRUE(glass && shot);
    ZGEOM* pane = geom("Pane", 400.0f);
    ZGEOM* farPane = geom("FarPane", 1200.0f);
    ZGEOM* lamp = geom("Lamp", -300.0f);
    ZGEOM* skipped = geom("Skipped", 200.0f);
    skipped->m_pBaseGeom->SetControl(4, 0);
    glass->AddObjectToList(pane);
    glass->AddObjectToList(farPane);
    shot->AddObjectToList(lamp);
    shot->AddObjectToList(skipped);

    SBlastNoises sound;
    ZDllSound* before = m_pSys->m_pSoundModule;
    m_pSys->m_pSoundModule = &sound;
    bomb->ExplodeNow(false);
    m_pSys->m_pSoundModule = before;
    std::vector<std::string> targets;
    for (unsigned i = 0; i < bomb->m_nTargets; ++i)
        targets.push_back(ZGEOM::RefToPtr(bomb->m_aTargets[i])->GetName());
    EXPECT_EQ(targets, (std::vector<std::string>{"Pane", "Lamp"}));  // nearest first
    ASSERT_EQ(sound.m_Events.size(), 1u);
    EXPECT_EQ(sound.m_Events[0], (std::vector<float>{14.0f, 100.0f, 0.0f, 100.0f}));
    EXPECT_EQ(sound.m_Sources[0], hall);
}

TEST_F(TeskerItems, TheUpgradedRemoteTriggerReachesFiveThousand)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ASSERT_NE(game, nullptr);
    sSuitcaseItem record{};
    record.item_type = Equip_BombRemote_01;
    record.num_ammo = 1;
    record.upgrade_mask = 0x10;
    ASSERT_TRUE(game->m_LevelLinking.AddAvailableItem(record, true));
    ASSERT_TRUE(game->m_LevelLinking.PutItemInSuitcase(Equip_BombRemote_01));
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    auto* far = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    auto* near = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
    PlaceItem(far, 5100.0f, 0.0f, 0.0f);
    PlaceItem(near, 3000.0f, 0.0f, 0.0f);
    m_pHero->ArmBomb(far);
    m_pHero->ArmBomb(near);
    m_pHero->StartActionActivateRemoteBomb();
    EXPECT_FALSE(far->m_bArmed);
    EXPECT_TRUE(near->m_bArmed);
    ASSERT_EQ(m_pHero->m_aCarriedBombs.Count(), 1);
    EXPECT_EQ(m_pHero->m_aCarriedBombs[0], far);
}

// Endless rounds answer before any template is looked at: reloading a right-hand weapon without
// a weapon template, a coin in the left hand, must not fail.
TEST_F(TeskerItems, ReloadingAWeaponWithoutItsTemplateUnderEndlessRoundsIsSafe)
{
    auto* bare = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Bare", ZTK3ItemWeapon::kClass, false));
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->GetItemTemplate(), nullptr);
    m_pHero->ForceRHandItem(bare, true);
    m_pHero->ForceLHandItem(Thing("Item_Coin_01"), true);
    g_bInfiniteAmmo = true;
    m_pHero->Reload(bare);
    EXPECT_EQ(m_pHero->GetRHandItem(), bare);
}

// Outside the bomb's rooms a target is reached only when the world's line from the bomb hits
// it first: a wall between them keeps the blast off.
TEST_F(TeskerItems, AWallBetweenTheBombAndABodyKeepsTheBlastOff)
{
    SBlastLine world;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &world;
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    bombTemplate->m_fDamage = 100.0f;
    bombTemplate->m_fInnerRadius = 200.0f;
    bombTemplate->m_fOuterRadius = 600.0f;
    auto* guard = Actor<SBlastActor>("guard");
    ASSERT_NE(guard, nullptr);
    Place(guard, 100.0f, 0.0f, 0.0f);
    ZGEOM* wall = m_pRoot->CreateGeom("Wall", STestGeom::kClass, false);
    world.m_pHit = wall;
    for (ZGEOM* hit : {wall, static_cast<ZGEOM*>(guard)}) {
        auto* bomb = static_cast<ZTK3ItemBomb*>(Item(bombTemplate));
        world.m_pBomb = bomb;
        world.m_pHit = hit;
        bomb->m_bExploding = 1;
        bomb->AddTarget(guard);
        bomb->UpdateExplosion();
        EXPECT_FALSE(bomb->m_pBaseGeom->GetControl() & 2u) << "the bomb is back in collision";
    }
    ZCollisionBase::s_pCollisionBase = before;
    EXPECT_EQ(world.m_nCasts, 2);
    EXPECT_EQ(world.m_lMask, 0x200002u);
    EXPECT_TRUE(world.m_bBombOut);
    ASSERT_EQ(guard->m_Damages.size(), 1u) << "only the line that hits him reaches him";
    EXPECT_FLOAT_EQ(guard->m_Damages[0], 100.0f);
}

// The mission hears what the player does with items, and a mission that takes placing into a
// container over leaves the player's own placing out.
TEST_F(TeskerItems, TheLevelControlHearsTheItemHooksAndMayTakeAContainerOver)
{
    kvntest::STestLevelControl<SItemsLevel> levelHolder;
    SItemsLevel& level = *levelHolder;
    m_Game.m_pLevelControl = &level;
    ZItem* coin = Thing("Item_Coin_01");
    m_pHero->OnPickupItem(coin);
    m_pHero->OnReleaseItemFromHands(coin);
    m_pHero->ControlPickup(Weapon("Gun_HKusp_01"));
    ClearQueue();
    m_pHero->ControlPickup(Thing("Item_Balloon_01"));
    ClearQueue();
    ZTK3ItemWeapon* pistol = Weapon("Gun_HKusp_01");
    m_pHero->Reload(pistol);
    auto* bomb = static_cast<ZTK3ItemBomb*>(Item(Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01")));
    bomb->ExplodeNow(false);
    EXPECT_EQ(level.m_Heard, (std::vector<std::string>{"TeskerPickupItem", "TeskerDropItem", "OnTeskerPickupWeapon",
                                                       "OnTeskerPickupItem", "OnTeskerReloadWeapon", "BombExploded"}));

    level.m_Heard.clear();
    level.m_bTakeOver = true;
    ZTK3ItemContainer* suitcase = Container("Container_Briefcase_01");
    ZItem* held = Weapon("Gun_HKusp_01");
    m_pHero->ForceRHandItem(held, true);
    m_pHero->ForceLHandItem(suitcase, true);
    m_pHero->PlaceItemToContainer(suitcase, held);
    EXPECT_TRUE(Queued().empty()) << "the level took the placing over";
    m_pHero->RetrieveItemFromContainer(suitcase, held);
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(level.m_Heard, (std::vector<std::string>{"OnTeskerPlace", "OnTeskerRetrieve"}));
    m_Game.m_pLevelControl = nullptr;
}

// A second weapon of a carried kind gives up only its rounds, except a bomb, which is picked up
// as a weapon; a carried kind without magazines leaves the second one where it is.
TEST_F(TeskerItems, ASecondBombIsPickedUpAndASecondWeaponWithoutMagazinesIsLeft)
{
    auto* bombTemplate = Template<ZTK3ItemTemplateBomb>("Equip_Bomb_01");
    m_pHero->AddItemToInventory(Item(bombTemplate)->GetRef());
    ZItem* secondBomb = Item(bombTemplate);
    EXPECT_EQ(m_pHero->ControlPickup(secondBomb), 2);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{});

    ClearQueue();
    auto* knifeTemplate = Template<ZTK3ItemTemplateWeapon>("CC_Knife_Bowie_01");
    knifeTemplate->m_bCanHaveMagazines = false;
    m_pHero->AddItemToInventory(Item(knifeTemplate)->GetRef());
    ZItem* second = Item(knifeTemplate);
    const ITEMSTATE before = second->GetState();
    EXPECT_EQ(m_pHero->ControlPickup(second), 0);
    EXPECT_EQ(Queued(), std::vector<uint32_t>{});
    EXPECT_EQ(second->GetState(), before);
    EXPECT_FALSE(m_pHero->IsItemInInventory(second->GetRef()));
    EXPECT_FALSE(second->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive);
}

// The pick-up input without the on-screen display's menu takes the best pick-up within reach
// (the menu's first entry): the nearer of two ahead, never what he carries, nothing behind him
// or out of reach; the context actions never offer a pick-up. With the display up the input is
// the menu's and the frame picks up nothing itself.
ZTesker3* s_pPickupKeyHero = nullptr;
void PressPickupAtTheContextStep(const char* step)
{
    if (s_pPickupKeyHero && std::strcmp(step, "ContextAction") == 0)
        s_pPickupKeyHero->m_aContextActions[ZTK3InputControl::kPickupItem] = 1;
}

TEST_F(TeskerItems, ThePickUpInputTakesTheNearestPickUpInReachWithoutTheDisplay)
{
    auto* nearItems = new REFTAB(8, 0);
    REFTAB& near = *nearItems;
    m_pHero->m_pNearItems = nearItems;
    ZTK3ItemWeapon* pistol = Weapon("Custom_Pistol");
    ZItem* bottle = Thing("Food_BottleEmpty_01");
    ASSERT_TRUE(pistol && bottle);
    // At the height of his root centre, so that distance and priority alone decide.
    float rm[9], centre[3];
    m_pHero->GetRootCenter(rm, centre);
    const float y = centre[1];
    PlaceItem(pistol, 0.0f, y, -40.0f);
    PlaceItem(bottle, 0.0f, y, -60.0f);
    near.Add(pistol->GetRef());
    near.Add(bottle->GetRef());
    ZAction* pistolPickup = pistol->GetAction(0);
    ZAction* bottlePickup = bottle->GetAction(0);
    ASSERT_TRUE(pistolPickup && bottlePickup);
    ASSERT_EQ(pistolPickup->m_eType, AT_PICKUP);
    // The action controller has them in range.
    pistolPickup->m_lFlags = bottlePickup->m_lFlags = 0;
    EXPECT_EQ(m_pHero->GetNearestPickupAction(), pistolPickup);
    EXPECT_EQ(m_pHero->GetNearestActionObject(), nullptr) << "pick-ups are the pick-up input's";
    PlaceItem(pistol, 0.0f, y, -80.0f);
    EXPECT_EQ(m_pHero->GetNearestPickupAction(), bottlePickup) << "the nearer one";
    const struct {
        float z;
        bool found;
    } places[] = {{40.0f, false}, {-300.0f, false}, {-50.0f, true}};
    PlaceItem(pistol, 0.0f, y, 300.0f);
    for (const auto& p : places) {
        PlaceItem(bottle, 0.0f, y, p.z);
        EXPECT_EQ(m_pHero->GetNearestPickupAction(), p.found ? bottlePickup : nullptr) << p.z;
    }
    // What he carries is no pick-up, wherever it lies.
    bottle->m_rOwner.m_rRef = m_pHero->GetRef();
    EXPECT_EQ(m_pHero->GetNearestPickupAction(), nullptr);
    bottle->m_rOwner.m_rRef = 0;

    // The input through the frame: with the display up nothing is picked up, without it the
    // bottle is, into the hand the decision gives.
    s_pPickupKeyHero = m_pHero;
    ZTesker3::s_pFrameStepTrace = PressPickupAtTheContextStep;
    m_pHero->ClassFrameUpdate();
    EXPECT_EQ(Queued(), std::vector<uint32_t>{}) << "the display's menu";
    delete m_pHud;
    m_pHud = nullptr;
    m_pOsd = nullptr;
    ASSERT_EQ(ZOSD::Instance(), nullptr);
    m_pHero->m_aContextActions[ZTK3InputControl::kPickupItem] = 0;
    m_pHero->ClassFrameUpdate();
    ZTesker3::s_pFrameStepTrace = nullptr;
    s_pPickupKeyHero = nullptr;
    // The bottle (the pistol lies behind him) into the left hand and on into the inventory.
    EXPECT_EQ(Queued(), (std::vector<uint32_t>{kHandPickupLeft, kHandPutLeft}));
}

// The pick-up menu lists the clothes lying within reach beside the pick-ups, so the pick-up input
// without the display takes a bundle of clothes other than his own as it takes an item: the
// bundle's clothes action is the nearest pick-up, never a context action, and none once he wears
// those clothes.
TEST_F(TeskerItems, ThePickUpInputTakesClothesInReachWithoutTheDisplay)
{
    auto* nearItems = new REFTAB(8, 0);
    m_pHero->m_pNearItems = nearItems;
    auto* outfit = static_cast<ZTK3TkAs*>(m_pRoot->CreateGeom("Waiter", ActorClassIds::kTK3TkAs, false));
    auto* bundle = static_cast<ZTK3ClothBundle*>(m_pRoot->CreateGeom("Bundle", ObjectClassIds::kClothBundle, false));
    ASSERT_TRUE(outfit && bundle);
    bundle->m_rTkAs = ZGEOMREF(outfit->GetRef());
    bundle->AddPickupAction();
    float rm[9], centre[3];
    m_pHero->GetRootCenter(rm, centre);
    PlaceItem(bundle, 0.0f, 0.0f, -40.0f);
    nearItems->Add(bundle->GetRef());
    SActionList* list = nullptr;
    bundle->SendCommand(bundle, ZAction::s_msgGetActionList.Id(), &list);
    ASSERT_TRUE(list && list->m_iCount == 1);
    ZAction* clothes = list->m_apActions[0];
    ASSERT_EQ(clothes->m_eType, AT_CLOTHES);
    clothes->m_lFlags = 0;
    EXPECT_EQ(m_pHero->GetNearestPickupAction(), clothes);
    EXPECT_EQ(m_pHero->GetNearestActionObject(), nullptr) << "clothes are the pick-up input's";
    m_pHero->m_pCurrentOutfit = outfit;
    EXPECT_EQ(m_pHero->GetNearestPickupAction(), nullptr) << "the clothes he wears";
    m_pHero->m_pCurrentOutfit = nullptr;
    PlaceItem(bundle, 0.0f, 0.0f, -400.0f);
    EXPECT_EQ(m_pHero->GetNearestPickupAction(), nullptr) << "out of reach";
}

// Sight lines for the reach test: a line starting above `m_fBlockedAbove` (the eye) hits
// `m_pHit`, lower ones (the chest) hit what `m_pLowHit` names, or nothing.
class SReachLines : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float*, bool, unsigned mask, bool,
                     bool) override
    {
        m_Masks.push_back(mask);
        ZGEOM* geom = start[1] > m_fBlockedAbove ? m_pHit : m_pLowHit;
        if (!geom)
            return 0;
        hit.m_fFraction = 0.5f;
        hit.m_pRecord = geom->m_pBaseGeom;
        return 1;
    }
    float m_fBlockedAbove = 1e30f;
    ZGEOM* m_pHit = nullptr;
    ZGEOM* m_pLowHit = nullptr;
    std::vector<unsigned> m_Masks;
};

// An item in reach must be in sight: a wall between his eye and it is looked past from his
// chest; the item itself in the way is no obstacle; walls before both lines put it out of reach.
// Below his centre it is out of reach from 120 down, whatever the range.
TEST_F(TeskerItems, AnItemInReachMustBeSeenFromTheEyeOrTheChestAndNotTooFarBelowHisCentre)
{
    ZItem* bottle = Thing("Food_BottleEmpty_01");
    ZGEOM* wall = m_pRoot->CreateGeom("Wall", STestGeom::kClass, false);
    ASSERT_TRUE(bottle && wall);
    float bone[9], pelvis[3], head[3];
    m_pHero->GetRootCenter(bone, pelvis);
    ASSERT_TRUE(m_pHero->GetBoneMatPos(bone, head, m_pHero->HeadBoneIndex()));
    ASSERT_GT(head[1], pelvis[1]);
    float centre[3];
    bottle->m_pBaseGeom->GetCen(centre);
    PlaceItem(bottle, 0.0f, pelvis[1] - centre[1], -50.0f);
    ZAction* pickup = bottle->GetAction(0);
    ASSERT_NE(pickup, nullptr);

    SReachLines lines;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &lines;
    lines.m_fBlockedAbove = (head[1] + pelvis[1]) * 0.5f;
    const struct {
        ZGEOM* eye;
        ZGEOM* chest;
        bool seen;
    } cases[] = {{nullptr, nullptr, true}, {wall, nullptr, true},   {wall, wall, false},
                 {bottle, wall, true},     {wall, bottle, true}};
    for (const auto& c : cases) {
        lines.m_pHit = c.eye;
        lines.m_pLowHit = c.chest;
        EXPECT_EQ(m_pHero->IsItemActionInRange(pickup, 80), c.seen)
            << (c.eye ? c.eye->GetName() : "-") << " " << (c.chest ? c.chest->GetName() : "-");
    }
    for (unsigned mask : lines.m_Masks)
        EXPECT_EQ(mask, 32u);
    lines.m_pHit = lines.m_pLowHit = nullptr;
    // Far below his centre: 119 is in reach, 121 is not, whatever the range.
    PlaceItem(bottle, 0.0f, pelvis[1] - 119.0f - centre[1], -50.0f);
    EXPECT_TRUE(m_pHero->IsItemActionInRange(pickup, 80));
    PlaceItem(bottle, 0.0f, pelvis[1] - 121.0f - centre[1], -50.0f);
    EXPECT_FALSE(m_pHero->IsItemActionInRange(pickup, 80));
    EXPECT_FALSE(m_pHero->IsItemActionInRange(pickup, 10000));
    ZCollisionBase::s_pCollisionBase = before;
}

}  // namespace
}  // namespace kvntest
