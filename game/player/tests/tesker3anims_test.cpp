// The player's animations: the table with its first-person fallbacks, the hold list that item
// templates index (the last entry of a name wins; a saved index the list does not have gives no
// animation), the hide-weapon machine for an onlooker at the side, and the kill animations'
// rotations and choices.
#include "game/player/tests/teskertestsupport.h"
#include "engine/actors/handactions.h"

#include "engine/animphys/animmanager.h"
#include "engine/actors/movementbase.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrol.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"
#include "tests/support/levelcontroltest.h"

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <memory>

namespace teskeranimstest {

// A player whose animation set holds the names the test gives it.
class SAnimHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008C1;  // a class number no other test uses

    // A name the test did not list gives null, like an animation missing from the set. A listed
    // one gives the address of its map entry, made on first use; map entries do not move, so tests
    // can compare pointers.
    Animation::Header* LookupAnim(const char* name) override
    {
        // The null test covers lookups made while no fixture has its sets in place.
        if (!s_pHeld || !s_pHeld->count(name))
            return nullptr;
        return &(*s_pHeaders)[name];
    }
    // What the upper-body rules read that a test sets: the camera, the aim and the movement.
    using ZTesker3::IsFirstPersonCamera;
    // Overriding one overload hides its namesakes in C++; the using line above keeps the others
    // callable.
    bool IsFirstPersonCamera() override { return m_bTestFirstPerson; }
    bool IsAiming() const override { return m_bTestAiming; }
    // Without a test movement the player's real one answers, so rows that do not care about
    // movement keep the usual behaviour.
    ZMovementBase* GetActiveMovement() override { return m_pTestMovement ? m_pTestMovement : ZTesker3::GetActiveMovement(); }
    // The second argument is ignored: a test's wall is there however the caller asks for it.
    bool CheckGeometryOnSide(bool left, bool) override { return left ? m_bTestWallLeft : m_bTestWallRight; }
    bool CheckGeometryInFront(bool behind) override { return behind ? m_bTestWallBehind : m_bTestWallAhead; }
    bool m_bTestFirstPerson = false;
    bool m_bTestAiming = false;
    bool m_bTestWallLeft = false, m_bTestWallRight = false, m_bTestWallAhead = false, m_bTestWallBehind = false;
    ZMovementBase* m_pTestMovement = nullptr;
    // Static because the class factory constructs the hero and takes no test data. Both point at
    // members of the running fixture, which sets and clears them.
    static std::set<std::string>* s_pHeld;
    static std::map<std::string, Animation::Header>* s_pHeaders;
};
std::set<std::string>* SAnimHero::s_pHeld = nullptr;
std::map<std::string, Animation::Header>* SAnimHero::s_pHeaders = nullptr;

// A movement of any id, whose own upper body is an animation index (0: none).
class STestMovement : public ZMovementBase {
public:
    // The id selects rules that depend on the kind of movement, and the last argument is the
    // animation index handed back.
    STestMovement(ZPlayer* owner, unsigned id, unsigned ub) : ZMovementBase(owner, id), m_uUB(ub) {}
    unsigned GetCurrentUBAnim(unsigned* flags) override
    {
        *flags = 0;
        return m_uUB;
    }
    unsigned m_uUB;
};

// A level with an upper body of its own.
class SUBLevel : public ZTK3LevelControl {
public:
    // Sets a flag value as well, so a test can see that both the header and the flags of the level
    // reach the caller.
    Animation::Header* TeskerGetCurrentUBAnim(uint32_t* flags) override
    {
        *flags = 256;
        return m_pHeader;
    }
    Animation::Header* m_pHeader = nullptr;
};

}  // namespace teskeranimstest

KVN_GEOM_CLASS_DEFINE(teskeranimstest::SAnimHero, teskeranimstest::SAnimHero::kClass, "ZTesker3")

namespace teskeranimstest {

// Wanted for its side effect: the class is registered during static initialisation, before a test
// asks the factory for it.
const bool s_bRegistered = ZRegisterGeomClass<SAnimHero>();

// Lends its name set and headers to SAnimHero for the length of one test. A test fills m_Held
// first, then makes the hero and calls GetAnims, as the player's tables are built from the names
// held at that moment.
class TeskerAnims : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        SAnimHero::s_pHeld = &m_Held;
        SAnimHero::s_pHeaders = &m_Headers;
    }
    // The statics are cleared before the base tears the scene down, so a lookup from then on finds
    // null and not the sets of a fixture about to be destroyed.
    void TearDown() override
    {
        SAnimHero::s_pHeld = nullptr;
        SAnimHero::s_pHeaders = nullptr;
        TeskerTest::TearDown();
    }
    // Gives the same address LookupAnim returns for that name. It does not make the name held, so
    // Header("level") can serve as a header that the player's own set lacks.
    Animation::Header* Header(const char* name) { return &m_Headers[name]; }
    // A player whose animation set holds every name of its table.
    SAnimHero* FullHero()
    {
        // Every name goes in before the hero exists, so a null result in a test that uses this
        // hero means a rule chose none, not that the animation was missing.
        for (int i = 0; i < ZTesker3::kAnims; ++i)
            m_Held.insert(ZTesker3::s_apAnimNames[i]);
        SAnimHero* hero = Hero<SAnimHero>();
        if (hero)
            hero->GetAnims();
        return hero;
    }
    // An item of a template of that kind and class (a weapon template gets the weapon type).
    ZItem* MakeItem(const char* kind, unsigned templateClass, int weaponType, ITEMHANDS hands)
    {
        // The cast is unchecked, so templateClass has to be a class derived from ZItemTemplate.
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(kind, templateClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        // Hands and weapon type are written after DoInit and before CreateItem, so the test's
        // values stand when the item is made. For a plain template the weapon type is ignored.
        t->m_eItemHands = hands;
        if (auto* w = dynamic_cast<ZItemTemplateWeapon*>(t))
            w->m_eWeaponType = weaponType;
        return t->CreateItem(m_pRoot, 'ITEM', false, false);
    }

    // m_Held decides which names exist; m_Headers owns the headers whose addresses stand for
    // animations.
    std::set<std::string> m_Held;
    std::map<std::string, Animation::Header> m_Headers;
};

TEST_F(TeskerAnims, MissingFirstPersonCloseCombatHoldsTakeTheThirdPersonOnes)
{
    // The knife hold and the stab exist in third person only, while the hammer has both forms.
    // That separates the fallback from the case where a first-person animation must be kept.
    m_Held = {"/CloseCombat/UB_Hold_Knife", "/CloseCombat/Stab_01", "/FirstPerson/UB_1P_Hold_Hammer",
              "/CloseCombat/UB_Hold_Hammer", "/Weapon/UB_HoldRifle"};
    SAnimHero* hero = Hero<SAnimHero>();
    ASSERT_NE(hero, nullptr);
    hero->GetAnims();
    EXPECT_EQ(hero->Anim("/FirstPerson/UB_1P_Hold_Knife"), Header("/CloseCombat/UB_Hold_Knife"));
    EXPECT_EQ(hero->Anim("/FirstPerson/UB_1P_Hold_Hammer"), Header("/FirstPerson/UB_1P_Hold_Hammer"))
        << "a first-person animation of its own stays";
    // The second slash takes the first, which took the third-person stab.
    EXPECT_EQ(hero->Anim("/FirstPerson/UB_1P_Slash_Knife_02"), Header("/CloseCombat/Stab_01"));
    EXPECT_EQ(hero->Anim("/Die/Garotte_01"), nullptr) << "a missing one stays null";
    // The hold list: 18 entries, the rifle hold twice.
    EXPECT_EQ(hero->m_nHoldAnims, ZTesker3::kHoldAnims);
    EXPECT_EQ(hero->m_apHoldAnims[0], Header("/Weapon/UB_HoldRifle"));
    EXPECT_EQ(hero->m_apHoldAnims[4], Header("/Weapon/UB_HoldRifle"));
    // A hold whose name is not held keeps its place as null. The list does not close up, so the
    // indices stored in templates still fit.
    EXPECT_EQ(hero->m_apHoldAnims[6], nullptr);
}

TEST_F(TeskerAnims, HoldIndicesTakeTheLastMatchAndAnIndexOutsideTheListGivesNone)
{
    m_Held = {"/Weapon/UB_HoldRifle", "/UB/UB_Hold_Tray", "/UB/UB_Hold_Glass"};
    SAnimHero* hero = Hero<SAnimHero>();
    ASSERT_NE(hero, nullptr);
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ASSERT_NE(game, nullptr);
    ZGEOM* geom = m_pRoot->CreateGeom("TrayTemplate", ZTK3ItemTemplate::kClass, false);
    ASSERT_NE(geom, nullptr);
    auto* tray = static_cast<ZTK3ItemTemplate*>(geom);
    // Lower case on purpose: the held name is "/UB/UB_Hold_Tray" and index 11 is still expected,
    // so the match ignores case.
    tray->m_sUBHoldAnim = "/ub/ub_hold_tray";
    tray->m_sUBHoldAnim2 = "/Weapon/UB_HoldRifle";
    // The template has to be in the game data before GetAnims, which writes the hold indices into
    // the templates it finds there.
    game->AddItemTemplate(tray->GetRef());
    hero->GetAnims();
    EXPECT_EQ(tray->m_iUBHoldAnimIdx, 11) << "the tray is at 10 and 11: the last wins";
    // The rifle hold stands at 0 and 4, so the last match gives 4.
    EXPECT_EQ(tray->m_iUBHoldAnim2Idx, 4);

    ZGEOM* itemGeom = m_pRoot->CreateGeom("Tray", ZTK3Item::kClass, false);
    ASSERT_NE(itemGeom, nullptr);
    auto* item = static_cast<ZTK3Item*>(itemGeom);
    item->SetItemTemplate(tray->GetRef());
    Animation::Header* out[2] = {nullptr, nullptr};
    hero->GetItemAssignedUBAnim(item, out, nullptr, nullptr);
    EXPECT_EQ(out[0], Header("/UB/UB_Hold_Tray"));
    EXPECT_EQ(out[1], Header("/Weapon/UB_HoldRifle"));
    // As a damaged save could leave them: no animation, and the list does not grow.
    tray->m_iUBHoldAnimIdx = 4000;
    // With 4000 above, this tries both ends: one index past the 18 entries and one below zero.
    tray->m_iUBHoldAnim2Idx = -7;
    hero->GetItemAssignedUBAnim(item, out, nullptr, nullptr);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(hero->m_nHoldAnims, ZTesker3::kHoldAnims);
    // Taken out again so that the game data does not keep a ref to this test's template.
    game->m_ItemTemplates.Remove(tray->GetRef());
}

TEST_F(TeskerAnims, AnOnlookerAtTheSideTurnsTheHiddenWeaponSidewaysWithinATransitionTime)
{
    SAnimHero* hero = Hero<SAnimHero>();
    ASSERT_NE(hero, nullptr);
    // Time runs in 1024 ticks a second, so this is second 10.
    m_pSys->SetTime(10 * 1024);
    // Puts the last change ten seconds back, so the first step is not held up by the transition
    // time.
    hero->m_fHideWeaponTime = 0.0f;
    // Behind first: state 1.
    hero->StepHideWeapon(3.0f);
    EXPECT_EQ(hero->m_eHideWeaponState, 1);
    const float changed = hero->m_fHideWeaponTime;
    // At 90 degrees: not before 0.35 s have passed, then state 3.
    int32_t t = 10 * 1024;
    // Steps of 34 ticks are about 33 ms. The limit at second 12 makes a state that does not turn
    // fail the check below instead of looping on.
    for (; hero->m_eHideWeaponState != 3 && t < 12 * 1024; t += 34) {
        m_pSys->SetTime(t);
        hero->StepHideWeapon(3.14159265f / 2.0f);
    }
    EXPECT_EQ(hero->m_eHideWeaponState, 3);
    // State and next state agree, so no further change is pending.
    EXPECT_EQ(hero->m_eHideWeaponNext, 3);
    // The loop adds 34 once more after the step that turned, hence the subtraction. From a change
    // at second 10, ten steps make 0.332 s, too early, and eleven make 0.365 s, inside the 0.35 to
    // 0.39 window.
    const float waited = float(t - 34) / 1024.0f - changed;
    EXPECT_GT(waited, 0.35f);
    EXPECT_LT(waited, 0.35f + 0.04f);
}

// Walks the strangle rotation, the wall rules that override it, the knife rotation, the seated and
// cleaver cases, and the syringe by height. Order matters, because the rotations carry over from
// one call to the next.
TEST_F(TeskerAnims, KillAnimationsFollowTheirRotationsAndTheHeight)
{
    SAnimHero* hero = Hero<SAnimHero>();
    ASSERT_NE(hero, nullptr);
    hero->m_iStrangleCount = 0;
    const char* victim = nullptr;
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_01");
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_02");
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_03") << "the third in a row";
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_01") << "the fourth";
    EXPECT_STREQ(victim, "/Die/Garotte_01");
    hero->m_iStrangleCount = 77;
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_01") << "out of range restarts";
    // Walls: ahead the second, behind the first; beside only the third of the rotation changes.
    hero->m_iStrangleCount = 0;
    // The first rotation entry is due here, so getting the second shows that the wall decided.
    hero->m_bTestWallAhead = true;
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_02");
    hero->m_bTestWallAhead = false;
    hero->m_bTestWallBehind = true;
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_01");
    hero->m_bTestWallBehind = false;
    EXPECT_EQ(hero->m_iStrangleCount, 0) << "a wall keeps the rotation";
    hero->m_bTestWallRight = true;
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_01");
    // With a wall on one side the first two entries are as usual; the third turn gives the first
    // animation again.
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_02");
    EXPECT_STREQ(hero->GetAnimStrangle(&victim, nullptr), "/Die/Garotte_01") << "the third beside a wall";
    hero->m_bTestWallRight = false;
    // The knife's rotation is the class's: a second player goes on from it.
    ZTesker3::s_iKnifeKillRotation = 0;
    // The out values start as ones the call must overwrite before they are checked.
    float angle = 0.0f;
    int type = -1, a = 0, b = 0;
    EXPECT_STREQ(hero->GetAnimKnifeKill(nullptr, &victim, &angle, &type, &a, &b), "/Die/Knife_01");
    // Two outputs in one check: 72 stands for a = 7 and b = 2, and 33 below for 3 and 3.
    EXPECT_EQ(a * 10 + b, 72);
    EXPECT_STREQ(hero->GetAnimKnifeKill(nullptr, &victim, &angle, &type, &a, &b), "/Die/Knife_02");
    EXPECT_STREQ(victim, "/Die/Knife_02");
    EXPECT_EQ(a * 10 + b, 33);
    EXPECT_EQ(ZTesker3::s_iKnifeKillRotation, 2);
    EXPECT_FLOAT_EQ(angle, -60.0f);
    // A wall beside: the third, the rotation kept.
    hero->m_bTestWallLeft = true;
    EXPECT_STREQ(hero->GetAnimKnifeKill(nullptr, &victim, &angle, &type, &a, &b), "/Die/Knife_03");
    EXPECT_EQ(a * 10 + b, 72);
    EXPECT_EQ(ZTesker3::s_iKnifeKillRotation, 2);
    hero->m_bTestWallLeft = false;
    // A seated victim, then the cleaver with its own pair of animations.
    auto* seated = Actor<ZTK3Actor>("seated");
    ASSERT_NE(seated, nullptr);
    // Both non-zero sit states lead to the same seated kill, with type 4 marking it.
    for (int sit : {1, 2}) {
        seated->m_iSitState = sit;
        EXPECT_STREQ(hero->GetAnimKnifeKill(seated, &victim, &angle, &type, &a, &b), "/Die/Knife_Sit") << sit;
        EXPECT_STREQ(victim, "/Die/Knife_Sit");
        EXPECT_EQ(type, 4);
        EXPECT_FLOAT_EQ(angle, -60.0f);
    }
    seated->m_iSitState = 0;
    ZItem* cleaver = MakeItem("CC_Knife_MeatCleaver_01", ZTK3ItemTemplateWeapon::kClass, 7, IH_ONEHANDED);
    ASSERT_NE(cleaver, nullptr);
    // The victim is passed again with sit state 0, so it is the cleaver in the right hand that
    // changes the answer.
    hero->AttachRHandItem(cleaver->GetRef());
    EXPECT_STREQ(hero->GetAnimKnifeKill(seated, &victim, &angle, &type, &a, &b), "/CloseCombat/Swing_Hammer_Behind");
    EXPECT_STREQ(victim, "/Die/Hammer_Behind");
    EXPECT_EQ(a * 10 + b, 73);
    EXPECT_EQ(type, 0);
    EXPECT_FLOAT_EQ(angle, -70.0f);
    hero->AttachRHandItem(0);
    // The heights sit at the borders: 109 still gives the plain animation and 110 the next one, so
    // the limit itself belongs to the higher step.
    const struct {
        float height;
        const char* name;
    } heights[] = {{10.0f, "/Hero_Generic/Poison_Ground"}, {109.0f, "/Hero_Generic/Poison"},
                   {110.0f, "/Hero_Generic/Poison_100"}, {140.0f, "/Hero_Generic/Poison_120"}};
    for (const auto& h : heights)
        EXPECT_STREQ(ZTesker3::GetAnimUseSyringeOnItem(h.height), h.name) << h.height;
    EXPECT_STREQ(ZTesker3::GetAnimUseSyringe(true), "/Die/Syringe_Quick");
    EXPECT_STREQ(ZTesker3::GetAnimUseSyringe(3), "/Hero_Generic/Poison_Bed");
}

TEST_F(TeskerAnims, WithEmptyHandsTheUpperBodyIsNone)
{
    SAnimHero* hero = Hero<SAnimHero>();
    ASSERT_NE(hero, nullptr);
    // Both outputs start with stale values, so the checks prove that the call resets them even
    // when it finds no animation.
    Animation::Header* second = Header("x");
    unsigned flags = 9;
    EXPECT_EQ(hero->GetCurrentUBAnim(&second, &flags, nullptr), nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(flags, 0u);
}

// The upper-body rules in order, each row a situation the rule decides; every row also holds
// what a later rule would have answered, so only the first match can give the expected result.
TEST_F(TeskerAnims, UpperBodyRulesDecideInOrderTheFirstMatchWins)
{
    // The full set matters here: many rows expect null, and that has to come from a rule and not
    // from a missing animation.
    SAnimHero* hero = FullHero();
    ASSERT_NE(hero, nullptr);
    // At second 60 a last aim time of 0 lies well beyond the 20 s during which a weapon stays
    // shown.
    m_pSys->SetTime(60 * 1024);
    auto make = [&](const char* kind, unsigned templateClass, int weaponType, ITEMHANDS hands) {
        return MakeItem(kind, templateClass, weaponType, hands);
    };
    const unsigned kWeapon = ZTK3ItemTemplateWeapon::kClass, kPlain = ZTK3ItemTemplate::kClass;
    // The template name matters as much as the type: the knife and the stun gun share weapon type
    // 7, yet their rows expect different holds.
    ZItem* pistol = make("Gun_Browning_01", kWeapon, 0, IH_ONEHANDED);
    ZItem* rifle = make("Rifle_M14_01", kWeapon, 3, IH_TWOHANDED);
    ZItem* fn2000 = make("Rifle_FN2000_01", kWeapon, 4, IH_TWOHANDED);
    ZItem* smg = make("SMG_Uzi_01", kWeapon, 2, IH_ONEHANDED);
    ZItem* leftRifle = make("Rifle_Enfield_01", kWeapon, 3, IH_TWOHANDED);
    ZItem* knife = make("CC_Knife_Kitchen_01", kWeapon, 7, IH_ONEHANDED);
    ZItem* stun = make("CC_StunGun_01", kWeapon, 7, IH_ONEHANDED);
    ZItem* binoculars = make("Equip_Binoculars_01", kPlain, 0, IH_ONEHANDED);
    ZItem* toolbox = make("Container_ToolBoxCarpenter_01", kPlain, 0, IH_ONEHANDED);
    ZItem* suitcase = make("Suitcase", kPlain, 0, IH_ONEHANDED);
    ZItem* hammer = make("CC_Hammer_01", kPlain, 0, IH_ONEHANDED);
    ZItem* cane = make("CC_Sword_Cane_03", kPlain, 0, IH_ONEHANDED);
    ZItem* extinguisher = make("CC_FireExtinguisher_01", kPlain, 0, IH_TWOHANDED);
    ZItem* glass = make("WineGlass_01", kPlain, 0, IH_ONEHANDED);
    for (ZItem* item : {pistol, rifle, fn2000, smg, leftRifle, knife, stun, binoculars, toolbox, suitcase, hammer,
                        cane, extinguisher, glass})
        ASSERT_NE(item, nullptr);
    static_cast<ZTK3ItemTemplate*>(glass->GetItemTemplate())->m_iUBHoldAnimIdx = 12;  // the glass hold
    static_cast<ZTK3ItemTemplate*>(hammer->GetItemTemplate())->m_iUBHoldAnimIdx = 8;  // a tool box: never shown
    // The shield movement has index 0, no animation of its own, so its row tests the movement id.
    // The other has index 7 under the ordinary movement id, so its row tests the index.
    STestMovement shield(hero, ZTesker3::kMoveHumanShield, 0), own(hero, ZTesker3::kMovePrimary, 7);
    kvntest::STestLevelControl<SUBLevel> levelHolder;
    SUBLevel& level = *levelHolder;
    level.m_pHeader = Header("level");
    struct SRow {
        const char* m_pWhat;
        ZItem* m_pRight;
        ZItem* m_pLeft;
        std::function<void()> m_Setup;
        const char* m_pFirst;   // null: none
        const char* m_pSecond;  // null: none
        unsigned m_uFlags;
    };
    auto none = [] {};
    // A reload of the right hand that the rows make the running link action.
    std::unique_ptr<ZActionReloadItem> reload(ZLnkAction::Create<ZActionReloadItem>(
        uint32_t(12), static_cast<ZLNKWHANDS*>(hero), static_cast<ZIKHAND*>(nullptr),
        static_cast<Animation::Header*>(nullptr), false));
    ASSERT_NE(reload, nullptr);
    // Within 20 s of the last aim the weapon is not hidden.
    auto aimedLately = [&] { hero->m_ttLastAimTime = g_pSysInterface->m_FrameTime; };
    // A row gives both hands, a set-up step and the expected first animation, second animation and
    // flags. The leading number is the rule that should decide, and the text is printed when a
    // check fails.
    const SRow rows[] = {
        {"1 binoculars over a pistol", pistol, binoculars, none, "/FirstPerson/UB_1P_Hold_Binoculars", nullptr, 0},
        {"2 the movement's own", pistol, nullptr, [&] { hero->m_pTestMovement = &own; }, "movement", nullptr, 0},
        {"3 human shield: none", pistol, nullptr, [&] { hero->m_pTestMovement = &shield; }, nullptr, nullptr, 0},
        {"4 the level's own", pistol, nullptr, [&] { m_Game.m_pLevelControl = &level; }, "level", nullptr, 256},
        {"5 dragging", pistol, nullptr, [&] { hero->m_rDraggedBody = hero->GetRef(); }, "UB_drag_body_left_hand",
         nullptr, 256},
        {"6 tool box beside a rifle in first person", rifle, toolbox, [&] { hero->m_bTestFirstPerson = true; },
         "/UB/UB_Hold_Suitcase", nullptr, 256},
        {"7 aiming one-handed", pistol, nullptr, [&] { hero->m_bTestAiming = true; }, "/UB/UB_ShootPose_LeftArm",
         nullptr, 256},
        {"7 aiming while crouch-sneaking: blended, none", pistol, nullptr,
         [&] {
             // Aiming alone gives the left-arm pose in the row before; the added crouch-sneak
             // status is what turns the answer into none.
             hero->m_bTestAiming = true;
             hero->m_iStatus |= ZTesker3::kStatusCrouchSneak;
         },
         nullptr, nullptr, 0},
        {"8 an onlooker in front turns the pistol behind", pistol, nullptr,
         [&] {
             // The count has to be set with the entry, since the loop clears it for each row. The
             // actor pointer is merely a filled-in value taken from the hero.
             hero->m_aNearEnemies[0] = {reinterpret_cast<ZTK3Actor*>(hero), 100.0f, 0.3f, true};
             hero->m_nNearEnemies = 1;
         },
         nullptr, "/UB/UB_Hold_Gun_Behind", 0},
        {"8 and a knife (any knife kind) behind its own way", knife, nullptr,
         [&] {
             hero->m_aNearEnemies[0] = {reinterpret_cast<ZTK3Actor*>(hero), 100.0f, 0.3f, true};
             hero->m_nNearEnemies = 1;
         },
         nullptr, "/UB/UB_Hide_Knife_Behind", 0},
        {"9 a suitcase alone", nullptr, suitcase, none, "/UB/UB_Hold_Suitcase", "/UB/UB_Hold_Suitcase", 256},
        {"9 a suitcase while crouching", nullptr, suitcase, [&] { hero->m_iStatus |= ZTesker3::kStatusCrouching; },
         "/Crouch/UB_Crouch_HoldSuitcase", "/UB/UB_Hold_Suitcase", 256},
        {"10 a rifle in the left hand", nullptr, leftRifle, none, "/Weapon/UB_Hold_Rifle_Left", nullptr, 256},
        {"11 a rifle while crouch-sneaking", rifle, nullptr,
         [&] { hero->m_iStatus |= ZTesker3::kStatusCrouchSneak; }, nullptr, nullptr, 0},
        {"12 a hammer over its assigned hold", hammer, nullptr, none, "/CloseCombat/UB_Hold_Hammer", nullptr, 0},
        {"12 a hammer in first person", hammer, nullptr, [&] { hero->m_bTestFirstPerson = true; },
         "/FirstPerson/UB_1P_Hold_Hammer", nullptr, 0},
        {"13 the sword cane", cane, nullptr, none, "/CloseCombat/UB_Hold_Sword", nullptr, 0},
        {"14 a reload past its start: none", pistol, nullptr,
         [&] {
             // Aimed lately, the pistol would get its ordinary hold from rule 15, so a null result
             // can be put down to the reload.
             aimedLately();
             // A start 0.1 s in the past makes the reload already begun; the next row puts it 1 s
             // ahead.
             reload->m_fReloadStartTime = ZTARGET::Now() - 0.1f;
             hero->m_pActionDispatcher->m_pCurrent = reload.get();
         },
         nullptr, nullptr, 0},
        // (Before its start the reload is still a link action, and no later rule holds during
        // one: none as well.)
        {"14 a reload not yet started: none after all", pistol, nullptr,
         [&] {
             aimedLately();
             reload->m_fReloadStartTime = ZTARGET::Now() + 1.0f;
             hero->m_pActionDispatcher->m_pCurrent = reload.get();
         },
         nullptr, nullptr, 0},
        {"15 a pistol carried hidden: none", pistol, nullptr, none, nullptr, nullptr, 0},
        {"15 a pistol aimed lately", pistol, nullptr, aimedLately, "/Weapon/UB_HoldGun", nullptr, 0},
        {"15 a rifle", rifle, nullptr, none, "/Weapon/UB_HoldRifle", nullptr, 0},
        {"15 the FN2000", fn2000, nullptr, none, "/Weapon/UB_Hold_FN2000", nullptr, 0},
        {"15 a sub-machine gun", smg, nullptr, none, "/Weapon/UB_HoldSMG", nullptr, 0},
        {"15 a knife", knife, nullptr, aimedLately, "/CloseCombat/UB_Hold_Knife", nullptr, 0},
        {"15 a stun gun", stun, nullptr, aimedLately, "/CloseCombat/UB_Hold_Stungun", nullptr, 0},
        {"15 a pistol in first person: none", pistol, nullptr, [&] { hero->m_bTestFirstPerson = true; }, nullptr,
         nullptr, 0},
        {"16 the fire extinguisher", extinguisher, nullptr, none, "/CloseCombat/UB_Hold_Fireextinguisher", nullptr, 0},
        {"16 a drink while crouching still keeps none over its hold", nullptr, glass,
         [&] { hero->m_iStatus |= ZTesker3::kStatusCrouching; }, nullptr, nullptr, 0},
        {"17 a drink's assigned hold", nullptr, glass, none, "/UB/UB_Hold_Glass", nullptr, 0},
    };
    m_Held.insert("movement");
    for (const SRow& row : rows) {
        // Hands, camera, movement, status, onlookers, hide state, aim time, level and running
        // action are put back before the set-up, so no row inherits from the one before. A ref of
        // 0 empties the hand.
        hero->AttachRHandItem(row.m_pRight ? row.m_pRight->GetRef() : 0);
        hero->AttachLHandItem(row.m_pLeft ? row.m_pLeft->GetRef() : 0);
        hero->m_bTestFirstPerson = hero->m_bTestAiming = false;
        hero->m_pTestMovement = nullptr;
        hero->m_rDraggedBody = 0;
        hero->m_iStatus = 0;
        hero->m_nNearEnemies = 0;
        hero->m_eHideWeaponState = hero->m_eHideWeaponNext = 0;
        hero->m_fHideWeaponTime = 0.0f;
        hero->m_ttLastAimTime = TIMETYPE(0);
        m_Game.m_pLevelControl = nullptr;
        hero->m_pActionDispatcher->m_pCurrent = nullptr;
        // Runs after the resets, which would otherwise wipe out what the row sets.
        row.m_Setup();
        // Stale values again: rows that expect no second animation or zero flags pass only if the
        // call writes them.
        Animation::Header* second = Header("stale");
        unsigned flags = 99;
        Animation::Header* first = hero->GetCurrentUBAnim(&second, &flags, nullptr);
        // The word "movement" stands for index 7 turned into a header, "level" for the test
        // level's header; other names are looked up in the hero's table.
        Animation::Header* expectFirst = row.m_pFirst ? (std::strcmp(row.m_pFirst, "movement") == 0
                                                             ? Animation::FromIndex(7)
                                                             : std::strcmp(row.m_pFirst, "level") == 0
                                                                   ? level.m_pHeader
                                                                   : hero->Anim(row.m_pFirst))
                                                      : nullptr;
        // Guards the table itself: a misspelt name would look up as null and could match a null
        // result unnoticed.
        if (row.m_pFirst && std::strcmp(row.m_pFirst, "movement") != 0)
            EXPECT_NE(expectFirst, nullptr) << row.m_pWhat;
        EXPECT_EQ(first, expectFirst) << row.m_pWhat;
        EXPECT_EQ(second, row.m_pSecond ? hero->Anim(row.m_pSecond) : nullptr) << row.m_pWhat;
        EXPECT_EQ(flags, row.m_uFlags) << row.m_pWhat;
    }
    // The action, the level and the movements belong to this function, so the longer-lived objects
    // must let go of them before it returns.
    hero->m_pActionDispatcher->m_pCurrent = nullptr;
    m_Game.m_pLevelControl = nullptr;
    hero->m_pTestMovement = nullptr;
    hero->AttachRHandItem(0);
    hero->AttachLHandItem(0);
}

TEST_F(TeskerAnims, AimAnimationsFollowTheHands)
{
    SAnimHero* hero = FullHero();
    ASSERT_NE(hero, nullptr);
    Animation::Header* recoil = Header("stale");
    uint32_t flags = 5;
    EXPECT_EQ(hero->GetAimAnim(&recoil, &flags), nullptr) << "no weapon: none";
    EXPECT_EQ(recoil, nullptr);
    EXPECT_EQ(hero->GetFirstPersonAimAnim(), nullptr);
    ZItem* gun = MakeItem("Gun_Browning_01", ZTK3ItemTemplateWeapon::kClass, 0, IH_ONEHANDED);
    ASSERT_NE(gun, nullptr);
    // The template is kept because both pistols share it: changing its weapon type later changes
    // what both hands hold.
    auto* t = static_cast<ZTK3ItemTemplateWeapon*>(gun->GetItemTemplate());
    ZItem* second = t->CreateItem(m_pRoot, 'ITEM', false, false);
    ASSERT_NE(second, nullptr);
    hero->AttachRHandItem(gun->GetRef());
    EXPECT_EQ(hero->GetFirstPersonAimAnim(), hero->Anim("UB_Aim_Gun_1P"));
    hero->AttachLHandItem(second->GetRef());
    EXPECT_EQ(hero->GetFirstPersonAimAnim(), hero->Anim("UB_Aim*Guns_1P"));
    // Type 3 is the rifle type. The left hand is still filled, so this shows that the rifle aim
    // comes before the two-gun one.
    t->m_eWeaponType = 3;
    EXPECT_EQ(hero->GetFirstPersonAimAnim(), hero->Anim("UB_Aim_Rifle_1P"));
    // A held victim: the shield's aim and recoil, with its flag; the victim's held flag follows.
    auto* victim = Actor<ZTK3Actor>("victim");
    ASSERT_NE(victim, nullptr);
    hero->SetHumanShieldTarget(victim);
    EXPECT_TRUE(victim->m_lLoadSaveMask & ZTK3Actor::kTrackHumanShield);
    // Both hands are still armed, so the shield's aim is seen to take precedence over the weapons'
    // own.
    EXPECT_EQ(hero->GetAimAnim(&recoil, &flags), hero->Anim("/Human_Shield/UB_Shield_Aim_Hold"));
    EXPECT_EQ(recoil, hero->Anim("/Human_Shield/UB_Shield_Recoil"));
    EXPECT_EQ(flags, 0x800000u);
    // Clearing the target must also take the flag off the former victim, not just forget the
    // pointer.
    hero->SetHumanShieldTarget(nullptr);
    EXPECT_FALSE(victim->m_lLoadSaveMask & ZTK3Actor::kTrackHumanShield);
    EXPECT_EQ(hero->m_pHumanShieldVictim, nullptr);
    hero->AttachRHandItem(0);
    hero->AttachLHandItem(0);
}

}  // namespace teskeranimstest
