// The view of an item silhouette: the longest axis runs left to right; a muzzle points right,
// the main position sits on the left (or the thicker half does), and a thin tip at the right end
// points up. The outline keeps two floats per corner.
#include "game/gui/hud/itemsilhouettesteps.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

float SilDot(const float* p, const float* d)
{
    return p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
}

void SilAxis(int axis, float sign, float* out)
{
    out[0] = out[1] = out[2] = 0.0f;
    out[axis] = sign;
}

// Cells covered by the corners seen along u (right) and v (up) in a 96-wide raster of the
// aspect; -1 when the raster cannot be had.
int64_t SilViewCover(const float* triangles, uint32_t n, const float* u, const float* v, float aspect)
{
    // Clamped before the conversion: the aspect comes from the caller's box and may be huge,
    // infinite or NaN.
    const float wanted = aspect * 96.0f + 0.5f;
    const int rows = !(wanted >= 8.0f) ? 8 : wanted >= 384.0f ? 384 : int(wanted);
    auto* corners = static_cast<float*>(SDL_malloc(size_t(n) * 6 * sizeof(float)));
    auto* raster = static_cast<uint8_t*>(SDL_calloc(size_t(96) * size_t(rows), 1));
    int64_t covered = -1;
    if (corners && raster) {
        float min[2] = {INFINITY, INFINITY}, max[2] = {-INFINITY, -INFINITY};
        for (uint32_t c = 0; c < 3 * n; ++c) {
            corners[2 * c] = SilDot(triangles + 3 * c, u);
            corners[2 * c + 1] = -SilDot(triangles + 3 * c, v);
            for (int k = 0; k < 2; ++k) {
                min[k] = std::fmin(min[k], corners[2 * c + k]);
                max[k] = std::fmax(max[k], corners[2 * c + k]);
            }
        }
        covered = Cover(corners, n, min, max, raster, 96, rows, 0);
    }
    SDL_free(raster);
    SDL_free(corners);
    return covered;
}

// u points from the thicker half towards the thinner one unless flipped: the thicker half ends
// up on the left.
void SilThickerHalfLeft(const float* triangles, uint32_t n, float* u, int third)
{
    float m = INFINITY, M = -INFINITY;
    for (uint32_t c = 0; c < 3 * n; ++c) {
        const float x = SilDot(triangles + 3 * c, u);
        m = std::fmin(m, x);
        M = std::fmax(M, x);
    }
    bool flip = M <= m;
    if (!flip) {
        float lo[24], hi[24];
        bool seen[24] = {};
        for (uint32_t c = 0; c < 3 * n; ++c) {
            const float* p = triangles + 3 * c;
            const float at = (SilDot(p, u) - m) / (M - m) * 24.0f;
            const int slice = !(at >= 0.0f) ? 0 : at >= 23.0f ? 23 : int(at);
            const float d = p[third];
            lo[slice] = seen[slice] ? std::fmin(lo[slice], d) : d;
            hi[slice] = seen[slice] ? std::fmax(hi[slice], d) : d;
            seen[slice] = true;
        }
        float left = 0.0f, right = 0.0f;
        for (int s = 0; s < 24; ++s)
            (s < 12 ? left : right) += seen[s] ? hi[s] - lo[s] : 0.0f;
        flip = right >= left;
    }
    if (flip)
        for (int k = 0; k < 3; ++k)
            u[k] = -u[k];
}

// A thin tip at the right end below the right half's middle turns the image upside down.
bool SilTipBelow(const float* triangles, uint32_t n, const float* u, const float* v)
{
    float xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;
    for (uint32_t c = 0; c < 3 * n; ++c) {
        const float x = SilDot(triangles + 3 * c, u), y = SilDot(triangles + 3 * c, v);
        xmin = std::fmin(xmin, x), xmax = std::fmax(xmax, x), ymin = std::fmin(ymin, y), ymax = std::fmax(ymax, y);
    }
    const float height = ymax - ymin;
    float rlo = INFINITY, rhi = -INFINITY, tlo = INFINITY, thi = -INFINITY;
    for (uint32_t c = 0; c < 3 * n; ++c) {
        const float x = SilDot(triangles + 3 * c, u), y = SilDot(triangles + 3 * c, v);
        if (x > (xmin + xmax) / 2.0f)
            rlo = std::fmin(rlo, y), rhi = std::fmax(rhi, y);
        if (x >= xmax - 0.03f * (xmax - xmin))
            tlo = std::fmin(tlo, y), thi = std::fmax(thi, y);
    }
    if (!(rlo <= rhi) || !(tlo <= thi))
        return false;
    return thi - tlo <= 0.25f * height && (tlo + thi) / 2.0f < (rlo + rhi) / 2.0f - 0.05f * height;
}

}  // namespace

bool SilhouetteOutline(const float* triangles, uint32_t n, const SSilhouettePoints& points, float aspect,
                       SSilhouetteEntrySDL* entry)
{
    if (!entry)
        return false;
    SDL_free(entry->m_pVertices);
    entry->m_pVertices = nullptr;
    entry->m_lTriangles = 0;
    if (!triangles || n == 0)
        return false;
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t c = 0; c < 3 * n; ++c)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::fmin(lo[k], triangles[3 * c + k]);
            hi[k] = std::fmax(hi[k], triangles[3 * c + k]);
        }
    float extent[3], centre[3];
    for (int k = 0; k < 3; ++k) {
        extent[k] = hi[k] - lo[k];
        centre[k] = (hi[k] + lo[k]) / 2.0f;
    }
    // Axes by extent, largest first; a later axis moves ahead only when strictly larger.
    int axes[3] = {0, 1, 2};
    for (int i = 1; i < 3; ++i)
        for (int j = i; j > 0 && extent[axes[j]] > extent[axes[j - 1]]; --j) {
            const int t = axes[j];
            axes[j] = axes[j - 1];
            axes[j - 1] = t;
        }
    float u[3], v[3];
    SilAxis(axes[0], 1.0f, u);
    if (points.m_bMuzzle) {
        SilAxis(axes[1], 1.0f, v);
        float toMuzzle[3] = {points.m_vMuzzle[0] - centre[0], points.m_vMuzzle[1] - centre[1], points.m_vMuzzle[2] - centre[2]};
        if (SilDot(toMuzzle, u) < 0.0f)
            SilAxis(axes[0], -1.0f, u);
        if (points.m_bMainPos) {
            const float fromMain[3] = {points.m_vMuzzle[0] - points.m_vMainPos[0], points.m_vMuzzle[1] - points.m_vMainPos[1],
                                       points.m_vMuzzle[2] - points.m_vMainPos[2]};
            if (SilDot(fromMain, v) < 0.0f)
                SilAxis(axes[1], -1.0f, v);
        }
    } else if (points.m_bFirearm) {
        SilAxis(axes[1], 1.0f, v);
    } else {
        float v1[3], v2[3];
        SilAxis(axes[1], 1.0f, v1);
        SilAxis(axes[2], 1.0f, v2);
        const int64_t c1 = SilViewCover(triangles, n, u, v1, aspect);
        const int64_t c2 = c1 < 0 ? -1 : SilViewCover(triangles, n, u, v2, aspect);
        const bool second = c1 >= 0 && c2 > c1;
        SilAxis(second ? axes[2] : axes[1], 1.0f, v);
        const int third = second ? axes[1] : axes[2];
        if (points.m_bMainPos) {
            const float fromCentre[3] = {points.m_vMainPos[0] - centre[0], points.m_vMainPos[1] - centre[1],
                                         points.m_vMainPos[2] - centre[2]};
            if (SilDot(fromCentre, u) > 0.0f)
                SilAxis(axes[0], -1.0f, u);
        } else {
            SilThickerHalfLeft(triangles, n, u, third);
        }
        if (SilTipBelow(triangles, n, u, v))
            for (float& k : v)
                k = -k;
    }
    auto* corners = static_cast<float*>(SDL_malloc(size_t(n) * 6 * sizeof(float)));
    if (!corners)
        return false;
    float* b = entry->m_aBounds;
    b[0] = b[1] = INFINITY;
    b[2] = b[3] = -INFINITY;
    for (uint32_t c = 0; c < 3 * n; ++c) {
        const float x = SilDot(triangles + 3 * c, u), y = -SilDot(triangles + 3 * c, v);
        corners[2 * c] = x;
        corners[2 * c + 1] = y;
        b[0] = std::fmin(b[0], x), b[1] = std::fmin(b[1], y), b[2] = std::fmax(b[2], x), b[3] = std::fmax(b[3], y);
    }
    if (!(b[2] > b[0]) || !(b[3] > b[1])) {
        // A flat outline is no outline: the entry waits for its retry instead of being drawn.
        SDL_free(corners);
        return false;
    }
    entry->m_pVertices = corners;
    entry->m_lTriangles = n;
    return true;
}
