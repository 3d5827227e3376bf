// ZTriangleList: a room's rain-splash triangle list, a hidden geom whose packed triangle data
// the draw database unpacks for the room's rain splashes. At class init it hides itself,
// registers with its room when it holds splash data, and passes the scene's rain level to the
// first render's draw database. Nothing here fills the data: whoever does hands it over with
// TakeSplashData (owned and freed with the list) or points at it (then it stays theirs).
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZTriangleList : public ZSTDOBJ {
public:
    static constexpr int kMaxStrips = 16;

    ZTriangleList(const char* name, ZBaseGeom* record);
    ~ZTriangleList() override;
    KVN_GEOM_CLASS_IDENTITY()

    void ClassInit() override;
    void CalcCenSize() override;
    bool DisableParentBoundAdjust() override { return m_lSplashCount == 0; }
    void CopyData(const ZGEOM*) override {}
    virtual void Load2() { ClassInit(); }
    virtual int GetTextureIdFromMaterialName(const char*) { return -1; }

    // Takes ownership of data made with new[].
    void TakeSplashData(uint8_t* data, uint32_t bytes);

    const uint8_t* m_pSplashData = nullptr;   // packed strips: count at byte 4, strips from 0x210
    uint32_t m_lSplashDataBytes = 0;          // bytes of the data that may be read
    uint8_t* m_pOwnedSplashData = nullptr;    // the data when the list owns it
    uint16_t m_msgEditorCalcTable = 0;
    float m_afSplashParams[4] = {0.0f, 1.0f, 0.0f, 45.0f};
    uint8_t m_nFlagA = 1;
    uint8_t m_nFlagB = 1;
    uint8_t m_nFlagC = 0;
    uint32_t m_lSplashCount = 0;              // non-zero when the list holds splash triangles
    float m_vSize[3] = {1.0f, 1.0f, 1.0f};
    float m_vCenter[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_aiStripState[kMaxStrips] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    const int32_t* m_pMaterialTextures = nullptr;   // texture id per material number, -1 none
    uint32_t m_lMaterials = 0;
};
