#include "engine/animphys/quadtree.h"

#include <new>

#include "engine/foundation/collide.h"

namespace {

constexpr int kTop = 65535;

int Clamp16(int v) { return v < 0 ? 0 : (v > kTop ? kTop : v); }

}  // namespace

CQuadtree::CQuadtree(unsigned capacity) : m_nCapacity(capacity) {}

CQuadtree::~CQuadtree()
{
    while (m_pFirst)
        Delete(m_pFirst);
}

void CQuadtree::SetOrigin(const float* origin)
{
    for (int k = 0; k < 3; ++k)
        m_vOrigin[k] = origin[k];
}

int CQuadtree::Quantise(float w, int axis) const
{
    float q = (w - m_vOrigin[axis]) * m_fScale + 32768.0f;
    // Far outside the tree (or not a number): any value beyond the range serves.
    if (!(q > -1e9f))
        q = -1e9f;
    if (q > 1e9f)
        q = 1e9f;
    return static_cast<int>(q);
}

// A box wholly inside the range is kept; any other is shifted, extents kept, so that its maximum
// lies on the top of the range on every axis (then clamped to the range).
void CQuadtree::Store(CQuadtreeObj* object, const float* min, const float* max)
{
    int lo[3], hi[3];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
        lo[k] = Quantise(min[k], k);
        hi[k] = Quantise(max[k], k) + 1;
        inside = inside && lo[k] >= 0 && lo[k] <= kTop && hi[k] >= 0 && hi[k] <= kTop;
    }
    for (int k = 0; k < 3; ++k) {
        if (!inside) {
            lo[k] = lo[k] - hi[k] + kTop;
            hi[k] = kTop;
        }
        object->m_nMin[k] = static_cast<uint16_t>(Clamp16(lo[k]));
        object->m_nMax[k] = static_cast<uint16_t>(Clamp16(hi[k]));
    }
}

CQuadtreeObj* CQuadtree::AddMinMax(const float* min, const float* max, uint32_t id)
{
    auto* object = new (std::nothrow) CQuadtreeObj();
    if (!object)
        return nullptr;
    object->m_lId = id;
    object->m_pTree = this;
    Store(object, min, max);
    object->m_pNext = m_pFirst;
    if (m_pFirst)
        m_pFirst->m_pPrev = object;
    m_pFirst = object;
    ++m_nObjects;
    return object;
}

void CQuadtree::Move(CQuadtreeObj* object, const float* min, const float* max)
{
    if (!object || object->m_pTree != this)
        return;
    // A move clamps into the range instead of shifting.
    for (int k = 0; k < 3; ++k) {
        object->m_nMin[k] = static_cast<uint16_t>(Clamp16(Quantise(min[k], k)));
        object->m_nMax[k] = static_cast<uint16_t>(Clamp16(Quantise(max[k], k) + 1));
    }
}

void CQuadtree::Delete(CQuadtreeObj* object)
{
    if (!object || object->m_pTree != this)
        return;
    if (object->m_pPrev)
        object->m_pPrev->m_pNext = object->m_pNext;
    else
        m_pFirst = object->m_pNext;
    if (object->m_pNext)
        object->m_pNext->m_pPrev = object->m_pPrev;
    --m_nObjects;
    delete object;
}

void CQuadtree::CheckCube(SRecurseInfoCompiled* info, const float* min, const float* max)
{
    int lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = Quantise(min[k], k) - 1;
        hi[k] = Quantise(max[k], k) + 2;
    }
    // The callback may delete the object it is given: step on first.
    for (CQuadtreeObj* o = m_pFirst; o;) {
        CQuadtreeObj* next = o->m_pNext;
        bool overlap = true;
        for (int k = 0; k < 3 && overlap; ++k)
            overlap = lo[k] < o->m_nMax[k] && o->m_nMin[k] < hi[k];
        if (overlap)
            info->m_pCallback(o->m_lId, info);
        o = next;
    }
}

int CQuadtree::CheckLinesegment(SRecurseInfoCompiled* info, const float* a, const float* b)
{
    float start[3], delta[3];
    for (int k = 0; k < 3; ++k) {
        start[k] = (a[k] - m_vOrigin[k]) * m_fScale + 32768.0f;
        delta[k] = (b[k] - m_vOrigin[k]) * m_fScale + 32768.0f - start[k];
    }
    int result = 0;
    for (CQuadtreeObj* o = m_pFirst; o;) {
        CQuadtreeObj* next = o->m_pNext;
        float t;
        if (LineVS_AABB(&t, o->m_nMin[0], o->m_nMin[1], o->m_nMin[2], o->m_nMax[0], o->m_nMax[1], o->m_nMax[2],
                        start[0], start[1], start[2], delta[0], delta[1], delta[2]))
            result |= info->m_pCallback(o->m_lId, info) != 0;
        o = next;
    }
    return result;
}

void CQuadtree::GetEverything(SRecurseInfoCompiled* info)
{
    for (CQuadtreeObj* o = m_pFirst; o;) {
        CQuadtreeObj* next = o->m_pNext;
        info->m_pCallback(o->m_lId, info);
        o = next;
    }
}
