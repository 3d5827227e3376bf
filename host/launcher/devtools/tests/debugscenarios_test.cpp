// The Scenarios tab drawn headless over a small scene of a player and two item templates: the
// item list shows a row per template, and the mouse pressing a row's "Give" queues that item,
// which reaches the player's inventory at the next safe point and not while the tab draws.
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "host/launcher/devtools/debugoverlay.h"
#include "host/launcher/tests/launcherharness.h"
#include "host/mods/ui/tests/uitestsupport.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

namespace kvntest {
namespace {

class DebugScenarioPanel : public TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();   // the inventory answers by its messages
        DebugUiInitialize(nullptr, nullptr, SDL_GPU_TEXTUREFORMAT_INVALID);   // the queue, no context
    }
    void TearDown() override
    {
        DebugUiShutdown();
        ZMessageResolver::GetResolvers()->ClearAll();
        TK3ActorTest::TearDown();
    }
    ZItemTemplate* ScenarioTemplate(const char* name)
    {
        auto* t = static_cast<ZItemTemplate*>(m_pRoot->CreateGeom(name, ZItemTemplate::m_OldClassInfo.m_lKey, false));
        t->m_pBaseGeom->MakeInactive();
        m_Game.AddItemTemplate(t->GetRef());
        return t;
    }
    // One frame of the tab in a window tall enough for all its sections; the texts it drew.
    static std::vector<launchertest::SDrawnText> ScenarioFrame()
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(620.0f, 960.0f));
        ImGui::Begin("Scenarios", nullptr, ImGuiWindowFlags_NoSavedSettings);
        DebugPanelScenario();
        ImGui::End();
        ImGui::Render();
        return launchertest::DrawnTexts();
    }
    // The carried items' template names.
    std::vector<std::string> Carried()
    {
        std::vector<std::string> names;
        const REFTAB* list = m_pPlayer->InventoryList();
        for (int i = 0; list && i < list->Count(); ++i) {
            auto* item = static_cast<ZItem*>(ZGEOM::RefToPtr(list->GetRefNr(i)));
            ZItemTemplate* t = item && item->IsA<ZItem>() ? item->GetItemTemplate() : nullptr;
            names.emplace_back(t && t->m_pBaseGeom ? t->m_pBaseGeom->GetName() : "?");
        }
        return names;
    }
};

TEST_F(DebugScenarioPanel, PressingARowsGiveButtonGivesThatItemAtTheNextSafePoint)
{
    Player()->AddEvent("ZGEOM_Inventory");
    ScenarioTemplate("Item_Pen_01");
    ScenarioTemplate("Keycard");
    uitest::HeadlessImGui imgui(900.0f, 1000.0f);
    ImGuiIO& io = ImGui::GetIO();

    std::vector<launchertest::SDrawnText> texts = ScenarioFrame();
    ASSERT_NE(launchertest::Drawn(texts, "2itemtemplatesinthisscene"), nullptr) << launchertest::Joined(texts);
    ASSERT_NE(launchertest::Drawn(texts, "GiveItem_Pen_01"), nullptr) << launchertest::Joined(texts);
    const launchertest::SDrawnText* row = launchertest::Drawn(texts, "GiveKeycard");
    ASSERT_NE(row, nullptr) << launchertest::Joined(texts);
    // Inside the button: its label's first glyph starts the row.
    const ImVec2 at(row->m_vMin.x + 3.0f, row->m_vMin.y + 5.0f);

    // Hovered, pressed, let go over the button: the release is the click.
    io.AddMousePosEvent(at.x, at.y);
    ScenarioFrame();
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    ScenarioFrame();
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    ScenarioFrame();
    EXPECT_TRUE(Carried().empty()) << "nothing changes while the tab draws";

    DebugUiApplyPending();
    EXPECT_STREQ(DebugUiStatus(), "gave Keycard");
    EXPECT_EQ(Carried(), std::vector<std::string>{"Keycard"}) << "the pressed row's template, once";
    DebugUiApplyPending();
    EXPECT_EQ(Carried().size(), 1u) << "the queue was emptied";
}

}  // namespace
}  // namespace kvntest
