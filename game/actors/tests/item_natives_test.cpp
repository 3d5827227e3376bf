// The item natives called through their interface rows (ScriptDispatch and the thunks) on game
// actors' hands and real game items: attaching and detaching by owner, slipping an item out of
// a hand (the records its rigid body is sent, the fall's checked against Python's struct),
// containers, the elevator roof and the show order.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/objects/itemcontainer.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/natives/item.h"
#include "engine/script/natives/physics.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/objects/cigs.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvntest {

// One command a dropped item's rigid body got: its name and payload bytes.
struct SItemSlipCommand {
    std::string name;
    std::vector<unsigned char> bytes;
};
std::vector<SItemSlipCommand>* g_pItemSlipLog = nullptr;

// Stands in for the rigid body while a test runs: notes the commands and their payloads.
struct SItemSlipBody : ZBaseConRout {
    int Command(unsigned short id, void* data) override
    {
        if (!g_pItemSlipLog || !g_pEngineData)
            return 0;
        const struct {
            const char* name;
            size_t size;
        } known[] = {{"SetMaterial", 4}, {"SendImpactEvent", 1}, {"SetVelocity", sizeof(SScriptRigidBodyVelocity)},
                     {"Activate", 0}};
        for (const auto& k : known) {
            if (g_pEngineData->RegisterZMsg(k.name, 0, nullptr, 0) != id)
                continue;
            SItemSlipCommand c{k.name, {}};
            if (data)
                c.bytes.assign(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + k.size);
            g_pItemSlipLog->push_back(c);
        }
        return 0;
    }
};

// A game item that notes the states it is given.
class SNativeStateItem : public ZTK3Item {
public:
    using ZTK3Item::ZTK3Item;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x20014B;
    bool SetState(ITEMSTATE state, CCom* values) override
    {
        m_States.push_back(int(state));
        return ZTK3Item::SetState(state, values);
    }
    std::vector<int> m_States;
};

}  // namespace kvntest

KVN_GEOM_CLASS_DEFINE(kvntest::SNativeStateItem, kvntest::SNativeStateItem::kClass, "ZTK3Item")

namespace {

const bool s_bStateItemRegistered = ZRegisterGeomClass<kvntest::SNativeStateItem>();

uint32_t ItemRow(const char* name, std::initializer_list<uint64_t> words)
{
    ScriptCall call{};
    int w = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return uint32_t(call.m_lWordResult);
        }
    }
    ADD_FAILURE() << "no row " << name;
    return 0;
}

class ItemNatives : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ASSERT_TRUE(s_bStateItemRegistered);
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pBody = Actor<ZTK3Actor>("holder");
        m_pOther = Actor<ZTK3Actor>("stranger");
        ASSERT_TRUE(m_pBody && m_pOther);
        m_lBody = m_pBody->GetRef();
        m_pRigid = ZBaseConRout::GetFactory().Find("ZGEOM_QRigidBody");
        ASSERT_TRUE(m_pRigid);
        m_pRealRigid = m_pRigid->m_pfnCreate;
        m_pRigid->m_pfnCreate = &ZFactoryProducer<kvntest::SItemSlipBody>::Create;
        kvntest::g_pItemSlipLog = &m_Log;
    }
    void TearDown() override
    {
        kvntest::g_pItemSlipLog = nullptr;
        m_pRigid->m_pfnCreate = m_pRealRigid;
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    // A game item of a template of its own (material 77, impact events as told), owned by the
    // owner; none for a null template.
    kvntest::SNativeStateItem* MakeItem(const std::string& name, ZGEOM* owner, bool impacts = true, bool withTemplate = true)
    {
        auto* item = static_cast<kvntest::SNativeStateItem*>(m_pRoot->CreateGeom(name.c_str(), kvntest::SNativeStateItem::kClass, false));
        if (!item)
            return nullptr;
        if (withTemplate) {
            auto* t = static_cast<ZTK3ItemTemplate*>(m_pRoot->CreateGeom((name + "kind").c_str(), ZTK3ItemTemplate::kClass, false));
            t->m_pBaseGeom->MakeInactive();
            t->m_rMaterial = 77;
            t->m_bSendImpactEvent = impacts;
            item->m_rTemplate = t->GetRef();
        }
        if (owner)
            item->SetItemOwner(owner->GetRef(), nullptr, false, true);
        item->m_States.clear();
        return item;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (const auto& c : m_Log)
            out.push_back(c.name);
        return out;
    }

    ZTK3Actor* m_pBody = nullptr;
    ZTK3Actor* m_pOther = nullptr;
    unsigned long m_lBody = 0;
    ZROUTCLASSINFO* m_pRigid = nullptr;
    FnRoutCreate m_pRealRigid = nullptr;
    std::vector<kvntest::SItemSlipCommand> m_Log;
};

// Attaching needs the body (or its group) as the owner; detaching needs that hand to hold
// exactly the item.
TEST_F(ItemNatives, AttachAndDetachByOwnerAndHand)
{
    kvntest::SNativeStateItem* cup = MakeItem("cup", m_pOther);
    EXPECT_EQ(ItemRow("Item__Attachlhand", {m_lBody, cup->GetRef()}), 0u) << "owned by another";
    EXPECT_EQ(m_pBody->GetLHandItem(), nullptr);
    EXPECT_EQ(m_pBody->GetRHandItem(), nullptr);
    cup->SetItemOwner(m_lBody, nullptr, false, true);
    EXPECT_EQ(ItemRow("Item__Attachrhand", {m_lBody, cup->GetRef()}), 1u);
    EXPECT_EQ(ItemRow("Item__Getrhanditem", {m_lBody}), cup->GetRef());
    EXPECT_EQ(ItemRow("Item__Getlhanditem", {m_lBody}), 0u);
    EXPECT_EQ(ItemRow("Item__Detachlhand", {m_lBody, cup->GetRef()}), 0u) << "it is in the right hand";
    EXPECT_EQ(m_pBody->GetRHandItem(), cup);
    EXPECT_EQ(ItemRow("Item__Detachrhand", {m_lBody, cup->GetRef()}), 1u);
    EXPECT_EQ(m_pBody->GetRHandItem(), nullptr);
    EXPECT_EQ(ItemRow("Item__Getowner", {cup->GetRef()}), m_lBody) << "the item keeps its owner";
}

// Slipping: an empty hand gives 0; the item leaves its owner and gets the rigid body's commands.
// "SendImpactEvent" (0) goes for the no-event rows always, for the others only when the template
// turns impact events off, never without a template.
TEST_F(ItemNatives, SlipsSendTheRigidBodyItsCommands)
{
    EXPECT_EQ(ItemRow("Item__Sliprighthanditem", {m_lBody}), 0u) << "empty hand";
    EXPECT_TRUE(m_Log.empty());
    using Names_t = std::vector<std::string>;
    const Names_t withImpact = {"SetMaterial", "SetVelocity", "Activate"};
    const Names_t withoutImpact = {"SetMaterial", "SendImpactEvent", "SetVelocity", "Activate"};
    const struct {
        const char* row;
        bool right;
        bool impacts, withTemplate;
        Names_t sent;
    } cases[] = {
        {"Item__Sliprighthanditem", true, true, true, withImpact},
        {"Item__Sliplefthanditem", false, false, true, withoutImpact},
        {"Item__Sliplefthanditemnoevent", false, true, true, withoutImpact},
        {"Item__Sliprighthanditemnoevent", true, false, true, withoutImpact},
        {"Item__Sliplefthanditem", false, true, false, {"SetVelocity", "Activate"}},
        {"Item__Sliprighthanditemnoevent", true, true, false, {"SendImpactEvent", "SetVelocity", "Activate"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        kvntest::SNativeStateItem* item = MakeItem("drop" + std::to_string(n++), m_pBody, c.impacts, c.withTemplate);
        if (c.right)
            m_pBody->ForceRHandItem(item, true);
        else
            m_pBody->ForceLHandItem(item, true);
        m_Log.clear();
        EXPECT_EQ(ItemRow(c.row, {m_lBody}), item->GetRef()) << c.row;
        EXPECT_EQ(Names(), c.sent) << c.row << " impacts " << c.impacts << " template " << c.withTemplate;
        for (const auto& s : m_Log) {
            if (s.name == "SendImpactEvent")
                EXPECT_EQ(s.bytes, std::vector<unsigned char>{0}) << c.row;
            if (s.name == "SetMaterial") {
                uint32_t material = 0;
                std::memcpy(&material, s.bytes.data(), 4);
                EXPECT_EQ(material, 77u);
            }
        }
        EXPECT_EQ(c.right ? m_pBody->GetRHandItem() : m_pBody->GetLHandItem(), nullptr);
        EXPECT_EQ(item->GetItemOwner(), nullptr);
    }
}

// A slip in play (the scene's bounds locked) leaves the item's bounds and its template's, which
// every item of the kind shares, as they were: recomputed under the lock they would come out empty.
TEST_F(ItemNatives, ASlipLeavesTheItemsAndItsTemplatesBounds)
{
    kvntest::SNativeStateItem* pen = MakeItem("slippedpen", m_pBody);
    ZGEOM* kind = ZGEOM::RefToPtr(pen->m_rTemplate);
    ASSERT_TRUE(kind);
    ZGEOM* ground = static_cast<ZGROUP*>(kind)->CreateGeom("Ground", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(ground);
    const float centre[3] = {0, 0, 0}, size[3] = {50, 50, 50};
    for (ZGEOM* g : {static_cast<ZGEOM*>(pen), kind}) {
        g->m_pBaseGeom->SetCen(centre);
        g->m_pBaseGeom->SetSize(size);
        g->m_pBaseGeom->SetRadius(87.6f);
    }
    m_pBody->ForceLHandItem(pen, true);
    ASSERT_TRUE(g_pEngineData);
    g_pEngineData->LockMinMax();
    EXPECT_EQ(ItemRow("Item__Sliplefthanditem", {m_lBody}), pen->GetRef());
    g_pEngineData->UnlockMinMax();
    for (ZGEOM* g : {static_cast<ZGEOM*>(pen), kind}) {
        float s[3];
        g->m_pBaseGeom->GetSize(s);
        EXPECT_EQ(s[0], 50.0f) << g->m_pBaseGeom->DisplayName();
        EXPECT_EQ(s[2], 50.0f) << g->m_pBaseGeom->DisplayName();
        EXPECT_EQ(g->m_pBaseGeom->GetRadius(), 87.6f) << g->m_pBaseGeom->DisplayName();
    }
}

// A cigarette handed out by its pool only leaves the hand: no rigid body while its set holds it.
// The same cigarette moved under a plain group falls like any item.
TEST_F(ItemNatives, APoolCigaretteOnlyLeavesTheHand)
{
    ZGROUP* sets = static_cast<ZGROUP*>(m_pRoot->CreateGeom("CigSetsNatives", ZGROUP::m_OldClassInfo.m_lKey, false));
    auto* set = static_cast<ZCigs*>(sets->CreateGeom("CigSetNatives", ZCigs::kClass, false));
    ASSERT_TRUE(set);
    set->m_bMember = true;
    auto* made = static_cast<kvntest::SNativeStateItem*>(set->CreateGeom("cignative", kvntest::SNativeStateItem::kClass, false));
    ASSERT_TRUE(made);
    set->ClassInit2();
    auto* pool = static_cast<ZCigs*>(m_pRoot->CreateGeom("CigsNatives", ZCigs::kClass, false));
    pool->m_nPoolSize = 1;
    pool->m_Template = sets->GetRef();
    pool->ClassInit2();
    pool->PostClassInit();
    unsigned long smoke = 0;
    const unsigned long handedOut = pool->GetCig(smoke);
    ASSERT_EQ(handedOut, made->GetRef());
    auto* cig = static_cast<kvntest::SNativeStateItem*>(ZGEOM::RefToPtr(handedOut));
    auto* kind = static_cast<ZTK3ItemTemplate*>(m_pRoot->CreateGeom("cignativekind", ZTK3ItemTemplate::kClass, false));
    kind->m_pBaseGeom->MakeInactive();
    kind->m_bSendImpactEvent = false;
    cig->m_rTemplate = kind->GetRef();
    ZGROUP* tray = static_cast<ZGROUP*>(m_pRoot->CreateGeom("traynative", ZGROUP::m_OldClassInfo.m_lKey, false));
    const struct {
        ZGROUP* under;
        std::vector<std::string> sent;
    } cases[] = {{nullptr, {}}, {tray, {"SetMaterial", "SendImpactEvent", "SetVelocity", "Activate"}}};
    for (const auto& c : cases) {
        if (c.under)
            c.under->AttachGeom(cig, true);
        ASSERT_EQ(cig->ParentGroup(), c.under ? static_cast<ZGEOM*>(c.under) : static_cast<ZGEOM*>(set));
        cig->SetItemOwner(m_lBody, nullptr, false, true);
        m_pBody->ForceRHandItem(cig, true);
        ASSERT_EQ(m_pBody->GetRHandItem(), cig);
        m_Log.clear();
        EXPECT_EQ(ItemRow("Item__Sliprighthanditem", {m_lBody}), cig->GetRef());
        EXPECT_EQ(m_pBody->GetRHandItem(), nullptr);
        EXPECT_EQ(Names(), c.sent) << (c.under ? "under a plain group" : "in its pool set");
    }
}

// Setting the owner: REF 0 hands the item to the old owner's room; a REF that does not resolve
// is passed as given, so the item stays where it is; a living owner becomes the owner.
TEST_F(ItemNatives, SetOwnerMovesTheItemOnlyForRefZero)
{
    ZGROUP* shelf = static_cast<ZGROUP*>(m_pRoot->CreateGeom("shelfnative", ZGROUP::m_OldClassInfo.m_lKey, false));
    ZGEOM* gone = m_pRoot->CreateGeom("gonenative", ZGROUP::m_OldClassInfo.m_lKey, false);
    const unsigned long stale = gone->GetRef();
    gone->Delete();
    ASSERT_EQ(ZGEOM::RefToPtr(stale), nullptr);
    ASSERT_EQ(m_pBody->GetOwner(false), static_cast<ZGEOM*>(m_pRoot));
    const struct {
        const char* what;
        unsigned long owner;
        ZGEOM* parentAfter;
        ZGEOM* ownerAfter;
    } cases[] = {{"REF 0", 0, m_pRoot, nullptr},
                 {"stale REF", stale, shelf, nullptr},
                 {"another actor", m_pOther->GetRef(), nullptr, m_pOther}};
    int n = 0;
    for (const auto& c : cases) {
        auto* item = static_cast<kvntest::SNativeStateItem*>(shelf->CreateGeom(("owned" + std::to_string(n++)).c_str(),
                                                                            kvntest::SNativeStateItem::kClass, false));
        item->SetItemOwner(m_lBody, shelf, false, true);
        ASSERT_EQ(item->ParentGroup(), static_cast<ZGEOM*>(shelf));
        EXPECT_EQ(ItemRow("Item__Setowner", {c.owner, item->GetRef()}), 1u) << c.what;
        if (c.parentAfter)
            EXPECT_EQ(item->ParentGroup(), c.parentAfter) << c.what;
        EXPECT_EQ(item->GetItemOwner(), c.ownerAfter) << c.what;
    }
}

// The fall: both matrices the item's, the current position 4.9 t^2 lower, t^2 last; the record's
// bytes equal those Python's struct packs for the same values.
TEST_F(ItemNatives, TheFallRecordMatchesTheStructOracle)
{
    kvntest::SNativeStateItem* cup = MakeItem("falling", m_pBody);
    m_pBody->ForceRHandItem(cup, true);
    float matrix[9], position[3];
    cup->GetRootTM(matrix, position);
    // A frame of 40/1024 s.
    m_pSys->m_PrevFrameTime.secs = 5000;
    m_pSys->m_FrameTime.secs = 5040;
    ASSERT_EQ(ItemRow("Item__Sliprighthanditem", {m_lBody}), cup->GetRef());
    const kvntest::SItemSlipCommand* fall = nullptr;
    for (const auto& c : m_Log)
        if (c.name == "SetVelocity")
            fall = &c;
    ASSERT_TRUE(fall);
    ASSERT_EQ(fall->bytes.size(), 100u);
    std::string values;
    char buffer[64];
    for (int pass = 0; pass < 2; ++pass)
        for (float v : matrix) {
            std::snprintf(buffer, sizeof buffer, "%.9g,", double(v));
            values += buffer;
        }
    for (float v : position) {
        std::snprintf(buffer, sizeof buffer, "%.9g,", double(v));
        values += buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.9g,%.9g,%.9g", double(position[0]), double(position[1]),
                  double(position[2]));
    values += buffer;
    const std::string script =
        "import struct,sys; t=struct.unpack('<f',struct.pack('<f',40/1024))[0]; t2=struct.unpack('<f',struct.pack('<f',t*t))[0]; "
        "v=[float(x) for x in sys.argv[1].split(',')]; "
        "y=struct.unpack('<f',struct.pack('<f',4.9*t2))[0]; v[22]=struct.unpack('<f',struct.pack('<f',v[22]-y))[0]; "
        "sys.stdout.write(struct.pack('<25f',*(v+[t2])).hex())";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", script, values});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string hex;
    for (unsigned char b : fall->bytes) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        hex += buffer;
    }
    EXPECT_EQ(hex, r.out);
}

// Containers: a non-container is empty, REF 0 is not; the contents are asked by REF and by the
// template's name in any case.
TEST_F(ItemNatives, ContainersAndTheirContents)
{
    kvntest::SNativeStateItem* loose = MakeItem("loose", nullptr);
    EXPECT_EQ(ItemRow("Item__Iscontainerisempty", {loose->GetRef()}), 1u) << "no container";
    EXPECT_EQ(ItemRow("Item__Iscontainerisempty", {0}), 0u);
    EXPECT_EQ(ItemRow("Item__Isitemcontainer", {loose->GetRef()}), 0u);
    EXPECT_EQ(ItemRow("Item__Getforceunpickablebytk", {loose->GetRef()}), 0u);
    ItemRow("Item__Setforceunpickablebytk", {loose->GetRef(), 0x101});
    EXPECT_EQ(ItemRow("Item__Getforceunpickablebytk", {loose->GetRef()}), 1u);
    ItemRow("Item__Setforceunpickablebytk", {loose->GetRef(), 0x100});
    EXPECT_EQ(ItemRow("Item__Getforceunpickablebytk", {loose->GetRef()}), 0u) << "the low byte counts";
    EXPECT_EQ(ItemRow("Item__Getitemincontainer", {loose->GetRef(), uint64_t(uintptr_t("looseKIND"))}), 0u);
}

// On top of an elevator is strictly more than 150 above the car's origin.
TEST_F(ItemNatives, OnTopOfAnElevatorIsStrictlyAbove150)
{
    auto* car = static_cast<ZGROUP*>(m_pRoot->CreateGeom("car", ZGROUP::m_OldClassInfo.m_lKey, false));
    car->SetGroupControl(ZTK3GameData::kElevatorGroupFlag, 0);
    m_Game.AddElevator(car->GetRef());
    auto* box = static_cast<kvntest::SNativeStateItem*>(car->CreateGeom("crate", kvntest::SNativeStateItem::kClass, false));
    ASSERT_TRUE(box);
    const float carAt[3] = {0.0f, 20.0f, 0.0f};
    car->SetWorldPosition(carAt);
    for (const auto& c : {std::pair<float, uint32_t>{170.0f, 0}, {170.5f, 1}, {100.0f, 0}, {400.0f, 1}}) {
        const float at[3] = {0.0f, c.first, 0.0f};
        box->SetWorldPosition(at);
        EXPECT_EQ(ItemRow("Item__Isitemontopofelevator", {box->GetRef()}), c.second) << c.first;
    }
    kvntest::SNativeStateItem* outside = MakeItem("outside", nullptr);
    EXPECT_EQ(ItemRow("Item__Isitemontopofelevator", {outside->GetRef()}), 0u);
}

// Showing passes state 4 before 1; hiding is state 2.
TEST_F(ItemNatives, ShowPassesStateFourBeforeOne)
{
    kvntest::SNativeStateItem* vase = MakeItem("vase", nullptr);
    ItemRow("Item__Hideitem", {vase->GetRef()});
    ItemRow("Item__Showitem", {vase->GetRef()});
    EXPECT_EQ(vase->m_States, (std::vector<int>{2, 4, 1}));
    ItemRow("Item__Showitem", {m_lBody});
    EXPECT_EQ(vase->m_States.size(), 3u);
}

}  // namespace
