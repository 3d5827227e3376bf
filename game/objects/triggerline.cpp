/*
 * Watches a box around a floor line for people changing sides, and separately keeps the ring of
 * blood-trail points. Placing a line derives its box, matrix, navigation location and arm time;
 * frame updates then alternate between collecting people near it and testing the listed ones one
 * at a time. A message goes out only when a listed person's side differs from the stored one. The
 * trail part has a write position for laying points and a read position for following them, both
 * over the same 5 by 5 table.
 */
#include "game/objects/triggerline.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/lnkwhands.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "game/objects/zbloodtrail.h"

#include <SDL3/SDL_log.h>

#include <cmath>

namespace {

const ZRoutineRegistration<ZTriggerLine> s_LineRegistration("ZGEOM_TriggerLine", "TriggerLine", "ZGEOM", 48);

using RTP::kMember;
using L = ZTriggerLine;

// In list order, linked from the last.
const RTP::ZPropertyBase s_TlArmed = {nullptr, nullptr, RTP::kSaveStream, kMember<&L::m_bArmed>};
const RTP::ZPropertyBase s_TlArmTime = {&s_TlArmed, nullptr, RTP::kSaveStream, kMember<&L::m_fArmTime>};
const RTP::ZPropertyBase s_TlDir = {&s_TlArmTime, nullptr, RTP::kSaveStream, kMember<&L::m_vLineDir>};
const RTP::ZPropertyBase s_TlStart = {&s_TlDir, nullptr, RTP::kSaveStream, kMember<&L::m_vStart>};
// From here to the head of the list the properties belong to the scene stream; those before are
// state for the save stream.
const RTP::ZPropertyBase s_TlLength = {&s_TlStart, nullptr, RTP::kSceneStream, kMember<&L::m_fLength>};
const RTP::ZPropertyBase s_TlMsg = {&s_TlLength, nullptr, RTP::kSceneStream, kMember<&L::m_msgCrossed>};
const RTP::ZPropertyBase s_TlTarget = {&s_TlMsg, nullptr, RTP::kSceneStream, kMember<&L::m_rTarget>};

// Despite the field's name the value counts ticks, 1024 to the second. Without a system interface
// time stands at 0.
int32_t Ticks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

ZEntityTracker* Tracker()
{
    return g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
}

}  // namespace

ZMessageResolver ZTriggerLine::m_msgRemoveTrigger("RemoveTriggerLine");
const RTP::ZPropertyInfo ZTriggerLine::Info = {&s_TlTarget, &ZBaseConRout::Info, "ZTriggerLine"};

// GetRootVect works in place, so dir is a world vector afterwards; scaling it by -500 carries
// direction and length in one argument.
void ZTriggerLine::Init()
{
    if (!m_pGeom)
        return;
    float start[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(start);
    float dir[3] = {0.0f, 0.0f, 1.0f};
    m_pGeom->GetRootVect(dir);
    for (float& d : dir)
        d *= -500.0f;
    SetPosAndDir(start, dir);
}

// Derives everything the tests use, so a line that moves has to come through here again. This also
// restarts the 3 s wait and forgets everyone listed.
void ZTriggerLine::SetPosAndDir(const float* start, const float* dir)
{
    for (int k = 0; k < 3; ++k)
        m_vStart[k] = start[k];
    // vnorm writes the unit direction and returns the length: (0, 0, -400) gives (0, 0, -1) and
    // 400, and the centre lies 200 along it from the start.
    m_fLength = vnorm(m_vLineDir, dir);
    for (int k = 0; k < 3; ++k)
        m_vCentre[k] = m_vStart[k] + m_vLineDir[k] * (m_fLength / 2.0f);
    createmat(m_mLine, m_vLineDir, nullptr);
    m_Location = PF4::ZLocation();
    ZEntityTracker* tracker = Tracker();
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->MapLocation(m_vCentre, m_Location);
    m_bArmed = false;
    m_iActorSet = tracker ? int(tracker->m_alMetaIds[0]) : 0;
    m_iPlayerSet = tracker ? int(tracker->m_alMetaIds[1]) : 0;
    // Sides recorded for the old placement mean nothing for the new one, so the list starts empty.
    m_nActors = m_nCursor = 0;
    // 3072 ticks are 3 s, and the result is kept in seconds: placed at tick 2048, the line arms at
    // (2048 + 3072) / 1024 = 5.0.
    m_fArmTime = float(Ticks() + 3072) / 1024.0f;
    COLI probe;
    for (int k = 0; k < 3; ++k)
        probe.m_vStart[k] = m_vCentre[k];
    probe.m_vSegment[0] = 0.0f;
    probe.m_vSegment[1] = -200.0f;
    probe.m_vSegment[2] = 0.0f;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    // The box reaches equally far above and below the centre. A level line at height 100 over
    // ground at 70 gets 100 - 70 + 10 = 40 each way; the extra 10 takes the box a little below the
    // ground.
    if (root && root->ChkLineColi(&probe, 0, 2, 0x200002, true, false))
        m_fHalfHeight = m_vStart[1] - probe.m_vHit[1] + 10.0f;
    else
        m_fHalfHeight = 130.0f;
    m_fHalfDepth = 150.0f;
    m_fHalfLength = m_fLength / 2.0f;
}

// Moves the root point into the line's frame, where component 0 runs across the line, 1 up and 2
// along it. The bounds are strict, so a point exactly on a face is outside.
int ZTriggerLine::TriggerLineTest(ZLNKWHANDS* actor) const
{
    if (!actor)
        return 0;
    float p[3] = {0.0f, 0.0f, 0.0f};
    actor->GetRootPoint(p);
    for (int k = 0; k < 3; ++k)
        p[k] -= m_vCentre[k];
    vmtmul(p, m_mLine);
    // A point exactly on the line counts as side 2, so someone inside the box has a side at every
    // position.
    const int side = p[0] > 0.0f ? 1 : 2;
    const bool inside = std::fabs(p[0]) < m_fHalfDepth && std::fabs(p[1]) < m_fHalfHeight && std::fabs(p[2]) < m_fHalfLength;
    return inside ? side : 0;
}

int ZTriggerLine::IsActorInList(ZLNKWHANDS* actor) const
{
    for (uint32_t i = 0; i < m_nActors; ++i)
        if (m_Actors[i].m_pActor == actor)
            return int(i);
    return -1;
}

// Someone already listed keeps the stored side. Overwriting it would lose a crossing made since
// the last test, because the refresh would record the new side before CheckNearbyActors could
// compare. When ten are listed, further people are passed over until a place is free.
void ZTriggerLine::AddActor(ZLNKWHANDS* actor, int side)
{
    if (IsActorInList(actor) >= 0 || m_nActors >= kMaxActors)
        return;
    m_Actors[m_nActors++] = {actor, side};
}

void ZTriggerLine::RemoveActor(ZLNKWHANDS* actor)
{
    const int i = IsActorInList(actor);
    if (i < 0)
        return;
    // The last entry fills the gap, so the order of the list is not kept. If the removed entry is
    // itself the last, it is copied onto itself and then cleared.
    m_Actors[i] = m_Actors[--m_nActors];
    m_Actors[m_nActors] = {};
}

void ZTriggerLine::GetNearbyActors()
{
    // Reset before the early return, so the entries already listed are tested again even when no
    // tracker answers.
    m_nCursor = 0;
    ZEntityTracker* tracker = Tracker();
    if (!tracker || !tracker->m_pInterface)
        return;
    PF4::ZInterface::ZResult results[kNearbyQuery];
    const int n = tracker->GetClosest(m_Location, results, kNearbyQuery, m_fLength, -1);
    for (int i = 0; i < n && i < kNearbyQuery; ++i) {
        PF4::ZMetaNode* node = results[i].m_pNode;
        // The type must be checked before the cast below: only nodes of the actor and player sets
        // have their owner read as an actor.
        if (!node || (int(node->m_lType) != m_iActorSet && int(node->m_lType) != m_iPlayerSet))
            continue;
        auto* actor = reinterpret_cast<ZLNKWHANDS*>(node->m_lOwner);
        if (const int side = TriggerLineTest(actor))
            AddActor(actor, side);
    }
}

// Tests the entry at the cursor, which must be below m_nActors; FrameUpdate checks that.
void ZTriggerLine::CheckNearbyActors()
{
    SActorSide& entry = m_Actors[m_nCursor];
    const int side = TriggerLineTest(entry.m_pActor);
    if (side == 0) {
        // The cursor stays where it is, because removal moves the last entry into this slot and
        // that one still needs its test.
        RemoveActor(entry.m_pActor);
        return;
    }
    if (side != entry.m_iSide) {
        // The new side is stored before sending, so standing on the far side does not send again.
        entry.m_iSide = side;
        if (m_pGeom)
            m_pGeom->SendCommand(static_cast<unsigned long>(m_rTarget), m_msgCrossed, nullptr);
    }
    ++m_nCursor;
}

void ZTriggerLine::FrameUpdate()
{
    if (!m_bArmed) {
        if (Ticks() < int32_t(m_fArmTime * 1024.0f))
            return;
        m_bArmed = true;
    }
    // One entry is tested per frame and one more frame refreshes the list, so with three people
    // listed a full round takes four frames.
    if (m_nCursor < m_nActors)
        CheckNearbyActors();
    else
        GetNearbyActors();
}

int ZTriggerLine::Command(unsigned short id, void* /*data*/)
{
    if (id != 0 && id == m_msgRemoveTrigger.Id())
        Remove();
    return 0;
}

// ZTrailControl ------------------------------------------------------------------------------

namespace {

ZCheckVisible* Visibility()
{
    return ZCheckVisible::m_pCheckVisible;
}

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

}  // namespace

// Fills the table row by row: the seventh point has index 6 and lands in trail 1, element 1. The
// count does not go down when a point is forgotten, so an emptied place is not filled again.
void ZTrailControl::RegisterItem(ZBloodTrail* point)
{
    if (!point || m_NumElements >= kMaxElements)
        return;
    m_pTrails[m_NumElements / kElements][m_NumElements % kElements] = point;
    ++m_NumElements;
}

void ZTrailControl::Forget(ZBloodTrail* point)
{
    if (!point)
        return;
    for (int t = 0; t < kTrails; ++t)
        for (int e = 0; e < kElements; ++e)
            if (m_pTrails[t][e] == point) {
                m_pTrails[t][e] = nullptr;
                m_bActiveElements[t][e] = false;
            }
}

void ZTrailControl::NextTrail()
{
    // From the initial -1 this gives 0, from 3 it gives 4, and from 4 it wraps to 0.
    m_currentTrail = m_currentTrail > kTrails - 2 ? 0 : m_currentTrail + 1;
    m_currentElement = 0;
    // The oldest trail is being reused, so its points are hidden before new ones are laid.
    for (int e = 0; e < kElements; ++e)
        DeactivateElement(m_currentTrail, e);
}

// The position may reach 5, one past the last place: the step from 4 to 5 still returns true, and
// a call at 5 stays there and returns false. The setters for the current element ignore position
// 5.
bool ZTrailControl::NextElement()
{
    const int old = m_currentElement;
    if (m_currentElement <= kElements - 1)
        ++m_currentElement;
    return old < kElements;
}

void ZTrailControl::SetItemPos(int trail, int element, const float* pos)
{
    if (!pos || !InRange(trail, 0, kTrails - 1) || !InRange(element, 0, kElements - 1))
        return;
    ZBloodTrail* point = m_pTrails[trail][element];
    if (!point)
        return;
    point->MakeActive();
    // Ones on the other diagonal are the unturned matrix here, the same layout that m_mLine starts
    // with.
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    point->SetRootTM(identity, pos);
    m_bActiveElements[trail][element] = true;
    if (ZCheckVisible* visibility = Visibility())
        visibility->AddSeeable(point, pos, 1);
}

void ZTrailControl::SetCurrentElementPos(const float* pos)
{
    SetItemPos(m_currentTrail, m_currentElement, pos);
}

void ZTrailControl::SetCurrentElementDecalIndex(unsigned decal)
{
    if (InRange(m_currentTrail, 0, kTrails - 1) && InRange(m_currentElement, 0, kElements - 1))
        m_bDecalIndex[m_currentTrail][m_currentElement] = int(decal);
}

void ZTrailControl::DeactivateElement(int trail, int element)
{
    if (!InRange(trail, 0, kTrails - 1) || !InRange(element, 0, kElements - 1))
        return;
    // Cleared before the pointer is checked, so a place whose point is gone is marked inactive
    // too.
    m_bActiveElements[trail][element] = false;
    ZBloodTrail* point = m_pTrails[trail][element];
    if (!point)
        return;
    if (ZCheckVisible* visibility = Visibility()) {
        const uint8_t id = visibility->FindSeeableID(point);
        // 255 means the point is not registered as seeable, so there is nothing to remove.
        if (id != 255)
            visibility->RemoveSeeable(id);
    }
    point->MakeInactive();
}

void ZTrailControl::DeactivateTrail(int trail)
{
    if (!InRange(trail, 0, kTrails - 1))
        return;
    m_bActiveTrails[trail] = false;
    for (int e = 0; e < kElements; ++e)
        DeactivateElement(trail, e);
}

void ZTrailControl::DeactivateTrail(ZBloodTrail* point)
{
    const int trail = GetTrailByPointer(point);
    if (trail >= 0)
        DeactivateTrail(trail);
}

// Besides answering, this moves the read position to the point found, which is where
// GetNextElementInTrail goes on from. A point that is not found leaves the read position alone.
int ZTrailControl::GetElementByPointer(ZBloodTrail* point)
{
    if (!point)
        return -1;
    for (int t = 0; t < kTrails; ++t)
        for (int e = 0; e < kElements; ++e)
            if (m_pTrails[t][e] == point) {
                m_currentReadTrail = t;
                m_currentReadElement = e;
                return e;
            }
    return -1;
}

// Same search as GetElementByPointer, but it leaves the read position untouched, so it can be
// asked while a trail is being followed.
int ZTrailControl::GetTrailByPointer(ZBloodTrail* point) const
{
    if (!point)
        return -1;
    for (int t = 0; t < kTrails; ++t)
        for (int e = 0; e < kElements; ++e)
            if (m_pTrails[t][e] == point)
                return t;
    return -1;
}

ZBloodTrail* ZTrailControl::GetNextElementInTrail()
{
    // The position moves on even when the answer is null. Reading at 2 returns place 3 and leaves
    // the position at 3; from 4 on there is no next place.
    const int e = m_currentReadElement++;
    if (!InRange(m_currentReadTrail, 0, kTrails - 1) || !InRange(e, 0, kElements - 2))
        return nullptr;
    return m_bActiveElements[m_currentReadTrail][e + 1] ? m_pTrails[m_currentReadTrail][e + 1] : nullptr;
}

void ZTrailControl::OnDecalRemoval(unsigned decal)
{
    // Places without a mark keep 0 too: only a placed point answers for a removed decal.
    for (int t = 0; t < kTrails; ++t)
        for (int e = 0; e < kElements; ++e)
            if (m_bActiveElements[t][e] && m_pTrails[t][e] && m_bDecalIndex[t][e] == int(decal)) {
                DeactivateElement(t, e);
                return;
            }
}

// One sequence of exchanges serves both directions, so its order is the record's layout and must
// stay the same for saving and loading.
void ZTrailControl::LoadSave(ISerializerStream& stream, bool saving)
{
    for (int t = 0; t < kTrails; ++t) {
        stream.Exchange("m_bActiveTrails[]", m_bActiveTrails[t]);
        for (int e = 0; e < kElements; ++e) {
            stream.Exchange("m_bActiveElements[][]", m_bActiveElements[t][e]);
            stream.Exchange("m_bDecalIndex[][]", m_bDecalIndex[t][e]);
            // Pointers do not survive a save, so the ref is stored, with 0 for an empty place. On
            // loading, a ref that finds no geom or one of another class leaves the place empty.
            unsigned ref = saving && m_pTrails[t][e] ? unsigned(m_pTrails[t][e]->GetRef()) : 0u;
            stream.Exchange("m_pTrails[][]", ref);
            if (!saving) {
                ZGEOM* geom = ref ? ZGEOM::RefToPtr(ref) : nullptr;
                m_pTrails[t][e] = geom && geom->IsA<ZBloodTrail>() ? static_cast<ZBloodTrail*>(geom) : nullptr;
            }
        }
    }
    char count = char(m_NumElements);
    stream.Exchange("m_NumElements", count);
    stream.Exchange("m_currentTrail", m_currentTrail);
    stream.Exchange("m_currentElement", m_currentElement);
    stream.Exchange("m_currentReadTrail", m_currentReadTrail);
    stream.Exchange("m_currentReadElement", m_currentReadElement);
    if (saving)
        return;
    // Going through uint8_t turns a negative char into a large count, so -1 becomes 255 and the
    // check below cuts it to 25.
    m_NumElements = uint8_t(count);
    bool cut = false;
    if (m_NumElements > kMaxElements) {
        m_NumElements = kMaxElements;
        cut = true;
    }
    // -1 is allowed, as it is the state before the first trail is started.
    if (!InRange(m_currentTrail, -1, kTrails - 1)) {
        m_currentTrail = -1;
        cut = true;
    }
    // 5 is allowed, as it is the position after the last place of a full trail.
    if (!InRange(m_currentElement, 0, kElements)) {
        m_currentElement = kElements;
        cut = true;
    }
    if (!InRange(m_currentReadTrail, 0, kTrails - 1)) {
        m_currentReadTrail = 0;
        cut = true;
    }
    if (!InRange(m_currentReadElement, 0, kElements)) {
        m_currentReadElement = kElements;
        cut = true;
    }
    if (cut)
        SDL_Log("blood trails: saved trail positions out of range, cut to the 5 trails of 5");
    // Done last, once flags and pointers are both restored, so that each geom's state agrees with
    // its flag.
    for (int t = 0; t < kTrails; ++t)
        for (int e = 0; e < kElements; ++e)
            if (ZBloodTrail* point = m_pTrails[t][e]) {
                if (m_bActiveElements[t][e])
                    point->MakeActive();
                else
                    point->MakeInactive();
            }
}
