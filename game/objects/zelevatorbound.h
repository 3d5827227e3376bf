// ZELEVATORBOUND: a geom inside an elevator car whose box reaches 100 units above its own top,
// over the car's roof, and which records the box of the hatch region there. It stays out of the
// bound trees. Its class key is this folder's own (scene data cannot name the class yet): the
// car's bound is made in process only.
#pragma once

#include "engine/scene/zstdobj.h"
#include "game/objects/objectclassids.h"

class ZELEVATORBOUND : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    int GetBoundTreeType() override { return -1; }
    // The standard box; then, when the car holds a geom named with "hatch", the box grows by 100
    // upward and the hatch box is the 100-unit layer from twice the half height up.
    void CalcCenSize() override;
    bool PostLoad(ISerializerStream& stream) override;

    float m_vHatchHalfSize[3] = {};
    float m_vHatchCentre[3] = {};

    static constexpr unsigned kClass = ObjectClassIds::kElevatorBound;
};
