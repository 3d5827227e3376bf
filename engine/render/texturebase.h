// ZTextureBase: a texture of the installed texture file as the prim store sees it: the fields of
// its console texture record (size, name, texture number, format word, data references, level
// count) and its animation record. The textures themselves are decoded and kept by the desktop
// renderer.
#pragma once

#include <cstdint>

class ZTextureBase {
public:
    virtual ~ZTextureBase() = default;
    virtual const char* GetName() const { return m_pName ? m_pName : ""; }

    const char* m_pName = nullptr;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iMemorySize = 0;
    const uint32_t* m_pAnimation = nullptr;   // the frame list (count, then texture ids), or null

    // The record's fields, in record order.
    uint32_t m_alRecordWords[4] = {};         // bytes 4, 8, 12, 16
    char m_szName[24] = {};
    const uint8_t* m_pImage = nullptr;        // byte 44: the image data (or PC texture block)
    uint32_t m_lPcFormat = 0;                 // byte 52
    uint32_t m_lBlockLength = 0;              // byte 56
    uint32_t m_lRecordWord60 = 0;
    uint16_t m_nTextureNumber = 0;            // byte 64
    uint16_t m_nRecordWord66 = 0;
    uint32_t m_lFormat = 0;                   // byte 68 (bit 13: normal map)
    uint32_t m_lPalette = 0;                  // byte 72
    uint32_t m_lPixels = 0;                   // byte 76
    uint32_t m_lSurface = 0;                  // byte 80
    uint8_t m_bLevels = 0;                    // byte 84
    uint32_t m_lFlags = 0;
    uint16_t m_nDrawId = 0;                   // the texture's draw entry, 0 none
    float m_fScrollU = 0.0f;                  // scroll speeds (texture units a second)
    float m_fScrollV = 0.0f;
};
