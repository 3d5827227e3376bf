// ZWaterBox: an invisible box that marks a body of water, with a current vector in the box's own
// coordinates (zero: still water). ZWaterBoxManager lists the scene's water boxes in
// registration order; the particle physics walks them to float and drift bodies.
// So far only what the physics reads: the box's bounds, its current and the list. Entering and
// leaving notifications, the "SetCurrent" command and saving are not done yet.
#pragma once

#include "engine/foundation/component.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/zstdobj.h"

class ZWaterBox : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    KVN_GEOM_CLASS_IDENTITY()

    float m_vCurrent[3] = {0.0f, 0.0f, 0.0f};
};

class ZWaterBoxManager : public ZComponent<ZRuntimeComponentBase, ZRuntimeComponentDescription> {
public:
    // Lists a water box once.
    void Add(ZWaterBox* box);
    void Remove(ZWaterBox* box);
    int Count() const { return m_Boxes.Count(); }
    // The water box at list position i, or null (past the end, stale ref or another class).
    ZWaterBox* Find(unsigned int i) const;
    static ZWaterBoxManager* Instance();

    REFTAB32 m_Boxes;
};

// The registered component; its m_pInstance is the scene's manager (null without one).
using ZWaterBoxManagerSingleton = ZComponentSingleton<ZWaterBoxManager, ZRuntimeComponentBase>;
