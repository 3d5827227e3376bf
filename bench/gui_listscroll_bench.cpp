// List scrolling: a list of 12 rows showing 5 scrolls by one row (down and up in turn), which
// sets the five rows' texts, check marks and colours again from its data; against releasing the
// five row buttons and borrowing them again from the pool with the same texts, as a list without
// scrolling would rebuild, in the same iteration.
#include <benchmark/benchmark.h>

#include "bench/benchgamedata.h"
#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/gamedata.h"
#include "game/gui/menus/listdata.h"
#include "game/gui/toolkit/button.h"
#include "game/gui/toolkit/font.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/spriteholder.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/listelements.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "tests/support/testprimbuffer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 12;
constexpr int kShown = 5;

// The row index goes into m_Texts unchecked, so callers must stay within 0 to 11 and the texts
// must be filled before the first GetText.
class SRows : public ZListDataInterface {
public:
    void GetText(int row, int, zstring& text) override { text = m_Texts[size_t(row)].c_str(); }
    void Setup() override {}
    int GetNumOfElements() override { return kRows; }
    std::vector<std::string> m_Texts;
};

// The name asked for is ignored, so a list of any name gets the same rows. The factory does not
// own them; m_pRows must be set before a list asks.
class SRowFactory : public IMenuFactoryInterface {
public:
    ZListDataInterface* GetListDataInterface(const char*) override { return m_pRows; }
    ZTableDataInterface* GetTableDataInterface(const char*) override { return nullptr; }
    ZGUIBase* WindowFactory(const char*, ZMenuElements*) override { return nullptr; }
    IGUIElement* GUIElementFactory(const char*) override { return nullptr; }
    ZListDataInterface* m_pRows = nullptr;
};

// The empty ReadXML keeps the elements to what the scene adds by hand.
class SElements : public ZMenuElements {
public:
    void ReadXML() override {}
};

class SGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

// The members point at one another, and the fonts and the global game data point into them, so the
// scene must not be copied or moved.
struct SListScene : SBenchGeomScene {
    SListScene() : SBenchGeomScene(512, 1u << 22, 1u << 18, 1u << 18)
    {
        if (!kvntest::InstallEmptyPrimBuffer(1u << 20))
            std::fprintf(stderr, "gui_listscroll: the prim buffer was refused\n");
        m_pRoot->CreateGeom("Sprites", ZWINOBJSPRITEHOLDER::kClass, false);
        // The printable ASCII characters, 95 in all. Advances run from 7 to 11, so texts differ in
        // width: 'A' is 65, 65 % 5 is 0, and it gets advance 7 and width 6.
        for (uint32_t c = 32; c < 127; ++c) {
            SFontCharInfo r{};
            r.m_lCode = c;
            r.m_lTexture = 1;
            r.m_iAdvance = int8_t(7 + c % 5);
            r.m_nWidth = uint8_t(r.m_iAdvance - 1);
            r.m_nHeight = 12;
            r.m_iU1 = 8, r.m_iV1 = 12;
            r.m_iLineHeight = 20;
            m_Chars.push_back(r);
        }
        auto* fonts = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("Fonts", ZWINGROUP::kClass, false));
        for (const char* name : {"Header", "Menu", "Text"}) {
            auto* font = static_cast<ZTTFONT*>(fonts->CreateGeom(name, ZTTFONT::kClass, false));
            // The three fonts share one table by pointer. m_Chars is complete by now and must not
            // grow later, as that could move its data.
            font->m_Variant.m_pChars = m_Chars.data();
            font->m_Variant.m_lChars = uint32_t(m_Chars.size());
            font->m_Variant.m_lPages = 1;
        }
        auto* resources = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("Resources", ZWINGROUP::kClass, false));
        auto* lines = static_cast<ZWINGROUP*>(resources->CreateGeom("LineObjs", ZWINGROUP::kClass, false));
        lines->CreateGeom("Line", ZLINEOBJ::kClass, false);
        auto* buttons = static_cast<ZWINGROUP*>(resources->CreateGeom("Buttons", ZWINGROUP::kClass, false));
        // Ten buttons, because the list and Reference each hold five at the same time.
        for (int i = 0; i < 2 * kShown; ++i)
            buttons->CreateGeom("Button", ZBUTTON::kClass, false);
        m_Resources.SetupResourceGroups(resources, fonts);
        m_pWindows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
        m_pParent = static_cast<ZWINGROUP*>(m_pWindows->CreateGeom("Menu", ZWINGROUP::kClass, false));

        // Row 0 reads "Saved game 1  M00" and row 9 "Saved game 10  M02", as 9 % 7 is 2.
        for (int r = 0; r < kRows; ++r)
            m_Rows.m_Texts.push_back("Saved game " + std::to_string(r + 1) + "  M0" + std::to_string(r % 7));
        // The chain from g_pGameData down to the rows is completed before m_List.Setup, so the
        // list can find its data when it is set up.
        m_Factory.m_pRows = &m_Rows;
        m_Elements.AddFactory(&m_Factory);
        m_GameData.m_pMenuElements = &m_Elements;
        g_pGameData = &m_GameData;
        m_List.SetName("Saves");
        m_List.m_iNumVisibleButtons = kShown;
        m_List.m_iLineDistance = 20;
        const float at[2] = {40.0f, 60.0f};
        m_List.Setup(at, &m_Resources, m_pParent);
        // A wrong count would mean that the two sides do different amounts of work; it is reported
        // on stderr and the run goes on.
        if (m_List.RowCount() != kShown)
            std::fprintf(stderr, "gui_listscroll: the list shows %d rows, not %d\n", m_List.RowCount(), kShown);
        // Reference starts by releasing m_apRows, so the first five have to be borrowed here,
        // outside its timing.
        for (int r = 0; r < kShown; ++r)
            m_apRows[r] = m_Resources.GetButton(at, nullptr, m_pParent, r, nullptr, nullptr, 1, nullptr,
                                                9u | (uint64_t(1) << 32), 1u);
    }
    // One click, down first and then up in turn. Going only down, the list would show its last row
    // after 12 - 5 = 7 scrolls and have nothing further to bring in.
    void Ours()
    {
        m_List.Click(ZW_SELECT, m_bDown ? ZGUIList::SUB_Down : ZGUIList::SUB_Up, nullptr);
        m_bDown = !m_bDown;
        benchmark::DoNotOptimize(m_List.Top());
    }
    // The same five rows given back and borrowed again, each with its text and its link.
    void Reference()
    {
        // The top row flips between 0 and 1, so the rows read are 0 to 4 or 1 to 5, well inside
        // the twelve.
        m_iTop ^= 1;
        float at[2] = {40.0f, 60.0f};
        for (int r = 0; r < kShown; ++r) {
            // Each button goes back just before the next is borrowed, so this side needs no more
            // than its own five from the pool.
            m_Resources.ReleaseButton(m_apRows[r]);
            m_apRows[r] = m_Resources.GetButton(at, nullptr, m_pParent, r, nullptr, nullptr, 1, nullptr,
                                                9u | (uint64_t(1) << 32), 1u);
            zstring text;
            m_Rows.GetText(m_iTop + r, 0, text);
            m_apRows[r]->SetText(text.c_str());
            // Each row is linked to the one above it, which this pass has already renewed; row 0
            // has none above.
            if (r > 0)
                ZGUIBase::LinkVertical(m_apRows[r - 1], m_apRows[r]);
            // The same 20 units as the list's line distance, which puts the rows at 60, 80, 100,
            // 120 and 140.
            at[1] += 20.0f;
        }
        benchmark::DoNotOptimize(m_apRows[kShown - 1]);
    }

    std::vector<SFontCharInfo> m_Chars;
    ZResourceManager m_Resources;
    ZWINDOWS* m_pWindows;
    ZWINGROUP* m_pParent;
    SRows m_Rows;
    SRowFactory m_Factory;
    SElements m_Elements;
    SGameData m_GameData;
    ZGUIList m_List;
    // Borrowed from m_Resources and held between calls; Reference swaps them one by one.
    ZBUTTON* m_apRows[kShown] = {};
    bool m_bDown = true;
    int m_iTop = 0;
};

// Built on the first call, before any timing starts, and then shared by every later run of the
// benchmark, so the scroll direction and top row carry over.
SListScene& Scene()
{
    static SListScene* s_pScene = new SListScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GuiListScroll(benchmark::State& state)
{
    kvnbench::SGameDataFor gameData;
    SListScene& scene = Scene();
    // The constructor sets g_pGameData only when the scene is first built, so each run names the
    // scene's game data again.
    gameData.Use(&scene.m_GameData);
    // The 1 is the number of scrolls in one call of Ours, by which the time is given per scroll.
    kvnbench::TimeAgainstReference(state, scene, 1, "scroll");
}
// With manual time the library reports the time handed to it for each iteration, so the
// reference's share need not count towards the result.
BENCHMARK(BM_GuiListScroll)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
