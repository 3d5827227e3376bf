// Floor targets, call buttons, the car's panel and the shaft's routine: their registrations,
// level data and messages.
#include "game/objects/elevatorpanel.h"

#include "engine/events/action.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/objects/elevatorrecords.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The four routines share one pattern: messages arrive in Command as an id and a pointer, a ref is
// passed either as the pointer's own value or inside a record it points to, and the car is reached
// only by SendCommand.
const ZRoutineRegistration<CElevatorTarget> s_TargetRegistration("ZGEOM_ElevatorTarget", "ElevatorTarget", "ZGEOM", 32);
const ZRoutineRegistration<CElevatorButton> s_ButtonRegistration("ZGEOM_ElevatorButton", "ElevatorButton", "ZGEOM", 32);
const ZRoutineRegistration<CElevatorPanel> s_PanelRegistration("ZGEOM_ElevatorPanel", "ElevatorPanel", "ZGEOM", 32);
const ZRoutineRegistration<CElevatorShaft> s_ShaftRegistration("ZROOM_ElevatorShaft", "ElevatorShaft", "ZROOM", 32);

ZMessageResolver s_msgGetName("GetName");
ZMessageResolver s_msgPushButton("PushButton");
ZMessageResolver s_msgRegisterElevator("RegisterElevator");
ZMessageResolver s_msgRegisterKeycardReader("MSG_REGISTERKEYCARDREADER");
ZMessageResolver s_msgRequestElevatorInfo("RequestElevatorInfo");
ZMessageResolver s_msgGetActionForFloor("GETACTIONFORFLOOR");
ZMessageResolver s_msgOpenElevatorDoor("OPENELEVATORDOOR");
ZMessageResolver s_msgRegisterPanel("REGISTERPANEL");
ZMessageResolver s_msgRequestDeltaY("RequestDeltaY");
ZMessageResolver s_msgRequestFloorDef("RequestFloorDef");
ZMessageResolver s_msgGetElevatorHouse("GETELEVATORHOUSE");

constexpr const char* kOpenDoorText = "AllLevels/Actions/OpenDoor";
constexpr const char* kCallText = "AllLevels/Actions/CallElevator";

using RTP::kAccessor;
using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

bool Is(unsigned short id, const ZMessageResolver& message)
{
    // A zero id is refused first, so it cannot match a resolver whose own id is zero.
    return id != 0 && id == message.Id();
}

uint64_t Value(const void* data)
{
    // Here the pointer argument is itself the number, a geom ref, and must not be dereferenced.
    // AsData is the way back.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
}

void* AsData(uint64_t value)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

ZGEOM* GeomOf(uint64_t ref)
{
    // Ref 0 gives null without a lookup. A non-zero ref can also give null, so callers test the
    // result and not the ref.
    return ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
}

// The root height of a geom.
float RootHeight(const ZGEOM* geom)
{
    // GetRootPoint converts the point in place, so the zeros are an input: the geom's own origin,
    // whose root height is returned.
    float p[3] = {0.0f, 0.0f, 0.0f};
    geom->GetRootPoint(p);
    return p[1];
}

// A sound at the host's matrix and the world position of its bound's centre.
void PlayAtHost(ZGEOM* host, uint32_t sound)
{
    // The sound is added through the host's parent, which must be a group; a host without one
    // stays silent, as does sound 0.
    ZGEOM* parent = host ? host->ParentGroup() : nullptr;
    if (!sound || !parent || !parent->IsA<ZGROUP>() || !g_pSysInterface || !g_pSysInterface->m_pSoundModule)
        return;
    float mat[9], pos[3], centre[3];
    host->GetMatPos(mat, pos);
    // GetCen comes first: it fills the centre that GetRootPoint then converts in place to world
    // coordinates. Of GetMatPos only the matrix is used, not the position.
    host->m_pBaseGeom->GetCen(centre);
    host->GetRootPoint(centre);
    static_cast<ZGROUP*>(parent)->AddSound3d(mat, centre, int(sound), 0, 0, 0);
}

// The host's action event of the elevator-button type with that message (0: any) and name.
ZAction* HostAction(ZGEOM* host, unsigned short message, const char* name)
{
    if (!host || !name)
        return nullptr;
    // At most 64 events are asked for, so an action beyond them is not found.
    ZEventBase* events[64];
    const unsigned n = host->CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        const char* eventName = events[i]->EventName();
        // This test must stay ahead of the cast below: the event's name is all that shows it to be
        // a ZAction.
        if (!eventName || SDL_strcasecmp(eventName, "Action") != 0)
            continue;
        auto* action = static_cast<ZAction*>(events[i]);
        const char* own = action->m_strName.GetText();
        if (action->m_eType == AT_ELEVATORBUTTON && (message == 0 || action->m_msgMessage == message) && own &&
            SDL_strcasecmp(own, name) == 0)
            return action;
    }
    return nullptr;
}

// The target's text, or null.
const char* NameOf(ZGEOM* self, ZGEOM* target)
{
    // The text stays null when there is no target or the target does not answer. Otherwise it
    // points at the target's own characters, not at a copy.
    const char* text = nullptr;
    if (target)
        self->SendCommand(target, s_msgGetName.Id(), &text);
    return text;
}

const RTP::ZPropertyBase t1 = {nullptr, nullptr, kScene, kMember<&CElevatorTarget::m_sName>};

// Each entry points to the one after it, so the chain is written from its tail and b1 is the head
// given to Info. Only m_pAction is tagged for saves. The keycard reader is not in the chain and is
// set by its registration message.
const RTP::ZPropertyBase b5 = {nullptr, nullptr, kSave, kMember<&CElevatorButton::m_pAction>};
const RTP::ZPropertyBase b4 = {&b5, nullptr, kScene, kMember<&CElevatorButton::m_rElevator>};
const RTP::ZPropertyBase b3 = {&b4, nullptr, kScene, kMember<&CElevatorButton::m_rTarget>};
const RTP::ZPropertyBase b2 = {&b3, nullptr, kScene, kMember<&CElevatorButton::m_rSound>};
const RTP::ZPropertyBase b1 = {&b2, nullptr, kScene, kMember<&CElevatorButton::m_msgMoveTo>};

// "Targets" names the list geom; it is never written back.
void GetTargets(CElevatorPanel&, ZGEOMREF&) { RTP::WriteOnlyProperty("Targets"); }
void SetTargets(CElevatorPanel& panel, const ZGEOMREF& ref)
{
    // A ref that resolves to something other than a list leaves m_pTargets null, and PostInit2
    // then builds no entries.
    ZGEOM* geom = GeomOf(ref);
    panel.m_pTargets = geom && geom->IsA<ZLIST>() ? static_cast<ZLIST*>(geom) : nullptr;
}
const RTP::ZPropertyBase n4 = {nullptr, nullptr, kScene, kMember<&CElevatorPanel::m_msgMoveTo>};
const RTP::ZPropertyBase n3 = {&n4, nullptr, kScene, kMember<&CElevatorPanel::m_rElevator>};
const RTP::ZPropertyBase n2 = {&n3, nullptr, kScene, kAccessor<&GetTargets, &SetTargets>};
const RTP::ZPropertyBase n1 = {&n2, nullptr, kScene, kMember<&CElevatorPanel::m_rSound>};

// Tagged for saves only, so scene data does not supply the car's ref.
const RTP::ZPropertyBase s1 = {nullptr, nullptr, kSave, kMember<&CElevatorShaft::m_rHouse>};

}  // namespace

const RTP::ZPropertyInfo CElevatorTarget::Info = {&t1, &ZBaseConRout::Info, "CElevatorTarget"};
const RTP::ZPropertyInfo CElevatorButton::Info = {&b1, &ZBaseConRout::Info, "CElevatorButton"};
const RTP::ZPropertyInfo CElevatorPanel::Info = {&n1, &ZBaseConRout::Info, "CElevatorPanel"};
const RTP::ZPropertyInfo CElevatorShaft::Info = {&s1, &ZBaseConRout::Info, "CElevatorShaft"};

void CElevatorTarget::Init()
{
    if (m_pGeom)
        m_pGeom->Hide(true);
}

int CElevatorTarget::Command(unsigned short id, void* data)
{
    // The caller passes the address of a text pointer, and the pointer is copied there, not the
    // characters. An empty name answers null, so NameOf returns null and InitTargets adds no entry
    // for that floor.
    if (Is(id, s_msgGetName) && data) {
        const char* text = m_sName.GetText();
        const char* answer = text && text[0] ? text : nullptr;
        std::memcpy(data, &answer, sizeof answer);
    }
    return 0;
}

void CElevatorButton::Init()
{
    m_pActionName = kCallText;
}

void CElevatorButton::PostInit2()
{
    // An action that is already set is kept, so a button does not get a second one.
    if (m_pAction || !m_pGeom)
        return;
    // The action carries the PushButton message and this geom's own ref; the press is handled in
    // Command below.
    m_pAction = ZAction::AddAction(m_pGeom, kCallText, kCallText, AT_ELEVATORBUTTON, s_msgPushButton.Id(),
                                   m_pGeom->GetRef(), 100, 50);
    // A reader that registered before the action was made owns the button all the same.
    if (m_pAction && m_rKeycardReader)
        m_pAction->Hide();
}

int CElevatorButton::Command(unsigned short id, void* data)
{
    if (id == 0 || !m_pGeom)
        return 0;
    if (Is(id, s_msgPushButton)) {
        // The car is told to move only while the target still resolves. The target's ref is sent
        // as the pointer value.
        if (m_rElevator && GeomOf(m_rTarget))
            m_pGeom->SendCommand(static_cast<unsigned long>(m_rElevator), m_msgMoveTo, AsData(m_rTarget));
        // With a reader registered the button makes no sound of its own, but the move above is
        // still sent.
        if (!m_rKeycardReader)
            PlayAtHost(m_pGeom, m_rSound);
    } else if (Is(id, s_msgRegisterElevator)) {
        m_rElevator = Value(data);
    } else if (Is(id, s_msgRegisterKeycardReader)) {
        // The first reader wins; a later one changes nothing.
        if (m_rKeycardReader) {
            SDL_Log("elevators: %s: a second keycard reader is ignored", m_pGeom->m_pBaseGeom->DisplayName());
            return 0;
        }
        m_rKeycardReader = Value(data);
        // Before PostInit2 has run there is no action to hide yet, and PostInit2 hides it when it
        // makes one.
        if (m_pAction)
            m_pAction->Hide();
    } else if (Is(id, s_msgRequestElevatorInfo)) {
        ZGEOM* car = GeomOf(m_rElevator);
        if (!car || !data)
            return 0;
        auto* info = static_cast<SElevatorInfo*>(data);
        // The car fills the record first. The two fields set below must follow, or the car's reply
        // could overwrite them.
        m_pGeom->SendCommand(car, id, info);
        // A target that does not resolve never counts as at this floor.
        ZGEOM* target = GeomOf(m_rTarget);
        float carAt[3], targetAt[3];
        car->GetPos(carAt);
        if (target)
            target->GetPos(targetAt);
        // The target is tested first because targetAt is not filled without one. With the car at
        // 400, a target at 425 is 25 away and counts as this floor, while one at 430 is exactly 30
        // away and does not.
        info->m_bAtThisFloor = target && std::fabs(carAt[1] - targetAt[1]) < 30.0f ? 1 : 0;
        info->m_rElevator = m_rElevator;
    }
    return 0;
}

void CElevatorPanel::Init2()
{
    // The panel's ref travels as the pointer value, and the car can then address the panel by it.
    if (m_rElevator && m_pGeom)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rElevator), s_msgRegisterPanel.Id(),
                             AsData(m_pGeom->GetRef()));
}

void CElevatorPanel::PostInit2()
{
    if (m_pTargets && m_pGeom)
        InitTargets();
}

void CElevatorPanel::AddFloor(double key, uint64_t target, const char* text)
{
    // Checked before anything is shifted, so the loop below cannot write past the last slot.
    // Entries are refused in order of arrival, not of height: a 33rd is left out even if it would
    // sort first.
    if (m_nFloors >= kMaxFloors) {
        SDL_Log("elevators: %s: more than %d panel entries, the rest are left out", m_pGeom->m_pBaseGeom->DisplayName(),
                kMaxFloors);
        return;
    }
    int at = m_nFloors;
    // Larger keys move up one slot until the gap is right. With -100000, -900 and -300 stored,
    // adding -600 moves -300 to slot 3 and puts -600 in slot 2.
    while (at > 0 && m_aFloors[at - 1].m_fKey > key) {
        m_aFloors[at] = m_aFloors[at - 1];
        --at;
    }
    m_aFloors[at] = SFloor{key, target, text, 0};
    ++m_nFloors;
}

void CElevatorPanel::InitTargets()
{
    // Starting from zero lets the list be built again without doubled entries; HostAction below
    // does the same for the actions.
    m_nFloors = 0;
    SElevatorInfo info{};
    // These presets stand if no car answers. The door list is then null and no door entry is
    // added.
    info.m_eState = ES_NOTINIT;
    info.m_eElevatorType = E_NORMAL;
    if (m_rElevator)
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rElevator), s_msgRequestElevatorInfo.Id(), &info);
    // Only a normal car with at least one door gets the entry. Its key sorts it ahead of every
    // floor lower than 100000.
    if (info.m_pDoors && info.m_pDoors->Count() > 0 && info.m_eElevatorType == E_NORMAL)
        AddFloor(-100000.0, 0, kOpenDoorText);
    for (int i = 0; i < m_pTargets->Script_GetCount(); ++i) {
        ZGEOM* target = GeomOf(m_pTargets->Script_GetRefNr(i));
        // The height is negated so that ascending keys run from the top floor down: floors at 300
        // and 900 get -300 and -900, and 900 comes first. A text also proves the target is not
        // null, since NameOf returns null without one.
        if (const char* text = NameOf(m_pGeom, target))
            AddFloor(-double(RootHeight(target)), target->GetRef(), text);
    }
    int priority = 100;
    int floor = 0;
    // Priorities fall by 5 per entry: 100, 95, 90 and so on, down to -55 for the last of 32.
    for (int i = 0; i < m_nFloors; ++i, priority -= 5) {
        SFloor& entry = m_aFloors[i];
        const char* text = entry.m_pText;
        // The door entry is known by its text alone. It does not advance the floor counter, so the
        // highest floor gets number 000 with or without a door entry.
        if (SDL_strcasecmp(text, kOpenDoorText) == 0) {
            entry.m_nMessage = s_msgOpenElevatorDoor.Id();
        } else {
            char name[32];
            std::snprintf(name, sizeof name, "ElevatorPanelActivate%03d", floor++);
            // Without engine data the message is 0, which Command turns away at its start, so such
            // an entry cannot be triggered.
            entry.m_nMessage = g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
        }
        // An action with this message and text that the host already carries is used again, not
        // doubled.
        if (!HostAction(m_pGeom, entry.m_nMessage, text))
            ZAction::AddAction(m_pGeom, text, text, AT_ELEVATORBUTTON, entry.m_nMessage, m_pGeom->GetRef(), priority, 50);
        // The text belongs to the target, so the pointer is dropped once the action has been made;
        // from here on an entry is known by its message.
        entry.m_pText = nullptr;
    }
}

void CElevatorPanel::PlaySound()
{
    PlayAtHost(m_pGeom, m_rSound);
}

int CElevatorPanel::Command(unsigned short id, void* data)
{
    if (id == 0 || !m_pGeom)
        return 0;
    if (Is(id, s_msgGetActionForFloor)) {
        if (!data)
            return 0;
        auto* query = static_cast<SFloorActionQuery*>(data);
        query->m_rAction = 0;
        // The floor is matched by its text, with 0 accepting any message, so of two floors with
        // the same text the first action found is returned. A target that is gone or has no name
        // gives 0.
        ZAction* action = HostAction(m_pGeom, 0, NameOf(m_pGeom, GeomOf(query->m_rTarget)));
        query->m_rAction = action ? action->m_rEvent : 0;
        return 0;
    }
    const SFloor* entry = nullptr;
    // Stops at the first match. The id is not zero here, so entries left with message 0 are passed
    // over.
    for (int i = 0; i < m_nFloors && !entry; ++i)
        if (m_aFloors[i].m_nMessage == id)
            entry = &m_aFloors[i];
    if (!entry)
        return 0;
    ZGEOM* car = GeomOf(m_rElevator);
    uint64_t target = entry->m_rTarget;
    if (Is(id, s_msgOpenElevatorDoor)) {
        if (!car)
            return 0;
        float deltaY = 0.0f;
        m_pGeom->SendCommand(car, s_msgRequestDeltaY.Id(), &deltaY);
        // While the car reports any change of height the door button does nothing and makes no
        // sound.
        if (deltaY != 0.0f)
            return 0;
        SFloorDefQuery query{};
        // The zeroed position becomes the car's origin in world coordinates, from which the car
        // names the floor it stands at. The door entry holds no target of its own.
        car->GetRootPoint(query.m_vPosition);
        m_pGeom->SendCommand(car, s_msgRequestFloorDef.Id(), &query);
        target = query.m_rTarget;
    }
    // For the doors this is a move to the floor the car is already at: OnReqMoveTo takes a target
    // less than 10 away straight to ES_ARRIVED, where the doors open.
    if (car && GeomOf(target))
        m_pGeom->SendCommand(car, m_msgMoveTo, AsData(target));
    // A floor press is heard even when no move was sent because the car or target is gone.
    PlaySound();
    return 0;
}

int CElevatorShaft::Command(unsigned short id, void* data)
{
    // Copies the raw ref, so data must point to storage of the size of m_rRef.
    if (Is(id, s_msgGetElevatorHouse) && data)
        std::memcpy(data, &m_rHouse.m_rRef, sizeof m_rHouse.m_rRef);
    return 0;
}
