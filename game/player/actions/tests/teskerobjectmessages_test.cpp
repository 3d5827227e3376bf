// The script messages the object actions send, as a compiled behaviour script hears them:
// KVTEST's Kvtest_HeardLog sits on the door, the phone and the agent and keeps what arrives.
// Unlocking with the key sends 2095 ("dooropen") with the player's ref in the layout's one REF
// field; the call on the phone sends 2173, the sedation 2206 and the revival 2210, all three
// without data. Each once, in the order played, each to its own object.
#include "game/player/actions/tests/teskerobjecttestsupport.h"

#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/scheduledevent.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "scripts/kvtest/scripttestheardlog.h"
#include "tests/support/heardlogscripts.h"
#include "game/actors/tk3actor.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskeragentactions.h"
#include "game/player/actions/teskerdeviceactions.h"
#include "game/player/actions/teskerphoneactions.h"
#include "game/player/items/tk3itemtemplate.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kvntest {
namespace {

// Runs four object actions through the player's queue and compares what the script log kept with a
// table of expected messages. SetUp builds the animations and attaches the log, and the test then
// registers its three geoms with Listen before the first action runs. Run starts an action and
// pumps the queue once; after that the action ends at an animation callback through Reach or is
// taken away with RemoveAllActions. The log is global state in KvTest, so its count and order
// cover the whole sequence, and one unexpected message shifts the entries after it.
class TeskerObjectMessages : public TeskerObjectTest {
protected:
    void SetUp() override
    {
        TeskerObjectTest::SetUp();
        Anims({{"/Hero_Generic/Unlock_Door", 30, {}},
               {"/PickPut/Left", 40, {}},
               {"/_Special/TkKillAgent", 300, {}},
               {"/_Special/CIA_WakeUp", 250, {}}});
        m_HeardLog.Attach();
    }
    // Undoes SetUp in reverse: the log lets go while the base fixture's player and scene still
    // stand.
    void TearDown() override
    {
        m_HeardLog.Detach();
        TeskerObjectTest::TearDown();
    }
    // The cast is unchecked, so T::kClass has to be the class number that makes CreateGeom build a
    // T.
    template <class T>
    T* Template(const char* name)
    {
        auto* t = static_cast<T*>(m_pRoot->CreateGeom(name, T::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->SetItemHands(IH_ONEHANDED);
        t->m_eItemSize = ITEMSIZE_SMALL;
        return t;
    }
    template <class T = ZItem>
    T* Item(ZItemTemplate* from)
    {
        return static_cast<T*>(from->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }
    // True means the action is still current after one queue update. An action that refuses to
    // start has left the queue by then and gives false.
    bool Run(ZLnkAction* action)
    {
        m_pHero->RunLnkAction(action);
        m_pHero->ActionQueue()->Update();
        return m_pHero->CurrentLnkActionId() == action->GetActionId();
    }

    HeardLogScripts m_HeardLog;
};

TEST_F(TeskerObjectMessages, EachActionsScriptMessageArrivesOnceInOrderWithItsPayload)
{
    ZGEOM* leaf = Object(m_pRoot, "Leaf");
    ZGEOM* ringing = Object(m_pRoot, "Phone");
    auto* agent = Make<ZTK3Actor>(3, "agent");
    ASSERT_TRUE(leaf && ringing && agent);
    // The door says the player holds its key.
    SObjectProbe::Listen({"CanTKUnlockDoor"});
    SObjectProbe* lock = Probe(leaf);
    // Writes one byte without looking at the name, which works because a single name is
    // registered. A second name given to Listen would also get this answer, and one sent without
    // data would write through null.
    lock->m_Answer = [](const std::string&, void* data) { *static_cast<uint8_t*>(data) = 1; };
    // The agent is cast because a braced list in a range-for needs one element type.
    for (ZGEOM* geom : {leaf, ringing, static_cast<ZGEOM*>(agent)})
        m_HeardLog.Listen(geom);
    ASSERT_EQ(m_HeardLog.Count(), 3u);
    ASSERT_EQ(KvTest::g_iHeardLog, 0) << "nothing heard before the actions";

    auto* unlock = new ZTeskerUnlockDoor(ZTeskerUnlockDoor::kId);
    unlock->m_pDoor = leaf;
    unlock->m_pAnim = Named("/Hero_Generic/Unlock_Door");
    ASSERT_TRUE(Run(unlock));
    // The 1 is the byte the probe wrote into the question's data.
    EXPECT_EQ(unlock->m_bCanUnlock, 1);
    EXPECT_EQ(KvTest::g_iHeardLog, 0) << "the door opens at the callback, not at the start";
    // Frame 29 is the last of 30 counted from 0, so callbacks up to the end fire here; the action
    // sends its message and leaves the queue.
    Reach(Playing(unlock->m_pAnim), 29.0f);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    m_pHero->StopAllAnims(false);

    ZItem* phone = Item(Template<ZTK3ItemTemplate>("Equip_MobilePhone_01"));
    m_pHero->ForceRHandItem(phone, true);
    auto* use = static_cast<ZTeskerUsePhone*>(m_pHero->CreateLnkAction(ZTeskerUsePhone::kId));
    ASSERT_NE(use, nullptr);
    // The item in the hand must be the expected one, otherwise the action refuses and Run gives
    // false.
    use->m_pExpectedItem = phone;
    use->m_pPhoneGeom = ringing;
    use->m_pAnim = Named("/PickPut/Left");
    ASSERT_TRUE(Run(use));
    // The call goes out at the start, so the action can be removed without playing on. The count
    // of 4 below also shows that the removal adds no message.
    m_pHero->RemoveAllActions();
    m_pHero->ForceRHandItem(nullptr, true);
    m_pHero->StopAllAnims(false);

    auto* syringe = Item<ZTK3ItemWeapon>(Template<ZTK3ItemTemplateWeapon>("CC_Syringe_HeartAttack_01"));
    // The syringe actions are given no syringe, so they look for it in the inventory.
    m_pHero->AddItemToInventory(syringe->GetRef());
    for (const unsigned id : {ZTeskerSedateCIAAgent::kId, ZTeskerReviveCIAAgent::kId}) {
        auto* action = static_cast<ZTeskerAgentSyringeAction*>(m_pHero->CreateLnkAction(id));
        ASSERT_NE(action, nullptr);
        action->m_pAgent = agent;
        action->m_pAnim = Named(id == ZTeskerReviveCIAAgent::kId ? "/_Special/CIA_WakeUp" : "/_Special/TkKillAgent");
        ASSERT_TRUE(Run(action)) << id;
        m_pHero->RemoveAllActions();
        m_pHero->StopAllAnims(false);
    }

    struct SExpected {
        unsigned short id;
        ZGEOM* geom;
        bool payload;
    };
    const SExpected expected[] = {{2095, leaf, true}, {2173, ringing, false}, {2206, agent, false},
                                  {2210, agent, false}};
    // An ASSERT, because the loop below reads four log entries by index.
    ASSERT_EQ(KvTest::g_iHeardLog, 4);
    for (int i = 0; i < 4; ++i) {
        const KvTest::SHeardLog& heard = KvTest::g_aHeardLog[i];
        EXPECT_EQ(heard.m_nId, expected[i].id) << i;
        EXPECT_EQ(heard.m_rGeom, uint32_t(expected[i].geom->GetRef())) << i;
        EXPECT_EQ(heard.m_bPayload, expected[i].payload) << heard.m_nId;
    }
    // "dooropen" in the script's layout: one 32-bit REF, the player's, and nothing after it.
    uint8_t door[16] = {};
    const uint32_t player = uint32_t(m_pHero->GetRef());
    std::memcpy(door, &player, sizeof player);
    // Compares all 16 bytes: the first 4 must be the player's ref and the other 12 must still be
    // zero.
    EXPECT_EQ(std::memcmp(KvTest::g_aHeardLog[0].m_aBytes, door, sizeof door), 0);
}

}  // namespace
}  // namespace kvntest
