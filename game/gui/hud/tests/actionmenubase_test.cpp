// The HUD menu base: the Cancel-only list that does not open, the entry and cursor a closed list
// with one action shows, ties in insertion order, focus and GetFocused, the prompt alpha, the
// shared 0.4 s fade, the key-cap texts and prompt shifts, and the eight key-label records
// handed out least recently used first.
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/gui/hud/actionmenubase.h"
#include "game/gui/hud/containermenu.h"
#include "game/gui/hud/keylabel.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/wingroup.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "tests/support/testsysinterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A menu whose lines are made in the scene instead of coming from the menus' pool.
class STestMenu : public ZActionMenuBase {
public:
    // Both overrides are inert: nothing refills the list and no action is filtered out, so the
    // entries in a test are the ones it adds plus what the base put there.
    void CheckSetRemainingActions() override {}
    bool IgnoreAction(ZAction*) override { return false; }
    // Makes a new line geom in the menu's text group and counts it against m_iFree. The shadow
    // flag makes no difference here. Returns null when the count is used up or the group is not
    // resolved yet, so lines can be had only after the text group is set.
    ZLINEOBJ* GetLineObject(bool) override
    {
        if (m_iFree <= 0 || !m_pTextGroup)
            return nullptr;
        --m_iFree;
        auto* line = static_cast<ZLINEOBJ*>(m_pTextGroup->CreateGeom("line", ZLINEOBJ::kClass, false));
        // The line starts at the menu's current alpha, cut to a byte.
        line->SetAlpha(uint8_t(m_fAlpha));
        return line;
    }
    // Clears the text and gives the count back, but the geom stays in the scene and is not handed
    // out again. FreeLines is therefore bookkeeping, which is all the leak checks below need. Null
    // is accepted and changes nothing.
    void ReleaseLine(ZLINEOBJ* line) override
    {
        if (line) {
            line->Clear();
            ++m_iFree;
        }
    }
    int FreeLines() const override { return m_iFree; }
    int m_iFree = 100;
};

// Registers the class under the name that Make passes to AddEvent; without it no menu could be
// attached to the window.
const ZRoutineRegistration<STestMenu> s_TestMenu("ZWINDOW_TestHudMenu", "TestHudMenu", "ZWINDOW",
                                                 ZEventBase::kCommand);

class HudMenuBase : public kvntest::GuiTest {
protected:
    // The key labels, their use counter and the fade are shared by all menus and outlive a test,
    // so they are reset here. Otherwise one test's label owners or half-run fade would reach the
    // next.
    void SetUp() override
    {
        kvntest::GuiTest::SetUp();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        for (SKeyLabel& label : s_aKeyLabels)
            label = SKeyLabel{};
        s_lKeyLabelUses = 0;
        ZActionMenuFade::ResetFade();
    }
    // Builds a window with its own text group and cursor sprites and attaches a menu to it. The
    // refs and the base position are filled in before the three init calls, which run in order;
    // m_bBroken then tells whether the setup was accepted.
    STestMenu* Make(const char* name)
    {
        ZGEOM* window = m_pRoot->CreateGeom(name, ZWINDOW::kClass, false);
        auto* group = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("texts", ZWINGROUP::kClass, false));
        ZGEOM* closed = m_pRoot->CreateGeom("closed", ZWINOBJ::kClass, false);
        ZGEOM* open = m_pRoot->CreateGeom("open", ZWINOBJ::kClass, false);
        ZGEOM* prompt = m_pRoot->CreateGeom("prompt", ZWINOBJ::kClass, false);
        auto* menu = static_cast<STestMenu*>(window->AddEvent("TestHudMenu"));
        EXPECT_TRUE(menu && group && closed && open && prompt);
        menu->m_rClosedCursor = ZGEOMREF(closed->GetRef());
        menu->m_rOpenCursor = ZGEOMREF(open->GetRef());
        menu->m_rPromptSprite = ZGEOMREF(prompt->GetRef());
        menu->m_rTextGroup = ZGEOMREF(group->GetRef());
        menu->m_fBaseX = 100.0f;
        menu->m_fBaseY = 200.0f;
        menu->Init();
        menu->PostInit();
        menu->PostInit2();
        EXPECT_FALSE(menu->m_bBroken);
        return menu;
    }
    // Builds an entry that holds two lines of the menu's count, text and shadow. Whoever drops the
    // entry has to release both.
    static SActionEntry Entry(STestMenu* menu, int kind)
    {
        SActionEntry e;
        e.m_pText = menu->GetLineObject(false);
        e.m_pShadow = menu->GetLineObject(true);
        e.m_iKind = kind;
        return e;
    }
    static uint8_t Alpha(const ZWINOBJ* o) { return o->m_nAlpha; }
};

TEST_F(HudMenuBase, OnlyCancelDoesNotOpenAndDimsThePrompt)
{
    STestMenu* menu = Make("m");
    // A fresh menu already holds one entry, Cancel, without any AddEntry.
    ASSERT_EQ(menu->Count(), 1);
    EXPECT_EQ(menu->Entry(0).m_iKind, HudActionKind::kCancel);
    EXPECT_FALSE(menu->Open());
    menu->FrameUpdate();
    EXPECT_EQ(Alpha(menu->m_pPromptSprite), 140);
    EXPECT_EQ(menu->FocusBarCursor(), nullptr);
    EXPECT_EQ(Alpha(menu->m_pOpenCursor), 254);

    // Cancel and one action: closed, entry 0 at (x + 32, y + 12) and the open cursor.
    menu->AddEntry(Entry(menu, 20), 1000.0f);
    // Marks the list as changed so that the next FrameUpdate lays it out again; the positions
    // checked below come from that pass.
    menu->m_bDirty = true;
    menu->FrameUpdate();
    EXPECT_EQ(Alpha(menu->m_pPromptSprite), 254);
    EXPECT_EQ(menu->Entry(0).m_iKind, 20);
    EXPECT_EQ(menu->Entry(0).m_vPos[0], 132.0f);
    EXPECT_EQ(menu->Entry(0).m_vPos[1], 212.0f);
    // The second entry sits 16 below the first: 212 + 16 = 228.
    EXPECT_EQ(menu->Entry(1).m_vPos[1], 228.0f);
    EXPECT_EQ(menu->FocusBarCursor(), menu->m_pOpenCursor);
    float at[2];
    menu->FocusBarPos(at);
    EXPECT_EQ(at[0], 132.0f);
    // The bar is drawn 14 above the text of its entry: 212 - 14 = 198.
    EXPECT_EQ(at[1], 198.0f);
    // Three entries closed: the closed cursor; open: the open one.
    menu->AddEntry(Entry(menu, 21), 500.0f);
    // No FrameUpdate runs between these checks: the cursor is chosen at the call from the entry
    // count and the open state.
    EXPECT_EQ(menu->FocusBarCursor(), menu->m_pClosedCursor);
    EXPECT_TRUE(menu->Open());
    EXPECT_EQ(menu->FocusBarCursor(), menu->m_pOpenCursor);
}

TEST_F(HudMenuBase, EqualKeysKeepTheirOrderAndGetFocusedTakesTheEntryOut)
{
    STestMenu* menu = Make("m");
    for (int kind : {30, 31, 32})
        menu->AddEntry(Entry(menu, kind), 1000.0f);
    menu->AddEntry(Entry(menu, 33), 2000.0f);
    std::vector<int> kinds;
    for (int i = 0; i < menu->Count(); ++i)
        kinds.push_back(menu->Entry(i).m_iKind);
    // The larger key comes first, so 33 with 2000 passes the three entries with 1000, which stay
    // in the order they were added. Cancel, kind 1, ends the list.
    EXPECT_EQ(kinds, (std::vector<int>{33, 30, 31, 32, 1}));

    // Closed and not forced: nothing.
    EXPECT_EQ(menu->GetFocused(false).m_pText, nullptr);
    EXPECT_EQ(menu->Count(), 5);
    ASSERT_TRUE(menu->Open());
    EXPECT_TRUE(menu->FocusDown());
    EXPECT_TRUE(menu->FocusDown());
    // Counted just before the take, so that the difference is due to GetFocused alone.
    const int before = menu->FreeLines();
    const SActionEntry got = menu->GetFocused(false);
    // Two steps down from index 0 reach index 2 of 33, 30, 31, 32, Cancel, which is 31.
    EXPECT_EQ(got.m_iKind, 31);
    EXPECT_EQ(menu->Count(), 4);
    // Taking an entry out gives back both its text and its shadow line.
    EXPECT_EQ(menu->FreeLines(), before + 2);
    // The focus returns to the top instead of staying on the index that was removed.
    EXPECT_EQ(menu->m_iFocus, 0);
    EXPECT_TRUE(menu->m_bSkipNextFrame);
    EXPECT_EQ(menu->m_LastRetrieved.m_iKind, 0);
    // Cancel stays in the list.
    for (int i = 0; i < 3; ++i)
        menu->FocusDown();
    // Four entries are left, so three steps from 0 end on Cancel at index 3. A fourth returns
    // false: the focus does not wrap round.
    EXPECT_FALSE(menu->FocusDown());
    EXPECT_EQ(menu->GetFocused(false).m_iKind, HudActionKind::kCancel);
    EXPECT_EQ(menu->Count(), 4);
}

TEST_F(HudMenuBase, AFullListAddsNothingAndKeepsNoPooledLines)
{
    STestMenu* menu = Make("m");
    // Starts at 1 because Cancel already has one of the kEntries places.
    for (int i = 1; i < ZActionMenuBase::kEntries; ++i)
        ASSERT_GE(menu->AddEntry(Entry(menu, 30), 1000.0f), 0);
    const int free = menu->FreeLines();
    // Entry takes two lines before AddEntry can refuse. The unchanged free count shows that a
    // refused entry has its lines released by AddEntry, as the caller gets only -1.
    EXPECT_EQ(menu->AddEntry(Entry(menu, 30), 1000.0f), -1);
    EXPECT_EQ(menu->FreeLines(), free);
    EXPECT_EQ(menu->Count(), ZActionMenuBase::kEntries);
}

TEST_F(HudMenuBase, OpeningFadesTheOthersOutInFourTenthsAndClosingBringsThemBack)
{
    STestMenu* a = Make("a");
    STestMenu* b = Make("b");
    STestMenu* c = Make("c");
    a->AddEntry(Entry(a, 20), 1000.0f);
    ASSERT_TRUE(a->Open());
    // Open sets the shared fade going with -1; the loops below run until it is back at 0.
    EXPECT_EQ(ZActionMenuFade::m_lFadeAllInstances, -1);
    std::vector<uint8_t> trace;
    int frames = 0;
    // The limit of 40 frames keeps a fade that never ends from hanging the test.
    while (ZActionMenuFade::m_lFadeAllInstances != 0 && frames < 40) {
        // Every menu steps once a frame, as the fade state is shared and its end depends on the
        // menus together.
        for (STestMenu* m : {a, b, c})
            m->FadeStep(1.0f / 30.0f);
        trace.push_back(Alpha(b->m_pOpenCursor));
        ++frames;
    }
    // 0.8 of fade at 2 a second: 0.4 s, to the frame.
    EXPECT_GE(frames / 30.0f, 0.4f - 1e-4f);
    EXPECT_LE(frames / 30.0f, 0.4f + 1.0f / 30.0f + 1e-4f);
    // The opened menu keeps its full fade while the others stop at 0.2, not at 0.
    EXPECT_EQ(a->m_fFade, 1.0f);
    EXPECT_EQ(b->m_fFade, 0.2f);
    // The alpha follows the square of the fade: after one step the fade is 1 - 2/30 = 0.933,
    // squared 0.871, times 254 gives 221 once cut to an integer.
    EXPECT_EQ(trace.front(), uint8_t(int(std::pow(1.0f - 2.0f / 30.0f, 2.0f) * 254.0f)));
    EXPECT_EQ(trace.back(), uint8_t(int(0.04f * 254.0f)));
    // This menu holds only Cancel, so its prompt fades from the dimmed 140 and not from 254: 0.04
    // * 140 = 5.6, cut to 5.
    EXPECT_EQ(Alpha(b->m_pPromptSprite), uint8_t(int(0.04f * 140.0f)));
    a->Close();
    frames = 0;
    while (ZActionMenuFade::m_lFadeAllInstances != 0 && frames < 40) {
        for (STestMenu* m : {a, b, c})
            m->FadeStep(1.0f / 30.0f);
        ++frames;
    }
    EXPECT_GE(frames / 30.0f, 0.4f - 1e-4f);
    EXPECT_LE(frames / 30.0f, 0.4f + 1.0f / 30.0f + 1e-4f);
    EXPECT_EQ(b->m_fFade, 1.0f);
    EXPECT_EQ(Alpha(b->m_pOpenCursor), 254);
}

TEST(HudKeyCaps, TextsAndShifts)
{
    struct SCase {
        const char* m_pLabel;
        const char* m_pAction;
        const char* m_pPickupSpace;
        const char* m_pWant;
    };
    // Brackets are dropped, letters raised to capitals and the text cut to three, so SPACE becomes
    // SPA. The space key for PickupMenuOpen is the exception: it shows the given word cut to seven
    // letters, or SPC when that word is null or empty.
    const SCase cases[] = {
        {"SPACE", "PickupMenuOpen", nullptr, "SPC"},
        {"[SPACE]", "PickupMenuOpen", nullptr, "SPC"},
        {"space", "PickupMenuOpen", "MELLEMRUM", "MELLEMR"},
        {"[SPACE]", "PickupMenuOpen", "", "SPC"},
        {"SPACE", "ActionMenuOpen", nullptr, "SPA"},
        {"Enter", "ActionMenuOpen", nullptr, "ENT"},
        {"e", "ActionMenuOpen", nullptr, "E"},
        {"[Tab]", "DropItem", nullptr, "TAB"},
    };
    for (const SCase& c : cases) {
        // Room for the longest result, seven letters such as MELLEMR, and the terminator.
        char out[8];
        KeyCapText(c.m_pLabel, c.m_pAction, c.m_pPickupSpace, out);
        EXPECT_STREQ(out, c.m_pWant) << c.m_pLabel;
    }
    // A width above 26 shifts by the excess, 40 - 26 = 14. A negative width gives the fixed shift
    // 20, while 0 and 26 give none.
    EXPECT_EQ(KeyPromptShift(40.0f), 14.0f);
    EXPECT_EQ(KeyPromptShift(-1.0f), 20.0f);
    EXPECT_EQ(KeyPromptShift(26.0f), 0.0f);
    EXPECT_EQ(KeyPromptShift(0.0f), 0.0f);
}

TEST_F(HudMenuBase, ANinthMenuTakesTheLeastRecentlyUsedLabel)
{
    STestMenu* menus[9];
    for (int i = 0; i < 9; ++i)
        menus[i] = Make(("m" + std::to_string(i)).c_str());
    // Cleared again after the menus are made, so that the order of use comes only from the calls
    // below.
    for (SKeyLabel& label : s_aKeyLabels)
        label = SKeyLabel{};
    // Menu 3 asks first and becomes the least recently used; going by index would wrongly pick
    // menu 0.
    for (int i : {3, 0, 1, 2, 4, 5, 6, 7})
        KeyLabel(menus[i]).m_pszAction = "ActionMenuOpen";
    SKeyLabel& ninth = KeyLabel(menus[8]);
    EXPECT_EQ(ninth.m_pOwner, menus[8]);
    EXPECT_EQ(ninth.m_pszAction, nullptr);   // cleared
    int owned = 0;
    for (const SKeyLabel& label : s_aKeyLabels) {
        // Menu 3 has lost its record and the other seven menus keep theirs, which with the ninth
        // makes eight owners.
        EXPECT_NE(label.m_pOwner, menus[3]);
        owned += label.m_pOwner != nullptr;
    }
    EXPECT_EQ(owned, 8);
    // A menu that already owns a record gets the same one back instead of pushing out another.
    EXPECT_EQ(&KeyLabel(menus[8]), &ninth);
}

// An icon prompt takes its line and its shadow from the menus' pool together: with one line
// free it draws nothing and leaves the pool as it was, with two it draws.
TEST_F(HudMenuBase, AnIconPromptTakesBothLinesOrNone)
{
    kvntest::SMenuWindowDefs defs;
    kvntest::SMenuSystem system(&defs);
    auto* resources = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("Resources", ZWINGROUP::kClass, false));
    auto* lines = static_cast<ZWINGROUP*>(resources->CreateGeom("LineObjs", ZWINGROUP::kClass, false));
    lines->CreateGeom("Line", ZLINEOBJ::kClass, false);
    ZResourceManager* pool = system->GetResources();
    pool->SetupResourceGroups(resources, nullptr);
    auto* taken = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("taken", ZWINGROUP::kClass, false));
    const float at[2] = {0, 0};
    std::vector<ZLINEOBJ*> held;
    // Drains the pool down to a single free line. The lines are kept in held so that one can be
    // given back later.
    while (pool->NumberOfFreeLineObjects() > 1) {
        held.push_back(pool->GetLineObj(at, nullptr, 1, 1, 0, false));
        ASSERT_NE(held.back(), nullptr);
        taken->AttachGeom(held.back(), false);
    }

    STestMenu* menu = Make("m");
    // The prompt in a group of its own: the icon lines go there.
    auto* hud = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("hud", ZWINGROUP::kClass, false));
    hud->AttachGeom(menu->m_pPromptSprite, false);
    KeyLabel(menu).m_pszAction = "bullet_square";   // no binding: the console glyph, an icon
    kvntest::SRecordingDrawBuffer buffer;
    const float p[3] = {100, 200, 0};
    // A start value other than 0, so that the 0 expected at the end shows the width was written.
    float width = 7.0f;
    // Tried twice, as a first failure that kept a line or a half-filled label would show up in the
    // second call.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(PortDrawKeyLabel(menu, &buffer, nullptr, nullptr, p, &width)) << i;
        EXPECT_EQ(KeyLabel(menu).m_pIconLine, nullptr) << i;
        EXPECT_EQ(pool->NumberOfFreeLineObjects(), 1) << i;
    }
    // One line returned makes two free, just enough for the icon and its shadow.
    pool->ReleaseLineObj(held.back());
    EXPECT_TRUE(PortDrawKeyLabel(menu, &buffer, nullptr, nullptr, p, &width));
    ASSERT_NE(KeyLabel(menu).m_pIconShadow, nullptr);
    EXPECT_EQ(pool->NumberOfFreeLineObjects(), 0);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(std::string(KeyLabel(menu).m_pIconLine->m_Source.c_str()), KeyLabel(menu).m_szIconText);
}

}  // namespace

namespace {

// Counts the properties by walking the class's linked list, and checks on the way that each has
// mask 1.
int OwnProperties(const RTP::ZPropertyInfo& info)
{
    int n = 0;
    for (const RTP::ZPropertyBase* p = info.m_pFirst; p; p = p->m_pNext) {
        EXPECT_EQ(p->m_lMask, 1u) << info.m_pClassName;
        ++n;
    }
    return n;
}

// Collects the ops pointers in list order. kMember gives the pointer for a given member, so
// comparing the vectors checks which member stands at each place, not just its type.
std::vector<const RTP::ZPropertyOps*> Members(const RTP::ZPropertyInfo& info)
{
    std::vector<const RTP::ZPropertyOps*> out;
    for (const RTP::ZPropertyBase* p = info.m_pFirst; p; p = p->m_pNext)
        out.push_back(p->m_pOps);
    return out;
}

// The scene files give the properties in this order; a swap would read a ref as a float.
TEST(HudMenuProperties, TheMembersInStreamOrder)
{
    using B = ZActionMenuBase;
    using C = ZContainerMenu;
    using D = ZDropDisplay;
    using RTP::kMember;
    EXPECT_EQ(Members(B::Info), (std::vector<const RTP::ZPropertyOps*>{
                                    kMember<&B::m_rClosedCursor>, kMember<&B::m_rOpenCursor>,
                                    kMember<&B::m_rPromptSprite>, kMember<&B::m_rKeyBackground>,
                                    kMember<&B::m_rKeyLine>, kMember<&B::m_rKeyShadow>, kMember<&B::m_fBaseX>,
                                    kMember<&B::m_fBaseY>, kMember<&B::m_rTextGroup>}));
    // Here the base position comes before the refs, unlike in the other two classes, so the lists
    // can't be shared or copied across.
    EXPECT_EQ(Members(C::Info), (std::vector<const RTP::ZPropertyOps*>{kMember<&C::m_fBaseX>, kMember<&C::m_fBaseY>,
                                                                        kMember<&C::m_rCursor>, kMember<&C::m_rTextGroup>}));
    EXPECT_EQ(Members(D::Info), (std::vector<const RTP::ZPropertyOps*>{
                                    kMember<&D::m_rText>, kMember<&D::m_rShadow>, kMember<&D::m_rBar>,
                                    kMember<&D::m_rPrompt>, kMember<&D::m_rKeyBackground>, kMember<&D::m_rKeyLine>,
                                    kMember<&D::m_rKeyShadow>, kMember<&D::m_fBaseX>, kMember<&D::m_fBaseY>}));
}

// Besides the counts, this runs the mask check in OwnProperties over all three lists, which the
// order test does not look at.
TEST(HudMenuProperties, NineForTheMenusFourForTheContainerNineForTheDropDisplay)
{
    EXPECT_EQ(OwnProperties(ZActionMenuBase::Info), 9);
    EXPECT_EQ(OwnProperties(ZContainerMenu::Info), 4);
    EXPECT_EQ(OwnProperties(ZDropDisplay::Info), 9);
}

}  // namespace
