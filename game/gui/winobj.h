// ZWINOBJ: the window object, base of every visible GUI piece. So far its colour, alpha,
// alignment byte, type and priority and its placement by position; sprites, draw modes, scale
// and hit tests are not here yet.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZWINOBJ : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x20002C;
    // Alignment bits: horizontal 1 left, 2 right, 4 centre; vertical 0x10 top, 0x20 bottom,
    // 0x40 middle.
    enum : uint8_t { kLeft = 0x1, kRight = 0x2, kCentre = 0x4, kTop = 0x10, kBottom = 0x20, kMiddle = 0x40 };

    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    // Stores the alpha, which the colour word's top byte always repeats.
    virtual void SetAlpha(unsigned char alpha);
    virtual void SetAlignment(unsigned char alignment) { m_nAlignment = alignment; }
    virtual unsigned char GetAlignment() const { return m_nAlignment; }
    virtual void SetPos(float x, float y, float z);
    void SetPos(const float* position) override;
    // The anchor in pixels of the 2-D screen: the positions of the object and its parents added.
    void GetScreenPos(float* out) const;

    uint32_t m_lColor = 0xFFFFFFFF;  // 0xAARRGGBB
    uint8_t m_nAlignment = 0x11;
    uint8_t m_nType = 0x80;
    uint8_t m_nAlpha = 255;
    uint8_t m_nPriority = 16;
    uint8_t m_nFlags = 8;            // bit 0: placement or geometry changed
};
