// ZWaterBoxManager: the runtime component that lists the scene's water boxes in registration
// order. The ragdoll physics walks it to find the water volumes; scripts ask it which box holds
// an object. It is made anew with every engine run, so a new scene starts with an empty list.
#pragma once

#include "engine/foundation/component.h"
#include "engine/foundation/reftab.h"

class ZGEOM;
class ZWaterBox;

class ZWaterBoxManager : public ZComponent<ZRuntimeComponentBase, ZRuntimeComponentDescription> {
public:
    // False for a null box or one already listed.
    bool Add(ZWaterBox* box);
    bool Add(unsigned long ref);
    void Remove(const ZWaterBox* box);
    void Remove(unsigned long ref);
    // The first listed box whose inside list holds the object, or null.
    ZWaterBox* Find(ZGEOM* geom) const;
    // The box at list position i; null past the end, for a stale ref or another class.
    ZWaterBox* Find(unsigned int i) const;
    int Count() const { return m_Boxes.Count(); }
    void NukeAndRestart() override { m_Boxes.Clear(); }
    static ZWaterBoxManager* Instance();

    REFTAB32 m_Boxes;
};

// The registered component; its m_pInstance is the run's manager (null without one).
using ZWaterBoxManagerSingleton = ZComponentSingleton<ZWaterBoxManager, ZRuntimeComponentBase>;
