/*
 * Decides which menu a menu scene opens first, and tries again on later frames while the GUI is
 * busy. FrameUpdate tests the cases in a fixed order: a deferred menu, a missing name, a failed
 * load, the return from the attract mode, a valid profile and last the named menu, which may have
 * to wait for the message that Command records. Flags in g_pGlobalCom carry requests in from
 * elsewhere. Initialize comes before a fresh opening, and a deferred menu is opened later without
 * repeating it.
 */
#include "game/gui/menus/tk3openmenu.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/sdowner.h"
#include "game/campaign/levellinking.h"
#include "game/gui/menus/menunavigation.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSceneStream;

const ZRoutineRegistration<ZTK3OpenMenu> s_TK3OpenMenu("ZGROUP_ZTK3OpenMenu", "ZTK3OpenMenu", "ZGROUP", 0x130);

// Each property points to the one defined before it, so the chain is built backwards: s_Name is
// its head and Info starts there. A property inserted here must be linked in on both sides or
// those behind it drop out.
const RTP::ZPropertyBase s_CutSequence = {nullptr, nullptr, kSceneStream, kMember<&ZTK3OpenMenu::m_rCutSequence>};
const RTP::ZPropertyBase s_OpenMessage = {&s_CutSequence, nullptr, kSceneStream, kMember<&ZTK3OpenMenu::m_msgOpen>};
const RTP::ZPropertyBase s_Sounds = {&s_OpenMessage, nullptr, kSceneStream, kMember<&ZTK3OpenMenu::m_pSoundOwner>};
const RTP::ZPropertyBase s_Flag = {&s_Sounds, nullptr, kSceneStream, kMember<&ZTK3OpenMenu::m_bFlag>};
const RTP::ZPropertyBase s_Name = {&s_Flag, nullptr, kSceneStream,
                                   RTP::kAccessor<ZTK3OpenMenu::GetMenuNameProperty, ZTK3OpenMenu::SetMenuNameProperty>};

bool GlobalFlag(const char* name)
{
    // A missing store, an unknown name and a stored false all read as false.
    bool value = false;
    return g_pGlobalCom && g_pGlobalCom->GetVal(name, &value) && value;
}

void SetGlobalFlag(const char* name, bool value)
{
    if (g_pGlobalCom)
        g_pGlobalCom->SetVal(name, value, eCOMTypeBool);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3OpenMenu::Info = {&s_Name, &ZEventBase::Info, "ZTK3OpenMenu"};

void ZTK3OpenMenu::GetMenuNameProperty(ZTK3OpenMenu&, ZRTString&) { RTP::WriteOnlyProperty("the menu of ZTK3OpenMenu"); }

void ZTK3OpenMenu::SetMenuNameProperty(ZTK3OpenMenu& o, const ZRTString& value) { o.SetMenuName(value.GetText()); }

ZTK3OpenMenu::~ZTK3OpenMenu()
{
    // The game data holds the same pointer, so it has to let go before the delete; an interface
    // that another owner has set since is left alone.
    if (g_pGameData && g_pGameData->m_pAudioOSD == m_pSoundOwner)
        g_pGameData->SetAudioOSDInterface(nullptr);
    delete m_pSoundOwner;
}

void ZTK3OpenMenu::SetMenuName(const char* name)
{
    // The longest name kept has 127 characters, which with the terminator fills the buffer. A
    // rejected name leaves the former one in place.
    if (!name || !*name || std::strlen(name) >= size_t(kNameBuffer))
        return;
    std::strcpy(m_szMenuName, name);
}

bool ZTK3OpenMenu::IsGUIBusy()
{
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    return gui && gui->OpenWindowCount() > 0 && gui->CurrentLayer() == ZXMLGUISystem::LAYER_TRC;
}

bool ZTK3OpenMenu::Open(const char* name)
{
    if (IsGUIBusy()) {
        m_sPendingMenu = name;
        m_bPending = true;
        return false;
    }
    if (ZXMLGUISystem* gui = ZXMLGUISystem::Instance())
        gui->ActivateMenu(name, true);
    m_bPending = false;
    // Frame updates stop just on this path. The deferred path above leaves them running, because
    // FrameUpdate is what retries the pending menu.
    DeactivateFrameUpdate();
    return true;
}

void ZTK3OpenMenu::ActivateMenu(const char* name, bool checkLevelList)
{
    if (IsGUIBusy()) {
        m_sPendingMenu = name;
        m_bPending = true;
        return;
    }
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    if (checkLevelList && GlobalFlag("bOpenLevelList")) {
        // The request is cleared as it is used, so the next main menu opens without the two extra
        // windows.
        SetGlobalFlag("bOpenLevelList", false);
        if (gui) {
            gui->ActivateMenu(name, true);
            gui->OpenWindow("DifficultySelectMenu", true, false);
            gui->OpenWindow("SelectMissionMenu", true, false);
        }
        return;
    }
    if (gui)
        gui->ActivateMenu(name, true);
    m_bPending = false;
}

void ZTK3OpenMenu::Initialize()
{
    const unsigned short message = g_pEngineData ? g_pEngineData->RegisterZMsg("CreateViews", 0, nullptr, 0) : 0;
    if (ZGEOM* menu = GuiSceneGeom("rMenu")) {
        if (m_pGeom) {
            bool clear = true;
            m_pGeom->SendCommand(menu, message, &clear);
        }
    }
    if (g_pGameData)
        g_pGameData->SetAudioOSDInterface(m_pSoundOwner);
}

void ZTK3OpenMenu::FrameUpdate()
{
    if (m_bPending) {
        // A copy is needed because Open may assign its argument back to m_sPendingMenu, and the
        // text must not come from the string being written.
        const zstring name = m_sPendingMenu;
        Open(name.c_str());
        return;
    }
    if (!m_szMenuName[0]) {
        DeactivateFrameUpdate();
        return;
    }
    if (GlobalFlag("bLoadGameFailed")) {
        Initialize();
        // The flag can go even if Open defers, since m_sPendingMenu then carries the request.
        SetGlobalFlag("bLoadGameFailed", false);
        Open("LoadGameFailedMenu");
        return;
    }
    if (GlobalFlag("FromAttractMode")) {
        SetGlobalFlag("FromAttractMode", false);
        Initialize();
        Open("PressStartMenu");
        return;
    }
    ZLevelLinking* linking = MenuLevelLinking();
    if (linking && linking->IsProfileValid()) {
        Initialize();
        linking->GetNextSceneHideout(true);
        ActivateMenu("MainMenu", true);
        // ActivateMenu does not stop the frame updates itself, and a deferred menu still needs
        // them.
        if (!m_bPending)
            DeactivateFrameUpdate();
        return;
    }
    m_bOpenReceived = m_bOpenReceived || GlobalFlag("bTK3OpenMenuOpenMessageReceived");
    // With an open message set but not yet received, updating stops here after the cut sequence is
    // started, and Command switches it on again. A message of 0 means there is nothing to wait
    // for.
    if (!m_bOpenReceived && m_msgOpen != 0) {
        DeactivateFrameUpdate();
        if (ZGEOM* cut = ZGEOM::RefToPtr(m_rCutSequence)) {
            const unsigned short start = g_pEngineData ? g_pEngineData->RegisterZMsg("CutSequence_Start", 0, nullptr, 0) : 0;
            if (m_pGeom)
                m_pGeom->SendCommand(cut, start, nullptr);
        }
        return;
    }
    Initialize();
    Open(m_szMenuName);
}

int ZTK3OpenMenu::Command(unsigned short id, void*)
{
    if (m_msgOpen != 0 && id == m_msgOpen) {
        m_bOpenReceived = true;
        SetGlobalFlag("bTK3OpenMenuOpenMessageReceived", true);
        ActivateFrameUpdate(true);
    }
    return 0;
}
