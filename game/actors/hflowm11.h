// ZHFlowM11: the dancing crowd of the M11 level. Everyone dances, and before every view the
// light plane of the flow block is painted anew from the level's spot lights, so the dancers
// under a beam take the brighter light records as the beams sweep over them.
#pragma once

#include "game/actors/hflow.h"

#include <cstdint>

class ZSPOTLIGHT;

// One spot light as the painter takes it: its centre in flow-map cells, its strength (0-255)
// and its outer and inner radii in flow-map cells.
struct SHFlowSpot {
    float m_fX, m_fY;
    float m_fStrength;
    float m_fOuter, m_fInner;
};

// Clears the light plane (`width` x `height` bytes) and adds every spot to it: a cell within the
// outer radius gains int(strength x f), f being 1 within the inner radius and falling linearly
// to 0 at the outer one, the sum held at 255. The plane's cells are `scaleX` x `scaleY` of a
// flow cell's size apart (light-plane size over flow-plane size), so that the centre and the
// radii are taken into the plane's own cells and the drawing, which reads the plane scaled the
// same way, sees the spots where they are.
void HFlowPaintSpots(uint8_t* plane, uint32_t width, uint32_t height, float scaleX, float scaleY,
                     const SHFlowSpot* spots, int count);

class ZHFlowM11 : public ZHFlow {
public:
    static constexpr unsigned kClass = 0x20045F;
    enum { kMaxSpotLights = 16 };
    class ZStateDanceM11;

    ZHFlowM11(const char* name, ZBaseGeom* record) : ZHFlow(name, record) {}

    KVN_GEOM_CLASS_IDENTITY()
    void SetLightList(const REFTAB32& list) override;
    void VisibleUpdateBegin() override;
    void CalculateNewState(ZFlowInstance& instance) override;
    void CreateStates() override;

    // The spot lights as the painter takes them this moment; how many (at most kMaxSpotLights).
    int CollectSpots(SHFlowSpot* out) const;
    void PaintLightPlane();

    ZSPOTLIGHT* m_apSpotLights[kMaxSpotLights] = {};
    int m_nSpotLights = 0;
};

class ZHFlowM11::ZStateDanceM11 : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
};
