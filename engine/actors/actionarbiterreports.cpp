// The action arbiter's reports and broadcasts to its members, and the warning and information
// display through the game's handler or the in-game briefer.
#include "engine/actors/actionarbiter.h"

#include "engine/actors/actor.h"
#include "engine/foundation/ccom.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/strutil.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <cstring>

namespace {

// Reaches the members in two ways. BroadcastTarget and BroadcastTargetMsg only store one pending
// report, which the frame update delivers later; the other broadcasts send at once, mostly over a
// snapshot of the member refs. Warnings and information texts share one path: the check against
// the history, the record in it, then the game's handler and, if that declines, the briefer. Alert
// ranges are compared with world distances times 0.01.
ZMessageResolver s_msgScriptEvent("ScriptEvent");
ZMessageResolver s_msgForceVisible("MSG_ForceVisible");
ZMessageResolver s_msgQueryAttackTarget("QueryAttackTarget");

// The caller owns the copy and frees it with delete[]. Null stays null, so "no text" survives the
// copy.
char* CopyText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

// Both objects must be non-null. The result is in unscaled world units.
float Distance(ZGEOM* a, ZGEOM* b)
{
    float pa[3], pb[3];
    a->GetWorldPosition(pa);
    b->GetWorldPosition(pb);
    const float dx = pa[0] - pb[0], dy = pa[1] - pb[1], dz = pa[2] - pb[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The member refs at the start of a broadcast: a receiver may change the list.
struct SMemberSnapshot {
    explicit SMemberSnapshot(const REFTAB* members)
    {
        m_iCount = members ? members->Count() : 0;
        // The array has at least one element, so an empty or null list still gives a valid pointer
        // to delete.
        m_pRefs = new REF[m_iCount > 0 ? m_iCount : 1];
        for (int i = 0; i < m_iCount; ++i)
            m_pRefs[i] = members->GetRefNr(i);
    }
    ~SMemberSnapshot() { delete[] m_pRefs; }
    // The destructor frees the array, so a copied snapshot would free it twice.
    SMemberSnapshot(const SMemberSnapshot&) = delete;
    SMemberSnapshot& operator=(const SMemberSnapshot&) = delete;

    REF* m_pRefs;
    int m_iCount;
};

// Names compare without regard to case, and null equals the empty text. Before the first report
// the stored pair is null and 0, so a report with neither a name nor a target counts as already
// known.
bool SameTarget(const char* stored, unsigned long storedRef, const ZActionArbiter::SReport& report)
{
    return AsciiStrICmp(stored ? stored : "", report.m_pszTargetName ? report.m_pszTargetName : "") == 0 &&
           storedRef == report.m_rTarget;
}

}  // namespace

void ZActionArbiter::SendScriptEvent(ZGEOM* member, const SScriptEvent& event)
{
    SendCommand(member, s_msgScriptEvent.Id(), const_cast<SScriptEvent*>(&event));
}

// A repeat of the stored target is dropped and does not push the report time back. Another target
// replaces the pending one and starts the delay again.
void ZActionArbiter::BroadcastTarget(const SReport& report)
{
    if (SameTarget(m_pszTargetName, m_rTarget, report))
        return;
    // Rounds the delay down to the clock's step of 1/1024 second: 0.3 becomes 307/1024, about
    // 0.2998.
    const float delay = std::floor(m_fReportDelay * 1024.0f) / 1024.0f;
    m_fNextReportTime = Now() + delay;
    m_rTarget = report.m_rTarget;
    delete[] m_pszTargetName;
    m_pszTargetName = CopyText(report.m_pszTargetName);
    m_rReporter = report.m_rReporter;
}

void ZActionArbiter::BroadcastTargetMsg(const SReport& report)
{
    // Tested here as well as in BroadcastTarget, because a repeated report must not replace the
    // warning text of the pending one.
    if (SameTarget(m_pszTargetName, m_rTarget, report))
        return;
    delete[] m_pszWarningOverride;
    m_pszWarningOverride = CopyText(report.m_pszMessage);
    BroadcastTarget(report);
}

void ZActionArbiter::AttackingTarget(const SReport& report)
{
    ZGEOM* attacker = RefToPtr(report.m_rReporter);
    ZGEOM* target = RefToPtr(report.m_rTarget);
    ZLIST* tracked = ZLIST::m_TrackLinkObjectsInstance;
    if (!attacker || !target || !tracked)
        return;
    SMemberSnapshot members(m_pMembers);
    for (int i = 0; i < members.m_iCount; ++i) {
        ZGEOM* member = RefToPtr(members.m_pRefs[i]);
        if (!ActorAlive(member) || member == attacker || member == target)
            continue;
        // Measured from the attacker, not the target: at 1500 units the value is 15, which a range
        // of 20 lets through. The negated form also skips a distance that is not a number.
        if (!(Distance(member, attacker) * 0.01f < m_fAlertRange))
            continue;
        unsigned long ref = member->GetRef();
        SendCommand(tracked, s_msgForceVisible.Id(), &ref);
        MYSTR name(report.m_pszTargetName ? report.m_pszTargetName : "");
        SScriptEvent event;
        event.m_pszName = "ReportNewTarget";
        event.m_iRef = static_cast<int>(report.m_rTarget);
        // Points into `name`, which therefore has to live until the send below is done.
        event.m_pszText = name.GetText();
        SendScriptEvent(member, event);
    }
}

void ZActionArbiter::QueryAttackTarget(unsigned long ref)
{
    ZGEOM* geom = RefToPtr(ref);
    if (!geom || !ZLIST::m_TrackLinkObjectsInstance)
        return;
    SMemberSnapshot members(m_pMembers);
    for (int i = 0; i < members.m_iCount; ++i) {
        ZGEOM* member = RefToPtr(members.m_pRefs[i]);
        // Asks actors in any state, the dead included; AttackingTarget filters those out with
        // ActorAlive.
        if (!member || member == geom || !member->IsA<ZActor>())
            continue;
        if (Distance(member, geom) * 0.01f < m_fAlertRange)
            SendCommand(member, s_msgQueryAttackTarget.Id(), nullptr);
    }
}

// `distance` goes both ways and must not be null: only members strictly farther than its value
// count, and it receives the distance of the one found. With members at 100, 250 and 400, a value
// of 100 finds the one at 250. When none is left the answer is null and the value stays.
ZGEOM* ZActionArbiter::GetClosestMemberFromDistance(unsigned long ref, float* distance) const
{
    ZGEOM* from = RefToPtr(ref);
    if (!from || !m_pMembers)
        return nullptr;
    ZGEOM* best = nullptr;
    float bestDistance = 0;
    for (int i = 0; i < m_pMembers->Count(); ++i) {
        const REF memberRef = m_pMembers->GetRefNr(i);
        ZGEOM* member = RefToPtr(memberRef);
        if (!member || memberRef == ref)
            continue;
        const float d = Distance(member, from);
        if (d > *distance && (!best || d < bestDistance)) {
            best = member;
            bestDistance = d;
        }
    }
    if (best)
        *distance = bestDistance;
    return best;
}

void ZActionArbiter::BroadcastMessage(unsigned long except, const char* name)
{
    if (!m_pMembers || !name || !g_pEngineData)
        return;
    // Here the name itself becomes the message, sent without data. The Pos and Ref variants send
    // "ScriptEvent" and carry the name inside the event.
    const unsigned short id = g_pEngineData->RegisterZMsg(name, 0, nullptr, 0);
    SMemberSnapshot members(m_pMembers);
    for (int i = 0; i < members.m_iCount; ++i)
        if (members.m_pRefs[i] != except)
            SendCommand(members.m_pRefs[i], id, nullptr);
}

void ZActionArbiter::BroadcastMessagePos(unsigned long except, const char* name, const float* position)
{
    SMemberSnapshot members(m_pMembers);
    SScriptEvent event;
    event.m_pszName = name;
    // Without a position the event keeps its default of (0, 0, 0).
    if (position)
        std::memcpy(event.m_vPos, position, sizeof(event.m_vPos));
    for (int i = 0; i < members.m_iCount; ++i)
        if (members.m_pRefs[i] != except)
            if (ZGEOM* member = RefToPtr(members.m_pRefs[i]))
                SendScriptEvent(member, event);
}

void ZActionArbiter::BroadcastMessageRef(unsigned long except, const char* name, unsigned long ref)
{
    SMemberSnapshot members(m_pMembers);
    SScriptEvent event;
    event.m_pszName = name;
    event.m_iRef = static_cast<int>(ref);
    for (int i = 0; i < members.m_iCount; ++i)
        if (members.m_pRefs[i] != except)
            if (ZGEOM* member = RefToPtr(members.m_pRefs[i]))
                SendScriptEvent(member, event);
}

void ZActionArbiter::BroadcastMessageClosestN(unsigned long from, const char* name, int n)
{
    SScriptEvent event;
    event.m_pszName = name;
    // Carried from round to round, this makes each search start beyond the last receiver: members
    // at 100, 250 and 400 with n = 2 give 100, then 250. The loop ends early when the members run
    // out.
    float distance = 0;
    for (int i = 0; i < n; ++i) {
        ZGEOM* member = GetClosestMemberFromDistance(from, &distance);
        if (!member)
            return;
        SendScriptEvent(member, event);
    }
}

void ZActionArbiter::ReportDisplayWarning(const SDisplay& record)
{
    // The check has to come before the recording, or the record would find itself in the history
    // at distance 0.
    if (!QueueMessage(record))
        return;
    if (m_bWarnDisplay)
        RecordHistory(record);
    ShowDisplay(record, false);
}

void ZActionArbiter::Script_ReportDisplayInfo(const SDisplay& record)
{
    // Warnings and information texts use the same history, so one can suppress the other when
    // their ids are equal.
    if (!QueueMessage(record))
        return;
    if (m_bInfoDisplay)
        RecordHistory(record);
    ShowDisplay(record, true);
}

void ZActionArbiter::RecordHistory(const SDisplay& record)
{
    if (!m_pHistory)
        return;
    SHistory& h = m_pHistory[m_iHistoryIndex];
    h.m_fTime = Now();
    h.m_lMsgId = static_cast<uint32_t>(record.m_iMsgId);
    std::memcpy(h.m_vPos, record.m_vPos, sizeof(h.m_vPos));
    // The count stops at 10 while the index wraps from 9 to 0, so new records then overwrite used
    // slots.
    m_iHistoryCount = m_iHistoryCount + 1 < kHistory ? m_iHistoryCount + 1 : kHistory;
    m_iHistoryIndex = (m_iHistoryIndex + 1) % kHistory;
}

void ZActionArbiter::ShowDisplay(const SDisplay& record, bool information)
{
    // A handler that takes the record ends the matter; the briefer gets only what it declined.
    if (s_pDisplayHandler && s_pDisplayHandler->OfferDisplay(record, information))
        return;
    if (!g_pEngineData)
        return;
    int ref = 0;
    if (!g_pEngineData->GetSceneCom()->GetVal("rIngameBriefer", &ref) || ref == 0)
        return;
    // The detour over uint32_t keeps a ref with its top bit set from being sign-extended where
    // unsigned long has 64 bits.
    ZGEOM* briefer = RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(ref)));
    const char* text = record.m_Text.GetText();
    SendCommand(briefer, information ? m_nMsgDispInfo : m_nMsgDispWarning, const_cast<char*>(text));
}
