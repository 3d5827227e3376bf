/*
 * Builds, evaluates and runs the actions placed on scene objects. At Init each action asks its
 * object for an existing list and joins it, or starts its own and becomes the owner known to the
 * controller. The controller then calls FrameUpdate on owners. That tests every listed action
 * against one character, flips the out-of-range bits and tells the character when the object as a
 * whole comes within reach or leaves it. Run tests the range again, then messages the target or
 * hands the action to the character. LeaveList passes the list on when its owner ends, so siblings
 * never point into a dead action.
 */
#include "engine/events/action.h"

#include "engine/actors/ctrliklnkobj.h"
#include "engine/actors/player.h"
#include "engine/events/actioncontroller.h"
#include "engine/foundation/strutil.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/textres.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstdint>

ZMessageResolver ZAction::s_msgGetActionList("Action_GetActionList");
ZMessageResolver ZAction::s_msgCharacterEnterRange("CharacterEnterRange");
ZMessageResolver ZAction::s_msgCharacterLeaveRange("CharacterLeaveRange");
ZMessageResolver ZAction::s_msgEnterItemRange("MSG_ENTERITEMRANGE");
ZMessageResolver ZAction::s_msgLeaveItemRange("MSG_LEAVEITEMRANGE");
ZMessageResolver ZAction::s_msgOptionsChanged("ACTIONCHANGE");
ZMessageResolver ZAction::s_msgRequestGreying("MSG_REQUESTGRAYING");
ZMessageResolver ZAction::s_msgCanOperateObject("CanOperateObject");
ZMessageResolver ZAction::s_msgRemove("ActionRemove");
ZMessageResolver ZAction::s_msgEnableAction("EnableAction");
ZMessageResolver ZAction::s_msgDisableAction("DisableAction");
ZMessageResolver ZAction::s_msgGetNearObjects("GetNearObjects");
ZMessageResolver ZAction::s_msgRemoveNamedAction("RemoveNamedAction");

namespace {

const ZRoutineRegistration<ZAction> s_Registration("ZGEOM_Action", "Action", "ZGEOM", ZEventBase::kCommand);

ZMessageResolver s_msgPlaceItem2("PlaceItem2");
ZMessageResolver s_msgActionHide("ActionHide");
ZMessageResolver s_msgActionShow("ActionShow");

constexpr uint32_t kControlFlag2 = 0x2;

#define KVN_ACTION_TYPES(X)                                                                                          \
    X(AT_PICKUP) X(AT_BUTTON) X(AT_OPENDOOR) X(AT_CLOSEDOOR) X(AT_CLOTHES) X(AT_DIALOG) X(AT_GENERIC)              \
    X(AT_PLACEITEM) X(AT_ALWAYSINRANGE) X(AT_DRAG) X(AT_PICKDOOR) X(AT_PEEKHOLE) X(AT_DROPBODY) X(AT_CLIMBWINDOW) \
    X(AT_CLIMBWALL) X(AT_HIDECLOSET) X(AT_GRAB) X(AT_RELEASE) X(AT_PUTITEMELEVATOR) X(AT_JUMPBALCONY)             \
    X(AT_PLACEBOMB) X(AT_ACTIONKILL) X(AT_USESWITCH) X(AT_HIDEBODYTABLE) X(AT_OPENLID) X(AT_CLOSELID)             \
    X(AT_RETRIEVEITEM) X(AT_PLACE_NOINIT) X(AT_PICKUP_NOINIT) X(AT_OPERATEDOOR) X(AT_BODYCONTAINER)               \
    X(AT_USEKEYCARD) X(AT_CLIMBHATCH) X(AT_STRANGELINELEVATOR) X(AT_ELEVATORBUTTON) X(AT_PLACEITEMTOPOS)          \
    X(AT_TKUSEWEAPONSTORAGE) X(AT_BREAKUTILBOX) X(AT_USELIGHTSWITCH) X(AT_USEFIREALARM) X(AT_SURRENDWEAPON)       \
    X(AT_STEALTAPE) X(AT_LAST)

// Each entry points to the entry of the value one lower, so the names above must follow the enum's
// numbering from 0. A gap or a swap would link the wrong entries.
#define KVN_ACTION_TYPE_ITEM(name) {name == 0 ? nullptr : &s_aTypes[name - 1], name, #name},
const ZEnumItem s_aTypes[] = {KVN_ACTION_TYPES(KVN_ACTION_TYPE_ITEM)};
#undef KVN_ACTION_TYPE_ITEM
#undef KVN_ACTION_TYPES
// The chain is entered at its tail, AT_LAST, and walked down from there.
const ZEnumInfo s_TypeInfo = {&s_aTypes[AT_LAST], "EActionType", 4};

void GetName(ZAction& action, ZRTString& value)
{
    value = action.m_strName;
}
void SetName(ZAction& action, const ZRTString& value)
{
    action.SetActionName(value);
}
void GetVisible(ZAction& action, bool& value)
{
    value = action.GetVisible();
}
void SetVisible(ZAction& action, const bool& value)
{
    action.SetVisible(value);
}

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

const RTP::ZPropertyBase s_ActionGeom = {nullptr, nullptr, kBoth, kMember<&ZAction::m_rActionGeom>};
// Text and name are stored as plain members only in saves. Level data goes through the Name
// accessor below instead, which derives the text from the name.
const RTP::ZPropertyBase s_Text = {&s_ActionGeom, nullptr, kSaveStream, kMember<&ZAction::m_strText>};
const RTP::ZPropertyBase s_StrName = {&s_Text, nullptr, kSaveStream, kMember<&ZAction::m_strName>};
const RTP::ZPropertyBase s_Show = {&s_StrName, nullptr, kBoth, kMember<&ZAction::m_msgShow>};
const RTP::ZPropertyBase s_Hide = {&s_Show, nullptr, kBoth, kMember<&ZAction::m_msgHide>};
const RTP::ZPropertyBase s_Flags = {&s_Hide, nullptr, kSaveStream, kMember<&ZAction::m_lFlags>};
// Read from level data only. A save needs no such flag because it carries the target that PostLoad
// resolved.
const RTP::ZPropertyBase s_TargetIsPlayer = {&s_Flags, nullptr, kSceneStream, kMember<&ZAction::m_bTargetIsPlayer>};
const RTP::ZPropertyBase s_Value = {&s_TargetIsPlayer, nullptr, kBoth, kMember<&ZAction::m_iValue>};
const RTP::ZPropertyBase s_Priority = {&s_Value, nullptr, kBoth, kMember<&ZAction::m_iPriority>};
const RTP::ZPropertyBase s_Target = {&s_Priority, nullptr, kBoth, kMember<&ZAction::m_rTarget>};
const RTP::ZPropertyBase s_Message = {&s_Target, nullptr, kBoth, kMember<&ZAction::m_msgMessage>};
const RTP::ZPropertyBase s_Type = {&s_Message, nullptr, kBoth, RTP::kEnum<&ZAction::m_eType, s_TypeInfo>};
const RTP::ZPropertyBase s_Visible = {&s_Type, nullptr, kSceneStream, kAccessor<GetVisible, SetVisible>};
const RTP::ZPropertyBase s_Name = {&s_Visible, nullptr, kSceneStream, kAccessor<GetName, SetName>};

// Null counts as an empty string, so an unset name equals an empty one.
bool SameName(const char* a, const char* b)
{
    return AsciiStrICmp(a ? a : "", b ? b : "") == 0;
}

// The scene's text for a key, or the key itself.
const char* Translate(const char* key)
{
    // Callers can rely on a non-null result: a null or empty key gives "" and a key without a
    // resource gives the key.
    if (!key || !*key)
        return "";
    if (g_pEngineData && g_pEngineData->m_pResources) {
        const char* text = g_pEngineData->m_pResources->GetResourceText("", key);
        if (text)
            return text;
    }
    return key;
}

ZGEOM* Player()
{
    return g_pGameData ? reinterpret_cast<ZGEOM*>(g_pGameData->GetPlayer(0)) : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZAction::Info = {&s_Name, &ZEventBase::Info, "ZAction"};

int SActionList::Find(const ZAction* action) const
{
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apActions[i] == action)
            return i;
    }
    return -1;
}

// The event is added before its values are filled in. The SetPriority call inside Initialize
// therefore stays silent unless the action already counts as initialised.
ZAction* ZAction::AddAction(ZGEOM* geom, const char* text, const char* name, EActionType type,
                            unsigned short message, unsigned long target, int priority, unsigned long actionGeom)
{
    if (!geom)
        return nullptr;
    auto* action = static_cast<ZAction*>(geom->AddEvent("ZGEOM_Action"));
    if (!action)
        return nullptr;
    action->Initialize(Translate(text), name, type, message, target, priority, 0, actionGeom);
    return action;
}

const char* ZAction::ResourceText(const char* key)
{
    return Translate(key);
}

// One level-data string serves as both name and text key. With "OpenDoor" the name stays
// "OpenDoor", and the text becomes its translation, or "OpenDoor" again if the scene has none.
void ZAction::SetActionName(const ZRTString& name)
{
    const char* text = name.GetText();
    m_strName = text;
    m_strText = (text && *text) ? Translate(text) : "";
}

void ZAction::SetVisible(bool visible)
{
    if (!visible)
        m_lFlags |= kHidden;
}

void ZAction::Initialize(const char* text, const char* name, EActionType type, unsigned short message,
                         unsigned long target, int priority, int value, unsigned long actionGeom)
{
    m_strText = text;
    // A null name keeps the present one, while the text is always replaced.
    if (name)
        m_strName = name;
    m_eType = type;
    m_msgMessage = message;
    m_rTarget = target;
    SetPriority(priority);
    m_iValue = value;
    m_rActionGeom = actionGeom;
    // The default hide and show messages replace whatever was set before, so custom ids have to be
    // assigned after this call.
    m_msgHide = s_msgActionHide.Id();
    m_msgShow = s_msgActionShow.Id();
}

void ZAction::SetNames(const char* text, const char* name)
{
    m_strText = text;
    if (name)
        m_strName = name;
}

void ZAction::Changed(bool flag)
{
    if (!m_bInitialised || !m_pGeom)
        return;
    // 1 reports a changed option (text, type, priority, a repeated Init), 2 only a change of
    // range. The receiver gets the address of a local and must read it during the call.
    int value = flag ? 1 : 2;
    m_pGeom->SendCommand(m_pGeom, s_msgOptionsChanged.Id(), &value);
}

void ZAction::ChangeNames(const char* text)
{
    m_strText = text;
    Changed(true);
}

void ZAction::SetType(EActionType type)
{
    m_eType = type;
    Changed(true);
}

void ZAction::SetPriority(int priority)
{
    m_iPriority = priority;
    Changed(true);
}

bool ZAction::PostLoad(ISerializerStream& stream)
{
    // The player is looked up only for level data. Without a player the target becomes 0, and Run
    // then sends no target message.
    if (stream.GetContent() == ISerializerStream::CONTENT_SCENEPROPERTIES && m_bTargetIsPlayer) {
        ZGEOM* player = Player();
        m_rTarget = player ? player->GetRef() : 0;
    }
    return true;
}

void ZAction::Init()
{
    // The hidden bit may come from the level data's visibility already.
    m_lFlags |= kOutOfRange;
    m_bOwnerIsItem = m_pGeom && m_pGeom->IsA<ZItem>();
    // Remembers whether the object had this bit before its actions were set up. LeaveList uses the
    // answer when the last action goes.
    m_bOwnerFlag2 = m_pGeom && (m_pGeom->m_pBaseGeom->GetControl() & kControlFlag2);
    ZActionController* controller = ZActionController::GetCurrentController(true);
    if (!m_pGeom)
        return;
    // The pointer is cleared first so that this action cannot answer its own question: Command
    // replies only with a non-null list. If it is still null after the call, no sibling has a list
    // and this action becomes the owner.
    m_pActionList = nullptr;
    m_pGeom->SendCommand(m_pGeom, s_msgGetActionList.Id(), &m_pActionList);
    if (!m_pActionList) {
        m_bListOwner = true;
        m_aActions.m_iCount = 0;
        m_pActionList = &m_aActions;
    }
    // An action that finds 32 others keeps its pointer to the list without being in it. It can
    // still query the list, but range updates and RunMultiple do not reach it.
    if (m_pActionList->m_iCount >= SActionList::kCapacity) {
        SDL_Log("actions: %s has %d actions; another is not listed", m_pGeom->GetName(), SActionList::kCapacity);
    } else if (m_pActionList->Find(this) < 0) {
        m_pActionList->m_apActions[m_pActionList->m_iCount++] = this;
    }
    // Siblings stay unknown to the controller, which reaches them through the owner's list.
    if (m_bListOwner && controller)
        controller->Add(this);
    if (m_bInitialised)
        Changed(true);
}

void ZAction::PostInit()
{
    // Checks the bit again after Init and only ever raises the note, so a bit that appears in
    // between also counts as the object's own.
    if (m_pGeom && (m_pGeom->m_pBaseGeom->GetControl() & kControlFlag2))
        m_bOwnerFlag2 = true;
}

void ZAction::Show()
{
    m_lFlags &= ~kHidden;
    // Only the owner has an entry in the distance lists, so a sibling has nothing to refresh
    // there.
    if (!m_bListOwner)
        return;
    if (ZActionController* controller = ZActionController::GetCurrentController(true))
        controller->UpdateSingleObject(this);
}

// Can be called on any action of the object, since the list is shared. Disabling takes effect in
// InRange, so the out-of-range bit follows at the next evaluation.
void ZAction::EnableActions(const char* name, bool enable)
{
    if (!m_pActionList)
        return;
    for (int i = 0; i < m_pActionList->m_iCount; ++i) {
        ZAction* action = m_pActionList->m_apActions[i];
        if (name && *name && !SameName(action->m_strName, name))
            continue;
        if (enable)
            action->m_lFlags &= ~kDisabled;
        else
            action->m_lFlags |= kDisabled;
    }
}

void ZAction::SendToCharacter(ZGEOM* character, unsigned short id)
{
    // The character receives the reference of the object, not of the action, through a local that
    // is valid only during the call.
    unsigned long ref = m_pGeom ? m_pGeom->GetRef() : 0;
    if (m_pGeom)
        m_pGeom->SendCommand(character, id, &ref);
}

void ZAction::EnableActions(ZGEOM* character)
{
    if (!m_bListOwner || !character || !character->IsA<ZIKLNKOBJ>())
        return;
    const auto ref = static_cast<unsigned int>(character->GetRef());
    // A character already counted is not told again, although UpdateObjectsInRange calls this on
    // every evaluation within reach.
    for (int i = 0; i < m_aEnabledFor.Count(); ++i) {
        if (m_aEnabledFor[i] == ref)
            return;
    }
    // With no place left the character is neither recorded nor told. It is tried again on the next
    // evaluation.
    if (m_aEnabledFor.Count() >= m_aEnabledFor.kCapacity)
        return;
    m_aEnabledFor[m_aEnabledFor.m_iCount++] = ref;
    SendToCharacter(character, s_msgEnterItemRange.Id());
}

void ZAction::DisableActions(ZGEOM* character)
{
    if (!m_bListOwner || !character)
        return;
    const auto ref = static_cast<unsigned int>(character->GetRef());
    for (int i = 0; i < m_aEnabledFor.Count(); ++i) {
        if (m_aEnabledFor[i] == ref) {
            // The last entry fills the hole. With {A, B} and A leaving, the count drops to 1, B
            // moves to index 0 and index 1 is zeroed.
            m_aEnabledFor[i] = m_aEnabledFor[--m_aEnabledFor.m_iCount];
            m_aEnabledFor[m_aEnabledFor.m_iCount] = 0;
            break;
        }
    }
    // Told and marked even when the character was not counted (no room was left for it), so
    // that an object leaving never stays shown as within reach.
    if (character->IsA<ZPlayer>() && m_pActionList) {
        for (int i = 0; i < m_pActionList->m_iCount; ++i)
            m_pActionList->m_apActions[i]->m_lFlags |= kOutOfRange;
    }
    SendToCharacter(character, s_msgLeaveItemRange.Id());
}

bool ZAction::InRange(ZGEOM* character)
{
    // Hidden and disabled are tested before the type, so they switch off even an action that is
    // always in range.
    if (!character || (m_lFlags & (kHidden | kDisabled)))
        return false;
    if (m_eType == AT_ALWAYSINRANGE)
        return true;
    if (character->IsA<ZPlayer>())
        return static_cast<ZPlayer*>(character)->CanOperateObject(this);
    // One word carries both question and answer. It goes out holding this action's address, and
    // the character overwrites it with 1 to agree. If nobody answers, the address stays and the
    // result is false.
    uint64_t word = reinterpret_cast<uintptr_t>(this);
    if (m_pGeom)
        m_pGeom->SendCommand(character, s_msgCanOperateObject.Id(), &word);
    return word == 1;
}

void ZAction::UpdateObjectsInRange(ZGEOM* character)
{
    // An object without actions cannot be within reach, so the character is released from it.
    if (!m_pActionList || m_pActionList->m_iCount == 0) {
        DisableActions(character);
        return;
    }
    bool any = false;
    // A copy: a character's answer may change the list.
    SActionList list = *m_pActionList;
    for (int i = 0; i < list.m_iCount; ++i) {
        ZAction* action = list.m_apActions[i];
        // The bit is compared first, so the object hears of a change only when an action crosses
        // the border, not on every evaluation. There is one bit per action, shared by all
        // characters evaluated.
        if (action->InRange(character)) {
            any = true;
            if (action->m_lFlags & kOutOfRange) {
                action->m_lFlags &= ~kOutOfRange;
                action->Changed(false);
            }
        } else if (!(action->m_lFlags & kOutOfRange)) {
            action->m_lFlags |= kOutOfRange;
            action->Changed(false);
        }
    }
    // Reach counts for the object as a whole: with three actions and one of them in range, the
    // character has entered. It leaves only when none of the three is in range.
    if (any)
        EnableActions(character);
    else
        DisableActions(character);
}

void ZAction::FrameUpdate(ZGEOM* character)
{
    // While an item is inactive its evaluation is skipped altogether, so range bits and counted
    // characters stay as they were.
    if (m_bOwnerIsItem && m_pGeom && (m_pGeom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive))
        return;
    UpdateObjectsInRange(character);
}

int ZAction::Run(unsigned long characterRef)
{
    ZGEOM* character = ZGEOM::RefToPtr(characterRef);
    // Range is tested again here because the character may have moved, or the action been hidden
    // or disabled, since the last evaluation.
    if (!character || !InRange(character))
        return 0;
    switch (m_eType) {
    case AT_PLACEITEM:
        // The character gets the action itself to place the item by.
        m_pGeom->SendCommand(character, s_msgPlaceItem2.Id(), this);
        [[fallthrough]];
    case AT_GENERIC:
        // Both a target and a message are needed to send anything. Without them the action still
        // counts as run and returns 1.
        if (m_rTarget && m_msgMessage) {
            unsigned long ref = characterRef;
            m_pGeom->SendCommand(static_cast<unsigned long>(m_rTarget), m_msgMessage, &ref);
        }
        return 1;
    default:
        // Every other type is carried out by the character. One that is not a ZCTRLIKLNKOBJ does
        // nothing, yet the result is 1.
        if (character->IsA<ZCTRLIKLNKOBJ>())
            static_cast<ZCTRLIKLNKOBJ*>(character)->OperateObject(this);
        return 1;
    }
}

void ZAction::RunMultiple(unsigned long character)
{
    if (!m_pActionList)
        return;
    const char* own = m_strText;
    ZAction* chosen[SActionList::kCapacity];
    int count = 0;
    for (int i = 0; i < m_pActionList->m_iCount && count < SActionList::kCapacity; ++i) {
        ZAction* action = m_pActionList->m_apActions[i];
        // Actions are grouped by displayed text, not by name. If this action's text is empty, the
        // whole list is chosen.
        if (!*own || SameName(action->m_strText, own))
            chosen[count++] = action;
    }
    // Refs, so that an action removed by an earlier run is not run.
    uint32_t refs[SActionList::kCapacity];
    for (int i = 0; i < count; ++i)
        refs[i] = chosen[i]->m_rEvent;
    for (int i = 0; i < count; ++i) {
        ZEventBase* event = ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(refs[i]) : nullptr;
        // The stored pointer is compared before anything is read through it, so an action deleted
        // by an earlier run is skipped without being touched. One that has already ended fails the
        // status test.
        if (event == chosen[i] && event->m_eStatus <= eStatusRunning)
            chosen[i]->Run(character);
    }
}

ZAction* ZAction::FindAction(const char* name, const char* /*text*/, int type, unsigned long value)
{
    // A null name matches any action, but an empty one matches only unnamed actions. The value is
    // compared with m_rActionGeom, not with m_iValue.
    auto matches = [&](ZAction* a) {
        return (!name || SameName(a->m_strName, name)) && (type == -1 || type == a->m_eType) &&
               (value == 0 || value == a->m_rActionGeom);
    };
    if (m_bInitialised && m_pActionList) {
        for (int i = 0; i < m_pActionList->m_iCount; ++i) {
            if (matches(m_pActionList->m_apActions[i]))
                return m_pActionList->m_apActions[i];
        }
        return nullptr;
    }
    // Before initialisation the list may not be complete, so the object's own events are searched,
    // up to 64 of them.
    if (!m_pGeom)
        return nullptr;
    ZEventBase* events[64];
    const unsigned n = m_pGeom->CollectEvents(events, 64);
    for (unsigned i = 0; i < n; ++i) {
        const char* eventName = events[i]->EventName();
        // The event name has to be checked before the cast, because the object may carry events of
        // other kinds.
        if (eventName && SameName(eventName, "Action") && matches(static_cast<ZAction*>(events[i])))
            return static_cast<ZAction*>(events[i]);
    }
    return nullptr;
}

void ZAction::SafeDelete()
{
    // The queue is emptied by the controller's FrameUpdate, so without a controller nothing is
    // queued. The action stays in its list until then, which lets callers request removal while
    // walking the list.
    if (!ZActionController::GetCurrentController(false))
        return;
    if (!ZActionController::m_pDeleteActions)
        ZActionController::m_pDeleteActions = new REFTAB32;
    ZActionController::m_pDeleteActions->AddUnique(m_rEvent);
}

int ZAction::Command(unsigned short id, void* data)
{
    // Rejecting 0 here keeps a hide or show message of 0 from matching below.
    if (id == 0)
        return 0;
    if (id == s_msgGetActionList.Id()) {
        // Without a list the caller's pointer is left untouched, and Init relies on that to detect
        // that it is first.
        if (data && m_pActionList)
            *static_cast<SActionList**>(data) = m_pActionList;
        return 0;
    }
    if (id == s_msgRemove.Id()) {
        Remove();
        return 0;
    }
    // Hiding and showing come before the owner test, so siblings obey them too.
    if (id == m_msgHide)
        m_lFlags |= kHidden;
    if (id == m_msgShow)
        m_lFlags &= ~kHidden;
    // Any command that gets this far marks the action as initialised. The list query and the
    // removal above return earlier and do not.
    m_bInitialised = true;
    // The rest concerns the whole object and is left to the owner, so a command that reaches
    // several siblings is applied once.
    if (!m_bListOwner)
        return 0;
    if (id == s_msgCharacterEnterRange.Id()) {
        EnableActions(static_cast<ZGEOM*>(data));
    } else if (id == s_msgCharacterLeaveRange.Id()) {
        DisableActions(static_cast<ZGEOM*>(data));
    } else if (id == s_msgEnableAction.Id() || id == s_msgDisableAction.Id()) {
        EnableActions(static_cast<const char*>(data), id == s_msgEnableAction.Id());
    } else if (id == s_msgRemoveNamedAction.Id() && data && m_pActionList) {
        const char* name = static_cast<const char*>(data);
        for (int i = 0; i < m_pActionList->m_iCount; ++i) {
            if (SameName(m_pActionList->m_apActions[i]->m_strText, name))
                m_pActionList->m_apActions[i]->SafeDelete();
        }
    }
    return 0;
}

void ZAction::LeaveList()
{
    SActionList* list = m_pActionList;
    // Cleared first, so the action no longer hands out the list and the destructor does not call
    // End a second time.
    m_pActionList = nullptr;
    if (!list)
        return;
    const int at = list->Find(this);
    if (at >= 0) {
        // The last action fills the hole, so order is not kept. With [A, B, C] and the owner A
        // leaving, the list becomes [C, B] and C is the next owner.
        list->m_apActions[at] = list->m_apActions[--list->m_iCount];
        list->m_apActions[list->m_iCount] = nullptr;
    }
    if (!m_bListOwner)
        return;
    m_bListOwner = false;
    ZActionController* controller = ZActionController::GetCurrentController(false);
    if (list->m_iCount > 0) {
        ZAction* owner = list->m_apActions[0];
        // The list lives inside the leaving owner, so it is copied and every sibling is pointed at
        // the copy before the old one dies. The counted characters move along and need not be told
        // again.
        owner->m_aActions = *list;
        owner->m_aEnabledFor = m_aEnabledFor;
        owner->m_bListOwner = true;
        for (int i = 0; i < owner->m_aActions.m_iCount; ++i)
            owner->m_aActions.m_apActions[i]->m_pActionList = &owner->m_aActions;
        // Actions beyond the capacity, listed nowhere, follow the new owner too.
        if (m_pGeom) {
            ZEventBase* events[64];
            const unsigned n = m_pGeom->CollectEvents(events, 64);
            for (unsigned i = 0; i < n; ++i) {
                const char* eventName = events[i]->EventName();
                if (events[i] != this && eventName && SameName(eventName, "Action"))
                    static_cast<ZAction*>(events[i])->m_pActionList = &owner->m_aActions;
            }
        }
        if (controller)
            controller->Add(owner);
    } else {
        // The last action is gone, so each counted character is told that the object is out of
        // reach.
        for (int i = 0; i < m_aEnabledFor.Count(); ++i) {
            if (ZGEOM* character = ZGEOM::RefToPtr(m_aEnabledFor[i]))
                SendToCharacter(character, s_msgLeaveItemRange.Id());
        }
        if (m_pGeom && g_pEngineData && g_pEngineData->m_pRoot) {
            ZGEOM* objects = g_pEngineData->m_pRoot->FindGeom("ActionObjects");
            if (objects && objects->IsA<ZLIST>())
                static_cast<ZLIST*>(objects)->RemoveGeom(m_pGeom);
            // The bit is touched only if Init and PostInit did not find it on the object.
            if (!m_bOwnerFlag2)
                m_pGeom->m_pBaseGeom->SetControl(0, kControlFlag2);
        }
    }
    m_aEnabledFor.m_iCount = 0;
}

ZAction::~ZAction()
{
    // A null list means End has already run. During destruction the call resolves to ZAction::End,
    // even for a derived class.
    if (m_pActionList)
        End();
}

void ZAction::End()
{
    // Does not create a controller just to leave it. A sibling that was never registered is simply
    // not found.
    if (ZActionController* controller = ZActionController::GetCurrentController(false))
        controller->Remove(this);
    LeaveList();
    m_strName = nullptr;
    m_strText = nullptr;
}
