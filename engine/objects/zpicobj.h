// ZPICOBJ: a picture object, a flat geom that holds pixel pictures in memory and answers the
// colour under a point with bilinear interpolation of 32-bit colours or of 8-bit or 4-bit
// palette indices. Subclasses read their own pictures (ReadPixel answers 0 here).
//
// Table entry 0 is the palette: 32-bit colours, and a second table of words that starts 12 words
// after the palette's `m_nCount` colours and is read with the index divided by 4. Entries 1 and
// up are pictures: width and height (16-bit each), then the pixels row by row (32-bit colours,
// one byte per index, or two 4-bit indices per byte, the first pixel in the high nibble).
// Every read is checked against the buffer it reads: a sample that would leave a picture or the
// palette, or a picture narrower or lower than 2 pixels, answers 0.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class REFTAB;

class ZPICOBJ : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZPICOBJ() override;

    KVN_GEOM_CLASS_IDENTITY()
    virtual int ReadPixel(const float* uv, int* out);
    // The world point in the object's frame, mapped over its size to u and v.
    virtual int ReadGlobalPixel(const float* point, int* out);
    virtual void SetDrawScale(const float* scale);
    virtual unsigned InterpolateColor32(unsigned a, unsigned b, float t);
    virtual int GetSysMemPixInterpolated(const float* uv, int picture, int* out);
    // The indices of (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1); the caller checks that the
    // bytes lie inside the picture.
    virtual void ReadIndex4(const uint8_t* data, int x, int y, int width, int* out0, int* out1, int* out2,
                            int* out3);

    // Appends a copy of a buffer (the palette first, then the pictures); false when memory fails.
    bool AddPicture(const void* data, uint32_t bytes);
    // Frees every buffer and the table.
    void FreePictures();
    // Entry i and its size in bytes, or null.
    const uint8_t* Picture(int i, uint32_t* bytes) const;

    float m_vDrawScale[3] = {1.0f, 1.0f, 1.0f};
    float m_fDrawScaleExtra = 0.0f;
    uint32_t m_lWord = 0;
    uint16_t m_nCount = 256;
    uint8_t m_nIndexMode = 0;          // 1: 4-bit indices; else 8-bit
    uint32_t m_lColorCount = 0xFFFFFF; // above 255: 32-bit colours
    REFTAB* m_pPictures = nullptr;
};
