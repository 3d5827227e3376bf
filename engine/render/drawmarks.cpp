// The draw database's mark operations: they reach its decal store.
#include "engine/render/drawbase.h"

#include "engine/actors/lnkobj.h"

// Hands the arguments on unchanged, so the result, null or not, is the decal store's own.
ZDecalMark* ZOldDrawBase::AddMark(const float* position, const float* direction, uint32_t allocator,
                                  uint32_t templatePrim, float half1, float half2, const float* rect, bool keep,
                                  float angle)
{
    return m_Decals.Add(position, direction, allocator, templatePrim, half1, half2, rect, keep, angle);
}

void ZOldDrawBase::RemoveMark(ZDecalMark* mark)
{
    // A null mark is ignored, so the result of AddMark can be passed on untested; Modify and
    // SetCallBack are guarded the same way.
    if (mark)
        m_Decals.Remove(mark);
}

void ZOldDrawBase::ModifyMark(ZDecalMark* mark, float opacity)
{
    if (mark)
        m_Decals.Modify(mark, opacity);
}

void ZOldDrawBase::SetMarkCallBack(ZDecalMark* mark, ZDecalCallBack function, void* user, uint32_t value)
{
    if (mark)
        m_Decals.SetCallBack(mark, function, user, value);
}

ZBonesDecal* ZOldDrawBase::AddBoneMark(ZGEOM* geom, const float* position, const float* direction, float size,
                                       uint32_t bone, uint32_t flags)
{
    // Bone marks need a link object: a null geom or another type gives null, and the type test is
    // what makes the cast below valid.
    if (!geom || !geom->IsA<ZLNKOBJ>())
        return nullptr;
    return m_Decals.m_Bones.AddBoneDecal(static_cast<ZLNKOBJ*>(geom), position, direction, size, bone, flags);
}
