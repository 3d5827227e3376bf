// ZLightSwitch: a level's light switch routine ("LightSwitch") with the rooms it lights, the
// lamps in them, its on- and off-geoms and its master switch; ZAffectedByLightSwitch: the routine
// that marks a geom as one of a switch's lamps and switches its geoms with it.
// Stand-ins: the switch toggles its lamps, on- and off-geoms and rooms (messages "ToggleOn",
// "ToggleOff", "ToggleLight", "ToggleOnAsFriends", "ToggleOffAsFriends", "MainPowerOn",
// "MainPowerOff") and marks itself all broken; it does not elect its master or fill its lists from
// the scene (Init, Init2, PostInit), play its sound, run the delayed sequence, keep subscribed
// actors or tell the level control yet, and the lamp does not start or stop a flicker.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"

class ZGEOM;

class ZLightSwitch : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override;

    // Called after a lamp's "AffectedByLightSwitch" routine went with its glass: on the group's
    // master, lamps that no longer carry the routine are dropped; a switch that is on with no lamp
    // left goes off (on main power, its rooms then read "no light possible") and is all broken.
    virtual void CheckIfAllBroken();
    // Switches the lamps, the on-geoms and the off-geoms to the switch's state (off without main
    // power) and writes the state into the affected rooms. One-step mode switches only the first
    // entry of each list and drops it. Nothing once all broken, nor without main power unless
    // forced.
    void Toggle(bool bOneStep, bool bForce);
    // Writes the light state into every affected room that is a room.
    void SetLightStateInAffectedRooms(unsigned state);
    // Drops the lamps whose geom is gone or no longer carries an "AffectedByLightSwitch" routine.
    void RemoveBrokenLights();
    // A master sends the message to every friend switch; a friend sends it to its master. With
    // bAsFriends, "ToggleOn" and "ToggleOff" go as "ToggleOnAsFriends" and "ToggleOffAsFriends".
    void SendMessageToFriendSwitches(unsigned short msg, bool bAsFriends);

    REFTAB m_AffectedRooms{5, 0};      // rooms the switch lights
    REFTAB m_OnGeoms{1, 0};            // geoms active while the switch is on
    REFTAB m_OffGeoms{1, 0};           // geoms active while the switch is off
    REFTAB m_FriendSwitches{2, 0};     // the group's other switch geoms (on the master)
    ZGEOM* m_pMasterSwitch = nullptr;  // the geom of the master switch, or null on the master
    REFTAB m_Lights{5, 0};             // lamp geoms
    bool m_bOn = true;
    bool m_bAllBroken = false;
    bool m_bMainPower = true;
};

class ZAffectedByLightSwitch : public ZBaseConRout {
public:
    void Init() override;
    int Command(unsigned short id, void* data) override;

    // Stores the switched state and switches the lamp's geoms.
    void SetActive(bool on);
    // The switched geoms to `on`, the inverse geoms to the opposite.
    void SetActiveAll(bool on);
    // One geom by its class: an environment toggles its colour, a particle emitter is sent
    // "Activate" when switched on, a light is activated or not; all but environments are then
    // made active or inactive.
    static void SetActive(ZGEOM* geom, bool on);

    REFTAB m_SwitchedGeoms{1, 0};  // on while the lamp is on; empty: the routine's own geom
    REFTAB m_InverseGeoms{1, 0};   // on while the lamp is off
    bool m_bSwitchedOn = true;
    bool m_bClaimed = false;
};
