#include "engine/events/cutsequencecuts.h"

#include "engine/foundation/zmathinterp.h"
#include "engine/scene/chunkfile.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

uint32_t U32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

float F32(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

SCutKey SCut::Key(uint32_t i) const
{
    SCutKey key{};
    const uint8_t* p = m_pKeys + uint64_t(i) * kCutKeySize;
    key.m_lFrame = U32(p);
    for (int k = 0; k < 3; ++k)
        key.m_vPos[k] = F32(p + 4 + 4 * k);
    for (int k = 0; k < 9; ++k)
        key.m_mRot[k] = F32(p + 16 + 4 * k);
    key.m_fFOV = F32(p + 52);
    return key;
}

uint32_t SCut::KeyFrame(uint32_t i) const
{
    return U32(m_pKeys + uint64_t(i) * kCutKeySize);
}

SCut* CutsRead(const CHUNKFILE* chunk, uint32_t* count)
{
    *count = 0;
    if (!chunk)
        return nullptr;
    const uint8_t* data = chunk->Data();
    const uint64_t size = chunk->DataSize();
    if (!data || size < 8) {
        SDL_Log("cut sequence: camera cuts too short (%u bytes)", unsigned(size));
        return nullptr;
    }
    const uint32_t version = U32(data);
    if (version != 2) {
        SDL_Log("cut sequence: camera cuts of version %u ignored", version);
        return nullptr;
    }
    const uint32_t n = U32(data + 4);
    if (n == 0)
        return nullptr;
    if (uint64_t(n) * kCutRecordSize > size - 8) {
        SDL_Log("cut sequence: %u camera cuts do not fit in %u bytes", n, unsigned(size));
        return nullptr;
    }
    // Every cut's keys must lie inside the chunk before anything is kept.
    uint64_t keys = 8 + uint64_t(n) * kCutRecordSize;
    for (uint32_t i = 0; i < n; ++i) {
        keys += uint64_t(U32(data + 8 + uint64_t(i) * kCutRecordSize)) * kCutKeySize;
        if (keys > size) {
            SDL_Log("cut sequence: keys of camera cut %u lie past the chunk's end", i);
            return nullptr;
        }
    }
    SCut* cuts = new SCut[n];
    const uint8_t* key = data + 8 + uint64_t(n) * kCutRecordSize;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* r = data + 8 + uint64_t(i) * kCutRecordSize;
        SCut& c = cuts[i];
        c.m_lKeys = U32(r);
        c.m_lFadeIn = U32(r + 4);
        c.m_lFadeOut = U32(r + 8);
        c.m_lFadeInColor = U32(r + 12);
        c.m_lFadeOutColor = U32(r + 16);
        c.m_lBackColor = U32(r + 20);
        c.m_lUnused = U32(r + 24);
        c.m_fNear = F32(r + 28);
        c.m_fFar = F32(r + 32);
        c.m_fFogStart = F32(r + 36);
        c.m_fFogEnd = F32(r + 40);
        c.m_bFog = r[44] != 0;
        c.m_bFlag10000 = r[45] != 0;
        c.m_bUnused = r[46] != 0;
        c.m_pKeys = c.m_lKeys ? key : nullptr;
        key += uint64_t(c.m_lKeys) * kCutKeySize;
    }
    *count = n;
    return cuts;
}

void CutsInterpolate(const SCutKey& a, const SCutKey& b, float t, float* position, float* matrix, float* fov)
{
    float u = 1.0f;
    if (b.m_lFrame != a.m_lFrame) {
        u = (t - float(a.m_lFrame)) / (float(b.m_lFrame) - float(a.m_lFrame));
        if (u > 1.0f)
            u = 1.0f;
    }
    vpul(position, a.m_vPos, b.m_vPos, u);
    mpul(matrix, a.m_mRot, b.m_mRot, u);
    *fov = a.m_fFOV + (b.m_fFOV - a.m_fFOV) * u;
}

bool CutsFadeColor(const SCut& cut, float e, uint32_t* color, bool* over)
{
    *over = false;
    const float c = float(cut.m_lKeys);
    const float d = float(cut.m_lFadeIn);
    const float m = float(cut.m_lFadeOut);
    uint32_t base = 0;
    float alpha = 0.0f;
    if (cut.m_lFadeIn != 0 && e >= 0.0f && e <= d) {
        alpha = 255.0f - e * 255.0f / d;
        base = cut.m_lFadeInColor;
    } else if (cut.m_lFadeOut != 0 && e >= c - m && e <= c) {
        alpha = (e - (c - m)) * 256.0f / m;
        base = cut.m_lFadeOutColor;
    } else {
        if (e > c || (cut.m_lFadeIn == 0 && cut.m_lFadeOut == 0))
            *over = true;
        return false;
    }
    // The fade-out reaches 256 at its last frame, whose low byte would flash one transparent
    // frame: held at full cover instead.
    int a = static_cast<int>(alpha);
    if (a > 255)
        a = 255;
    if (a < 0)
        a = 0;
    *color = (base & 0x00FFFFFFu) | (uint32_t(a) << 24);
    return true;
}
