/*
 * Classifies a room's elements as visible, box outside or sphere outside and packs the answers two
 * bits each. The camera planes and window planes are brought into the elements' space once, so
 * each element is then tested with plain dot products. The sphere is tested before the box because
 * its failure against a camera plane settles the answer at once.
 */
#include "engine/render/speedcheck.h"

#include "engine/render/drawentries.h"
#include "engine/render/renderexit.h"

#include <cmath>

namespace {

struct SPlane {
    float n[3];
    float d;
};

// Brings a camera-space plane into the elements' space.
SPlane TakePlane(const float* normal, float distance, const float* r, const float* t)
{
    SPlane p;
    const float a = normal[0], b = normal[1], c = normal[2];
    p.n[0] = a * r[6] + b * r[7] + c * r[8];
    p.n[1] = a * r[3] + b * r[4] + c * r[5];
    p.n[2] = a * r[0] + b * r[1] + c * r[2];
    // A camera-space value a·(p·R + t) + d splits into a rotated normal and this shifted distance,
    // so the elements need no transform of their own.
    p.d = distance + a * t[0] + b * t[1] + c * t[2];
    return p;
}

float CullDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Values fail when their sign bit is set, so -0 fails and +0 passes.
bool Fails(float value)
{
    return std::signbit(value);
}

float SphereValue(const SRoomCullElement& e, const SPlane& p)
{
    // Negative only when the sphere is wholly outside: radius 2 at plane distance 3 gives -1, at
    // distance 1 gives 1.
    return e.m_fRadius - (CullDot(p.n, e.m_Cen) + p.d);
}

float BoxValue(const SRoomCullElement& e, const SPlane& p)
{
    // The element's rotation keeps its x row at 6-8, y at 3-5, z at 0-2.
    const float extent = std::fabs(CullDot(p.n, e.m_Mat + 6)) * e.m_Size[0] +
                         std::fabs(CullDot(p.n, e.m_Mat + 3)) * e.m_Size[1] +
                         std::fabs(CullDot(p.n, e.m_Mat + 0)) * e.m_Size[2];
    return extent - (CullDot(p.n, e.m_Cen) + p.d);
}

uint32_t ElementCode(const SRoomCullElement& e, const SPlane* clip, const SPlane (*windows)[4], int windowCount)
{
    bool boxOut = false;
    for (int k = 0; k < 6; ++k) {
        if (Fails(SphereValue(e, clip[k])))
            return kSpeedCodeSphereOut;
        // Does not return yet, since a later plane may still put the sphere outside, which
        // outranks the box result.
        if (Fails(BoxValue(e, clip[k])))
            boxOut = true;
    }
    if (windowCount == 0)
        return boxOut ? kSpeedCodeBoxOut : kSpeedCodeVisible;
    bool admitted = false;
    for (int w = 0; w < windowCount; ++w) {
        bool sphereIn = true;
        for (int k = 0; k < 4 && sphereIn; ++k)
            sphereIn = !Fails(SphereValue(e, windows[w][k]));
        if (!sphereIn)
            continue;
        // The sphere reaches this window, so the element can no longer be reported as sphere
        // outside, even if its box misses the window.
        admitted = true;
        if (boxOut)
            return kSpeedCodeBoxOut;
        bool boxIn = true;
        for (int k = 0; k < 4 && boxIn; ++k)
            boxIn = !Fails(BoxValue(e, windows[w][k]));
        if (boxIn)
            return kSpeedCodeVisible;
    }
    return admitted ? kSpeedCodeBoxOut : kSpeedCodeSphereOut;
}

}  // namespace

void doSpeedCheck(const SRoomCullElement* elements, int count, const float (*planes)[4], const ZExitViewEntry* exits,
                  int exitCount, uint64_t* codes, const float* rotation, const float* translation, const char* /*name*/)
{
    if (count <= 0)
        return;
    SPlane clip[6];
    for (int k = 0; k < 6; ++k)
        clip[k] = TakePlane(planes[k], planes[k][3], rotation, translation);
    SPlane windows[kSpeedCheckMaxExits][4];
    int windowCount = 0;
    const int maxWindows = exitCount < kSpeedCheckMaxExits ? exitCount : kSpeedCheckMaxExits;
    for (const ZExitViewEntry* x = exits; x && windowCount < maxWindows; x = x->m_pNext) {
        for (int k = 0; k < 4; ++k)
            windows[windowCount][k] = TakePlane(x->m_Exit.m_Planes[k], 0.0f, rotation, translation);
        ++windowCount;
    }
    uint64_t word = 0;
    for (int j = 0; j < count; ++j) {
        // Element 33 goes to word 1 at bit 2, so code 3 there adds 3 << 2 = 12.
        word |= uint64_t(ElementCode(elements[j], clip, windows, windowCount)) << ((j & 31) * 2);
        if ((j & 31) == 31 || j == count - 1) {
            codes[j >> 5] = word;
            word = 0;
        }
    }
}
