// The player's animations: the table with its first-person fallbacks, the hold list that item
// templates index (the last entry of a name wins; a saved index the list does not have gives no
// animation), the hide-weapon machine for an onlooker at the side, and the kill animations'
// rotations and choices.
#include "game/player/tests/teskertestsupport.h"

#include "engine/animphys/animmanager.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemtemplate.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace teskeranimstest {

// A player whose animation set holds the names the test gives it.
class SAnimHero : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008C1;  // a class number no other test uses

    Animation::Header* LookupAnim(const char* name) override
    {
        if (!s_pHeld || !s_pHeld->count(name))
            return nullptr;
        return &(*s_pHeaders)[name];
    }
    static std::set<std::string>* s_pHeld;
    static std::map<std::string, Animation::Header>* s_pHeaders;
};
std::set<std::string>* SAnimHero::s_pHeld = nullptr;
std::map<std::string, Animation::Header>* SAnimHero::s_pHeaders = nullptr;

}  // namespace teskeranimstest

KVN_GEOM_CLASS_DEFINE(teskeranimstest::SAnimHero, teskeranimstest::SAnimHero::kClass, "ZTesker3")

namespace teskeranimstest {

const bool s_bRegistered = ZRegisterGeomClass<SAnimHero>();

class TeskerAnims : public kvntest::TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        SAnimHero::s_pHeld = &m_Held;
        SAnimHero::s_pHeaders = &m_Headers;
    }
    void TearDown() override
    {
        SAnimHero::s_pHeld = nullptr;
        SAnimHero::s_pHeaders = nullptr;
        TeskerTest::TearDown();
    }
    Animation::Header* Header(const char* name) { return &m_Headers[name]; }

    std::set<std::string> m_Held;
    std::map<std::string, Animation::Header> m_Headers;
};

TEST_F(TeskerAnims, MissingFirstPersonCloseCombatHoldsTakeTheThirdPersonOnes)
{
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
    tray->m_sUBHoldAnim = "/ub/ub_hold_tray";
    tray->m_sUBHoldAnim2 = "/Weapon/UB_HoldRifle";
    game->AddItemTemplate(tray->GetRef());
    hero->GetAnims();
    EXPECT_EQ(tray->m_iUBHoldAnimIdx, 11) << "the tray is at 10 and 11: the last wins";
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
    tray->m_iUBHoldAnim2Idx = -7;
    hero->GetItemAssignedUBAnim(item, out, nullptr, nullptr);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(hero->m_nHoldAnims, ZTesker3::kHoldAnims);
    game->m_ItemTemplates.Remove(tray->GetRef());
}

TEST_F(TeskerAnims, AnOnlookerAtTheSideTurnsTheHiddenWeaponSidewaysWithinATransitionTime)
{
    SAnimHero* hero = Hero<SAnimHero>();
    ASSERT_NE(hero, nullptr);
    m_pSys->SetTime(10 * 1024);
    hero->m_fHideWeaponTime = 0.0f;
    // Behind first: state 1.
    hero->StepHideWeapon(3.0f);
    EXPECT_EQ(hero->m_eHideWeaponState, 1);
    const float changed = hero->m_fHideWeaponTime;
    // At 90 degrees: not before 0.35 s have passed, then state 3.
    int32_t t = 10 * 1024;
    for (; hero->m_eHideWeaponState != 3 && t < 12 * 1024; t += 34) {
        m_pSys->SetTime(t);
        hero->StepHideWeapon(3.14159265f / 2.0f);
    }
    EXPECT_EQ(hero->m_eHideWeaponState, 3);
    EXPECT_EQ(hero->m_eHideWeaponNext, 3);
    const float waited = float(t - 34) / 1024.0f - changed;
    EXPECT_GT(waited, 0.35f);
    EXPECT_LT(waited, 0.35f + 0.04f);
}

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
    // The knife's rotation is the class's: a second player goes on from it.
    ZTesker3::s_iKnifeKillRotation = 0;
    float angle = 0.0f;
    int type = -1, a = 0, b = 0;
    EXPECT_STREQ(hero->GetAnimKnifeKill(nullptr, &angle, &type, &a, &b), "/Die/Knife_01");
    EXPECT_EQ(a * 10 + b, 72);
    EXPECT_STREQ(hero->GetAnimKnifeKill(nullptr, &angle, &type, &a, &b), "/Die/Knife_02");
    EXPECT_EQ(a * 10 + b, 33);
    EXPECT_EQ(ZTesker3::s_iKnifeKillRotation, 2);
    EXPECT_FLOAT_EQ(angle, -60.0f);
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
    Animation::Header* second = Header("x");
    unsigned flags = 9;
    EXPECT_EQ(hero->GetCurrentUBAnim(&second, &flags, nullptr), nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(flags, 0u);
}

}  // namespace teskeranimstest
