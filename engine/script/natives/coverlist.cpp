/*
 * Resolves a cover list from its event REF, and a cover from the index in the script's record,
 * then forwards the call to that list or cover. Both lookups are repeated on each call and end in
 * null when something does not match, so callers test a single pointer. The position calls pass
 * the script's record on by reference, as the place for their answer.
 */
#include "engine/script/natives/coverlist.h"

#include "engine/scene/eventbuffer.h"
#include "game/actors/tk3coverlist.h"

namespace {

ZTK3CoverList* CoverListOf(REF ref)
{
    ZEventBase* event = ref && ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
    // An event of another class yields null here, as does a null event, so one test covers both.
    return dynamic_cast<ZTK3CoverList*>(event);
}

// The cover the record names, or null.
ZTK3CoverPoint* CoverOf(REF list, const _sCover* cover)
{
    ZTK3CoverList* l = cover ? CoverListOf(list) : nullptr;
    return l ? l->GetCoverPoint(cover->m_iIndex) : nullptr;
}

}  // namespace

void Coverlist__Releasecover(REF list, _sCover* cover)
{
    ZTK3CoverList* l = CoverListOf(list);
    if (!l || !cover || cover->m_iIndex == -1)
        return;
    l->ReleaseCover(cover->m_iIndex);
    // With the index at -1, a second call on the same record stops at the test above and cannot
    // release the cover again.
    cover->m_iIndex = -1;
}

int Coverlist__Getcoverindexesaroundpos(REF list, ZVector3<float> position, float radius, int capacity,
                                        int* indexes)
{
    ZTK3CoverList* l = CoverListOf(list);
    float at[3] = {position.x, position.y, position.z};
    // Without a list the answer is 0 and the indexes array is left untouched.
    return l ? l->getCoversIndexesAroundPos(at, capacity, indexes, radius) : 0;
}

void Coverlist__Getpissposdir(REF list, REF actor, _sCover* cover)
{
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetPissPosDir(static_cast<unsigned long>(actor), *cover);
}

void Coverlist__Getcoverposdir(REF list, _sCover* cover)
{
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetCoverPosDir(*cover, nullptr);
}

void Coverlist__Getcoverposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat)
{
    const float at[3] = {threat.x, threat.y, threat.z};
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetCoverPosDir(*cover, at);
}

void Coverlist__Getshootposdir(REF list, _sCover* cover, int flag)
{
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetShootPosDir(*cover, nullptr, (flag & 0xFF) != 0);
}

void Coverlist__Getshootposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat, int flag)
{
    const float at[3] = {threat.x, threat.y, threat.z};
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetShootPosDir(*cover, at, (flag & 0xFF) != 0);
}
