// ZLightSwitch: a level's light switch routine ("LightSwitch") with the lamps it switches and its
// master switch; ZAffectedByLightSwitch: the routine that marks a geom as one of a switch's lamps.
// Stand-ins: only the lamp bookkeeping that broken lamps need (CheckIfAllBroken); they do not
// toggle lamps, play sounds, set the rooms' light states or tell level control yet.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

class ZGEOM;

class ZLightSwitch : public ZBaseConRout {
public:
    // Called after a lamp's "AffectedByLightSwitch" routine went with its glass: the master (if
    // any) forgets lamps that no longer carry the routine, and a switch that is on with no lamp
    // left is marked all broken (and, on main power, off).
    virtual void CheckIfAllBroken();

    REFTAB m_Lights{8, 0};            // lamp geoms
    ZGEOM* m_pMasterSwitch = nullptr;  // the geom of the master switch, or null
    bool m_bOn = true;
    bool m_bMainPower = false;
    bool m_bAllBroken = false;
};

class ZAffectedByLightSwitch : public ZBaseConRout {};
