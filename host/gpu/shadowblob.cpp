// Blob shadows under the characters of a frame.
#include "host/gpu/shadowblob.h"

#include "host/gpu/drawlist.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Keeps one table of character positions for the current frame and turns a camera's entries into
// one blended run of draw list vertices. Recording fills the table, and drawing must follow with
// the same frame number, because either call empties the table when the number changes. Drawing
// leaves the entries in place, so several cameras can each take their own from it. The pointer
// that exempts one body is only stored and compared here; recording does not consult it.
struct SBlobSDL {
    const void* m_pCamera;
    float m_afPosition[3];
};

SBlobSDL s_aBlobs[kBlobShadowsMax];
uint32_t s_lNrBlobs = 0;
unsigned s_lBlobFrame = 0;
const float* s_pIgnoredBones = nullptr;

constexpr int kRimPoints = 16;
constexpr float kRadius = 38.0f;
constexpr uint8_t kCentreAlpha = 72;

bool Enabled()
{
    return Settings()->m_bCharacterShadows;
}

}  // namespace

void BlobShadowSetIgnoredBones(const float* bones)
{
    s_pIgnoredBones = bones;
}

bool BlobShadowIsIgnoredBones(const float* bones)
{
    return s_pIgnoredBones && bones == s_pIgnoredBones;
}

void BlobShadowRecord(unsigned frame, const void* camera, const float* position)
{
    if (!Enabled() || !position)
        return;
    if (frame != s_lBlobFrame) {
        s_lBlobFrame = frame;
        s_lNrBlobs = 0;
    }
    // The comparison is exact, so it catches a character recorded again from the same place, whose
    // second disc would blend over the first and darken it twice.
    for (uint32_t i = 0; i < s_lNrBlobs; ++i) {
        const SBlobSDL& b = s_aBlobs[i];
        if (b.m_pCamera == camera && b.m_afPosition[0] == position[0] && b.m_afPosition[1] == position[1] &&
            b.m_afPosition[2] == position[2])
            return;
    }
    if (s_lNrBlobs >= kBlobShadowsMax)
        return;
    SBlobSDL& b = s_aBlobs[s_lNrBlobs++];
    b.m_pCamera = camera;
    std::memcpy(b.m_afPosition, position, sizeof b.m_afPosition);
}

void BlobShadowDraw(SDrawListSDL* list, unsigned frame, const void* camera, const float* worldToClip, float fogScale,
                    float fogOffset)
{
    if (!Enabled() || !list || !worldToClip)
        return;
    if (frame != s_lBlobFrame) {
        s_lBlobFrame = frame;
        s_lNrBlobs = 0;
        return;
    }
    // Counting comes first because the vertices are reserved in one block: two matching records
    // give 3 * 16 * 2 = 96. The fill loop below must skip by the same camera test, or it would
    // write too few or too many.
    uint32_t n = 0;
    for (uint32_t i = 0; i < s_lNrBlobs; ++i)
        n += s_aBlobs[i].m_pCamera == camera ? 1 : 0;
    if (n == 0)
        return;
    SDrawUniformsSDL vertexBlock;
    DrawUniformsDefault(&vertexBlock);
    std::memcpy(vertexBlock.ObjectToClip, worldToClip, sizeof vertexBlock.ObjectToClip);
    vertexBlock.FogDepth[0] = fogScale;
    vertexBlock.FogDepth[1] = fogOffset;
    SFragmentUniformsSDL fragmentBlock;
    SDL_zero(fragmentBlock);
    const uint32_t uniform = DrawListAddUniforms(list, &vertexBlock, &fragmentBlock);
    SDrawStateSDL state;
    DrawStateOpaque(&state);
    state.blend = 1;
    state.depthWrite = 0;
    state.program = 0;
    SDrawVertexSDL* v = DrawListAddVertices(list, &state, nullptr, 2, uniform, 0, 3 * kRimPoints * n);
    if (!v)
        return;
    float rim[kRimPoints + 1][2];
    for (int k = 0; k <= kRimPoints; ++k) {
        // The remainder makes point 16 reuse angle 0, so the last triangle ends exactly on the
        // first rim point and leaves no gap.
        const float a = float(k % kRimPoints) * 2.0f * float(M_PI) / float(kRimPoints);
        rim[k][0] = kRadius * std::cos(a);
        rim[k][1] = kRadius * std::sin(a);
    }
    for (uint32_t i = 0; i < s_lNrBlobs; ++i) {
        const SBlobSDL& b = s_aBlobs[i];
        if (b.m_pCamera != camera)
            continue;
        const float x = b.m_afPosition[0], y = b.m_afPosition[1] + 1.0f, z = b.m_afPosition[2];
        for (int k = 0; k < kRimPoints; ++k) {
            *v++ = SDrawVertexSDL{x, y, z, 1.0f, 0.0f, 0.0f, 0, 0, 0, kCentreAlpha};
            *v++ = SDrawVertexSDL{x + rim[k][0], y, z + rim[k][1], 1.0f, 0.0f, 0.0f, 0, 0, 0, 0};
            *v++ = SDrawVertexSDL{x + rim[k + 1][0], y, z + rim[k + 1][1], 1.0f, 0.0f, 0.0f, 0, 0, 0, 0};
        }
    }
}

uint32_t BlobShadowCount()
{
    return s_lNrBlobs;
}
