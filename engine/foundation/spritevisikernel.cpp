/*
 * Rejects bounding volumes that lie outside a set of planes. Particle items get a cheap sphere
 * test first and a corner test after it, and the indices of the survivors go, in rising order,
 * into a scratchpad area that the next call overwrites. Rain boxes get a yes or no from the centre
 * distance and the box's reach along the plane normal.
 */
#include "engine/foundation/spritevisikernel.h"

#include "engine/foundation/scratchpad.h"

#include <cmath>
#include <cstring>

namespace {

inline float PlaneDist(const float* plane, const float* p)
{
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3];
}

// Among non-negative floats the bit patterns order like the numbers; a set sign bit makes the
// integer negative.
inline int32_t Bits(float f)
{
    int32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

}  // namespace

int ZParticleBox_CalcVisi(const SParticleVisiItem* items, const float* planes, int count)
{
    uint32_t* visible = reinterpret_cast<uint32_t*>(g_Scratchpad + kScratchpadVisibleParticles);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const SParticleVisiItem& item = items[i];
        bool culled = false;
        // Compared as signed integers on the bit patterns, so a negative distance never culls.
        for (int p = 0; p < 6 && !culled; ++p)
            culled = Bits(PlaneDist(planes + p * 4, item.m_vCentre)) > Bits(item.m_fRadius);
        for (int p = 0; p < 6 && !culled; ++p) {
            bool allOutside = true;
            for (int k = 0; k < 8 && allOutside; ++k) {
                float c[3];
                for (int a = 0; a < 3; ++a)
                    c[a] = item.m_vCentre[a] + float(item.m_Corners[k][a]);
                // Only the sign bit counts: a corner at +0.0 is outside, one at -0.0 inside.
                allOutside = Bits(PlaneDist(planes + p * 4, c)) >= 0;
            }
            culled = allOutside;
        }
        if (culled)
            continue;
        visible[n++] = uint32_t(i);
        if (n == kMaxVisibleParticleItems)
            return n;
    }
    return n;
}

bool RainRoomVisi(const float* planes, const float* centre, const float* m, const float* halfSize, int planeCount,
                  float limit)
{
    const float* rx = m + 6;
    const float* ry = m + 3;
    const float* rz = m;
    for (int j = 0; j < planeCount; ++j) {
        const float* pl = planes + j * 4;
        float s = PlaneDist(pl, centre);
        if (s > limit)
            return false;
        // The box's reach from its centre along the normal. With m the identity and normal (1, 0,
        // 0), only halfSize[2] counts: if it is 2, the box fails at s = 3 but passes at s = 2.
        float r = std::fabs(halfSize[0] * (pl[0] * rx[0] + pl[1] * rx[1] + pl[2] * rx[2])) +
                  std::fabs(halfSize[1] * (pl[0] * ry[0] + pl[1] * ry[1] + pl[2] * ry[2])) +
                  std::fabs(halfSize[2] * (pl[0] * rz[0] + pl[1] * rz[1] + pl[2] * rz[2]));
        if (r < s)
            return false;
    }
    return true;
}
