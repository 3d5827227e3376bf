/*
 * Ties the front end's and missions' menus to the running game: it owns the element factory and
 * the options, and picks the XML files for the current scene. ReadXML drops the old elements and
 * loads the set FilesForScene returns, while WindowClosed passes closed windows on to the game's
 * GUI. The static and save lookups go through the global game data and give null when it is
 * missing or of another type.
 */
#include "game/gui/menus/tk3menuelements.h"

#include "engine/foundation/strutil.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/saves/savedevice.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/gui.h"
#include "game/gui/menus/tk3options.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"

#include <SDL3/SDL_stdinc.h>

ZTK3MenuElements::ZTK3MenuElements()
{
    m_pFactory = new ZTK3MenuFactory();
    AddFactory(m_pFactory);
    m_pOptions = new ZTK3Options();
}

void ZTK3MenuElements::Init()
{
    ZMenuElements::Init();
    m_pOptions->Init();
}

ZDefaultOptions* ZTK3MenuElements::GetOptionsInterface()
{
    return m_pOptions;
}

ZTK3MenuElements::~ZTK3MenuElements()
{
    // The elements go first, while the factory and options still exist.
    DeleteMenuElements();
    delete m_pFactory;
    delete m_pOptions;
}

ZTK3MenuElements* ZTK3MenuElements::Instance()
{
    return g_pGameData ? dynamic_cast<ZTK3MenuElements*>(g_pGameData->m_pMenuElements) : nullptr;
}

ZTK3SaveBase* ZTK3MenuElements::SaveDevice() const
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // Only the instance the game data currently holds gets the device; another instance gets null.
    return game && game->m_pMenuElements == this ? game->m_pSaveDevice : nullptr;
}

int ZTK3MenuElements::GetActivatedBy(int event)
{
    // Without a windows group in the scene, or with a geom of another class under that name, the
    // answer is 0.
    ZGEOM* windows = GuiSceneGeom("rWindows");
    if (!windows || !windows->IsA<ZWINDOWS>())
        return 0;
    return static_cast<ZWINDOWS*>(windows)->GetActivateBy(event);
}

const char* const* ZTK3MenuElements::FilesForScene(const char* scene)
{
    static const char* const kPostMission[] = {"default.xml", "postmiss.xml", nullptr};
    static const char* const kBoot[] = {"default.xml", "boot.xml", nullptr};
    static const char* const kFrontEnd[] = {"default.xml", "frontend.xml", nullptr};
    static const char* const kPremission[] = {"default.xml", "premiss.xml", "briefing.xml", nullptr};
    static const char* const kSaveAndContinue[] = {"default.xml", "saveandc.xml", nullptr};
    static const char* const kMission[] = {"default.xml", "briefing.xml", "inventor.xml", "ingame.xml", nullptr};
    static const struct {
        const char* m_pPattern;
        const char* const* m_ppFiles;
    } kScenes[] = {
        {"*postmission*", kPostMission},  {"*bootmenu*", kBoot},
        {"*teskerashentally.*", kFrontEnd}, {"*premission*", kPremission},
        {"*saveandcontinue*", kSaveAndContinue},
    };
    const char* name = scene ? scene : "";
    // The first matching pattern wins. A name that matches none, as for a null scene, gets the
    // mission set. The lists are static and end in null, so the caller can keep the pointer and
    // needs no count.
    for (const auto& s : kScenes)
        if (striwcmp(name, s.m_pPattern) == 0)
            return s.m_ppFiles;
    return kMission;
}

void ZTK3MenuElements::ReadXML()
{
    DeleteMenuElements();
    ReadFiles(FilesForScene(g_pEngineData ? g_pEngineData->GetSceneName() : nullptr));
}

void ZTK3MenuElements::WindowClosed(const char* name)
{
    ZGui* gui = ZGui::Instance();
    if (!name || !gui)
        return;
    // Every window name that matches reports its menu kind closed.
    static const struct {
        const char* m_pName;
        int32_t m_iKind;
    } kClosed[] = {
        {"MissionBriefing", ZGui::kMenuBriefing}, {"TrainingBriefing", ZGui::kMenuBriefing},
        {"IngameMenu", ZGui::kMenuIngame},        {"TutorialMenu", ZGui::kMenuTutorial},
        {"InventoryMenu", ZGui::kMenuInventory},  {"LoadSuccessMenu", ZGui::kMenuLoadResult},
        {"LoadErrorMenu", ZGui::kMenuLoadResult},
    };
    // Names must match exactly, including case. Both briefing windows report the same kind, as do
    // both load result windows; an unlisted name reports nothing.
    for (const auto& c : kClosed)
        if (SDL_strcmp(name, c.m_pName) == 0)
            gui->MenuOpened(false, c.m_iKind);
}
