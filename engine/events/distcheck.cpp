/*
 * Keeps one array of action refs split into eight consecutive runs, nearest run first, with
 * m_aSectionEnd holding the last index of each. New refs enter the farthest run; Update picks one
 * run a call by its timer, and UpdateSection measures the elements there and hands them to
 * Promote, Demote or Remove as needed. These moves swap an element to the border of its run and
 * shift the border, so order within a run means nothing and an index held from before a move may
 * name another ref. Without an evaluator the timers still run but nothing is measured.
 */
#include "engine/events/distcheck.h"

#include "engine/actors/player.h"
#include "engine/events/action.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <utility>

namespace {

ZAction* ActionOf(uint64_t ref)
{
    if (!ZEventBuffer::m_Instance || !ref)
        return nullptr;
    return static_cast<ZAction*>(ZEventBuffer::m_Instance->ConvEventRefToPtr(static_cast<unsigned long>(ref)));
}

}  // namespace

ZDistCheck::ZDistCheck()
{
    // With an end of -1 everywhere, SectionStart and Count both give 0, which is the empty list.
    for (int s = 0; s < kSections; ++s) {
        m_aSectionEnd[s] = -1;
        m_aSectionTimer[s] = 1.0f;
    }
}

float ZDistCheck::SectionLimit(int section)
{
    return 500.0f * static_cast<float>(1 << section);
}

float ZDistCheck::SectionRate(int section)
{
    return 1.0f / (SectionLimit(section) + 1.0f);
}

void ZDistCheck::Init()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    m_rEvaluator = player ? player->GetRef() : 0;
}

int ZDistCheck::Add(uint64_t ref)
{
    const int index = Count();
    if (index >= kCapacity) {
        if (!m_bFullReported)
            SDL_Log("actions: a distance list of %d actions takes no more", kCapacity);
        m_bFullReported = true;
        return -1;
    }
    m_aRefs[index] = ref;
    // Only the last border grows, so a new element counts as farthest until promotions bring it
    // in.
    m_aSectionEnd[kSections - 1] = index;
    m_aSectionTimer[kSections - 1] = 1.0f;
    return index;
}

int ZDistCheck::Find(uint64_t ref) const
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        if (m_aRefs[i] == ref)
            return i;
    }
    return -1;
}

int ZDistCheck::GetSectionNr(int index) const
{
    // The ends never decrease from one section to the next, so the first end at or past the index
    // decides, and empty sections are passed over: with ends 1, 1, 4, index 2 is in section 2.
    for (int s = 0; s < kSections; ++s) {
        if (index <= m_aSectionEnd[s])
            return s;
    }
    return kSections - 1;
}

int ZDistCheck::Promote(int index)
{
    const int section = GetSectionNr(index);
    if (section == 0)
        return index;
    // The element goes to the front of its section and the border in front of it moves up by one.
    // With ends 1, 4, promoting index 3 swaps it with 2 and gives ends 2, 4. The nearer section's
    // timer is raised so that its turn comes soon.
    const int first = SectionStart(section);
    std::swap(m_aRefs[index], m_aRefs[first]);
    ++m_aSectionEnd[section - 1];
    m_aSectionTimer[section - 1] = 1.0f;
    return first;
}

int ZDistCheck::MoveDown(int index)
{
    const int section = GetSectionNr(index);
    if (section >= kSections - 1)
        return index;
    // The mirror of Promote: with ends 2, 5, moving index 0 down swaps it with 2 and gives ends 1,
    // 5, so index 2 now opens the next section.
    const int last = m_aSectionEnd[section];
    std::swap(m_aRefs[index], m_aRefs[last]);
    for (int s = section; s >= 0 && m_aSectionEnd[s] == last; --s)
        --m_aSectionEnd[s];
    return last;
}

int ZDistCheck::Demote(int index)
{
    if (GetSectionNr(index) >= kSections - 1)
        return index;
    const int moved = MoveDown(index);
    LeftReach(m_aRefs[moved]);
    return moved;
}

void ZDistCheck::Remove(int index)
{
    const int count = Count();
    if (index < 0 || index >= count)
        return;
    // The element is taken to the last section first, because only there can the array's final ref
    // fill its place without crossing a border. MoveDown is used instead of Demote so that
    // LeftReach is not called.
    while (GetSectionNr(index) < kSections - 1)
        index = MoveDown(index);
    const int last = count - 1;
    m_aRefs[index] = m_aRefs[last];
    m_aRefs[last] = 0;
    for (int s = 0; s < kSections; ++s) {
        if (m_aSectionEnd[s] == last)
            --m_aSectionEnd[s];
    }
}

float ZDistCheck::Distance(uint64_t ref, const float* position, bool& gone) const
{
    float at[3];
    gone = !ElementPosition(ref, at);
    if (gone)
        return 0.0f;
    // One operation a statement, so that no step is fused and the result is the same everywhere.
    const float dx = at[0] - position[0];
    const float dy = at[1] - position[1];
    const float dz = at[2] - position[2];
    float sum = dx * dx;
    const float y2 = dy * dy;
    sum = sum + y2;
    const float z2 = dz * dz;
    sum = sum + z2;
    return std::sqrt(sum);
}

void ZDistCheck::Update()
{
    int best = 0;
    for (int s = 0; s < kSections; ++s) {
        m_aSectionTimer[s] += SectionRate(s);
        // The strict comparison gives a tie to the nearer section.
        if (m_aSectionTimer[s] > m_aSectionTimer[best])
            best = s;
    }
    m_aSectionTimer[best] = 0.0f;
    float position[3];
    if (EvaluatorPosition(position))
        UpdateSection(best, position);
}

void ZDistCheck::UpdateSection(int section, const float* position)
{
    int i = SectionStart(section);
    while (i <= m_aSectionEnd[section]) {
        bool gone = false;
        const float distance = Distance(m_aRefs[i], position, gone);
        if (gone) {
            Remove(i);
        } else if (section >= 1 && distance < SectionLimit(section - 1)) {
            Promote(i);
        } else if (section <= kSections - 2 && distance > SectionLimit(section)) {
            Demote(i);
        } else {
            ++i;
        }
        // The index stays put after a move, since another element now sits there. A promotion also
        // raises the section's start, which can pass i; without this step the promoted element
        // would be measured again under the wrong section's limits.
        if (i < SectionStart(section))
            i = SectionStart(section);
    }
}

void ZDistCheck::UpdateSingleObject(uint64_t ref)
{
    int index = Find(ref);
    float position[3];
    if (index < 0 || !EvaluatorPosition(position))
        return;
    // Brings one element in at once instead of a section per turn; it neither demotes nor removes.
    // An element 700 units away in section 7 climbs to section 1 (700 < 1000) and stops there, as
    // 700 is not below 500.
    for (int section = GetSectionNr(index); section >= 1; --section) {
        bool gone = false;
        const float distance = Distance(ref, position, gone);
        if (gone || !(distance < SectionLimit(section - 1)))
            break;
        index = Promote(index);
    }
}

void ZDistCheck::Migrate(ZDistCheck& to) const
{
    to.m_rEvaluator = m_rEvaluator;
    for (int i = 0; i < kCapacity; ++i)
        to.m_aRefs[i] = m_aRefs[i];
    for (int s = 0; s < kSections; ++s) {
        to.m_aSectionEnd[s] = m_aSectionEnd[s];
        to.m_aSectionTimer[s] = m_aSectionTimer[s];
    }
}

bool ZDistCheck::ElementPosition(uint64_t ref, float* out) const
{
    ZAction* action = ActionOf(ref);
    if (!action || !action->m_pGeom)
        return false;
    action->m_pGeom->GetWorldPosition(out);
    return true;
}

bool ZDistCheck::EvaluatorPosition(float* out) const
{
    ZGEOM* evaluator = m_rEvaluator ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rEvaluator)) : nullptr;
    if (!evaluator)
        return false;
    evaluator->GetWorldPosition(out);
    return true;
}

void ZDistCheck::LeftReach(uint64_t ref)
{
    ZAction* action = ActionOf(ref);
    ZGEOM* evaluator = m_rEvaluator ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rEvaluator)) : nullptr;
    if (action && evaluator)
        action->DisableActions(evaluator);
}
