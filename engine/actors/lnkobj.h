// ZLNKOBJ: the link object, a boned body that plays animations. For now it holds its animation
// model and is the default target of its animations' callbacks; it does not yet advance its
// layers, follow the ground track, read its skeleton prim or solve hands and inverse kinematics.
#pragma once

#include "engine/animphys/animmodel.h"
#include "engine/scene/zstdobj.h"

struct SExtendedImpactInfo;

class ZLNKOBJ : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()
    int AnimCallBackToId(ZAnimCallBack callback) override;
    ZAnimCallBack AnimCallBackFromId(int id) override;

    // Bone hit test of a segment in the body's own space: non-zero (the bone hit, counted from
    // 1) for a hit nearer than the impact's fraction, whose fraction it then lowers.
    virtual int CheckLineCollision(SExtendedImpactInfo& impact, const float* start, const float* delta);

    Animation::Model m_AnimModel;
};
