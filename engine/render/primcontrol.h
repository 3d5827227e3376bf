// ZPrimControlBase: the primitive store, reached through ZPrimControlBase::Instance() (the
// render module's prim control). So far only the queries scene object records make of it:
// prim bounds, uniqueness and copies; the prim records themselves are not read here yet, so
// every query fails until the render core fills them in.
#pragma once

#include <cstdint>

class ZPrimControlBase {
public:
    virtual ~ZPrimControlBase() = default;

    // The prim's box: centre and half-size. False for handle 0 or a missing record.
    virtual bool CalcPrimCenSize(uint32_t /*prim*/, float* /*centre*/, float* /*half*/, bool /*withLights*/)
    {
        return false;
    }
    // The prim's box with its centre times the matrix and its extents rotated by it.
    virtual bool CalcPrimCenSizeAlongMat(uint32_t prim, float* centre, float* half, const float* matrix);
    virtual bool IsPrimUnique(uint32_t /*prim*/) { return true; }
    // A copy of the prim; 0 when none can be made.
    virtual uint32_t CopyPrim(uint32_t /*prim*/, int /*flags*/) { return 0; }
    // Whether a point (with a radius) or an oriented box lies inside the prim's shape.
    virtual bool CheckPointInsidePrim(uint32_t /*prim*/, const float* /*point*/, float /*radius*/) { return false; }
    virtual bool CheckBoxInsidePrim(uint32_t /*prim*/, const float* /*matrix*/, const float* /*centre*/,
                                    const float* /*halfSize*/)
    {
        return false;
    }
    // Frees the prim of the handle (there are no prim records to free yet).
    virtual void FreePrimData(uint32_t /*handle*/) {}

    // The render module's prim control, or null.
    static ZPrimControlBase* Instance();
};
