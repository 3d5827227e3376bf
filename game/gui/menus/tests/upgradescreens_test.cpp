// The upgrade screens over the game's menus and a real campaign: the carousel's slots and
// wrapping, input held back while it glides, the equipment improvements (superseding, the
// "ImprovedEquipped" dialog, tiers and "UnlockAllUpgrades"), a custom weapon's permanent
// magazine, and cancel undoing every purchase of a visit.
#include "game/gui/menus/tests/menuflowtest.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/classregistry.h"
#include "game/campaign/moneysystem.h"
#include "game/campaign/weaponupgradeutils.h"
#include "game/gui/menus/upgradeselector.h"
#include "game/gui/menus/upgradesource.h"
#include "game/gui/menus/weaponselector.h"
#include "game/gui/toolkit/wininput.h"
#include "host/settings.h"
#include "game/player/items/tk3weaponupgrade.h"

#include <memory>
#include <vector>

namespace {

// A source of n upgrades, all buyable, that records its selections.
class SUpgradeRowSource : public IUpgradeInterface {
public:
    explicit SUpgradeRowSource(int n) : m_iSize(n) {}
    // The states as the tests below use them: 0 can be bought, 1 is superseded by a better
    // upgrade, 2 is owned and in use, 3 is owned but taken off, 4 lies beyond the open tiers.
    int GetState(int) override { return 0; }
    int GetTier(int) override { return 0; }
    zstring GetIconName(int) override { return zstring("Sound"); }
    int GetSize() override { return m_iSize; }
    void Setup() override {}
    // The indices are kept in order of arrival, so a test can tell a select that was dropped from
    // one that came through.
    void Select(int i) override { m_Selected.push_back(i); }
    bool IsAffordable(int) override { return true; }
    const char* GetSmallIcon(int) override { return ""; }
    const char* GetName(int) override { return ""; }
    const char* Get3dGroup() override { return ""; }
    void GetPrice(zstring& text, int) override { text = "0"; }
    zstring GetLocalePath() override { return zstring(""); }
    const char* GetButtonText(int) override { return "UpgradeBuy"; }
    bool HasDetails() override { return false; }

    int m_iSize;
    std::vector<int> m_Selected;
};

// Lists the upgrades a test gives it, for the pistol only.
class SUpgradeScreenControl : public ZTK3WeaponUpgradeControl {
public:
    using ZTK3WeaponUpgradeControl::ZTK3WeaponUpgradeControl;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2008EB;  // a class number no other test uses
    // For a weapon other than the pistol nothing is added and the output list stays as it was. The
    // pistol's upgrades are handed over in the order they were given, unsorted and unfiltered,
    // which leaves both jobs to the code under test.
    void GetUpgradeList(EWeaponTypes weapon, REFTAB* out) override
    {
        if (weapon == ePistol)
            for (REF ref : m_List)
                out->Add(ref);
    }
    std::vector<REF> m_List;
};

}  // namespace

// Stands between the two unnamed namespaces because it is used at global scope; the class is still
// visible here, in the same source file.
KVN_GEOM_CLASS_DEFINE(SUpgradeScreenControl, SUpgradeScreenControl::kClass, "ZTK3WeaponUpgradeControl")

namespace {

// The initialiser runs before the tests start, so CreateGeom can later make the control from its
// class number alone.
const bool s_bUpgradeScreenControl = ZRegisterGeomClass<SUpgradeScreenControl>();

// A window that counts the times it is asked to lay itself out anew.
class SCountingUpgradeWindow : public ZStandardWindow {
public:
    // Counts first and then does the base class's work, so the window still behaves like a
    // standard one.
    void Invalidate() override
    {
        ++m_iInvalidated;
        ZStandardWindow::Invalidate();
    }
    int m_iInvalidated = 0;
};

class UpgradeScreens : public MenuFlow {
protected:
    void SetUp() override
    {
        MenuFlow::SetUp();
        for (const char* name : {"ImprovedEquippedDialog", "UpgradeDependencyDialog", "WeaponDetailsMenu", "Upgrades"})
            AddWindow(name, false);
        ZMoneySystem& money = *m_pGame->m_pMoneySystem;
        // Tier t costs 100 * (t + 1), from 100 for tier 0 to 500 for tier 4. A campaign with 10000
        // stays under the second threshold of 1000000, so only tier 0 is open until
        // "UnlockAllUpgrades" is set.
        const int thresholds[5] = {0, 1000000, 2000000, 3000000, 4000000};
        for (int t = 0; t < 5; ++t) {
            money.m_Prices.TierThresholds[t] = thresholds[t];
            money.m_Prices.UpgradePrices[t] = 100 * (t + 1);
        }
        Linking().Active().money = 10000;
        g_pSysInterface->m_FrameTime.secs = 0;
    }
    // Returns an opened selector that owns its source. A test reaches the source again through
    // m_pSource, cast back to SUpgradeRowSource.
    ZUpgradeSelector Carousel(int n)
    {
        ZUpgradeSelector s(std::make_unique<SUpgradeRowSource>(n));
        s.Open(true);
        return s;
    }
    static std::vector<int> Numbers(const ZUpgradeSelector& s)
    {
        std::vector<int> out;
        for (const auto& slot : s.m_aSlots)
            out.push_back(slot.m_iNumber);
        return out;
    }
    // Gives the upgrade mask stored for an item type, or 0xDEAD if the campaign has no record of
    // it. A missing record can thus be told from one whose mask is 0.
    uint64_t Mask(int kind)
    {
        sSuitcaseItem item{};
        return Linking().GetAvailableItem(kind, item) >= 0 ? item.upgrade_mask : 0xDEADu;
    }
    // 400 is longer than a glide, which is still running after 150. Moving the clock alone changes
    // nothing: the selector has to be updated afterwards to end the glide.
    void Glide()
    {
        g_pSysInterface->m_FrameTime.secs += 400;
    }
};

TEST_F(UpgradeScreens, CarouselSlotsWrapAndInputWaitsForTheGlide)
{
    ZUpgradeSelector five = Carousel(5);
    // The focus, index 0 with number 1, stands in slot 2. The two slots to its left wrap to 5 and
    // 4, and the sixth slot shows 4 a second time. Slot k lies at 92 * (k + 1), hence 92 for the
    // first and 552 for the last.
    EXPECT_EQ(Numbers(five), (std::vector<int>{4, 5, 1, 2, 3, 4}));
    EXPECT_TRUE(five.m_aSlots[2].m_bCentre);
    EXPECT_FLOAT_EQ(five.m_aSlots[0].m_fX, 92.0f);
    EXPECT_FLOAT_EQ(five.m_aSlots[5].m_fX, 552.0f);

    // A move right starts the glide: further input is ignored until it ends.
    five.Click(ZW_RIGHT, 0, nullptr);
    // The focus changes at once, while the slots keep their numbers and only slide. Code that
    // reads m_iFocus during a glide already sees the target.
    EXPECT_EQ(five.m_iFocus, 1);
    EXPECT_TRUE(five.m_bSliding);
    EXPECT_EQ(Numbers(five), (std::vector<int>{4, 5, 1, 2, 3, 4})) << "the strip starts where it was";
    g_pSysInterface->m_FrameTime.secs += 150;
    five.Update(false);
    EXPECT_TRUE(five.m_bSliding);
    EXPECT_LT(five.m_aSlots[0].m_fX, 92.0f);
    EXPECT_GT(five.m_aSlots[0].m_fX, 0.0f);
    five.Click(ZW_RIGHT, 0, nullptr);
    five.Click(ZW_SELECT, 0, nullptr);
    EXPECT_EQ(five.m_iFocus, 1) << "ignored while sliding";
    Glide();
    five.Update(false);
    EXPECT_FALSE(five.m_bSliding);
    EXPECT_FLOAT_EQ(five.m_aSlots[0].m_fX, 0.0f) << "one slot along";
    EXPECT_TRUE(five.m_aSlots[3].m_bCentre);
    five.Click(ZW_SELECT, 0, nullptr);
    // Exactly one entry, index 1: the select sent during the glide was dropped and not kept for
    // later.
    EXPECT_EQ(static_cast<SUpgradeRowSource*>(five.m_pSource.get())->m_Selected, (std::vector<int>{1}));
    // Laid out again after the move right: the strip still starts one further left, with the
    // focus (number 2) in slot 3.
    EXPECT_EQ(Numbers(five), (std::vector<int>{4, 5, 1, 2, 3, 4}));
    EXPECT_TRUE(five.m_aSlots[3].m_bCentre);
    EXPECT_FALSE(five.m_aSlots[2].m_bCentre);

    // One and two upgrades: every move and slot stays in range, backwards as well.
    for (int n : {1, 2}) {
        ZUpgradeSelector s = Carousel(n);
        // Starts with a move left from index 0, which has to wrap to n - 1 and not to -1. With one
        // upgrade, all six slots must show index 0.
        for (int event : {ZW_LEFT, ZW_LEFT, ZW_RIGHT, ZW_MWHEELUP, ZW_MWHEELDOWN, ZW_MWHEELDOWN}) {
            s.Click(event, 0, nullptr);
            // The glide has to be over before the next event, or that event would be ignored and
            // the loop would test only the first move.
            Glide();
            s.Update(false);
            ASSERT_GE(s.m_iFocus, 0);
            ASSERT_LT(s.m_iFocus, n);
            for (const auto& slot : s.m_aSlots) {
                EXPECT_TRUE(slot.m_bShown) << n;
                ASSERT_GE(slot.m_iIndex, 0) << n;
                ASSERT_LT(slot.m_iIndex, n) << n;
            }
        }
    }
    // An empty source shows nothing and ignores moves.
    ZUpgradeSelector none = Carousel(0);
    // With no upgrades there is no index to wrap to, and a remainder by zero is undefined in C++,
    // so moves and selects have to stop before any index is worked out.
    none.Click(ZW_RIGHT, 0, nullptr);
    none.Click(ZW_SELECT, 0, nullptr);
    EXPECT_EQ(none.m_iFocus, 0);
    EXPECT_FALSE(none.m_bSliding);
    for (const auto& slot : none.m_aSlots) {
        EXPECT_FALSE(slot.m_bShown);
        EXPECT_FALSE(slot.m_bCentre);
    }
}

TEST_F(UpgradeScreens, TheWheelAndTheArrowsAreMouseAdditions)
{
    const bool pcMouse = Settings()->m_bPcMouse;
    // The setting is shared by the whole program, so the old value is kept and put back in the
    // last line. Each half of the test sets the value it needs.
    Settings()->m_bPcMouse = false;
    ZUpgradeSelector five = Carousel(5);
    auto* source = static_cast<SUpgradeRowSource*>(five.m_pSource.get());
    five.Click(ZW_MWHEELDOWN, 0, nullptr);
    EXPECT_EQ(five.m_iFocus, 0) << "no wheel without pc_mouse";
    // The second argument names the control that was hit. Without the mouse additions the arrow's
    // number has no meaning, so the select falls through to the focused upgrade, index 0.
    five.Click(ZW_SELECT, ZUpgradeSelector::kRightArrow, nullptr);
    EXPECT_EQ(five.m_iFocus, 0);
    EXPECT_EQ(source->m_Selected, (std::vector<int>{0})) << "without the arrows a select selects";

    Settings()->m_bPcMouse = true;
    five.Click(ZW_MWHEELDOWN, 0, nullptr);
    EXPECT_EQ(five.m_iFocus, 1);
    Glide();
    five.Update(false);
    // An active pad switches the wheel off even though pc_mouse is on. The glide was finished
    // first, so it cannot be what holds the wheel back here.
    g_pSysInterface->m_bGamepadActive = 1;
    five.Click(ZW_MWHEELUP, 0, nullptr);
    EXPECT_EQ(five.m_iFocus, 1) << "no wheel while a pad is the input";
    g_pSysInterface->m_bGamepadActive = 0;
    five.Click(ZW_SELECT, ZUpgradeSelector::kLeftArrow, nullptr);
    EXPECT_EQ(five.m_iFocus, 0);
    Settings()->m_bPcMouse = pcMouse;
}

TEST_F(UpgradeScreens, ItemUpgradesSupersedeAndCancelUndoesTheVisit)
{
    // This object only asks and buys, while the screen below has a source of its own. Both work on
    // the campaign's records, which is why the screen's Cancel can undo purchases made through
    // this one.
    ZItemUpgrades items;
    // The bomb remote's record has no mask chosen yet, and there is no adrenaline record.
    sSuitcaseItem remote{};
    remote.item_type = 9;
    ASSERT_TRUE(Linking().AddAvailableItem(remote, true));
    // Written straight into the stored record, found by its index, after it was added. Cancel must
    // later bring back exactly this "no mask chosen" value.
    Linking().Active().available_items[Linking().GetAvailableItem(9, remote)].upgrade_mask = sSuitcaseItem::kNoUpgradeMask;
    Linking().RemoveAvailableItem(267);
    ZUpgradeSelector screen(std::make_unique<ZItemUpgrades>());
    // Opened before the first purchase: Cancel goes back to the state at this point, so something
    // bought earlier would not be undone.
    screen.Open(true);
    const uint64_t lockPickMask = Mask(1);

    // Tier 0 only: "FlakVest" (tier 2) is out of reach until every tier is opened.
    EXPECT_EQ(items.GetState(6), 4);
    EXPECT_EQ(items.GetState(0), 0);
    EXPECT_FALSE(items.CanUseAction(6));
    EXPECT_STREQ(items.GetButtonText(6), "NotAvailable");
    items.Select(6);
    EXPECT_EQ(Linking().GetMoney(), 10000);
    // The option takes effect at once, with no new Setup: the same object now reports no upgrade
    // as out of reach.
    g_pSysInterface->SetOption("UnlockAllUpgrades", "1");
    for (int i = 0; i < ZItemUpgrades::kCount; ++i)
        EXPECT_NE(items.GetState(i), 4) << i;

    items.Select(6);   // FlakVest, tier 2: 300
    EXPECT_EQ(Linking().GetMoney(), 9700);
    EXPECT_EQ(items.GetState(6), 2);
    EXPECT_STREQ(items.GetButtonText(6), "");
    // The vest of index 3 was not bought itself; owning the better one of index 6 is enough to
    // change its state. Selecting it then opens the dialog and costs nothing.
    EXPECT_EQ(items.GetState(3), 1) << "KevlarVest is superseded";
    EXPECT_STREQ(items.GetBackGroundName(3), "BackgroundBetter*");
    EXPECT_STREQ(items.GetIconName(3).c_str(), "EquipmentDisabled*");
    items.Select(3);
    EXPECT_EQ(Stack().back(), "ImprovedEquippedDialog");
    EXPECT_EQ(Linking().GetMoney(), 9700) << "nothing bought";
    items.Select(6);
    EXPECT_EQ(Linking().GetMoney(), 9700) << "owned: nothing to buy";

    items.Select(2);   // ImprovedLockPick, tier 0: 100
    EXPECT_EQ(Linking().GetMoney(), 9600);
    EXPECT_EQ(items.GetState(2), 2);
    // Indices wrap by true modulo.
    EXPECT_EQ(items.GetState(2 - 11), 2);
    // 24 % 11 is 2. The -9 in the check above needs more than that, since the C++ remainder of -9
    // by 11 is -9 and would point before the list.
    EXPECT_EQ(items.GetState(2 + 22), 2);

    // Not enough money: nothing happens.
    Linking().Active().money = 150;
    // 150 does not cover the price of 500. The state stays 0, because it speaks of tier and
    // ownership only; the lack of money shows in CanUseAction.
    items.Select(10);  // FlexibleFlakVest, tier 4: 500
    EXPECT_EQ(items.GetState(10), 0);
    EXPECT_FALSE(items.CanUseAction(10));
    // Puts back the amount left after the first two purchases, so the sums go on: 9600 - 200 - 300
    // = 9100, and the visit's four purchases come to 900.
    Linking().Active().money = 9600;
    EXPECT_EQ(items.GetState(4), 0) << "no mask chosen counts as none";

    items.Select(4);   // EnhancedBombRemote, tier 1: 200
    items.Select(5);   // Adrenaline, tier 2: 300, a new record
    EXPECT_EQ(items.GetState(4), 2);
    EXPECT_EQ(items.GetState(5), 2);
    EXPECT_EQ(Linking().GetMoney(), 9100);

    screen.Cancel();
    // Cancel has three cases to get right: a record without a chosen mask, a record that the
    // purchase itself created, and a record with an ordinary mask, compared with lockPickMask.
    EXPECT_EQ(Mask(9), sSuitcaseItem::kNoUpgradeMask) << "the record as it was, not merely without the bit";
    EXPECT_EQ(Mask(267), 0xDEADu) << "the record the purchase made is gone";
    EXPECT_EQ(items.GetState(5), 0);
    EXPECT_EQ(Linking().GetMoney(), 10000);
    EXPECT_EQ(items.GetState(6), 0);
    EXPECT_EQ(items.GetState(3), 0);
    EXPECT_EQ(Mask(1), lockPickMask);
    EXPECT_EQ(items.GetState(2), 0);
}

TEST_F(UpgradeScreens, APermanentMagazineAndTheWeaponPartsByTier)
{
    auto* control = static_cast<SUpgradeScreenControl*>(m_pRoot->CreateGeom("Control", SUpgradeScreenControl::kClass, false));
    m_pGame->SetWeaponUpgradeControl(control);
    auto upgrade = [&](int kind, int tier) {
        auto* u = static_cast<ZTK3WeaponUpgrade*>(m_pRoot->CreateGeom("Upgrade", ZTK3WeaponUpgrade::kClass, false));
        u->m_eType = kind;
        u->m_eTier = EUpgradeTier(tier);
        control->m_List.push_back(u->GetRef());
    };
    // The order matters twice. The tier 1 silencer comes first to show that the list gets sorted
    // by tier, and entries 0 and 4 of m_List are fetched by index further down.
    upgrade(UT_Silencer1, 1);
    upgrade(UT_Dummy, 0);
    upgrade(UT_ClipX2, 0);
    upgrade(UT_DefaultBarrel, 0);
    upgrade(UT_LaserSight, 0);
    sSuitcaseItem pistol{};
    pistol.item_type = Custom_Pistol;
    // Bit number UT_ClipX2 is set in both masks: upgrades_available holds what is owned and
    // upgrade_mask what is fitted. The magazine therefore starts in state 2.
    pistol.upgrades_available = uint64_t(1) << UT_ClipX2;
    pistol.upgrade_mask = uint64_t(1) << UT_ClipX2;
    ASSERT_TRUE(Linking().AddAvailableItem(pistol, true));
    // Chosen before Setup, which lists the upgrades of the current weapon and would otherwise not
    // ask the control for the pistol.
    m_pGame->m_pWeaponUpgradeUtils->m_eCurrentWeapon = Custom_Pistol;

    ZWeaponUpgrade parts;
    parts.Setup();
    ASSERT_EQ(parts.GetSize(), 3) << "Dummy and DefaultBarrel are never listed";
    EXPECT_EQ(parts.Upgrade(0), UT_ClipX2);
    EXPECT_EQ(parts.Upgrade(1), UT_LaserSight);
    EXPECT_EQ(parts.Upgrade(2), UT_Silencer1) << "tier 1 after tier 0";
    EXPECT_EQ(parts.GetState(0), 2);
    EXPECT_STREQ(parts.GetButtonText(0), "") << "a fitted magazine stays";
    // Selecting a fitted part normally takes it off, as the laser sight shows below. The magazine
    // has to stay at state 2 instead.
    parts.Select(0);
    EXPECT_EQ(parts.GetState(0), 2);
    EXPECT_EQ(parts.GetState(2), 4) << "tier 1 above the money tier";
    EXPECT_STREQ(parts.GetLocalePath().c_str(), "AllLevels/Upgrades/Custom_Pistol/");

    // The silencer needs the laser sight: the dependency dialog asks, its confirm buys both.
    g_pSysInterface->SetOption("UnlockAllUpgrades", "1");
    ZTK3WeaponUpgrade* silencer = static_cast<ZTK3WeaponUpgrade*>(ZGEOM::RefToPtr(control->m_List[0]));
    silencer->m_RequiredUpgrades.Add(ZGEOM::RefToPtr(control->m_List[4])->GetRef());
    // The parts are set up again after the requirement was added and the tiers were opened, so the
    // list does not rest on the earlier state.
    parts.Setup();
    auto* below = new SCountingUpgradeWindow();
    below->SetName("CountingUpgrades");
    below->m_pDefinitions = m_pGame->m_pMenuElements;
    m_pGame->m_pMenuElements->AddGUIBase(below, ZMenuElements::GUIBASE_Window);
    ASSERT_TRUE(m_pSystem->OpenWindow("CountingUpgrades", true, false));
    // Index 2 is the silencer. The select buys nothing yet: it leaves the upgrade's type in
    // m_iPendingUpgrade and opens the dialog.
    parts.Select(2);
    EXPECT_EQ(Stack().back(), "UpgradeDependencyDialog");
    EXPECT_EQ(m_pGame->m_pWeaponUpgradeUtils->m_iPendingUpgrade, UT_Silencer1);
    EXPECT_EQ(Linking().GetMoney(), 10000) << "nothing paid before the confirm";
    // The confirm button has no link to parts. It learns what to buy from the pending upgrade in
    // the shared m_pWeaponUpgradeUtils.
    ZBuyUpgrade confirm;
    confirm.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(Stack().back(), "CountingUpgrades") << "the dialog closed";
    EXPECT_EQ(below->m_iInvalidated, 1) << "the screen below shows the new states";
    EXPECT_EQ(Linking().GetMoney(), 10000 - 200 - 100) << "tier 1 and tier 0";
    EXPECT_EQ(parts.GetState(2), 2);
    EXPECT_EQ(parts.GetState(1), 2) << "the requirement is bought and fitted too";
    g_GlobalCom.Clear();
    Linking().Active().money = 10000;
    sSuitcaseItem reset = pistol;
    // Adding the pistol's first record again takes the two purchases back: the laser sight can be
    // bought once more below.
    ASSERT_TRUE(Linking().AddAvailableItem(reset, true));
    parts.Setup();

    // Buying the laser sight (tier 0, 100) fits it; selecting again takes it off.
    parts.Select(1);
    EXPECT_EQ(Linking().GetMoney(), 9900);
    EXPECT_EQ(parts.GetState(1), 2);
    parts.Select(1);
    EXPECT_EQ(parts.GetState(1), 3);
    EXPECT_STREQ(parts.GetButtonText(1), "UpgradeEquip");

    // A visit of the weapon screen: the laser sight bought, then cancel gives the pistol's record
    // and the money back.
    ASSERT_TRUE(Linking().AddAvailableItem(reset, true));
    Linking().Active().money = 10000;
    ZUpgradeSelector screen(std::make_unique<ZWeaponUpgrade>());
    screen.Open(true);
    // The focus is set directly and not by a move, so no glide is running that would make the
    // screen ignore the select.
    screen.m_iFocus = 1;
    screen.Select();
    EXPECT_EQ(Linking().GetMoney(), 9900);
    // Shows that the purchase did change the record; without this, the equal masks after Cancel
    // would prove nothing.
    EXPECT_NE(Mask(Custom_Pistol), pistol.upgrade_mask);
    screen.Cancel();
    EXPECT_EQ(Linking().GetMoney(), 10000);
    EXPECT_EQ(Mask(Custom_Pistol), pistol.upgrade_mask);
    sSuitcaseItem back{};
    ASSERT_GE(Linking().GetAvailableItem(Custom_Pistol, back), 0);
    EXPECT_EQ(back.upgrades_available, pistol.upgrades_available);
}

// The details' reset button sets the store's request and never takes the focus.
TEST_F(UpgradeScreens, TheResetButtonAsksTheDetailViewAnew)
{
    // The button is given no target of its own. It sets the request in the one store that Instance
    // returns, so that store has to exist and start from 0.
    ZTK3MenuElements* store = ZTK3MenuElements::Instance();
    ASSERT_NE(store, nullptr);
    store->m_bResetDetailView = 0;
    ZResetWeaponDetails reset;
    EXPECT_FALSE(reset.SetFocus(true));
    // A move event must leave the request alone; only a select sets it.
    reset.Click(ZW_LEFT, 0, m_pSystem);
    EXPECT_EQ(store->m_bResetDetailView, 0);
    reset.Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(store->m_bResetDetailView, 1);
}

}  // namespace
