// Menu windows: OpenWindow and CloseWindow of the XML GUI system on a standard window of 44
// elements (the window placed, its elements laid out, set up with pooled groups and linked into
// a ring, the focus given, then everything given back), against the same 44 elements set up and
// released directly in the same iteration. 16 open-close pairs per iteration.
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/eventbuffer.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/standardwindow.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <cstdio>
#include <vector>

namespace {

constexpr int kPairs = 16;
constexpr int kElements = 44;

// An element on one pooled group, with its own control for the focus ring.
class SBenchElement : public IGUIElement {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override
    {
        m_pGroup = resources->GetWingroup(parent);
        if (m_pGroup)
            m_pGroup->SetPos(position);
        const float size[2] = {120.0f, 18.0f};
        return ZGUIElementLink(size, m_pControl);
    }
    void ReleaseResources(ZResourceManager* resources) override
    {
        resources->ReleaseWinGroup(m_pGroup);
        m_pGroup = nullptr;
    }
    ZCONTROL* m_pControl = nullptr;
    ZWINGROUP* m_pGroup = nullptr;
};

class SBenchDefs : public ZMenuElements {
public:
    void ReadXML() override {}
};

struct SMenuScene : SBenchGeomScene {
    SMenuScene() : SBenchGeomScene(512, 1u << 20, 1u << 16, 1u << 18)
    {
        m_pWindows = static_cast<ZWINDOWS*>(m_pRoot->CreateGeom("Windows", ZWINDOWS::kClass, false));
        auto* menu = static_cast<ZWINDOW*>(m_pWindows->CreateGeom("Menu", ZWINDOW::kClass, false));
        m_pLayer = static_cast<ZWINGROUP*>(menu->CreateGeom("Windows", ZWINGROUP::kClass, false));
        auto* resources = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("Resources", ZWINGROUP::kClass, false));
        auto* groups = static_cast<ZWINGROUP*>(resources->CreateGeom("Groups", ZWINGROUP::kClass, false));
        for (int i = 0; i < kElements; ++i)
            groups->CreateGeom("Group", ZWINGROUP::kClass, false);
        auto* fonts = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("Fonts", ZWINGROUP::kClass, false));
        m_pSystem = ZEventBuffer::m_Instance->NewEvent<ZXMLGUISystem>(&m_Defs);
        m_pSystem->GetResources()->SetupResourceGroups(resources, fonts);
        m_pSystem->SetWindow(menu);
        m_pSystem->SetLayerGroup(ZXMLGUISystem::LAYER_Windows, m_pLayer);
        m_pWindow = new ZStandardWindow();
        m_pWindow->SetName("Options");
        m_pWindow->m_pDefinitions = &m_Defs;
        m_pWindow->m_vPos[0] = m_pWindow->m_vPos[1] = 0.0f;
        m_Defs.AddGUIBase(m_pWindow, ZMenuElements::GUIBASE_Window);
        for (int i = 0; i < kElements; ++i) {
            auto* e = new SBenchElement();
            e->SetName("Row");
            e->m_iId = m_Defs.AddGUIBase(e, ZMenuElements::GUIBASE_Element);
            e->m_pControl = static_cast<ZCONTROL*>(menu->CreateGeom("Control", ZCONTROL::kClass, false));
            e->m_pControl->SetControlId(e->m_iId);
            m_pWindow->addElement("GuiElement", e);
            m_apElements.push_back(e);
        }
        m_pSystem->OpenWindow("Options", true, false);
        int open = 0;
        m_pWindow->GetCurrentElements(&open);
        if (open != kElements || !m_pWindow->IsOpen())
            std::fprintf(stderr, "gui_menuwindow: the window opened with %d elements, not %d\n", open, kElements);
        m_pSystem->CloseWindow(false);
    }
    void Ours()
    {
        for (int i = 0; i < kPairs; ++i) {
            m_pSystem->OpenWindow("Options", true, false);
            m_pSystem->CloseWindow(false);
        }
        benchmark::DoNotOptimize(m_pSystem->OpenWindowCount());
    }
    // The elements alone: each set up at a cursor that moves down, then each released.
    void Reference()
    {
        ZResourceManager* resources = m_pSystem->GetResources();
        for (int i = 0; i < kPairs; ++i) {
            float cursor[3] = {0.0f, 0.0f, 0.0f};
            for (SBenchElement* e : m_apElements) {
                const ZGUIElementLink link = e->Setup(cursor, resources, m_pLayer);
                cursor[1] += link.m_fHeight + 3.0f;
                benchmark::DoNotOptimize(link);
            }
            for (SBenchElement* e : m_apElements)
                e->ReleaseResources(resources);
        }
    }

    SBenchDefs m_Defs;
    ZXMLGUISystem* m_pSystem;
    ZWINDOWS* m_pWindows;
    ZWINGROUP* m_pLayer;
    ZStandardWindow* m_pWindow;
    std::vector<SBenchElement*> m_apElements;
};

SMenuScene& Scene()
{
    static SMenuScene* s_pScene = new SMenuScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GuiMenuWindowOpenClose(benchmark::State& state)
{
    SMenuScene& scene = Scene();
    kvnbench::TimeAgainstReference(state, scene, kPairs, "open+close");
}
BENCHMARK(BM_GuiMenuWindowOpenClose)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
