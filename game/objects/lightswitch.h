// ZLightSwitch ("LightSwitch"): a level's light switch. The first switch of a group (the switches
// in one parent group of a room) is its master: it owns the rooms the group lights, the lamps in
// them (geoms carrying "AffectedByLightSwitch"), the geoms shown only while it is on or off, the
// main power, the all-broken state, the delayed one-by-one sequence and the actors subscribed to
// it, and tells the level control when the light changes. The other switches of the group only
// forward their use to it and mirror its state.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"

#include <cstdint>

class ZGEOM;
class ZTK3Actor;

// One actor a switch reports, with the switch of its group nearest to it.
struct SActorSwitchDist {
    uint64_t m_rActor = 0;
    uint64_t m_rSwitch = 0;
    float m_fDistance = 0.0f;
};

// The body of "levelctrl_lightswitchchanged" as the engine sends it: the nearest actors first
// (0 in empty places), each one's nearest switch in the same place, and the light state.
struct SLightSwitchNotice {
    static constexpr unsigned kActors = 8;
    uint64_t m_arActors[kActors] = {};
    uint64_t m_arSwitches[kActors] = {};
    uint32_t m_lLightState = 0;
};
static_assert(sizeof(SLightSwitchNotice) == 136, "the script layout reads 136 bytes");

class ZLightSwitch : public ZBaseConRout {
public:
    // Script message ids.
    static constexpr unsigned short kMsgLevelCtrlLightSwitchChanged = 2135;
    static constexpr unsigned short kMsgSubscribeLightSwitch = 2140;
    // Actors farther from the switch than this are not reported.
    static constexpr float kActorRange = 2000.0f;
    // Seconds between two steps of the delayed sequence.
    static constexpr float kStepTime = 0.1f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // Elects the group's master: the first switch of a group initialised marks the others, which
    // hand their rooms and on- and off-geoms over to it at their own Init.
    void Init() override;
    // The master fills its rooms' switch lists and its lamps and takes its start state; every
    // switch in a room gets its context action.
    void Init2() override;
    // The master applies its state and tells its friends.
    void PostInit() override;
    // The delayed sequence: one lamp, one on-geom and one off-geom every 0.1 s.
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Whether the actor counts for the switch: everyone while nobody subscribed.
    bool IsSubscribed(ZTK3Actor* actor) const;
    // Called after a lamp's "AffectedByLightSwitch" routine went with its glass: on the group's
    // master, lamps that no longer carry the routine are dropped; a switch that is on with no lamp
    // left goes off (on main power, its rooms then read "no light possible") and is all broken.
    virtual void CheckIfAllBroken();
    // Switches the lamps, the on-geoms and the off-geoms to the switch's state (off without main
    // power) and writes the state into the affected rooms. One-step mode switches only the first
    // entry of each list and drops it. Nothing once all broken, nor without main power unless
    // forced.
    void Toggle(bool bOneStep, bool bForce);
    // A master sends the message to every friend switch; a friend sends it to its master. With
    // bAsFriends, "ToggleOn" and "ToggleOff" go as "ToggleOnAsFriends" and "ToggleOffAsFriends".
    void SendMessageToFriendSwitches(unsigned short msg, bool bAsFriends);
    void PlaySwitchSound();
    // The master tells the level control the light state with the actors nearest to the group.
    void NotifyLevelControl(bool bForce);
    // Writes the light state into every affected room that is a room.
    void SetLightStateInAffectedRooms(unsigned state);
    // Up to `n` actors of the affected rooms within reach, nearest first, each with the nearest
    // switch of the group; the number stored.
    unsigned FindActors(SActorSwitchDist* out, unsigned n);
    // Drops the lamps whose geom is gone or no longer carries an "AffectedByLightSwitch" routine.
    void RemoveBrokenLights();
    // Takes over the geoms of a list (dropping its zero refs) and claims their lamps.
    void AddOnGeoms(REFTAB* list);
    void AddOffGeoms(REFTAB* list);
    void AddAffectedRooms(REFTAB* list);
    // The master lists its switches in each room and claims the room's unclaimed lamps.
    void PopulateOnOffLists();

    uint32_t m_rSwitchSound = 0;       // 0: silent
    REFTAB m_AffectedRooms{5, 0};      // rooms the switch lights
    bool m_bInitiallyOn = false;
    REFTAB m_OnGeoms{1, 0};            // geoms active while the switch is on
    REFTAB m_OffGeoms{1, 0};           // geoms active while the switch is off
    REFTAB m_FriendSwitches{2, 0};     // the group's other switch geoms (on the master)
    ZGEOM* m_pMasterSwitch = nullptr;  // the geom of the master switch, or null on the master
    REFTAB m_Lights{5, 0};             // lamp geoms
    bool m_bOn = true;
    bool m_bAllBroken = false;
    bool m_bMainPower = true;
    REFTAB m_SubscribedActors{1, 0};   // empty: every actor counts
    float m_fStepTimer = kStepTime;

    static ZMessageResolver s_msgToggleOn, s_msgToggleOff, s_msgToggleOnAsFriends, s_msgToggleOffAsFriends;
    static ZMessageResolver s_msgActionMessage;  // "ToggleLight"
    static ZMessageResolver s_msgActivateDelayed, s_msgDeactivateDelayed, s_msgMainPowerOn, s_msgMainPowerOff;
    static const RTP::ZPropertyInfo Info;
};
