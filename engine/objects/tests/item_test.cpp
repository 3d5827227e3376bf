// Item templates and items on a small test scene: the state table and its questions, states and
// their geometry under a set clock, the remove table, owners with their inventory messages, the
// pick-up action, the item pool when it is full or torn down, and the saved state tables.
#include "engine/actors/iklnkobj.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/action.h"
#include "engine/foundation/ccom.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/poolallocreftab.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kvntest;

namespace {

// An owner that records the inventory messages it gets (and may delete the item on receipt).
class STestOwner : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == ZItem::m_msgAddItemToInventory.Id() || id == ZItem::m_msgRemoveItemFromInventory.Id()) {
            Log().push_back(std::string(id == ZItem::m_msgAddItemToInventory.Id() ? "add:" : "remove:") +
                            std::to_string(*static_cast<unsigned long*>(data)));
            if (m_bDeleteItem)
                ZGEOM::Delete(ZGEOM::RefToPtr(*static_cast<unsigned long*>(data)));
        }
        return 0;
    }
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> s_Log;
        return s_Log;
    }
    bool m_bDeleteItem = false;
    static constexpr unsigned kClass = 0x2007A3;
};

// A body whose left-hand attacher bone has a fixed transform after inverse kinematics.
class SHandBody : public ZIKLNKOBJ {
public:
    using ZIKLNKOBJ::ZIKLNKOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007A1;
    static constexpr int kAttacher = 3;
    int GetBoneNrFromName(const char* name) const override
    {
        return name && std::string(name) == "L Hand Attacher" ? kAttacher : -1;
    }
    bool GetIKBoneMatPos(int bone, float* matrix, float* position) const override
    {
        if (bone != kAttacher)
            return false;
        // A quarter turn about the third axis, 10 up the second.
        const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        std::copy(turned, turned + 9, matrix);
        position[0] = 0.0f;
        position[1] = 10.0f;
        position[2] = 0.0f;
        return true;
    }
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(STestOwner, STestOwner::kClass, "ZSTDOBJ")
KVN_GEOM_CLASS_DEFINE(SHandBody, SHandBody::kClass, "ZIKLNKOBJ")

namespace {

const bool s_bOwnerRegistered = ZRegisterGeomClass<STestOwner>();
const bool s_bHandBodyRegistered = ZRegisterGeomClass<SHandBody>();

class Items : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        STestOwner::Log().clear();
        ZMessageResolver::GetResolvers()->ResolveAll();
        SetTime(10.0f);
    }
    void TearDown() override
    {
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        GeomTest::TearDown();
        ZItem::NukeIt();
    }
    void SetTime(float seconds) { m_pSys->m_FrameTime = TIMETYPE(static_cast<int32_t>(seconds * 1024.0f)); }

    ZItemTemplate* Template(const char* name, unsigned classKey = ZItemTemplate::m_OldClassInfo.m_lKey)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, classKey, false));
        t->m_pBaseGeom->MakeInactive();
        return t;
    }
    // A child of the template with an item-state event for a set of states.
    ZItemState* StateChild(ZItemTemplate* t, const char* name, unsigned states, unsigned classKey = STestGeom::kClass)
    {
        ZGEOM* child = t->CreateGeom(name, classKey, false);
        auto* event = static_cast<ZItemState*>(child->AddEvent("ItemState"));
        event->m_States.m_lBits = states;
        event->Init();
        return event;
    }
    ZItem* Make(ZItemTemplate* t) { return t->CreateItem(m_pRoot, 'ITEM', false, false); }
    // A body of `bodyClass` in a dynamic group of the root, and an item of a one-handed template
    // lying in the root; null when either could not be made.
    ZItem* ItemBesideADynamicBody(unsigned bodyClass, ZGEOM** body)
    {
        ZGROUP* group = Group(m_pRoot, "BodyGroup");
        group->m_pBaseGeom->SetControl(ZBaseGeom::kControlDynamic, 0);
        *body = group->CreateGeom("Body", bodyClass, false);
        ZItemTemplate* t = Template("Held");
        t->SetItemHands(IH_ONEHANDED);
        StateChild(t, "Model", IS_NORMAL);
        return *body ? Make(t) : nullptr;
    }
    static std::vector<std::string> Names(const ZGROUP* group) { return Children(group); }
    static REFTAB* RefsOf(REFTAB* table) { return table; }
};

TEST_F(Items, TheStateTableAnswersStatesNamesAndPatterns)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "GUN", IS_NORMAL | IS_EXTRA1);
    StateChild(t, "Other", IS_NORMAL);
    REFTAB* available = t->GetAvailableStates();
    ASSERT_EQ(available->Count(), 2);
    EXPECT_EQ(available->GetRefNr(0), 1u);
    EXPECT_EQ(available->GetRefNr(1), 32u);
    delete available;
    EXPECT_TRUE(t->CheckStateExists(IS_NORMAL, nullptr));
    EXPECT_FALSE(t->CheckStateExists(IS_HIDE, nullptr));
    REFTAB all(8, 0);
    t->FindStateGeoms(&all, IS_NORMAL, nullptr);
    EXPECT_EQ(all.Count(), 2);
    EXPECT_TRUE(t->CheckStateExists(IS_NORMAL, "gun"));
    EXPECT_FALSE(t->CheckStateExists(IS_NORMAL, "g*"));
    REFTAB matched(8, 0);
    t->FindStateGeoms(&matched, IS_NORMAL, "g*");
    ASSERT_EQ(matched.Count(), 1);
    EXPECT_STREQ(ZGEOM::RefToPtr(matched.GetRefNr(0))->GetName(), "GUN");
    // An event registering again (after a restored save) adds nothing.
    ZItemTemplate::StateEventOf(ZGEOM::RefToPtr(matched.GetRefNr(0)))->Init();
    EXPECT_EQ(t->GetStates()->Count(), 3);
    // Markers: no camera box gives null, no hand box gives the template.
    EXPECT_EQ(t->GetCameraPos(), nullptr);
    EXPECT_EQ(t->GetMainPos(), t);
    ZGEOM* hand = t->CreateGeom("PosBox_Hand", STestGeom::kClass, false);
    EXPECT_EQ(t->GetMainPos(), hand);
}

TEST_F(Items, APlainTemplateLeftActiveGoesAndAWeaponTemplateStays)
{
    auto* plain = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Stray", ZItemTemplate::m_OldClassInfo.m_lKey, false));
    const unsigned long plainRef = plain->GetRef();
    plain->ClassInit();
    EXPECT_EQ(ZGEOM::RefToPtr(plainRef), nullptr);
    // The weapon, ammunition and container templates never delete themselves.
    for (unsigned key : {ZItemTemplateWeapon::m_OldClassInfo.m_lKey, ZItemTemplateAmmo::m_OldClassInfo.m_lKey,
                         ZItemTemplateContainer::m_OldClassInfo.m_lKey}) {
        auto* kept = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom("Kept", key, false));
        ASSERT_NE(kept, nullptr) << key;
        const unsigned long ref = kept->GetRef();
        kept->ClassInit();
        EXPECT_EQ(ZGEOM::RefToPtr(ref), kept) << key;
    }
    ZItemTemplate* hidden = Template("Hidden");
    hidden->ClassInit();
    EXPECT_EQ(ZGEOM::RefToPtr(hidden->GetRef()), hidden);
}

TEST_F(Items, AnItemMadeFromATemplateShowsItsNormalGeometry)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL)->m_bRemove = true;
    t->CreateGeom("PosBox_Hand", STestGeom::kClass, false);
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsA<ZItem>());
    EXPECT_STREQ(item->GetName(), "Crate");
    EXPECT_EQ(item->GetItemTemplate(), t);
    EXPECT_EQ(item->GetState(), IS_NORMAL);
    EXPECT_FALSE(item->GetVisibleToNPCs());
    EXPECT_FALSE(item->m_bCreateFromTemplate);
    EXPECT_EQ(Names(item), std::vector<std::string>{"Model"});
    ASSERT_NE(item->m_pStateRemove, nullptr);
    EXPECT_EQ(item->m_pStateRemove->Count(), 1);
    EXPECT_EQ(item->GetMain(), t->FindGeom("PosBox_Hand"));
    // The copy carries no state event of its own.
    EXPECT_EQ(ZItemTemplate::StateEventOf(ZGEOM::RefToPtr(item->m_pStateRemove->GetRefNr(0))), nullptr);
    // The available states reach a script through the value store.
    CCom values;
    item->SendCommand(m_pDb->RegisterZMsg("MSG_GETAVAILABLESTATES", 0, nullptr, 0), &values, nullptr);
    EXPECT_TRUE(values.Exists("grftAvailableStates", 0));
}

TEST_F(Items, AStateWithoutGeometryIsRefusedAndHideStillHidesTheItem)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL);
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->SetState(IS_HIDE, nullptr));
    EXPECT_NE(item->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive, 0u);
    EXPECT_EQ(item->GetState(), IS_NORMAL);
    EXPECT_TRUE(item->SetState(IS_NORMAL, nullptr));   // the same state: nothing to do
}

TEST_F(Items, TheRemoveTableKeepsNamesakesAndCamerasGoingIntoActivate)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL | IS_EXTRA1)->m_bRemove = true;
    StateChild(t, "Lens", IS_NORMAL, ZCAMERA::kClass)->m_bRemove = true;
    StateChild(t, "Spark", IS_ACTIVATE);
    StateChild(t, "Bolt", IS_EXTRA2);
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->m_pStateRemove->Count(), 2);
    auto has = [&](const char* name) {
        auto names = Names(item);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Into IS_EXTRA1: Model has a namesake there and stays (without a second copy); the camera
    // goes.
    ASSERT_TRUE(item->SetState(IS_EXTRA1, nullptr));
    EXPECT_TRUE(has("Model"));
    EXPECT_FALSE(has("Lens"));
    EXPECT_EQ(item->m_pStateRemove->Count(), 2);   // the old Model and the new one
    // Back to normal, then into IS_ACTIVATE: the camera survives, Model does not.
    ASSERT_TRUE(item->SetState(IS_NORMAL, nullptr));
    ASSERT_TRUE(item->SetState(IS_ACTIVATE, nullptr));
    EXPECT_TRUE(has("Lens"));
    EXPECT_FALSE(has("Model"));
    EXPECT_TRUE(has("Spark"));
    // Into any other state without its namesake, the camera goes.
    ASSERT_TRUE(item->SetState(IS_EXTRA2, nullptr));
    EXPECT_FALSE(has("Lens"));
}

TEST_F(Items, DelayedGeometryAppearsOnTimeAndGoesAfterItsDuration)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL);
    ZItemState* flash = StateChild(t, "Flash", IS_ACTIVATE);
    flash->m_fActivateDelay = 0.5f;
    flash->m_fDuration = 2.0f;
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    auto flashes = [&] {
        auto names = Names(item);
        return std::count(names.begin(), names.end(), std::string("Flash"));
    };
    ASSERT_TRUE(item->SetState(IS_ACTIVATE, nullptr));   // at 10 s
    EXPECT_EQ(flashes(), 0);
    const struct {
        float time;
        long expected;
    } frames[] = {{10.25f, 0}, {10.499f, 0}, {10.5f, 1}, {11.0f, 1}, {12.49f, 1}, {12.5f, 0}, {13.0f, 0}};
    for (const auto& frame : frames) {
        SetTime(frame.time);
        item->ClassFrameUpdate();
        EXPECT_EQ(flashes(), frame.expected) << frame.time;
    }
    EXPECT_EQ(item->m_pActivateStates->Count(), 0);
    EXPECT_EQ(item->m_pDeactivateStates->Count(), 0);
}

TEST_F(Items, OwnersGetInventoryMessagesAndThePickupFollowsTheOwner)
{
    ZItemTemplate* t = Template("Crate");
    t->SetItemHands(IH_ONEHANDED);
    StateChild(t, "Model", IS_NORMAL);
    auto* owner = static_cast<STestOwner*>(m_pRoot->CreateGeom("Guard", STestOwner::kClass, false));
    // A fresh item owned before its init announces itself once.
    ZBaseGeom* record = m_pBuffer->AllocGeom("Fresh", ZItem::m_OldClassInfo.m_lKey, nullptr);
    m_pRoot->AttachGeom(record, false);
    auto* fresh = static_cast<ZItem*>(record->m_pGeom);
    fresh->m_rTemplate = t->GetRef();
    fresh->m_rOwner = owner->GetRef();
    fresh->DoInit();
    const std::string ref = std::to_string(fresh->GetRef());
    EXPECT_EQ(STestOwner::Log(), std::vector<std::string>{"add:" + ref});
    EXPECT_EQ(fresh->GetItemOwner(), owner);
    ZAction* pickup = fresh->GetAction(0);
    ASSERT_NE(pickup, nullptr);
    EXPECT_TRUE(pickup->IsHidden());
    // Dropping shows the pick-up action, picking up hides it again.
    fresh->SetItemOwner(0, nullptr, true, true);
    EXPECT_FALSE(pickup->IsHidden());
    EXPECT_EQ(STestOwner::Log().back(), "remove:" + ref);
    fresh->SetItemOwner(owner->GetRef(), nullptr, true, true);
    EXPECT_TRUE(pickup->IsHidden());
    // A loaded item never announces itself.
    STestOwner::Log().clear();
    record = m_pBuffer->AllocGeom("Loaded", ZItem::m_OldClassInfo.m_lKey, nullptr);
    m_pRoot->AttachGeom(record, false);
    auto* loaded = static_cast<ZItem*>(record->m_pGeom);
    loaded->m_rTemplate = t->GetRef();
    loaded->m_rOwner = owner->GetRef();
    loaded->m_bCreateFromTemplate = false;
    loaded->DoInit();
    EXPECT_TRUE(STestOwner::Log().empty());
    EXPECT_EQ(loaded->GetItemOwner(), owner);
    // An owner that deletes the item on receipt: the item is not touched afterwards.
    owner->m_bDeleteItem = true;
    const unsigned long loadedRef = loaded->GetRef();
    loaded->SetItemOwner(0, nullptr, true, true);
    EXPECT_EQ(ZGEOM::RefToPtr(loadedRef), nullptr);
}

// An item without a template goes inactive at its init, but not in a restored game, whose
// saved control word says whether it is active: before, a cigarette handed out from its pool
// vanished from the smoker's hand after every load.
TEST_F(Items, AnItemWithoutATemplateGoesInactiveButNotInARestoredGame)
{
    for (bool restoring : {false, true}) {
        ZBaseGeom* record = m_pBuffer->AllocGeom(restoring ? "Restored" : "Fresh", ZItem::m_OldClassInfo.m_lKey, nullptr);
        m_pRoot->AttachGeom(record, false);
        m_pDb->m_bRestoringGame = restoring;
        record->m_pGeom->PostClassInit();
        m_pDb->m_bRestoringGame = false;
        EXPECT_EQ((record->m_lControl & ZBaseGeom::kControlInactive) != 0, !restoring) << restoring;
    }
}

// A restored weapon held in the hand of a body in a dynamic group lies where the save put it (the
// root) and comes back without the room flags, as the hand's pick-up left it: before, it took the
// root's (dynamic and auto-room) and a game saved again at the load differed from the first.
TEST_F(Items, ARestoredItemHeldUnderADynamicGroupKeepsItsPickupsRoomFlags)
{
    ZGEOM* body = nullptr;
    ZItem* held = ItemBesideADynamicBody(ZLNKOBJ::m_OldClassInfo.m_lKey, &body);
    ASSERT_NE(held, nullptr);
    const uint32_t roomFlags = ZBaseGeom::kControlDynamic | ZBaseGeom::kControlAutoRoom;
    held->m_pBaseGeom->SetControl(ZBaseGeom::kControlOwnerDraw, roomFlags);
    held->m_rOwner = body->GetRef();
    m_pDb->m_bRestoringGame = true;
    held->PostClassInit();
    m_pDb->m_bRestoringGame = false;
    EXPECT_EQ(held->m_pBaseGeom->m_lControl & roomFlags, 0u);
    EXPECT_EQ(held->m_pBaseGeom->m_pParent, m_pRoot->m_pBaseGeom);
    EXPECT_EQ(held->GetItemOwner(), body);
}

// An item given to a body of a dynamic group with no group of its own (a strangle wire, a kill
// action's item) stays in the group it lay in and takes that group's room flags; held so, it is
// saved dynamic and auto-room and must come back so: before, the restore gave it the body's group's
// (none) and a game saved again at the load differed from the first.
TEST_F(Items, ARestoredItemHeldWithTheFlagsOfTheGroupItLiesInKeepsThem)
{
    constexpr uint32_t kRoomFlags = ZBaseGeom::kControlDynamic | ZBaseGeom::kControlAutoRoom;
    ZGEOM* body = nullptr;
    ZItem* item = ItemBesideADynamicBody(SHandBody::kClass, &body);
    ASSERT_NE(item, nullptr);
    item->SetItemOwner(body->GetRef(), nullptr, true, true);
    item->m_pBaseGeom->SetOwnerDraw(true);
    ASSERT_EQ(item->m_pBaseGeom->GetControl() & kRoomFlags, kRoomFlags);
    ASSERT_EQ(item->m_pBaseGeom->m_pParent, m_pRoot->m_pBaseGeom);
    m_pDb->m_bRestoringGame = true;
    item->PostClassInit();
    m_pDb->m_bRestoringGame = false;
    EXPECT_EQ(item->m_pBaseGeom->GetControl() & kRoomFlags, kRoomFlags);
    EXPECT_EQ(item->m_pBaseGeom->m_pParent, m_pRoot->m_pBaseGeom);
    EXPECT_EQ(item->GetItemOwner(), body);
}

TEST_F(Items, PickupPrioritiesFollowTheKindHandsAndSize)
{
    auto* pistol = static_cast<ZItemTemplateWeapon*>(Template("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey));
    auto* rifle = static_cast<ZItemTemplateWeapon*>(Template("Rifle", ZItemTemplateWeapon::m_OldClassInfo.m_lKey));
    rifle->m_eWeaponType = 4;
    ZItemTemplate* plain = Template("Key");
    ZItemTemplate* ammo = Template("Rounds", ZItemTemplateAmmo::m_OldClassInfo.m_lKey);
    ZItemTemplate* large = Template("Crate");
    large->SetItemHands(IH_TWOHANDED);
    large->m_eItemSize = ITEMSIZE_LARGE;
    const struct {
        ZItemTemplate* from;
        int priority;
    } cases[] = {{pistol, 215}, {rifle, 211}, {plain, 200}, {ammo, 205}, {large, 190}};
    for (const auto& c : cases) {
        c.from->SetItemHands(c.from == large ? IH_TWOHANDED : IH_ONEHANDED);
        StateChild(c.from, "Model", IS_NORMAL);
        ZItem* item = Make(c.from);
        ASSERT_NE(item, nullptr) << c.from->GetName();
        ZAction* action = item->GetAction(0);
        ASSERT_NE(action, nullptr) << c.from->GetName();
        EXPECT_EQ(action->m_iPriority, c.priority) << c.from->GetName();
        EXPECT_FALSE(action->IsHidden()) << c.from->GetName();   // lying on the ground
    }
}

TEST_F(Items, ThePickupLabelTakesTheNameOnlyAtItsFirstPlaceholder)
{
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {{"Pick up %s", "Pick up Key"},
                 {"%s %s %d %n %%", "Key %s %d %n %%"},
                 {"no placeholder", "no placeholder"},
                 {"100% %s", "100% Key"}};
    for (const auto& c : cases) {
        char out[64];
        ItemFormatPickupLabel(out, sizeof out, c.format, "Key");
        EXPECT_STREQ(out, c.expected) << c.format;
    }
    char tiny[6];
    ItemFormatPickupLabel(tiny, sizeof tiny, "Take %s now", "Key");
    EXPECT_STREQ(tiny, "Take ");
}

TEST_F(Items, WithTheItemPoolFullItemsWorkWithoutTablesAndTheWarningComesOnce)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL)->m_bRemove = true;
    std::vector<void*> blocks;
    while (void* block = g_ItemMemoryPool.Alloc(64))
        blocks.push_back(block);
    while (void* block = g_ItemMemoryPool.Alloc(8))
        blocks.push_back(block);
    testing::internal::CaptureStderr();
    ZItem* first = Make(t);
    ZItem* second = Make(t);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->m_pStateRemove, nullptr);
    EXPECT_EQ(second->m_pActivateStates, nullptr);
    // Without its tables nothing is scheduled, listed or reused: the item has no geometry but
    // still takes its states.
    EXPECT_TRUE(Names(first).empty());
    EXPECT_EQ(first->GetState(), IS_NORMAL);
    StateChild(t, "Spark", IS_EXTRA1);
    EXPECT_TRUE(first->SetState(IS_EXTRA1, nullptr));
    EXPECT_EQ(first->GetState(), IS_EXTRA1);
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_LE(count("item pool: no room for state tables, this item has none\n"), 2u);   // once per kind
    EXPECT_GE(count("item pool: no room for state tables, this item has none\n"), 1u);
    EXPECT_GE(count("pool allocation failed: ZItem::s_ItemMemoryAllocator"), 8u);
    for (void* block : blocks)
        g_ItemMemoryPool.Free(block);
}

TEST_F(Items, TearingDownEmptiesThePoolAndTheCounters)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL)->m_bRemove = true;
    const int before = g_DebugLiveItems;
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(g_DebugLiveItems, before + 1);
    item->Delete();
    EXPECT_EQ(g_DebugLiveItems, before);
    Make(t);
    DeleteScene();
    ZItem::NukeIt();
    EXPECT_EQ(g_ItemMemoryPool.m_lUsed, 0u);
    EXPECT_EQ(g_DebugLiveItems, 0);
    EXPECT_EQ(g_DebugItemStateRefs, 0);
}

TEST_F(Items, SavedStateTablesComeBackAndAreCounted)
{
    ZItemTemplate* t = Template("Crate");
    for (const char* name : {"A", "B", "C"})
        StateChild(t, name, IS_NORMAL)->m_bReuse = true;
    ZItemState* later = StateChild(t, "Later", IS_EXTRA1);
    later->m_fActivateDelay = 5.0f;
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->SetState(IS_EXTRA1, nullptr));
    ASSERT_EQ(item->m_pStateReuse->Count(), 3);
    ASSERT_EQ(item->m_pActivateStates->Count(), 1);
    StringOutput sink;
    {
        ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        item->PostSave(out);
        out.End();
    }
    ZItem* copy = Make(t);
    ASSERT_NE(copy, nullptr);
    copy->m_pStateReuse->Clear();
    copy->m_pActivateStates->Clear();
    copy->m_bCreateFromTemplate = true;
    const int before = g_DebugItemStateRefs;
    {
        ZMemoryInputStream in(sink.data.data(), static_cast<unsigned>(sink.data.size()));
        ZPackedInput reader(in, nullptr);
        copy->PostLoad(reader);
    }
    EXPECT_EQ(copy->m_pStateReuse->Count(), 3);
    EXPECT_EQ(copy->m_pActivateStates->Count(), 1);
    EXPECT_EQ(g_DebugItemStateRefs, before + 4);
    EXPECT_FALSE(copy->m_bCreateFromTemplate);
    // A count beyond what the stream holds skips the group with one line.
    std::string cut = sink.data.substr(0, sink.data.size() / 2);
    ZItem* third = Make(t);
    ASSERT_NE(third, nullptr);
    third->m_pStateReuse->Clear();
    ZMemoryInputStream in(cut.data(), static_cast<unsigned>(cut.size()));
    ZPackedInput reader(in, nullptr);
    third->PostLoad(reader);
    EXPECT_LT(third->m_pStateReuse->Count(), 3);
}

// A damaged save may name any object in the tables whose objects the item deletes (when they
// expire, when a state changes, when a group is copied afresh): the group the item lies in and
// the scene's root are dropped at load, the item's own timed copy stays and still expires.
TEST_F(Items, ADamagedSaveNeverMakesAnItemDeleteTheGroupItLiesIn)
{
    ZItemTemplate* t = Template("Flare");
    ZItemState* spark = StateChild(t, "Spark", IS_NORMAL);
    spark->m_fDuration = 1.0f;
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->m_pDeactivateStates->Count(), 1);
    auto* shelf = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Shelf", ZGROUP::m_OldClassInfo.m_lKey, false));
    shelf->AttachGeom(item, true);
    ASSERT_EQ(item->ParentGroup(), shelf);
    const unsigned long shelfRef = shelf->GetRef();
    const unsigned long rootRef = m_pRoot->GetRef();
    item->m_pDeactivateStates->AddSort(shelfRef, 0.0f, 2);
    item->m_pDeactivateStates->AddSort(rootRef, 0.0f, 2);
    item->m_pStateReuse->Add(shelfRef);
    StringOutput sink;
    {
        ZPackedOutput out(sink, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        item->PostSave(out);
        out.End();
    }
    {
        ZMemoryInputStream in(sink.data.data(), static_cast<unsigned>(sink.data.size()));
        ZPackedInput reader(in, nullptr);
        item->PostLoad(reader);
    }
    EXPECT_EQ(item->m_pDeactivateStates->Count(), 1) << "only the item's own copy";
    EXPECT_FALSE(item->m_pStateReuse->Exists(shelfRef));
    const unsigned long itemRef = item->GetRef();
    SetTime(20.0f);
    item->ClassFrameUpdate();
    EXPECT_EQ(ZGEOM::RefToPtr(shelfRef), shelf);
    EXPECT_EQ(ZGEOM::RefToPtr(rootRef), m_pRoot);
    ASSERT_EQ(ZGEOM::RefToPtr(itemRef), item);
    EXPECT_EQ(item->FindGeom("Spark"), nullptr) << "the own copy expired";
    EXPECT_EQ(item->m_pDeactivateStates->Count(), 0);
}

}  // namespace

namespace {

TEST_F(Items, ReusableGeometryIsTakenOverByNameInsteadOfCopiedAgain)
{
    ZItemTemplate* t = Template("Crate");
    ZItemState* lamp = StateChild(t, "Lamp", IS_NORMAL | IS_SHOW);
    lamp->m_bReuse = true;
    lamp->m_bRemove = true;
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(Names(item), std::vector<std::string>{"Lamp"});
    const unsigned long first = item->m_pStateReuse->GetRefNr(0);
    ASSERT_TRUE(item->SetState(IS_SHOW, nullptr));
    // The same object serves the new state: no second copy, listed once in each table.
    EXPECT_EQ(Names(item), std::vector<std::string>{"Lamp"});
    ASSERT_EQ(item->m_pStateReuse->Count(), 1);
    EXPECT_EQ(item->m_pStateReuse->GetRefNr(0), first);
    ASSERT_EQ(item->m_pStateRemove->Count(), 1);
    EXPECT_EQ(item->m_pStateRemove->GetRefNr(0), first);
    // The taken-over object carries no state event of its own either.
    EXPECT_EQ(ZItemTemplate::StateEventOf(ZGEOM::RefToPtr(first)), nullptr);
}

TEST_F(Items, GeometryForTheRootIsPlacedThroughTheItemAndCanBecomeItsMain)
{
    ZItemTemplate* t = Template("Crate");
    StateChild(t, "Model", IS_NORMAL);
    ZItemState* glow = StateChild(t, "Glow", IS_SHOW);
    glow->m_eDest = ID_ROOT;
    glow->m_bMain = true;
    glow->m_bRemove = true;
    float identity[9];
    mreset(identity);
    const float local[3] = {1.0f, 2.0f, 3.0f};
    glow->m_pGeom->SetMatPos(identity, local);
    // The root copy's placement is the child's local one taken through the item's transform.
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    const float moved[3] = {10.0f, -4.0f, 0.5f};
    item->SetMatPos(identity, moved);
    ASSERT_TRUE(item->SetState(IS_SHOW, nullptr));
    ASSERT_EQ(item->m_pStateRemove->Count(), 1);
    ZGEOM* copy = ZGEOM::RefToPtr(item->m_pStateRemove->GetRefNr(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ParentGroup(), m_pRoot);
    EXPECT_EQ(item->GetMain(), copy);
    float m[9];
    float p[3];
    copy->GetRootTM(m, p);
    float im[9];
    float ip[3];
    item->GetRootTM(im, ip);
    EXPECT_FLOAT_EQ(p[0], ip[0] + 1.0f);
    EXPECT_FLOAT_EQ(p[1], ip[1] + 2.0f);
    EXPECT_FLOAT_EQ(p[2], ip[2] + 3.0f);
    // Deleting the item deletes what its remove table lists, wherever it went.
    const unsigned long copyRef = copy->GetRef();
    item->Delete();
    EXPECT_EQ(ZGEOM::RefToPtr(copyRef), nullptr);
}

TEST_F(Items, PlacingPutsTheMainGeomOnTheGivenTransform)
{
    ZItemTemplate* t = Template("Crate");
    ZItemState* grip = StateChild(t, "Grip", IS_NORMAL);
    grip->m_bMain = true;
    const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float local[3] = {0.5f, -1.0f, 2.0f};
    grip->m_pGeom->SetMatPos(turned, local);
    ZItem* item = Make(t);
    ASSERT_NE(item, nullptr);
    ZGEOM* main = item->GetMain();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->ParentGroup(), item);
    const float target[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    const float at[3] = {7.0f, 3.0f, -2.0f};
    item->Place(target, at);
    float m[9];
    float p[3];
    main->GetRootTM(m, p);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(m[i], target[i], 1e-5f) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(p[i], at[i], 1e-5f) << i;
}

// Attach point 32 holds a body by its left-hand attacher: the bone's transform after inverse
// kinematics, relative to the body, is what lands on the attach point, wherever the body is.
TEST_F(Items, TheLeftHandPlacementOfABodyGoesByItsAttacherBone)
{
    ZItem* item = Make(Template("Carried"));
    ASSERT_NE(item, nullptr);
    ZGEOM* body = item->CreateGeom("Body", SHandBody::kClass, false);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->IsA<ZIKLNKOBJ>());
    float identity[9];
    mreset(identity);
    const float at[3] = {100.0f, 0.0f, 0.0f};
    body->SetMatPos(identity, at);
    item->SetMain(body->GetRef());
    float mat31[9], pos31[3], mat32[9], pos32[3];
    item->GetMainMatPos(mat31, pos31, 31);
    item->GetMainMatPos(mat32, pos32, 32);
    // The bone's point in the item (the body's place plus the bone's offset) ends at the origin.
    const float bone[3] = {100.0f, 10.0f, 0.0f};
    float moved[3];
    vmmul(moved, bone, mat32);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(moved[k] + pos32[k], 0.0f, 1e-4f) << k;
    // Turned by the bone, the result is the body's own placement at 31.
    const float turned[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    float undone[9];
    mmmul(undone, turned, mat32);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(undone[i], mat31[i], 1e-5f) << i;
}


// An item drawn by its owner is where the owner's bone carries it, taken to the root through the
// owner; inside a container the container's record is the one carried. An owner that carries
// nothing of it, or no owner, leaves the item's own root transform.
TEST_F(Items, AnOwnerDrawnItemIsWhereItsOwnersBoneCarriesIt)
{
    auto* body = static_cast<ZLNKOBJ*>(m_pRoot->CreateGeom("Body", ZLNKOBJ::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(body, nullptr);
    body->m_pBoneModify = new ZBoneModifyBase(4);
    // The body stands at (100, 0, 0) turned a quarter about the third axis.
    const float quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float at[3] = {100.0f, 0.0f, 0.0f};
    body->SetMatPos(quarter, at);
    auto* box = static_cast<ZItemContainer*>(m_pRoot->CreateGeom("Box", ZItemContainer::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(box, nullptr);
    box->m_rOwner = body->GetRef();
    ZItem* held = Make(Template("Held"));
    ZItem* packed = Make(Template("Packed"));
    ZItem* loose = Make(Template("Loose"));
    ZItem* unowned = Make(Template("Unowned"));
    ASSERT_TRUE(held && packed && loose && unowned);
    held->m_rOwner = body->GetRef();
    packed->m_rOwner = box->GetRef();
    loose->m_rOwner = body->GetRef();
    const float own[3] = {7.0f, 8.0f, 9.0f};
    float identity[9];
    mreset(identity);
    for (ZItem* item : {held, packed, loose, unowned}) {
        item->SetMatPos(identity, own);
        item->m_pBaseGeom->SetOwnerDraw(true);
    }
    // Carried at (0, 5, 0) in the bone's frame, turned back by the bone offset.
    const float back[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const float offset[3] = {0.0f, 5.0f, 0.0f};
    ASSERT_TRUE(body->AttachBaseGeomToBone(held->m_pBaseGeom, 7, back, offset));
    ASSERT_TRUE(body->AttachBaseGeomToBone(box->m_pBaseGeom, 7, back, offset));

    // The body has no skeleton here: the bone is the body's own frame, so the item ends where a
    // child placed at the offset under a group placed as the body would.
    ZGROUP* frame = Group(m_pRoot, "Frame");
    frame->SetMatPos(quarter, at);
    STestGeom* mark = Object(frame, "Mark");
    mark->SetMatPos(back, offset);
    float carriedMat[9], carriedPos[3];
    mark->GetRootTM(carriedMat, carriedPos);
    EXPECT_NEAR(carriedPos[0], 95.0f, 1e-4f);   // (0, 5, 0) turned by the body's quarter
    struct Case {
        ZItem* item;
        const float* matrix;
        const float* position;
    };
    for (const Case& c : {Case{held, carriedMat, carriedPos}, Case{packed, carriedMat, carriedPos},
                          Case{loose, identity, own}, Case{unowned, identity, own}}) {
        SCOPED_TRACE(c.item->m_pBaseGeom->DisplayName());
        float mat[9], pos[3];
        c.item->GetMainItemRootTM(mat, pos);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pos[k], c.position[k], 1e-4f) << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(mat[k], c.matrix[k], 1e-5f) << k;
    }
}
}  // namespace
