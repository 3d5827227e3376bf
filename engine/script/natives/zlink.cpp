/*
 * Starts, steers and queries animations on link objects for scripts. Most natives turn the
 * script's handle into an animation header through ZlHeaderOf, then read its frame count, travel
 * or meta keys, or play it. Playing returns an id, which is a different number from the handle and
 * is what Zlink__Checkanimrunning expects. Frames count from 0, so the last one is m_sFrames - 1.
 * Facing directions are negated both when set and when read back.
 */
#include "engine/script/natives/zlink.h"

#include "engine/actors/actor.h"
#include "engine/actors/iklnkobj.h"
#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/geombuffer.h"
#include "engine/script/scriptrefs.h"

#include <cstring>

namespace {

// A null object gives a null header, so callers can pass the result of a failed REF lookup
// straight in and test the header alone.
Animation::Header* ZlHeaderOf(ZLNKOBJ* object, int16_t handle)
{
    ZAnimVariationHandle h;
    h.m_iHandle = handle;
    return object ? object->GetAnimHeaderFromVariation(h) : nullptr;
}

// The facing the script gives: the matrix that looks along the negated direction.
void ZlFacingMatrix(float* matrix, ZVector3<float> direction)
{
    // Zlink__Getactiveanimdest negates the matrix's first three floats on the way out to undo
    // this, so the two signs must change together.
    const float back[3] = {-direction.x, -direction.y, -direction.z};
    createmat(matrix, back, nullptr);
}

int ZlCanPlay(REF object, int16_t handle, float start, float end, bool useEnd, bool flag)
{
    ZIKLNKOBJ* body = ref_cast<ZIKLNKOBJ>(object);
    Animation::Header* header = ZlHeaderOf(body, handle);
    if (!header || Animation::ToIndex(header) < 0)
        return 0;
    // Without an explicit end the segment runs to the last frame: 30 frames give 29.
    const float last = useEnd ? end : float(header->m_sFrames - 1);
    // The qualified name calls ZIKLNKOBJ's own version, even if a derived class overrides it.
    return body->ZIKLNKOBJ::CanPlayAnimSegment(header, start, last, flag) ? 1 : 0;
}

}  // namespace

void Zlink__Stopallanims(REF object)
{
    if (ZLNKOBJ* o = GetZLNKOBJ(object))
        o->StopAllAnims(false);
}

void Zlink__Stopubanims(REF object)
{
    if (ZLNKOBJ* o = GetZLNKOBJ(object))
        o->StopUBAnims();
}

int Zlink__Getanim(REF object, const char* name)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    // No link object gives 0, while a name the object does not have gives -1.
    if (!o)
        return 0;
    ZAnimVariationHandle handle;
    handle.m_iHandle = -1;
    return o->GetAnimVariationHandle(handle, name) ? int(handle.m_iHandle) : -1;
}

int Zlink__Checkanimrunning(REF object, int32_t id)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    return o && o->GetActiveAnimation(id) ? 1 : 0;
}

int Zlink__Getnumberofframes(REF object, int16_t handle)
{
    Animation::Header* header = ZlHeaderOf(GetZLNKOBJ(object), handle);
    return header ? header->m_sFrames - 1 : -1;
}

uint32_t Zlink__Playanimsegment(REF object, int16_t handle, uint32_t flags, float start, float end, float speed)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    if (!o || handle == -1)
        return 0;
    return o->PlayAnimSegment(ZlHeaderOf(o, handle), flags, start, end, speed);
}

int Zlink__Canplayanim(REF object, int16_t handle, uint32_t flags)
{
    // The zeros stand for the first frame and an unused end, since useEnd is false. Of the flags,
    // only bit 0x8000 is read.
    return ZlCanPlay(object, handle, 0.0f, 0.0f, false, (flags & 0x8000u) != 0);
}

int Zlink__Canplayanimsegment(REF object, int16_t handle, float start, float end, float, float)
{
    return ZlCanPlay(object, handle, start, end, true, false);
}

uint32_t Zlink__Playaniminterpolated(REF object, int16_t handle, ZVector3<float> position, ZVector3<float> direction,
                                     float frame, float start, float end, float speed, uint32_t flags)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    Animation::Header* header = ZlHeaderOf(o, handle);
    if (!o || Animation::ToIndex(header) == -1)
        return 0;
    // The animation must start before its destination is set, because SetActiveAnimDestination
    // takes no id. Leaving on id 0 keeps a failed start from redirecting an animation that is
    // already active.
    const uint32_t id = o->PlayAnimSegment(header, flags, start, end, speed);
    if (id == 0)
        return 0;
    float matrix[9];
    ZlFacingMatrix(matrix, direction);
    if (frame < 0.0f)
        frame = float(header->m_sFrames - 1);
    o->SetActiveAnimDestination(matrix, &position.x, frame);
    return id;
}

int Zlink__Setactiveanimdest(REF object, ZVector3<float> position, ZVector3<float> direction, float frame)
{
    if (ZLNKOBJ* o = GetZLNKOBJ(object)) {
        float matrix[9];
        ZlFacingMatrix(matrix, direction);
        // The frame is passed on as given; a negative one is not replaced by the last frame as in
        // Zlink__Playaniminterpolated. The result is 0 whether or not the object was found.
        o->SetActiveAnimDestination(matrix, &position.x, frame);
    }
    return 0;
}

int Zlink__Getactiveanimdest(REF object, float* position, float* direction)
{
    ZLNKOBJ* o = GetZLNKOBJ(object);
    // Read into locals first, so a failed query leaves the script's vectors untouched; either
    // output may be null.
    float matrix[9], at[3];
    if (!o || !o->GetActiveAnimDestination(matrix, at))
        return 0;
    if (position)
        std::memcpy(position, at, sizeof at);
    if (direction) {
        direction[0] = -matrix[0];
        direction[1] = -matrix[1];
        direction[2] = -matrix[2];
    }
    return 1;
}

void Zlink__Lockfacing(REF object, REF target)
{
    ZIKLNKOBJ* body = ref_cast<ZIKLNKOBJ>(object);
    if (!body)
        return;
    ZGeomBuffer* buffer = ZGeomBuffer::m_Instance;
    // The target is looked up again by REF because its object may have gone. Without a geom buffer
    // that cannot be checked, and the facing is released as well.
    if (target != 0 && buffer && buffer->GeomRefToBasePtr(target))
        body->SetFacingTarget(target, 0.0f, nullptr);
    else
        body->RemoveFacingTarget(0.0f, nullptr);
}

int Zlink__Getmetakeyframenr(REF object, int16_t handle, uint32_t meta)
{
    Animation::Header* header = ZlHeaderOf(GetZLNKOBJ(object), handle);
    if (!header || !Animation::manager)
        return -1;
    return int(Animation::manager->GetFrameFromMetaValue(header->m_lMetaKeyOffset, meta, nullptr));
}

int Zlink__Getmetakeynrframenr(REF object, int16_t handle, uint32_t meta, int n)
{
    if (n < 0)
        return -1;
    Animation::Header* header = ZlHeaderOf(GetZLNKOBJ(object), handle);
    if (!header || !Animation::manager)
        return -1;
    const uint32_t count = Animation::manager->GetMetaKeyDataLength(header->m_lMetaKeyOffset);
    const Animation::ZMetaKey* keys = Animation::manager->GetMetaKeyData(header->m_lMetaKeyOffset);
    // This bounds n by the number of keys of every value, so the loop can still run out of matches
    // and end at -1.
    if (!keys || uint32_t(n) >= count)
        return -1;
    int seen = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (keys[i].m_lId != meta)
            continue;
        // The counter rises on matching keys only. With key values 5, 7, 5, 5, meta 5 and n = 1,
        // the key at index 0 makes seen 1, index 1 is skipped, and index 2 gives the frame.
        if (seen++ == n)
            return int(keys[i].m_lFrame);
    }
    return -1;
}

int Zlink__Getanimendpoint(REF object, int16_t handle, REF start, float* out)
{
    ZGEOM* from = GetGeom(start);
    Animation::Header* header = ZlHeaderOf(GetZLNKOBJ(object), handle);
    if (!from || !header || !out)
        return 0;
    // Copied because GetRootPoint converts in place and must not alter the header. Travel (0, 0,
    // 2) from an unrotated start object at (5, 0, 0) ends at (5, 0, 2).
    float point[3] = {header->m_vTravel[0], header->m_vTravel[1], header->m_vTravel[2]};
    from->GetRootPoint(point);
    std::memcpy(out, point, sizeof point);
    return 1;
}

int Zlink__Getmetakeyframenrfrommetastring(REF object, int16_t handle, const char* name)
{
    Animation::Header* header = ZlHeaderOf(GetZLNKOBJ(object), handle);
    if (!header || !Animation::manager)
        return -1;
    return int(Animation::manager->GetFrameFromMetaString(header->m_lMetaKeyOffset, name, 0));
}

void Zlink__Setholdweaponubanim(REF actor, int16_t handle)
{
    ZActor* a = GetZActor(actor);
    Animation::Header* header = ZlHeaderOf(a, handle);
    if (a && Animation::ToIndex(header) != -1)
        a->SetHoldWeaponUBAnim(header);
}
