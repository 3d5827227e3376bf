/*
 * Registers three scene events and carries out their work. ZOpenMenu either starts at once in
 * Init2 or sleeps with frame updates off until Command sees its open message; both ways lead
 * through Initialize to FrameUpdate, which tries each frame until the menu can be activated and
 * then switches itself off. The two resource events share MenuAddResources, which empties prepared
 * groups into groups of the same name. The GUI system, the game data and the engine data are
 * reached through globals and checked for null before use.
 */
#include "game/gui/xmlmenu/menuevents.h"

#include "engine/foundation/rtstring.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/sdowner.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/xmlmenu/xmlguisystem.h"

#include <cstring>

namespace {

using RTP::kMember;
using RTP::kSceneStream;

const ZRoutineRegistration<ZOpenMenu> s_OpenMenu("ZGROUP_ZOpenMenu", "ZOpenMenu", "ZGROUP", 0);
const ZRoutineRegistration<ZAddResourcesFrontend> s_Frontend("ZGROUP_ZAddResourcesFrontend", "ZAddResourcesFrontend",
                                                              "ZGROUP", 0);
const ZRoutineRegistration<ZAddResourcesBriefing> s_Briefing("ZGROUP_ZAddResourcesBriefing", "ZAddResourcesBriefing",
                                                              "ZGROUP", 0);

// The properties form a list linked through the first field, running s_Name, s_Flag, s_Sounds,
// s_OpenMessage. Info holds its head, so a new property has to be linked into this chain to be
// reached from there.
const RTP::ZPropertyBase s_OpenMessage = {nullptr, nullptr, kSceneStream, kMember<&ZOpenMenu::m_nOpenMessage>};
const RTP::ZPropertyBase s_Sounds = {&s_OpenMessage, nullptr, kSceneStream, kMember<&ZOpenMenu::m_pSounds>};
const RTP::ZPropertyBase s_Flag = {&s_Sounds, nullptr, kSceneStream, kMember<&ZOpenMenu::m_bFlag>};
const RTP::ZPropertyBase s_Name = {&s_Flag, nullptr, kSceneStream,
                                   RTP::kAccessor<ZOpenMenu::GetMenuNameProperty, ZOpenMenu::SetMenuNameProperty>};

constexpr const char kCreateViews[] = "CreateViews";

int32_t GameClock() { return g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0; }

}  // namespace

const RTP::ZPropertyInfo ZOpenMenu::Info = {&s_Name, &ZEventBase::Info, "ZOpenMenu"};

void ZOpenMenu::GetMenuNameProperty(ZOpenMenu&, ZRTString&) { RTP::WriteOnlyProperty("the menu of ZOpenMenu"); }

void ZOpenMenu::SetMenuNameProperty(ZOpenMenu& o, const ZRTString& value) { o.SetMenuName(value.GetText()); }

// The game data may still hold the sound set this event handed it.
ZOpenMenu::~ZOpenMenu()
{
    // Another event may have installed its own set since, so the game data is cleared just when it
    // still holds ours, and before the delete so that no dangling pointer stays behind.
    if (g_pGameData && g_pGameData->m_pAudioOSD == m_pSounds)
        g_pGameData->SetAudioOSDInterface(nullptr);
    delete m_pSounds;
}

void ZOpenMenu::SetMenuName(const char* name)
{
    // The limit of 127 leaves room for the terminator in the 128-byte buffer. A rejected name
    // leaves the previous one in place.
    if (!name || std::strlen(name) > size_t(kMaxName))
        return;
    std::strcpy(m_szMenuName, name);
}

void ZOpenMenu::Init2()
{
    // With an open message set, nothing happens until Command receives it; without one the menu is
    // due from the first frame.
    if (m_nOpenMessage != 0) {
        DeactivateFrameUpdate();
        return;
    }
    Initialize();
    ActivateFrameUpdate(true);
}

void ZOpenMenu::Initialize()
{
    const unsigned short message = g_pEngineData ? g_pEngineData->RegisterZMsg(kCreateViews, 0, nullptr, 0) : 0;
    if (ZGEOM* menu = GuiSceneGeom("rMenu")) {
        if (m_pGeom) {
            bool clear = true;
            m_pGeom->SendCommand(menu, message, &clear);
        }
    }
    // This stands outside the rMenu check, so the sounds are handed over even when the scene has
    // no menu root.
    if (g_pGameData)
        g_pGameData->SetAudioOSDInterface(m_pSounds);
}

int ZOpenMenu::Command(unsigned short id, void*)
{
    // The test against 0 keeps an event without an open message from reacting to id 0. A repeated
    // message before the menu opens restarts the wait.
    if (m_nOpenMessage != 0 && id == m_nOpenMessage) {
        m_tMessageTime = GameClock();
        m_bMessagePending = true;
        Initialize();
        ActivateFrameUpdate(true);
    }
    return 0;
}

void ZOpenMenu::FrameUpdate()
{
    ZXMLGUISystem* gui = ZXMLGUISystem::Instance();
    // Each early return leaves frame updates on, so the attempt is repeated next frame. The
    // LAYER_TRC test counts just while a window is open.
    if (!gui || (gui->OpenWindowCount() > 0 && gui->CurrentLayer() == ZXMLGUISystem::LAYER_TRC))
        return;
    if (!m_szMenuName[0])
        return;
    // The menu opens once more than 307 ticks, about 0.3 s, have passed: a message at tick 1000
    // opens it at 1308 at the earliest. When started from Init2 nothing is pending and there is no
    // wait.
    if (m_bMessagePending && GameClock() - m_tMessageTime <= kOpenDelayTicks)
        return;
    gui->ActivateMenu(m_szMenuName, true);
    m_tMessageTime = 0;
    m_bMessagePending = false;
    DeactivateFrameUpdate();
}

void MenuAddResources(ZEventBase& event)
{
    ZGEOM* resources = GuiSceneGeom("rResourceGroup");
    if (!resources || !resources->IsA<ZGROUP>() || !event.m_pGeom || !event.m_pGeom->IsA<ZGROUP>())
        return;
    auto* into = static_cast<ZGROUP*>(resources);
    // Only grandchildren are moved, so the walked groups stay linked and Next() keeps working. The
    // first child that is not a group ends the walk, and groups after it are left as they are.
    for (ZBaseGeom* child = static_cast<ZGROUP*>(event.m_pGeom)->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* walked = child->m_pGeom;
        if (!walked || !walked->IsA<ZGROUP>())
            break;
        const char* name = walked->GetName();
        // A group without a name goes by "<NONAME>". Without a matching group its children stay
        // put, and a group that finds itself is passed over.
        ZGEOM* target = into->FindGeom(name && *name ? name : "<NONAME>");
        if (!target || !target->IsA<ZGROUP>() || target == walked)
            continue;
        auto* group = static_cast<ZGROUP*>(walked);
        // Attaching is expected to unlink the child from its old group, which brings the next one
        // to the front. If the same child is still first, the loop stops rather than running
        // forever.
        while (ZBaseGeom* moved = group->m_pFirstChild) {
            static_cast<ZGROUP*>(target)->AttachGeom(moved, false);
            if (group->m_pFirstChild == moved)
                break;
        }
    }
}
