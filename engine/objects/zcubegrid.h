// ZCubeGrid: a volume made of sub-boxes, hexahedra given by an origin and eight corners and
// linked to their neighbours along the axes. It answers whether a point of its local frame lies
// in the volume, each sub-box split into five tetrahedra. The sub-boxes come from the scene as
// one raw-data property.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

struct ZRawData;

class ZCubeGrid : public ZSTDOBJ {
public:
    // One sub-box, 124 bytes, laid out as in the scene data.
    struct ZSubBox {
        uint16_t m_iNumber;         // own number, 1-based
        uint16_t m_iFlags;          // kExcluded: left out of the bounds and of drawing
        uint16_t m_aNeighbours[6];  // 1-based numbers in -x, +x, -y, +y, -z, +z; 0 = none
        float m_vOrigin[3];
        float m_aCorners[8][3];     // relative to the origin: 0-3 the +z face, 4-7 the -z face
    };
    static_assert(sizeof(ZSubBox) == 124, "a sub-box is 124 bytes in the scene data");

    static constexpr uint16_t kExcluded = 0x80;
    static constexpr uint32_t kHeaderBytes = 32;
    static constexpr unsigned kClass = 0x2000E7;

    using ZSTDOBJ::ZSTDOBJ;
    ~ZCubeGrid() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    // Base data, then shown; the sub-boxes are not copied.
    void CopyData(const ZGEOM* source) override;

    // Takes the sub-boxes of the scene data (see the class comment), then the bounds; a grid
    // left without sub-boxes gets the default box of half size 100. Data shorter than its
    // header changes nothing (one log line); neighbour numbers past the count are dropped.
    virtual void SetSubBoxes(const ZRawData& data);
    // True when the point lies in any sub-box (flagged ones too); false without sub-boxes.
    virtual bool IsLocalPointInside(const float* point) const;
    virtual bool CheckPointInsideSubBox(const float* point, const ZSubBox& subBox) const;
    // tetra: four corners.
    virtual bool CheckPointInsideThetra(const float* point, const float (*tetra)[3]) const;
    // The 20 corner points of the sub-box's five tetrahedra, origin added.
    virtual void GetThetrasFromSubBox(float (*out)[3], const ZSubBox& subBox) const;

    // Releases the sub-boxes; the point test answers false from then on.
    void FreeSubBoxes();
    static void MakeDefaultSubBox(ZSubBox& out);

    float m_vHalfSize[3] = {100.0f, 100.0f, 100.0f};
    float m_vCentre[3] = {0.0f, 0.0f, 0.0f};
    float m_vCellSize[3] = {0.0f, 0.0f, 0.0f};
    ZSubBox* m_pSubBoxes = nullptr;  // owned
    uint32_t m_lNumSubBoxes = 0;

    static const RTP::ZPropertyInfo Info;

private:
    void CalcBounds();
};
