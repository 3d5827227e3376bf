// ZAffectedByLightSwitch ("AffectedByLightSwitch"): marks a geom as a switched lamp. It switches
// a list of geoms with the lamp (its own geom when it lists none) and a second list the other
// way, and starts or stops the lamp's flicker. A lamp is broken once this routine is deleted.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

class ZGEOM;

class ZAffectedByLightSwitch : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Drops unresolvable refs; a lamp routine placed on a room with nothing to switch removes
    // itself.
    void Init() override;
    // Applies the (saved) switched state to the lists.
    void PostInit() override;
    // "SetActive" (the data is the state: non-null is on), "Activate", "Deactivate".
    int Command(unsigned short id, void* data) override;

    // Stores the switched state, switches the lamp's geoms and, unless a saved game is being
    // loaded, starts or stops the lamp's flicker.
    void SetActive(bool on);
    // The switched geoms to `on`, the inverse geoms to the opposite.
    void SetActiveAll(bool on);
    // One geom by its class: an environment toggles its colour, a particle emitter is sent
    // "Activate" when switched on, a light is activated or not; all but environments are then
    // made active or inactive. A null geom is skipped.
    static void SetActive(ZGEOM* geom, bool on);

    REFTAB m_SwitchedGeoms{1, 0};  // on while the lamp is on; empty: the routine's own geom
    REFTAB m_InverseGeoms{1, 0};   // on while the lamp is off
    bool m_bSwitchedOn = true;
    bool m_bClaimed = false;       // taken into a switch's lists

    static ZMessageResolver s_msgSetActive, s_msgActivate, s_msgDeactivate;
    static const RTP::ZPropertyInfo Info;
};
