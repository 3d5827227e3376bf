/*
 * Lets scripts search for covers, occupy and release them, and ask for the positions they give. A
 * script holds a list REF and a cover record; both are turned into objects again on each call, and
 * between calls only the record's index says which cover is meant. A search fills in that index,
 * the position calls then complete the same record in place, and releasing ends its use.
 */
#include "game/natives/coverlist.h"

#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"

namespace {

// A REF of 0 or a missing event buffer gives null, and dynamic_cast turns both null and an event
// of another class into null, so callers need just one test.
ZTK3CoverList* CoverListOf(REF ref)
{
    ZEventBase* event = ref && ZEventBuffer::m_Instance ? ZEventBuffer::m_Instance->ConvEventRefToPtr(ref) : nullptr;
    return dynamic_cast<ZTK3CoverList*>(event);
}

// The cover the record names, or null.
ZTK3CoverPoint* CoverOf(REF list, const _sCover* cover)
{
    ZTK3CoverList* l = cover ? CoverListOf(list) : nullptr;
    return l ? l->GetCoverPoint(cover->m_iIndex) : nullptr;
}

// The record a search answers: only its index set.
_sCover CoverRecord(int index)
{
    _sCover record = {};
    record.m_iIndex = index;
    return record;
}

// Shared by the checking and the occupying search. If the search answers 7, both return a record
// with index 7, but only with occupy set is cover 7 taken for the actor. A negative answer goes
// back in the record and occupies nothing.
_sCover CoverFromPos(REF list, REF actor, const ZVector3<float>& threat, float radius, _eDirection direction,
                     bool occupy)
{
    ZTK3CoverList* l = CoverListOf(list);
    if (!l)
        return CoverRecord(-1);
    float at[3] = {threat.x, threat.y, threat.z};
    const int index = l->GetBestCoverIndx(static_cast<unsigned long>(actor), at, radius, direction, nullptr);
    if (occupy && index >= 0)
        l->OccupyCover(index, static_cast<unsigned long>(actor), 0);
    return CoverRecord(index);
}

}  // namespace

REF Silevelcontrol__Getcoverlist()
{
    const auto* data = dynamic_cast<const ZTK3GameData*>(g_pGameData);
    return data ? static_cast<REF>(data->GetCoverList()) : 0;
}

void Coverlist__Releasecover(REF list, _sCover* cover)
{
    ZTK3CoverList* l = CoverListOf(list);
    if (!l || !cover || cover->m_iIndex == -1)
        return;
    l->ReleaseCover(cover->m_iIndex);
    // The script's own record is changed, so releasing it a second time stops at the -1 test above
    // and cannot free a cover that someone else has taken since.
    cover->m_iIndex = -1;
}

_sCover Coverlist__Checkcoverfrompos(REF list, REF actor, ZVector3<float> threat, float radius,
                                     _eDirection direction)
{
    return CoverFromPos(list, actor, threat, radius, direction, false);
}

_sCover Coverlist__Getbestcoverfrompos(REF list, REF actor, ZVector3<float> threat, float radius,
                                       _eDirection direction)
{
    return CoverFromPos(list, actor, threat, radius, direction, true);
}

_sCover Coverlist__Getbestcover(REF list, REF actor, REF threat, float radius, _eDirection direction)
{
    ZTK3CoverList* l = CoverListOf(list);
    // Unlike CoverFromPos, this hands the threat over as a REF and makes no OccupyCover call of
    // its own.
    return CoverRecord(l ? l->GetBestCoverIndx(static_cast<unsigned long>(actor), static_cast<unsigned long>(threat),
                                               radius, direction)
                         : -1);
}

_sCover Coverlist__Getpisscover(REF list, REF actor, float distance)
{
    ZTK3CoverList* l = CoverListOf(list);
    return CoverRecord(l ? l->GetPissCoverIndx(static_cast<unsigned long>(actor), distance) : -1);
}

int Coverlist__Getcoverindexesaroundpos(REF list, ZVector3<float> position, float radius, int capacity,
                                        int* indexes)
{
    ZTK3CoverList* l = CoverListOf(list);
    float at[3] = {position.x, position.y, position.z};
    // The list takes capacity and the array before the radius, unlike this function's own order.
    // Without a list the array is left untouched, so only the returned count tells how many
    // entries may be read.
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
    // Only the low byte of the flag counts: 256 masks to 0 and means false, 257 masks to 1 and
    // means true.
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetShootPosDir(*cover, nullptr, (flag & 0xFF) != 0);
}

void Coverlist__Getshootposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat, int flag)
{
    const float at[3] = {threat.x, threat.y, threat.z};
    if (ZTK3CoverPoint* c = CoverOf(list, cover))
        c->GetShootPosDir(*cover, at, (flag & 0xFF) != 0);
}

ZVector3<float> Coverlist__Getcoverposition(REF list, int index, REF, ZVector3<float> threat)
{
    ZTK3CoverList* l = CoverListOf(list);
    ZTK3CoverPoint* c = l ? l->GetCoverPoint(index) : nullptr;
    if (!c)
        return threat;
    const float at[3] = {threat.x, threat.y, threat.z};
    // A scratch record: the script passes a bare index here and gets just the position back, so no
    // record of its own changes.
    _sCover hide = CoverRecord(index);
    c->GetCoverPosDir(hide, at);
    return {hide.m_vPos[0], hide.m_vPos[1], hide.m_vPos[2]};
}

ZVector3<float> Coverlist__Getintermediateposition(REF list, const _sCover* cover, ZVector3<float> from,
                                                   ZVector3<float> to, float step)
{
    ZTK3CoverPoint* c = CoverOf(list, cover);
    if (!c)
        return to;
    float a[3] = {from.x, from.y, from.z}, b[3] = {to.x, to.y, to.z};
    // Starts as the destination, so out holds a defined position even if the cover writes nothing
    // to it.
    float out[3] = {to.x, to.y, to.z};
    c->GetIntermediatePos(a, b, step, out);
    return {out[0], out[1], out[2]};
}
