// The actor's animation hooks: segments that would move the body against its path, the end of
// an animation passed to the program in control, and animation headers as saveable offsets.
#include "engine/actors/actor.h"
#include "engine/actors/locomotionstate.h"

#include "engine/animphys/animmanager.h"
#include "engine/scene/enginedatabase.h"

namespace {

// Decides whether a segment may start while the actor has a path, tells the locomotion program
// when an animation ends, and turns header pointers into byte offsets and back. Both conversions
// work on the animation manager's array of headers, and both treat 0 as no header.
Animation::Manager* Manager()
{
    return g_pEngineData ? g_pEngineData->m_pAnimManager : nullptr;
}

}  // namespace

Animation::ActiveAnimation* ZActor::ActivateAnimSegment(Animation::Header* header, unsigned flags, float start,
                                                        float end, float speed)
{
    if (!header)
        return nullptr;
    // Only headers with the ground-track flag can affect the path. The travel test compares the
    // squared length with 1/8192, a length of about 0.011: a travel of 0.01 (0.0001 squared) keeps
    // the path, 0.02 (0.0004) removes it.
    if (HasPath() && (header->m_bActorFlags & kHeaderGroundTrack)) {
        if (m_Action0 == 4)
            return nullptr;
        const float* t = header->m_vTravel;
        if ((flags & 4) || t[0] * t[0] + t[1] * t[1] + t[2] * t[2] > 1.0f / 8192.0f)
            RemovePath(2, 1, false);
    }
    return ZLNKWHANDS::ActivateAnimSegment(header, flags, start, end, speed);
}

void ZActor::AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags)
{
    ZLNKWHANDS::AnimEnd(layer, flags);
    // Then the locomotion program in control hears of it.
    if (Locomotion::ZState* program = Locomotion::ZStates::Get(m_Action0))
        program->AnimEnd(this, layer);
}

unsigned ZActor::GetAnimOffset(const char* name) const
{
    return GetAnimOffset(GetAnimHeaderFromHandleName(name));
}

unsigned ZActor::GetAnimOffset(const Animation::Header* header) const
{
    const Animation::Manager* manager = Manager();
    if (!header || !manager || !manager->m_pEntries || header < manager->m_pEntries ||
        header >= manager->m_pEntries + manager->m_iCount)
        return 0;
    // Unlike a pointer, the offset does not depend on where the array sits in memory, but it does
    // depend on the order and size of the headers.
    return unsigned(header - manager->m_pEntries) * unsigned(sizeof(Animation::Header));
}

Animation::Header* ZActor::GetAnimHeader(unsigned offset) const
{
    const Animation::Manager* manager = Manager();
    // An offset that falls between two headers is refused, so the result never points into the
    // middle of one.
    if (offset == 0 || !manager || !manager->m_pEntries || offset % sizeof(Animation::Header) != 0)
        return nullptr;
    const unsigned index = offset / unsigned(sizeof(Animation::Header));
    return index < unsigned(manager->m_iCount) ? manager->m_pEntries + index : nullptr;
}
