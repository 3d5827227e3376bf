/*
 * Reads animated post-filter keys out of raw bytes and copies their values into a record. The
 * frame lookup does the bounds checking for both functions: the copy calls it first and stops on
 * the end mark, so its field reads stay inside the array. A copy overwrites just the fields of its
 * own slot, which lets several slots build up one record.
 */
#include "engine/render/postfilterkeys.h"

#include <cstring>

namespace {

float PFKeyFloat(const uint8_t* key, uint32_t at)
{
    float v;
    // Copying the bytes avoids a misaligned float read, as the key pointer has no guaranteed
    // alignment.
    std::memcpy(&v, key + at, 4);
    return v;
}

void PFKeyPalettes(const uint8_t* key, uint32_t at, uint16_t* out, int count)
{
    std::memcpy(out, key + at, 2 * size_t(count));
}

}  // namespace

uint32_t PostFilterKeyFrame(const uint8_t* keys, uint32_t size, int slot, uint32_t key)
{
    if (!keys || slot < 0 || slot > 7)
        return 0xFFFFFFFFu;
    // The product needs 64 bits: in slot 0, key 178956971 times 24 would wrap to 8 in 32 bits and
    // pass the size check.
    const uint64_t at = uint64_t(key) * kPostFilterKeySize[slot];
    if (at + kPostFilterKeySize[slot] > size)
        return 0xFFFFFFFFu;
    uint32_t frame;
    std::memcpy(&frame, keys + at, 4);
    return frame;
}

void PostFilterCopyKey(int slot, const uint8_t* keys, uint32_t size, uint32_t key, ZPostFilterData& r)
{
    if (slot < 0 || slot > 7 || PostFilterKeyFrame(keys, size, slot, key) == 0xFFFFFFFFu)
        return;
    const uint8_t* k = keys + key * kPostFilterKeySize[slot];
    switch (slot) {
    case 0:
    case 1:
        // Slot 0 fills palettes 0-8 and slot 1 fills 9-17.
        PFKeyPalettes(k, 0x04, r.m_anPalettes + 9 * slot, 9);
        break;
    case 2:
        r.m_fDepthBlurriness = PFKeyFloat(k, 0x04);
        PFKeyPalettes(k, 0x08, r.m_anPalettes + 36, 1);
        break;
    case 3:
        r.m_fLastAmount = PFKeyFloat(k, 0x04);
        r.m_fLastFrame = PFKeyFloat(k, 0x08);
        r.m_fLastBlur = PFKeyFloat(k, 0x0C);
        r.m_afAngle[0] = PFKeyFloat(k, 0x10);
        r.m_afAngle[1] = PFKeyFloat(k, 0x14);
        r.m_afZoom[0] = PFKeyFloat(k, 0x18);
        r.m_afZoom[1] = PFKeyFloat(k, 0x1C);
        PFKeyPalettes(k, 0x20, r.m_anPalettes + 18, 9);
        break;
    case 4:
        r.m_fFinishAmount = PFKeyFloat(k, 0x04);
        r.m_fFinishBlur = PFKeyFloat(k, 0x08);
        r.m_fFinishSelect = PFKeyFloat(k, 0x0C);
        PFKeyPalettes(k, 0x10, r.m_anPalettes + 27, 9);
        break;
    case 5:
        std::memcpy(r.m_afColorOffset, k + 0x04, 24);
        break;
    case 6:
        r.m_fNoiseScale = PFKeyFloat(k, 0x04);
        r.m_afNoiseRange[0] = PFKeyFloat(k, 0x08);
        r.m_afNoiseRange[1] = PFKeyFloat(k, 0x0C);
        std::memcpy(r.m_afNoiseColor, k + 0x10, 12);
        break;
    default:
        r.m_fBloomAmount = PFKeyFloat(k, 0x04);
        r.m_fBloomBlur = PFKeyFloat(k, 0x08);
        break;
    }
}

