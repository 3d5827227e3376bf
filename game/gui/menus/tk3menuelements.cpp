#include "game/gui/menus/tk3menuelements.h"

#include "game/gui/gui.h"
#include "game/gui/menus/tk3options.h"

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
    DeleteMenuElements();
    delete m_pFactory;
    delete m_pOptions;
}

void ZTK3MenuElements::ReadXML()
{
    DeleteMenuElements();
    static const char* const kFiles[] = {"default.xml", nullptr};
    ReadFiles(kFiles);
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
    for (const auto& c : kClosed)
        if (SDL_strcmp(name, c.m_pName) == 0)
            gui->MenuOpened(false, c.m_iKind);
}
