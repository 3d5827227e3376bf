// ZMardiGrassHFlow: the crowd of the carnival level. Besides walking and standing its people
// join the parade painted into the flow block's parade plane, beer drinkers (those carrying the
// "Male_Beer" accessory) look for a beer stand, balcony boxes hold dancers, and the parade floats
// (ZMardiGrassFloat) drive through it: nobody starts under a float, and every frame whoever a
// float runs over is pushed out of its footprint and sent walking.
#pragma once

#include "game/actors/hflow.h"

class ZMardiGrassFloat;

class ZMardiGrassHFlow : public ZHFlow {
public:
    static constexpr unsigned kClass = 0x20045C;
    enum { kMaxFloats = 16, kFloatCells = 32 };
    // Added to the float's half lengths on each side of its footprint.
    static constexpr float kFootprintMargin = 40.0f;

    ZMardiGrassHFlow(const char* name, ZBaseGeom* record) : ZHFlow(name, record) {}

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    void CreateInitialFlowInstances() override;
    int CreateListOfAvaibleStartPositions(uint16_t* out, int max) override;
    void FlowInstanceCollision() override;
    void CalculateNewState(ZFlowInstance& instance) override;
    void CreateStates() override;

    // The float's footprint as four map points (x, y pairs).
    void CalcProjectedFloat(float* out, const ZMardiGrassFloat& vehicle) const;
    void CollideWithFloats();
    void GetFloatList(REFTAB32& out) const;
    void SetFloatList(const REFTAB32& list);

    ZMardiGrassFloat* m_apFloats[kMaxFloats] = {};
    int m_nFloats = 0;

    static const RTP::ZPropertyInfo Info;
};

class ZHFlow::ZStateBalconyDance : public ZHFlow::ZStateBase {
public:
    int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) override;
    const float* Bones(ZHFlow& flow, ZFlowInstance& instance) override;
    bool AcceptStateLeave(ZFlowInstance&, uint8_t) override { return false; }
};
