// The fibre wire and the syringe on a player: the simple wire strangling on the first frame and
// giving the crouch flag back, a strangle without a target releasing the wire, the four strangle
// kinds with their line-up offsets, the poison bits a syringe leaves in an item, and a victim
// deleted while the wire tightens.
#include "game/player/tests/teskertestsupport.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/objects/itemstate.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "game/objects/inventory.h"
#include "game/player/actions/teskerkillactions.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/movement/tk3movementkilllineup.h"
#include "host/mods/modsettings.h"
#include "host/mods/tests/modtestsupport.h"
#include "host/sessionhooks.h"
#include "host/tests/hosttestsupport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace killtest {

// A fibre wire that notes the messages it is sent.
class SRecordingWire : public ZTK3ItemWeapon {
public:
    using ZTK3ItemWeapon::ZTK3ItemWeapon;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x201192;  // a class number no other test uses
    int ClassCommand(unsigned short id, void* data) override
    {
        // Noted before the message is passed on, and the base class still handles it, so the wire
        // behaves like the ordinary weapon while it records.
        m_Heard.push_back(id);
        return ZTK3ItemWeapon::ClassCommand(id, data);
    }
    std::vector<unsigned short> m_Heard;
};

}  // namespace killtest

// Stands outside the namespace and therefore names the class in full. It completes the identity
// macro inside the class and gives the weapon class as the parent.
KVN_GEOM_CLASS_DEFINE(killtest::SRecordingWire, killtest::SRecordingWire::kClass, "ZTK3ItemWeapon")

namespace killtest {

// Registration runs as a static initialiser, so SetUp can create the wire by its class number.
const bool s_bWireRegistered = ZRegisterGeomClass<SRecordingWire>();

constexpr uint32_t kVictimPrim = 7;
using L = ZTK3MovementKillTargetAnimLineup;
using S = ZTeskerActionStrangulate;

// Fixture with a player, a victim in front of him and a recording wire in his right hand. Close
// combat is ready to start, and each test changes just the condition it is about: the option, the
// fire button, the target or the way the victim faces.
class KillActions : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        std::string manifest;
        // The manifest of the built-in mod is copied into the sandbox, so the option keys used
        // here are the ones that mod really declares.
        ASSERT_TRUE(
            kvntest::ReadFile(kvntest::SourceDir() + "/host/mods/builtin_mods/vesprin_weapons/mod.json", &manifest));
        ASSERT_TRUE(kvntest::MakeDirs(m_Mods.builtIn() / "vesprin_weapons"));
        ASSERT_TRUE(kvntest::WriteFile(m_Mods.builtIn() / "vesprin_weapons/mod.json", manifest));
        // Started after the manifest is in place, so that the sandbox has the mod to load and
        // Option finds its settings.
        m_Mods.Start();
        ZMessageResolver::GetResolvers()->ResolveAll();
        // The bones are added before Make builds the victim from this prim: a root at the origin,
        // with the pelvis at 90 and the head at 160 on the second axis.
        kvntest::SBonedPrim& body = m_pPrims->m_Prims[kVictimPrim];
        const float o[3] = {}, pelvis[3] = {0, 90, 0}, head[3] = {0, 160, 0};
        body.Add(0, 0, "root", o);
        body.Add(0, 2, "pelvis", pelvis);
        body.Add(1, 7, "head", head);
        m_pHero = Hero<kvntest::STestTesker>();
        ASSERT_NE(m_pHero, nullptr);
        m_Game.SetPlayer(m_pHero, 0);
        kvntest::SAnimEntry anim;
        anim.m_iFrames = 31;
        m_Db.Build({anim, anim, anim, anim});
        // The three numbered garrotte deaths share entry 3, so it makes no difference which of
        // them is picked. Entry 1 serves both the seated death and the poisoning.
        m_Names.Install(m_pHero, {{"/CloseCombat/UB_TightenGarrot", 0},
                                  {"/Die/Garotte_Sit", 1},
                                  {"/Die/Garotte_Quick", 2},
                                  {"/Die/Garotte_01", 3},
                                  {"/Die/Garotte_02", 3},
                                  {"/Die/Garotte_03", 3},
                                  {"/Hero_Generic/Poison", 1}});
        m_pVictim = Make<ZTK3Actor>(kVictimPrim, "victim");
        ASSERT_NE(m_pVictim, nullptr);
        m_pVictim->SetActorState(1);
        // In front of the player, facing the way he does: he stands behind.
        Place(m_pVictim, 0.0f, 0.0f, -50.0f);
        // The target is given outright, so a strangle does not depend on the player finding the
        // victim by himself.
        m_pHero->m_rCloseCombatTarget = m_pVictim->GetRef();
        m_pWire = static_cast<SRecordingWire*>(m_pRoot->CreateGeom("wire", SRecordingWire::kClass, false));
        ASSERT_NE(m_pWire, nullptr);
        m_pHero->ForceRHandItem(m_pWire, true);
    }
    void TearDown() override
    {
        TeskerTest::TearDown();
        ZItem::NukeIt();
    }
    // A failed assertion leaves just this helper: the test is marked as failed but runs on. Tests
    // that look at the crouch flag call VesprinApplyFrameOptions afterwards, since that is the
    // call that carries the option over to a player.
    static void Option(const char* key, bool on)
    {
        ASSERT_TRUE(ModManagerSetSettingByKey("kelvane.vesprin_weapons", key, on, 0, nullptr, MODSETTINGKIND_BOOL));
    }
    // Creates the action, hands it to the player and runs the one queue update that executes it.
    // How the strangle goes on is settled at the next update, which the tests make themselves.
    // Returns null when the action cannot be created or the player does not take it.
    S* Strangle()
    {
        auto* action = ZLnkAction::Create<S>(static_cast<ZTesker3*>(m_pHero), nullptr);
        if (!action || !m_pHero->RunLnkAction(action))
            return nullptr;
        m_pHero->ActionQueue()->Update();  // Execute
        return action;
    }
    // Searches everything the wire has heard since it was made; the list is not emptied between
    // steps.
    bool WireHeard(const char* message) const
    {
        const unsigned short id = g_pEngineData->RegisterZMsg(message, 0, nullptr, 0);
        for (unsigned short heard : m_pWire->m_Heard)
            if (heard == id)
                return true;
        return false;
    }
    ZTK3ItemWeapon* Syringe(ETK3ItemType kind)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom("SyringeTemplate", ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        // The kind is set on the template before the item is made from it, because the syringe's
        // effect depends on that kind.
        t->m_eTK3ItemType = kind;
        t->SetItemHands(IH_ONEHANDED);
        ZGEOM* model = t->CreateGeom("Model", kvntest::STestGeom::kClass, false);
        auto* state = static_cast<ZItemState*>(model->AddEvent("ItemState"));
        state->m_States.m_lBits = IS_NORMAL | IS_HIDE | IS_SHOW;
        state->Init();
        return static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, CInventory::kItemTag, false, false));
    }

    modtest::ModSandbox m_Mods;
    kvntest::STestTesker* m_pHero = nullptr;
    ZTK3Actor* m_pVictim = nullptr;
    SRecordingWire* m_pWire = nullptr;
    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
};

TEST_F(KillActions, TheSimpleWireStranglesOnTheFirstFrameAndGivesTheCrouchFlagBack)
{
    m_pHero->m_bAutoCrouchFiberWire = false;
    Option("simple_wire", true);
    VesprinApplyFrameOptions(m_pHero);
    EXPECT_TRUE(m_pHero->m_bAutoCrouchFiberWire);
    // Cleared by hand to imitate something else resetting the flag between frames; the next call
    // has to force it again.
    m_pHero->m_bAutoCrouchFiberWire = false;
    VesprinApplyFrameOptions(m_pHero);
    EXPECT_TRUE(m_pHero->m_bAutoCrouchFiberWire) << "forced every frame";
    // Fire held: the simple wire needs no release.
    m_pHero->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    S* wire = Strangle();
    ASSERT_NE(wire, nullptr);
    EXPECT_TRUE(WireHeard("MSG_ACTIVATEPIANOWIRE"));
    // With fire still held, an ordinary wire would stay in kTightening at this point. The simple
    // wire goes straight on to the strangle.
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(wire->m_eState, S::kNormal);
    // The action is already over, yet the strangulating flag, the victim and the active line-up
    // checked below remain. The rest of the kill does not need the action.
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_TRUE(m_pHero->m_bStrangulating);
    EXPECT_EQ(m_pHero->CurrentVictim(), m_pVictim);
    EXPECT_TRUE(m_pHero->KillLineup()->m_bActive);
    Option("simple_wire", false);
    VesprinApplyFrameOptions(m_pHero);
    EXPECT_FALSE(m_pHero->m_bAutoCrouchFiberWire) << "the flag from before the option";
    // Set to the opposite of the remembered false. If the old value were given back on every call
    // with the option off, this would turn false again.
    m_pHero->m_bAutoCrouchFiberWire = true;
    VesprinApplyFrameOptions(m_pHero);
    EXPECT_TRUE(m_pHero->m_bAutoCrouchFiberWire) << "left alone once given back";
}

// The remembered flag belongs to the player it was taken from: a new player (the next level)
// while the option stays on gets his own flag back when it goes off, not the last one's.
TEST_F(KillActions, TheSimpleWireGivesEachPlayerHisOwnCrouchFlagBack)
{
    // The two players start with opposite flags, true here and false for the next one. Giving back
    // the first player's value would leave the second with true and fail the last check.
    m_pHero->m_bAutoCrouchFiberWire = true;
    Option("simple_wire", true);
    VesprinApplyFrameOptions(m_pHero);
    auto* next = Hero<kvntest::STestTesker>("next");
    ASSERT_NE(next, nullptr);
    next->m_bAutoCrouchFiberWire = false;
    // The option is still on, so this call has to notice the new player, remember his false and
    // then force the flag.
    VesprinApplyFrameOptions(next);
    EXPECT_TRUE(next->m_bAutoCrouchFiberWire);
    Option("simple_wire", false);
    VesprinApplyFrameOptions(next);
    EXPECT_FALSE(next->m_bAutoCrouchFiberWire) << "his own flag from before the option";
}

TEST_F(KillActions, WithoutTheSimpleWireItTightensWhileFireIsHeld)
{
    Option("simple_wire", false);
    m_pHero->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    S* wire = Strangle();
    ASSERT_NE(wire, nullptr);
    // Three updates rather than one, to show that the wire keeps waiting as long as fire is held.
    for (int i = 0; i < 3; ++i)
        m_pHero->ActionQueue()->Update();
    EXPECT_EQ(wire->m_eState, S::kTightening);
    EXPECT_TRUE(m_pHero->m_bTighteningFiberWire);
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), S::kId);
}

TEST_F(KillActions, AStrangleWithoutATargetReleasesTheWire)
{
    // Both the stored target and the number of near enemies are zeroed, so there is nobody left to
    // strangle.
    m_pHero->m_rCloseCombatTarget = 0;
    m_pHero->m_nNearEnemies = 0;
    S* wire = Strangle();
    ASSERT_NE(wire, nullptr);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(wire->m_eState, S::kReleased);
    // Without a target the action ends by itself at its first update after Execute, and the wire
    // is told to deactivate.
    EXPECT_EQ(m_pHero->CurrentLnkActionId(), 0u);
    EXPECT_TRUE(WireHeard("MSG_DEACTIVATEPIANOWIRE"));
    EXPECT_FALSE(m_pHero->m_bStrangulating);
    EXPECT_FALSE(m_pHero->m_bTighteningFiberWire);
}

TEST_F(KillActions, EachStrangleKindStartsItsLineupAtItsOffset)
{
    // The state alone does not settle the line-up. Both kQuick rows use the same kill type, but
    // the seated victim is not aligned and keeps offset 0, while the one on stairs is aligned at
    // -40.
    struct SCase {
        const char* what;
        int sit;
        bool stairs;
        int state;
        int killType;
        bool align;
        float offset;
    } cases[] = {
        {"chair", 1, false, S::kChair, L::kSeated, true, -85.0f},
        {"seat 2", 2, false, S::kQuick, L::kQuickStrangle, false, 0.0f},
        {"stairs", 0, true, S::kQuick, L::kQuickStrangle, true, -40.0f},
        {"normal", 0, false, S::kNormal, L::kStandard, true, -50.0f},
    };
    for (const SCase& c : cases) {
        m_pVictim->m_iSitState = c.sit;
        // Rows off the stairs clear all three bits of the mask, which include the one bit set for
        // stairs. The normal row is thus not affected by the stairs row before it.
        m_pHero->m_lStatus = c.stairs ? (m_pHero->m_lStatus | 0x10000000u) : (m_pHero->m_lStatus & ~0x70000000u);
        L* lineup = m_pHero->KillLineup();
        // The line-up belongs to the player and is used again in each round. Without this reset
        // the chair's alignment and -85 could still be there for the second row, which expects
        // false and 0.
        lineup->m_bActive = false;
        lineup->m_bAlign = false;
        lineup->m_vRelativeTarget[2] = 0.0f;
        S* wire = Strangle();
        ASSERT_NE(wire, nullptr) << c.what;
        m_pHero->ActionQueue()->Update();
        EXPECT_EQ(wire->m_eState, c.state) << c.what;
        EXPECT_TRUE(lineup->m_bActive) << c.what;
        EXPECT_EQ(lineup->m_eKillType, c.killType) << c.what;
        EXPECT_EQ(lineup->m_bAlign, c.align) << c.what;
        EXPECT_FLOAT_EQ(lineup->m_vRelativeTarget[2], c.offset) << c.what;
        EXPECT_TRUE(lineup->m_bForceThirdPerson && lineup->m_bReleaseAllowed) << c.what;
        // Ends the running line-up and drops the actions, so the next row starts with a player who
        // is not strangling anyone.
        lineup->RemoveControl();
        m_pHero->RemoveAllActions();
    }
}

TEST_F(KillActions, AVictimFacingThePlayerIsNotStrangled)
{
    float m[9] = {0, 0, -1, 0, 1, 0, -1, 0, 0};
    // The position is the same as in SetUp and just the matrix differs, so the refusal can come
    // from nothing but the way the victim faces.
    Place(m_pVictim, 0.0f, 0.0f, -50.0f, m);
    S* wire = Strangle();
    ASSERT_NE(wire, nullptr);
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(wire->m_eState, S::kReleased);
    EXPECT_FALSE(m_pHero->KillLineup()->m_bActive);
}

TEST_F(KillActions, AVictimDeletedWhileTheWireTightensLeavesNoVictimBehind)
{
    // Fire held keeps the action tightening over the next update, so the victim is deleted in the
    // middle of it.
    m_pHero->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    S* wire = Strangle();
    ASSERT_NE(wire, nullptr);
    m_pHero->ActionQueue()->Update();
    m_pVictim->Delete();
    m_pVictim = nullptr;
    // Letting go of fire is what would start the strangle. The update that follows therefore has
    // to find the victim gone and release the wire instead.
    m_pHero->m_lFlags &= ~ZTK3WeaponsControl::kFireHeld;
    m_pHero->ActionQueue()->Update();
    EXPECT_EQ(wire->m_eState, S::kReleased);
    EXPECT_EQ(m_pHero->CurrentVictim(), nullptr);
    EXPECT_FALSE(m_pHero->KillLineup()->m_bActive);
}

// The player's current victim outlives its action: deleted while the strangle's line-up runs,
// the player still saves (the field is a ref) and names no victim.
TEST_F(KillActions, AVictimDeletedAfterTheStrangleStartedLeavesThePlayerSafeToSave)
{
    // The simple wire gets past the tightening although fire is held, so the line-up is already
    // running when the victim is deleted.
    Option("simple_wire", true);
    VesprinApplyFrameOptions(m_pHero);
    m_pHero->m_lFlags |= ZTK3WeaponsControl::kFireHeld;
    ASSERT_NE(Strangle(), nullptr);
    m_pHero->ActionQueue()->Update();
    ASSERT_TRUE(m_pHero->KillLineup()->m_bActive);
    ASSERT_EQ(m_pHero->CurrentVictim(), m_pVictim);
    m_pVictim->Delete();
    m_pVictim = nullptr;
    EngineGeomControl.UpdateMovedGeoms();
    // The save is made while the line-up still remembers a kill whose victim is gone. It has to
    // run through and produce data; what the data holds is not compared.
    const std::string saved = kvntest::SaveToString(
        [&](ISerializerStream& s) { s.Exchange("Player", *static_cast<ZSerializable*>(m_pHero)); });
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(m_pHero->CurrentVictim(), nullptr);
    // Switched off and applied once more, so the player does not keep the forced crouch flag.
    Option("simple_wire", false);
    VesprinApplyFrameOptions(m_pHero);
}

TEST_F(KillActions, ASyringeLeavesOnePoisonBitByItsKindInAnItem)
{
    struct SCase {
        ETK3ItemType kind;
        uint8_t bits;
    } cases[] = {{CC_Syringe_Anastetic_01, 2}, {CC_Syringe_Poison_01, 1}, {CC_Syringe_Laxative_01, 4}};
    for (const SCase& c : cases) {
        ZTK3ItemWeapon* syringe = Syringe(c.kind);
        ASSERT_NE(syringe, nullptr);
        auto* drink = static_cast<ZTK3Item*>(m_pRoot->CreateGeom("drink", ZTK3Item::kClass, false));
        ASSERT_NE(drink, nullptr);
        // All four low bits are set beforehand. The callback has to replace them, not add to them:
        // for the laxative 0x0F must become 4, whereas adding the bit would leave 0x0F.
        drink->m_nInfection = 0x0F;
        auto* action = ZLnkAction::Create<ZTeskerActionSyringe>(static_cast<ZTesker3*>(m_pHero), syringe, nullptr,
                                                                drink, 100.0f);
        ASSERT_NE(action, nullptr);
        // Set as soon as the action is created, before Execute; Terminate is what clears it.
        EXPECT_TRUE(m_pHero->m_bInjecting);
        ASSERT_TRUE(action->Execute());
        EXPECT_EQ(drink->GetItemOwner(), m_pHero) << "held by the player meanwhile";
        EXPECT_FALSE(action->CallBack());
        EXPECT_EQ(drink->m_nInfection, c.bits) << int(c.kind);
        // The callback that writes the poison bit also gives up the ownership taken in Execute,
        // without waiting for Terminate.
        EXPECT_NE(drink->GetItemOwner(), m_pHero);
        action->Terminate();
        EXPECT_FALSE(m_pHero->m_bInjecting);
        EXPECT_EQ(m_pHero->m_lFlags & ZTK3WeaponsControl::kFireLock, 0u);
        delete action;
    }
}

}  // namespace killtest
