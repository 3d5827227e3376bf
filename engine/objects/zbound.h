// ZBOUND: a bounding node that the scene graph files apart from drawable objects. It belongs
// to no bound tree and draws nothing; its containment tests are the standard object's.
#pragma once

#include "engine/scene/zstdobj.h"

class ZBOUND : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    // Marks the record light-disabled and clears its first two control flags.
    bool PostLoad(ISerializerStream& stream) override;
    int GetBoundTreeType() override { return -1; }
    virtual void Draw(void* /*drawBuffer*/, void* /*camera*/, const float* /*matrix*/, const float* /*position*/) {}
};
