/*
 * Carries cut sequence settings from the scene's properties to the code that asks for them, and
 * carries out timeline commands. The settings classes copy their properties into plain structs
 * with Fill and hand out pointers to these on request messages. Timeline events attach to a
 * CCutSequenceList in Init2; their Run gets two tables, copies and taken, in which GetRootObject
 * finds the object to act on. They also share the scene store's entry rCutSequenceObjects, which
 * CCutSequenceObjects::Init must have written before Init2 reads it. The remaining helpers react
 * to single messages or to a key.
 */
#include "engine/events/cutsequence.h"

#include "engine/events/cutsequencelist.h"
#include "engine/actors/iklnkobj.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"
#include "engine/script/scriptpayload.h"
#include "game/gui/hud/osd.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include <cstring>

namespace CutMsg {
// The resolvers find a message's id by its name, so sender and receiver must use the same text.
ZMessageResolver Start("CutSequence_Start");
ZMessageResolver StartScene("CutSequence_StartScene");
ZMessageResolver End("CutSequence_End");
ZMessageResolver LastFrame("CutSequence_LastFrame");
ZMessageResolver Cancel("CutSequence_Cancel");
ZMessageResolver SetDestPos("CutSequence_SetDestPos");
ZMessageResolver DeleteObject("MSG_DELETEOBJECT");
ZMessageResolver Activate("Activate");
ZMessageResolver CutEnd("CutEnd");
}  // namespace CutMsg

ZMessageResolver CCutSequence::s_msgRequestData("CutSequenceRequestData");
ZMessageResolver CCutSequenceInfo::s_msgRequestInfo("CutSequenceRequestInfo");
ZMessageResolver CCutSequenceObject::s_msgRootGeom("CutSequence_RootGeom");
// One buffer shared by all users: a ParseAnimName call overwrites the previous result, so a name
// must be used or copied before the next call.
char SSequenceInfo::animname[64];

namespace {

// Classes that answer Command register with kC and the one that works in FrameUpdate with kF. The
// timeline events pass 0, as they do their work in Run.
constexpr unsigned kC = ZEventBase::kCommand;
constexpr unsigned kF = ZEventBase::kFrameUpdate;

const ZRoutineRegistration<CCutSequence> s_Seq("ZLIST_CutSequence", "CutSequence", "ZLIST", kC);
const ZRoutineRegistration<CCutSequenceInfo> s_Info("ZLIST_CutSequenceInfo", "CutSequenceInfo", "ZLIST", kC);
const ZRoutineRegistration<CCutSequenceObjects> s_Objects("ZLIST_CutSequenceObjects", "CutSequenceObjects", "ZLIST",
                                                          kC);
const ZRoutineRegistration<CCutSequenceObject> s_Object("ZLIST_CutSequenceObject", "CutSequenceObject", "ZLIST", kC);
const ZRoutineRegistration<CCutSequenceCommand> s_Command("ZLIST_CutSequenceCommand", "CutSequenceCommand", "ZLIST",
                                                          0);
const ZRoutineRegistration<CCutSequenceShowHide> s_ShowHide("ZLIST_CutSequenceShowHide", "CutSequenceShowHide",
                                                            "ZLIST", 0);
const ZRoutineRegistration<CCutsequenceShowSubtitle> s_Subtitle("ZLIST_CutsequenceShowSubtitle",
                                                                "CutsequenceShowSubtitle", "ZLIST", 0);
const ZRoutineRegistration<CExternCutSequenceCommand> s_Extern("ZLIST_ExternCutSequenceCommand",
                                                               "ExternCutSequenceCommand", "ZLIST", 0);
const ZRoutineRegistration<CCutSequenceProxy> s_Proxy("ZGROUP_CutSequenceProxy", "CutSequenceProxy", "ZGROUP", kC);
const ZRoutineRegistration<CCutSequenceMove> s_Move("ZGEOM_CutSequenceMove", "CutSequenceMove", "ZGEOM", kC);
const ZRoutineRegistration<ZCutSeqDeleteObj> s_Delete("ZGEOM_CutSeqDeleteObject", "CutSeqDeleteObject", "ZGEOM", kC);
const ZRoutineRegistration<ZCutSeqBlood> s_Blood("ZGEOM_CutSeqBlood", "CutSeqBlood", "ZGEOM", kC | 0x200);
const ZRoutineRegistration<ZCutPushSceneOnKeyStart> s_Push("ZGEOM_PushSceneOnKeyStart", "PushSceneOnKeyStart",
                                                           "ZGEOM", kF);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;

// Each property names the next one in its first field, so a chain is written from its tail to its
// head. The head, here s_SeqStart, is what the class's Info points to. A new property must be
// linked into the chain, or a walk from the head will not reach it.
const RTP::ZPropertyBase s_SeqRestore = {nullptr, nullptr, kSceneStream, kMember<&CCutSequence::m_bRestoreObjects>};
const RTP::ZPropertyBase s_SeqEnd = {&s_SeqRestore, nullptr, kSceneStream, kMember<&CCutSequence::m_fEndFrame>};
const RTP::ZPropertyBase s_SeqStart = {&s_SeqEnd, nullptr, kSceneStream, kMember<&CCutSequence::m_fStartFrame>};

const RTP::ZPropertyBase s_InHide = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_bHideItems>};
const RTP::ZPropertyBase s_InKeep = {&s_InHide, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_bKeepPosition>};
const RTP::ZPropertyBase s_InKill = {&s_InKeep, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_bKill>};
const RTP::ZPropertyBase s_InItem = {&s_InKill, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_rItem>};
const RTP::ZPropertyBase s_InEnd = {&s_InItem, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_fAnimEnd>};
const RTP::ZPropertyBase s_InStart = {&s_InEnd, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_fAnimStart>};
const RTP::ZPropertyBase s_InAnims = {&s_InStart, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_sAnimations>};
const RTP::ZPropertyBase s_InPositions = {&s_InAnims, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_aPositions>};
const RTP::ZPropertyBase s_InPosition = {&s_InPositions, nullptr, kSceneStream,
                                         kMember<&CCutSequenceInfo::m_rPosition>};
const RTP::ZPropertyBase s_InName = {&s_InPosition, nullptr, kSceneStream, kMember<&CCutSequenceInfo::m_sObjectName>};

const RTP::ZPropertyBase s_ObRoot = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceObject::m_rRootGeom>};
const RTP::ZPropertyBase s_ObObject = {&s_ObRoot, nullptr, kSceneStream, kMember<&CCutSequenceObject::m_rObject>};

// The frame number carries kSaveStream as well as kSceneStream; the other properties here belong
// to the scene stream alone.
const RTP::ZPropertyBase s_EvFrame = {nullptr, nullptr, kSceneStream | kSaveStream,
                                      kMember<&CCutSequenceEvent::m_iFrameNr>};

const RTP::ZPropertyBase s_CmData = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceCommand::m_iData>};
const RTP::ZPropertyBase s_CmValue = {&s_CmData, nullptr, kSceneStream,
                                      kMember<&CCutSequenceCommand::m_sTargetSceneValue>};
const RTP::ZPropertyBase s_CmName = {&s_CmValue, nullptr, kSceneStream, kMember<&CCutSequenceCommand::m_sTargetName>};
const RTP::ZPropertyBase s_CmTarget = {&s_CmName, nullptr, kSceneStream, kMember<&CCutSequenceCommand::m_rTarget>};
const RTP::ZPropertyBase s_CmMsg = {&s_CmTarget, nullptr, kSceneStream, kMember<&CCutSequenceCommand::m_Msg>};

const RTP::ZPropertyBase s_ExData = {nullptr, nullptr, kSceneStream, kMember<&CExternCutSequenceCommand::m_iData>};
const RTP::ZPropertyBase s_ExValue = {&s_ExData, nullptr, kSceneStream,
                                      kMember<&CExternCutSequenceCommand::m_sTargetSceneValue>};
const RTP::ZPropertyBase s_ExName = {&s_ExValue, nullptr, kSceneStream,
                                     kMember<&CExternCutSequenceCommand::m_sTargetName>};
const RTP::ZPropertyBase s_ExTarget = {&s_ExName, nullptr, kSceneStream,
                                       kMember<&CExternCutSequenceCommand::m_rTarget>};
const RTP::ZPropertyBase s_ExMsg = {&s_ExTarget, nullptr, kSceneStream, kMember<&CExternCutSequenceCommand::m_Msg>};
const RTP::ZPropertyBase s_ExList = {&s_ExMsg, nullptr, kSceneStream,
                                     kMember<&CExternCutSequenceCommand::m_rCutSequence>};

const RTP::ZPropertyBase s_ShName = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceShowHide::m_sTargetName>};
const RTP::ZPropertyBase s_ShHide = {&s_ShName, nullptr, kSceneStream, kMember<&CCutSequenceShowHide::m_bHide>};
const RTP::ZPropertyBase s_ShTarget = {&s_ShHide, nullptr, kSceneStream, kMember<&CCutSequenceShowHide::m_rTarget>};

const RTP::ZPropertyBase s_StFrames = {nullptr, nullptr, kSceneStream, kMember<&CCutsequenceShowSubtitle::m_iFrames>};
const RTP::ZPropertyBase s_StText = {&s_StFrames, nullptr, kSceneStream, kMember<&CCutsequenceShowSubtitle::m_sText>};

const RTP::ZPropertyBase s_PxList = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceProxy::m_rCutSequence>};
const RTP::ZPropertyBase s_MvObject = {nullptr, nullptr, kSceneStream, kMember<&CCutSequenceMove::m_rObject>};
const RTP::ZPropertyBase s_DlDelete = {nullptr, nullptr, kSceneStream, kMember<&ZCutSeqDeleteObj::m_bDelete>};
const RTP::ZPropertyBase s_PsScene = {nullptr, nullptr, kSceneStream, kMember<&ZCutPushSceneOnKeyStart::m_sScene>};

CSharedCom* SceneStore()
{
    return g_pEngineData ? g_pEngineData->GetSceneCom() : nullptr;
}

// Looks up an object whose reference the scene store keeps under a name. A missing store, an empty
// name, an unknown entry and a zero reference all give null.
ZGEOM* SceneRef(const char* name)
{
    CSharedCom* store = SceneStore();
    int ref = 0;
    if (!store || !name || !*name || !store->GetVal(name, &ref) || !ref)
        return nullptr;
    // The detour through unsigned keeps a reference with its top bit set from being sign-extended
    // where long has 64 bits.
    return ZGEOM::RefToPtr(static_cast<unsigned long>(unsigned(ref)));
}

ZGEOM* At(REF ref)
{
    return ref ? ZGEOM::RefToPtr(ref) : nullptr;
}

// The name must match the action that ZCutPushSceneOnKeyStart::Init binds.
Action::ZHandle s_KeyStart("KeyStart");

}  // namespace

const RTP::ZPropertyInfo CCutSequence::Info = {&s_SeqStart, &ZEventBase::Info, "CCutSequence"};
const RTP::ZPropertyInfo CCutSequenceInfo::Info = {&s_InName, &ZEventBase::Info, "CCutSequenceInfo"};
const RTP::ZPropertyInfo CCutSequenceObject::Info = {&s_ObObject, &ZEventBase::Info, "CCutSequenceObject"};
const RTP::ZPropertyInfo CCutSequenceEvent::Info = {&s_EvFrame, &ZEventBase::Info, "CCutSequenceEvent"};
// Linking to CCutSequenceEvent::Info instead of ZEventBase::Info is what gives a command its frame
// number property.
const RTP::ZPropertyInfo CCutSequenceCommand::Info = {&s_CmMsg, &CCutSequenceEvent::Info, "CCutSequenceCommand"};
const RTP::ZPropertyInfo CExternCutSequenceCommand::Info = {&s_ExList, &ZEventBase::Info,
                                                            "CExternCutSequenceCommand"};
const RTP::ZPropertyInfo CCutSequenceShowHide::Info = {&s_ShTarget, &CCutSequenceEvent::Info, "CCutSequenceShowHide"};
const RTP::ZPropertyInfo CCutsequenceShowSubtitle::Info = {&s_StText, &CCutSequenceEvent::Info,
                                                           "CCutsequenceShowSubtitle"};
const RTP::ZPropertyInfo CCutSequenceProxy::Info = {&s_PxList, &ZEventBase::Info, "CCutSequenceProxy"};
const RTP::ZPropertyInfo CCutSequenceMove::Info = {&s_MvObject, &ZEventBase::Info, "CCutSequenceMove"};
const RTP::ZPropertyInfo ZCutSeqDeleteObj::Info = {&s_DlDelete, &ZEventBase::Info, "ZCutSeqDeleteObj"};
const RTP::ZPropertyInfo ZCutPushSceneOnKeyStart::Info = {&s_PsScene, &ZEventBase::Info, "ZCutPushSceneOnKeyStart"};

// Names.

const char* CutName(const ZGEOM* geom)
{
    // The result is never null, so callers can compare it without a check.
    const char* name = geom ? geom->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

// Ignores case: Act1_Guard ends in guard. The length test comes first because n - e is unsigned
// and would wrap for a longer ending. An empty ending matches any name.
bool CutNameEnds(const char* name, const char* end)
{
    if (!name || !end)
        return false;
    const size_t n = SDL_strlen(name);
    const size_t e = SDL_strlen(end);
    return e <= n && SDL_strcasecmp(name + (n - e), end) == 0;
}

// Null equals nothing, not even another null.
bool CutNameEquals(const char* a, const char* b)
{
    return a && b && SDL_strcasecmp(a, b) == 0;
}

// Cuts off everything up to the last exclamation mark: A!B!Door gives Door. The result points into
// the argument and lives no longer than it does.
const char* CutShortName(const char* name)
{
    if (!name)
        return name;
    const char* bang = SDL_strrchr(name, '!');
    return bang ? bang + 1 : name;
}

// Copies entry number index of a comma-separated list into animname. From "walk, run" index 1
// gives "run": the blank before a name is dropped, one after it would stay. The buffer is emptied
// first, so it holds no old name after a failure.
bool SSequenceInfo::ParseAnimName(const char* list, unsigned index)
{
    animname[0] = '\0';
    if (!list)
        return false;
    const char* p = list;
    for (unsigned i = 0; i < index; ++i) {
        p = SDL_strchr(p, ',');
        if (!p)
            return false;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    size_t n = 0;
    while (p[n] && p[n] != ',')
        ++n;
    // An empty entry fails, as does one of 63 or more characters; the longest name accepted has
    // 62, which leaves room for the terminator.
    if (n == 0 || n >= 63)
        return false;
    std::memcpy(animname, p, n);
    animname[n] = '\0';
    return true;
}

// CCutSequence.

void CCutSequence::Fill()
{
    // m_Data is a copy, so it goes stale when the properties change. That is why both Init and
    // PostLoad refill it.
    m_Data.m_fStartFrame = m_fStartFrame;
    m_Data.m_fEndFrame = m_fEndFrame;
    m_Data.m_bRestoreObjects = m_bRestoreObjects;
}

bool CCutSequence::PostLoad(ISerializerStream& stream)
{
    Fill();
    // Just a savegame needs the reset; after other streams the copied settings are enough.
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        Reset();
    return ZBaseConRout::PostLoad(stream);
}

void CCutSequence::Init()
{
    Fill();
}

// The data points to a pointer, which receives the address of m_Data. The return value is 0 either
// way, so the sender should set its pointer to null beforehand to tell whether anyone answered.
// The address is good only as long as this event exists.
int CCutSequence::Command(unsigned short id, void* data)
{
    if (id == s_msgRequestData.Id() && data)
        *static_cast<SCutSequenceData**>(data) = &m_Data;
    return 0;
}

// CCutSequenceInfo.

void CCutSequenceInfo::Fill()
{
    SSequenceInfo& info = m_Info;
    // The struct keeps the text pointers that GetText returns, not copies of the text.
    info.m_pObjectName = m_sObjectName.GetText();
    info.m_rPosition = m_rPosition;
    // The first entry of the position list takes precedence over the single position property.
    if (m_aPositions.Count() > 0)
        info.m_rPosition = m_aPositions.GetRefNr(0);
    // A reference alone is not enough: it must also lead to an existing object.
    info.m_bHasPosition = info.m_rPosition && ZGEOM::RefToPtr(info.m_rPosition);
    info.m_rItem = m_rItem;
    info.m_pAnimations = m_sAnimations.GetText();
    info.m_fSegmentStart = m_fAnimStart;
    info.m_fSegmentEnd = m_fAnimEnd;
    info.m_bKeepPosition = m_bKeepPosition;
    // Equal start and end frames, such as 0 and 0, mean that no segment is set.
    info.m_bSegment = m_fAnimStart != m_fAnimEnd;
    info.m_bKill = m_bKill;
    info.m_bHideItems = m_bHideItems;
    info.m_pPositions = &m_aPositions;
    info.m_iAnimIndex = 0;
    info.m_fNextAnimFrame = 0.0f;
    // Checks that the list has a usable first entry. As a side effect this puts that name into the
    // shared animname buffer.
    info.m_bHasAnimation = SSequenceInfo::ParseAnimName(info.m_pAnimations, 0);
}

bool CCutSequenceInfo::PostLoad(ISerializerStream& stream)
{
    Fill();
    return ZBaseConRout::PostLoad(stream);
}

// An entry without an object name could not be found by any request, so it removes itself. Nothing
// may touch the event after Remove, hence the return.
void CCutSequenceInfo::Init()
{
    const char* name = m_sObjectName.GetText();
    if (!name || !*name) {
        Remove();
        return;
    }
    Fill();
}

// Answers if the requested name is the tail of its own: an entry Act1_Guard answers to Guard.
// Otherwise the result is left alone, so the sender must clear it first. If several entries match,
// the last one asked wins.
int CCutSequenceInfo::Command(unsigned short id, void* data)
{
    if (id != s_msgRequestInfo.Id() || !data)
        return 0;
    auto* request = static_cast<SRequest*>(data);
    const char* own = m_sObjectName.GetText();
    if (own && *own && CutNameEnds(own, request->m_pName))
        request->m_pResult = &m_Info;
    return 0;
}

// CCutSequenceObjects and CCutSequenceObject.

void CCutSequenceObjects::Init()
{
    // Publishes this list for CCutSequenceEvent::Init2. The reference is stored as an int, which
    // SceneRef turns back.
    if (CSharedCom* store = SceneStore(); store && m_pGeom)
        store->SetVal("rCutSequenceObjects", int(m_pGeom->GetRef()), eCOMTypeRef);
}

// Translates a reference in place, from m_rObject to m_rRootGeom. Zero is excluded, or an entry
// with an unset m_rObject would match an empty reference.
int CCutSequenceObject::Command(unsigned short id, void* data)
{
    if (id == s_msgRootGeom.Id() && data) {
        auto* ref = static_cast<uint32_t*>(data);
        if (*ref != 0 && *ref == uint32_t(m_rObject))
            *ref = uint32_t(m_rRootGeom);
    }
    return 0;
}

// The timeline events.

ZGEOM* CCutSequenceEvent::ListGeom()
{
    // The geom on which Init2 looks for the list: by default the event's own.
    return m_pGeom;
}

// Here the list sits on another geom, so the command can act in a sequence it is not part of. Null
// when the reference is unset.
ZGEOM* CExternCutSequenceCommand::ListGeom()
{
    return At(m_rCutSequence);
}

// Attaches the event to its list, or removes it when there is none to run it. A negative frame
// number keeps the event alive but off the timeline.
void CCutSequenceEvent::Init2()
{
    ZGEOM* host = ListGeom();
    auto* list = host ? static_cast<CCutSequenceList*>(host->FindEvent("CutSequenceList")) : nullptr;
    if (!list) {
        Remove();
        return;
    }
    if (m_iFrameNr >= 0)
        list->AddEvent(this);
    // Stays null if no CCutSequenceObjects has registered; the lookups in GetRootObject then leave
    // that list out.
    m_pObjectsList = SceneRef("rCutSequenceObjects");
}

// Walks the direct children backwards, so the last ZIKLNKOBJ that is not itself a group is found.
// Null if the object is no group or has no such child.
ZGEOM* CutIkLinkObject(ZGEOM* object)
{
    if (!object || !object->IsA<ZGROUP>())
        return nullptr;
    for (ZBaseGeom* c = static_cast<ZGROUP*>(object)->m_pLastChild; c; c = c->GetPrev())
        if (c->m_pGeom && !c->m_pGeom->IsA<ZGROUP>() && c->m_pGeom->IsA<ZIKLNKOBJ>())
            return c->m_pGeom;
    return nullptr;
}

ZGEOM* CutFirstChild(ZGEOM* object)
{
    if (!object || !object->IsA<ZGROUP>())
        return nullptr;
    ZBaseGeom* first = static_cast<ZGROUP*>(object)->m_pFirstChild;
    return first ? first->m_pGeom : nullptr;
}

namespace {

// A group's last link object with inverse kinematics, or the object itself.
ZGEOM* GroupIk(ZGEOM* object)
{
    // Null passes through unchanged, so callers need no check of their own.
    ZGEOM* ik = CutIkLinkObject(object);
    return ik ? ik : object;
}

}  // namespace

// Finds the object to act on for a scene reference. A copy made from that very object comes first,
// then the copy of its parent group, then the object itself. An inactive result is replaced by its
// namesake in the objects list, and a group finally gives way to its IK link object.
ZGEOM* CCutSequenceEvent::GetRootObject(REFTAB& copies, unsigned long ref)
{
    ZGEOM* object = nullptr;
    for (int i = 0; i < copies.Count() && !object; ++i) {
        // A row of copies holds several references: the copy at 0 and the object it was made from
        // at kSource.
        REF* e = copies.GetRefPtrNr(i);
        if (e && e[CCutSequenceList::kSource] == ref)
            object = At(e[0]);
    }
    ZGEOM* geom = At(ref);
    if (!object && geom) {
        // If the parent group was copied rather than the object, the first child of that copy is
        // taken.
        ZGEOM* parent = geom->m_pBaseGeom->ParentGroup();
        for (int i = 0; i < copies.Count() && !object && parent; ++i) {
            REF* e = copies.GetRefPtrNr(i);
            if (e && e[CCutSequenceList::kSource] == parent->GetRef()) {
                object = CutFirstChild(At(e[0]));
            }
        }
    }
    if (!object)
        object = geom;
    // An inactive object cannot stand for itself, so the objects list is searched for a member of
    // the same name. For a link object the name of its parent group also counts. The first match
    // ends the search; without one the inactive object stays.
    if (object && m_pObjectsList && (object->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive)) {
        const char* name = CutName(object);
        ZGEOM* parent = object->IsA<ZLNKOBJ>() ? object->m_pBaseGeom->ParentGroup() : nullptr;
        const char* parentName = parent ? CutName(parent) : nullptr;
        auto* list = static_cast<ZLIST*>(m_pObjectsList);
        for (int i = 0; list->m_pMembers && i < list->m_pMembers->Count(); ++i) {
            ZGEOM* member = At(list->m_pMembers->GetRefNr(i));
            if (member && (CutNameEquals(CutName(member), name) ||
                           (parentName && CutNameEquals(CutName(member), parentName)))) {
                object = member;
                break;
            }
        }
    }
    return GroupIk(object);
}

// Searches by name in a fixed order: copies, then taken, then the objects list. The first table
// with a match settles it, so a copy wins over a taken object of the same name. Null if the name
// occurs nowhere.
ZGEOM* CCutSequenceEvent::GetRootObject(REFTAB& copies, REFTAB& taken, const char* name)
{
    ZGEOM* found = nullptr;
    for (REFTAB* table : {&copies, &taken}) {
        for (int i = 0; i < table->Count(); ++i) {
            ZGEOM* g = At(table->GetRefNr(i));
            if (g && CutNameEquals(CutName(g), name))
                found = g;   // the last match wins
        }
        if (found)
            return GroupIk(found);
    }
    auto* list = m_pObjectsList && m_pObjectsList->IsA<ZLIST>() ? static_cast<ZLIST*>(m_pObjectsList) : nullptr;
    for (int i = 0; list && list->m_pMembers && i < list->m_pMembers->Count(); ++i) {
        ZGEOM* g = At(list->m_pMembers->GetRefNr(i));
        if (g && CutNameEquals(CutName(g), name))
            found = g;
    }
    return found ? GroupIk(found) : nullptr;
}

// The target comes from the first setting that is filled in: the reference, the name, or the key
// of a scene store entry. There is no falling back: if the reference is set but leads nowhere, the
// name is not tried. A target from the store is used as it is, without a look into the tables.
void CCutSequenceCommand::Run(REFTAB& copies, REFTAB& taken)
{
    ZGEOM* target = nullptr;
    const char* name = m_sTargetName.GetText();
    const char* value = m_sTargetSceneValue.GetText();
    if (m_rTarget)
        target = GetRootObject(copies, m_rTarget);
    else if (name && *name)
        target = GetRootObject(copies, taken, name);
    else if (value && *value)
        target = SceneRef(value);
    if (!target || !m_pGeom)
        return;
    // A script message's data is its body: the number stands in the body's first bytes (a
    // little-endian word, cut to a shorter body), the rest zero; a message without a body goes
    // without data. The engine's own messages take the number as their data word.
    const int size = GetNativeMessageBodySize(m_Msg);
    if (size < 0) {
        m_pGeom->SendCommand(target, m_Msg, reinterpret_cast<void*>(intptr_t(m_iData)));
        return;
    }
    if (size == 0) {
        m_pGeom->SendCommand(target, m_Msg, nullptr);
        return;
    }
    // Whole 64-bit words keep the body aligned for its fields: 12 bytes take (12 + 7) / 8 = 2
    // words.
    std::vector<uint64_t> body((static_cast<size_t>(size) + 7) / 8, 0);
    // Taking the smaller size prevents both an overrun of a short body and a read past m_iData. A
    // body of 2 bytes gets the low 2 bytes of the number.
    std::memcpy(body.data(), &m_iData, std::min<size_t>(static_cast<size_t>(size), sizeof m_iData));
    // The body is freed when Run returns, so it is valid for the receiver only during this call.
    m_pGeom->SendCommand(target, m_Msg, body.data());
}

// Picks its target like CCutSequenceCommand::Run, but by reference or name alone.
void CCutSequenceShowHide::Run(REFTAB& copies, REFTAB& taken)
{
    ZGEOM* target = nullptr;
    const char* name = m_sTargetName.GetText();
    if (m_rTarget)
        target = GetRootObject(copies, m_rTarget);
    else if (name && *name)
        target = GetRootObject(copies, taken, name);
    if (target)
        target->Hide(m_bHide);
}

void CCutsequenceShowSubtitle::Run(REFTAB&, REFTAB&)
{
    ZOSD* osd = ZOSD::Instance();
    if (!osd)
        return;
    // Frames are converted at 0.04 each, that is 25 to the second: 50 frames give 2.0.
    osd->SetSubtitle(m_sText.GetText(), float(m_iFrames) * 0.04f);
}

// Helpers.

int CCutSequenceProxy::Command(unsigned short id, void* data)
{
    if (!m_pGeom)
        return 0;
    // The reference is resolved anew for each message, so a list that no longer exists simply
    // stops the forwarding.
    ZGEOM* list = At(m_rCutSequence);
    if (id == CutMsg::Start.Id() && list) {
        // The destination must arrive before Start, so that the list knows the place when it
        // begins. This geom's reference travels as the data word itself, not as a pointer to it.
        m_pGeom->SendCommand(list, CutMsg::SetDestPos.Id(), reinterpret_cast<void*>(uintptr_t(m_pGeom->GetRef())));
        m_pGeom->SendCommand(list, CutMsg::Start.Id(), data);
    }
    return 0;
}

// Searches the object and everything below it for a CutSequencePlayer, the last one found being
// kept. Each CutSequenceList met on the way is switched to offset animations, since Command moves
// the whole object to a new place.
void CCutSequenceMove::PostInit()
{
    ZGEOM* object = At(m_rObject);
    m_rPlayer = 0;
    if (object) {
        auto visit = [&](ZGEOM* g) {
            if (g->FindEvent("CutSequencePlayer"))
                m_rPlayer = g->GetRef();
            if (auto* list = static_cast<CCutSequenceList*>(g->FindEvent("CutSequenceList")))
                list->m_bOffsetAnimations = true;
        };
        visit(object);
        const ZBaseGeom* cursor = object->m_pBaseGeom;
        for (ZBaseGeom* r = object->RecurGetNext(&cursor); r; r = object->RecurGetNext(&cursor))
            if (r->m_pGeom)
                visit(r->m_pGeom);
    }
    // Without a player there is nobody to pass the start to.
    if (!m_rPlayer)
        Remove();
}

// Puts the object at this geom's root position and orientation, then passes StartScene on with the
// same data. The move comes first so that the player starts in the new place.
int CCutSequenceMove::Command(unsigned short id, void* data)
{
    if (id != CutMsg::StartScene.Id() || !m_pGeom)
        return 0;
    ZGEOM* object = At(m_rObject);
    if (object) {
        float matrix[9], position[3];
        m_pGeom->GetRootTM(matrix, position);
        object->SetRootTM(matrix, position);
    }
    if (ZGEOM* player = At(m_rPlayer))
        m_pGeom->SendCommand(player, CutMsg::StartScene.Id(), data);
    return 0;
}

// Answers through a single byte in the sender's data. Without this event the byte keeps whatever
// the sender put there.
int ZCutSeqDeleteObj::Command(unsigned short id, void* data)
{
    if (id == CutMsg::DeleteObject.Id() && data)
        *static_cast<uint8_t*>(data) = m_bDelete ? 1 : 0;
    return 0;
}

// Defines the action that FrameUpdate polls. If the action manager does not exist yet at this
// point, the binding is not added later.
void ZCutPushSceneOnKeyStart::Init()
{
    if (Action::instance)
        Action::instance->AddBindings("PushScene={KeyStart=tap(gc,start);};");
}

void ZCutPushSceneOnKeyStart::FrameUpdate()
{
    // An empty scene name turns the key off, as LoadScene is then not called.
    const char* scene = m_sScene.GetText();
    if (Action::instance && s_KeyStart.Digital() && scene && *scene && g_pEngineData)
        g_pEngineData->LoadScene(scene);
}
