// The action arbiter as a scene object: registration, members and their states, the report
// cycle of the frame update and the warning history.
#include "engine/actors/actionarbiter.h"

#include "engine/actors/actor.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/sound/dllsound.h"

#include <cmath>
#include <cstring>

// Keeps a state entry for each list member beside the list itself and runs the two timers of a
// report. BroadcastTarget sets the report time; when it comes, the frame update sends the target
// to the members other than the reporter, plays the alarm and sets the warning time one second
// ahead. When that comes, ReportDisplayWarning gets the warning, which QueueMessage may still hold
// back because of the history. A negative time means that nothing is due.
KVN_GEOM_CLASS_DEFINE(ZActionArbiter, 0x80000c9, "ZLIST")
ZActionArbiter::IDisplayHandler* ZActionArbiter::s_pDisplayHandler = nullptr;
const RTP::ZPropertyInfo ZActionArbiter::Info = {nullptr, &ZLIST::Info, "ZActionArbiter"};

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZActionArbiter>();

// Member entries: the ref, then the state word, the crime id and the crime position.
enum { kState, kCrimeId, kCrimeX, kExtraWords = 5 };

// Without engine data the id stays 0, and the constructor does not ask again later.
unsigned short Register(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

// Stores the bit pattern, not the number: 1.5f goes in as 0x3FC00000, where a plain assignment
// would leave 1. GetFloat is the inverse.
void PutFloat(REF& word, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    word = bits;
}

float GetFloat(REF word)
{
    const uint32_t bits = static_cast<uint32_t>(word);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

}  // namespace

ZActionArbiter::ZActionArbiter(const char* name, ZBaseGeom* record) : ZLIST(name, record)
{
    m_nMsgDispWarning = Register("MSG_DISPWARNING");
    m_nMsgDispInfo = Register("MSG_DISPINFO");
    m_pMemberStates = new REFTAB(16, kExtraWords);
}

ZActionArbiter::~ZActionArbiter()
{
    ClassEnd();
    delete[] m_pHistory;
    m_pHistory = nullptr;
    delete m_pMemberStates;
    m_pMemberStates = nullptr;
}

// Frees only the texts of a pending report. The history and the member states stay, which lets
// ClassInit call this on a live arbiter.
void ZActionArbiter::ClassEnd()
{
    delete[] m_pszTargetName;
    m_pszTargetName = nullptr;
    delete[] m_pszWarningOverride;
    m_pszWarningOverride = nullptr;
}

void ZActionArbiter::ClassInit()
{
    ZLIST::ClassInit();
    m_bWarnDisplay = m_bInfoDisplay = true;
    ClassEnd();
    SyncMemberStates();
    // The history the suppression reads; without it nothing would be recorded.
    if (!m_pHistory)
        m_pHistory = new SHistory[kHistory]();
    EnableClassCall(ZEventBase::kFrameUpdate);
}

void ZActionArbiter::ClassInit2()
{
    ZLIST::ClassInit2();
    m_pNavigation = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

float ZActionArbiter::Now()
{
    // The frame time counts in 1/1024 seconds, so 2560 gives 2.5. Without the system object the
    // clock stands at 0 and no report falls due.
    return g_pSysInterface ? static_cast<float>(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

namespace {

void AddMemberState(REFTAB& states, REF ref)
{
    // A known ref keeps its state and crime data, so ClassInit and PostLoad can both sync the same
    // members.
    if (states.Find(ref))
        return;
    // Add answers the first word after the ref, while Find answers the ref itself; hence the `1 +`
    // in the other methods.
    if (REF* extra = states.Add(ref)) {
        // Going through 32 bits stores 0xFFFFFFFF even where REF is wider; MemberState turns it
        // back into -1.
        extra[kState] = static_cast<REF>(static_cast<uint32_t>(-1));
        extra[kCrimeId] = 0;
        for (int i = 0; i < 3; ++i)
            PutFloat(extra[kCrimeX + i], 0.0f);
    }
}

}  // namespace

void ZActionArbiter::AddGeom(REF ref)
{
    ZLIST::AddGeom(ref);
    AddMemberState(*m_pMemberStates, ref);
}

void ZActionArbiter::SyncMemberStates()
{
    for (int i = 0; m_pMembers && i < m_pMembers->Count(); ++i)
        AddMemberState(*m_pMemberStates, m_pMembers->GetRefNr(i));
}

bool ZActionArbiter::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZLIST::PostLoad(stream);
    SyncMemberStates();
    return ok;
}

void ZActionArbiter::RemoveGeom(REF ref)
{
    ZLIST::RemoveGeom(ref);
    m_pMemberStates->Remove(ref);
}

int ZActionArbiter::MemberState(unsigned long ref) const
{
    REF* entry = m_pMemberStates->Find(ref);
    return entry ? static_cast<int>(static_cast<uint32_t>(entry[1 + kState])) : 0;
}

void ZActionArbiter::SetMemberState(unsigned long ref, int state)
{
    if (REF* entry = m_pMemberStates->Find(ref))
        entry[1 + kState] = static_cast<REF>(static_cast<uint32_t>(state));
}

void ZActionArbiter::ResetSingle(unsigned long ref)
{
    SetMemberState(ref, -1);
}

void ZActionArbiter::Reset()
{
    // The state words go back to -1, while crime ids and positions keep their values.
    for (int i = 0; i < m_pMemberStates->Count(); ++i)
        if (REF* entry = m_pMemberStates->GetRefPtrNr(i))
            entry[1 + kState] = static_cast<REF>(static_cast<uint32_t>(-1));
    m_iHistoryIndex = 0;
}

bool ZActionArbiter::ApproachCrimeScene(const SCrimeScene& record)
{
    REF* entry = m_pMemberStates->Find(record.m_rMember);
    if (!entry)
        return false;
    // There is room for one crime per member: a new report overwrites the one before.
    entry[1 + kCrimeId] = record.m_lCrimeId;
    for (int i = 0; i < 3; ++i)
        PutFloat(entry[1 + kCrimeX + i], record.m_vPos[i]);
    return true;
}

// True for any member, also one with no crime reported yet (id 0, position 0, 0, 0). For other
// refs `out` is left untouched.
bool ZActionArbiter::GetCrimeScene(unsigned long ref, SCrimeScene& out) const
{
    REF* entry = m_pMemberStates->Find(ref);
    if (!entry)
        return false;
    out.m_rMember = ref;
    out.m_lCrimeId = static_cast<uint32_t>(entry[1 + kCrimeId]);
    for (int i = 0; i < 3; ++i)
        out.m_vPos[i] = GetFloat(entry[1 + kCrimeX + i]);
    return true;
}

bool ZActionArbiter::QueueMessage(const SDisplay& info) const
{
    if (!m_pHistory)
        return true;
    const float now = Now();
    const int count = m_iHistoryCount < kHistory ? m_iHistoryCount : kHistory;
    for (int i = 0; i < count; ++i) {
        const SHistory& h = m_pHistory[i];
        if (h.m_lMsgId != static_cast<uint32_t>(info.m_iMsgId))
            continue;
        const float dx = h.m_vPos[0] - info.m_vPos[0], dy = h.m_vPos[1] - info.m_vPos[1],
                    dz = h.m_vPos[2] - info.m_vPos[2];
        // World units times 0.01 are compared with the radius. With radius 5 and time 10, a record
        // 300 units away (3.0) and 4 seconds old suppresses; at 10 seconds it no longer does. Both
        // tests are strict, so the default radius and time of 0 suppress nothing.
        if (std::sqrt(dx * dx + dy * dy + dz * dz) * 0.01f < m_fSuppressRadius && now - h.m_fTime < m_fSuppressTime)
            return false;
    }
    return true;
}

bool ZActionArbiter::ActorAlive(ZGEOM* geom)
{
    // Any state but 0 counts, so an unconscious or sleeping actor is alive here. The type test has
    // to come before the cast.
    return geom && geom->IsA<ZActor>() && static_cast<ZActor*>(geom)->GetActorState() != 0;
}

void ZActionArbiter::ClassFrameUpdate()
{
    const float now = Now();
    if (m_fNextReportTime > 0 && now >= m_fNextReportTime) {
        ZGEOM* reporter = RefToPtr(m_rReporter);
        // A reporter that is gone or down tells nobody; the report stays due.
        if (!ActorAlive(reporter))
            return;
        if (m_pMembers) {
            // A handler may add or remove members during the sends, so the loop runs over copied
            // refs and resolves each one just before its event.
            const int n = m_pMembers->Count();
            REF* members = new REF[n > 0 ? n : 1];
            for (int i = 0; i < n; ++i)
                members[i] = m_pMembers->GetRefNr(i);
            for (int i = 0; i < n; ++i) {
                if (members[i] == m_rReporter)
                    continue;
                if (ZGEOM* member = RefToPtr(members[i])) {
                    MYSTR name(m_pszTargetName ? m_pszTargetName : "");
                    SScriptEvent event;
                    event.m_pszName = "ReportNewTarget";
                    event.m_iRef = static_cast<int>(m_rTarget);
                    event.m_pszText = name.GetText();
                    SendScriptEvent(member, event);
                }
            }
            delete[] members;
        }
        // Disarms the report. With the stored name gone, a later report of the same named target
        // no longer matches in SameTarget and can be queued again.
        m_fNextReportTime = -1;
        delete[] m_pszTargetName;
        m_pszTargetName = nullptr;
        // A member's handler may have ended the reporter: no alarm and no warning then.
        reporter = RefToPtr(m_rReporter);
        if (!reporter)
            return;
        float pos[3];
        reporter->GetWorldPosition(pos);
        if (m_lAlarmSound != 0 && g_pSysInterface && g_pSysInterface->m_pSoundModule)
            g_pSysInterface->m_pSoundModule->AddSound3d(reporter, static_cast<int>(m_lAlarmSound), nullptr, pos);
        m_PendingWarning.m_Text = m_pszWarningOverride ? m_pszWarningOverride : kDefaultWarning;
        m_PendingWarning.m_iMsgId = kWarningId;
        // The reporter's place is kept by value, so the warning one second later does not need the
        // reporter any more.
        std::memcpy(m_PendingWarning.m_vPos, pos, sizeof(pos));
        m_fWarningDisplayTime = now + 1.0f;
    } else if (m_fWarningDisplayTime >= 0 && now >= m_fWarningDisplayTime) {
        ReportDisplayWarning(m_PendingWarning);
        m_fWarningDisplayTime = -1;
        // The override lasts until its warning has been handed over, shown or suppressed; the next
        // report without a message then gets the default text.
        delete[] m_pszWarningOverride;
        m_pszWarningOverride = nullptr;
    }
}
