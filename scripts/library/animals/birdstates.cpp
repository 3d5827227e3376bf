// What each of the bird's states runs, enters and exits, and which handler takes its messages.
#include "scripts/library/animals/bird.h"

// Maps a bird state number to the code that serves it, through four lookups: run, enter, exit and
// message handler. Each lookup is a plain switch with no side effects that returns null for a
// state it doesn't list. Every state named here has a run function, while the other three cover
// only part of them. Some functions serve two states, so a change to one of those reaches both.
ScriptFunction BirdRunOf(int state)
{
    switch (state) {
    case kBird_StartFlyingState: return &Alllevels_Bird_StartFlyingState_run;
    case kBird_ShotDownFallState: return &Alllevels_Bird_ShotDownFallState_run;
    case kBird_CruiseFlightState: return &Alllevels_Bird_CruiseFlightState_run;
    case kBird_FlockingFlightState: return &Alllevels_Bird_FlockingFlightState_run;
    case kBird_DescendingApproachState: return &Alllevels_Bird_DescendingApproachState_run;
    case kBird_FlyToLandingSpotState: return &Alllevels_Bird_FlyToLandingSpotState_run;
    case kBird_FlyToPositionState: return &Alllevels_Bird_FlyToPositionState_run;
    case kBird_WatchForPlayerState: return &Alllevels_Bird_WatchForPlayerState_run;
    case kBird_LandedState: return &Alllevels_Bird_LandedState_run;
    case kBird_DieAndLandState: return &Alllevels_Bird_DieAndLandState_run;
    case kBird_LandedWatchState: return &Alllevels_Bird_LandedWatchState_run;
    case kBird_StandingIdleState: return &Alllevels_Bird_StandingIdleState_run;
    default: return nullptr;
    }
}

// Four states with a run function have no enter function and get null here: StartFlying,
// WatchForPlayer, Landed and DieAndLand.
ScriptFunction BirdEnterOf(int state)
{
    switch (state) {
    case kBird_ShotDownFallState: return &Alllevels_Bird_ShotDownFallState_enter;
    case kBird_CruiseFlightState: return &Alllevels_Bird_CruiseFlightState_enter;
    case kBird_FlockingFlightState: return &Alllevels_Bird_FlockingFlightState_enter;
    case kBird_DescendingApproachState: return &Alllevels_Bird_DescendingApproachState_enter;
    case kBird_FlyToLandingSpotState: return &Alllevels_Bird_FlyToLandingSpotState_enter;
    case kBird_FlyToPositionState: return &Alllevels_Bird_FlyToPositionState_enter;
    case kBird_LandedWatchState: return &Alllevels_Bird_LandedWatchState_enter;
    case kBird_StandingIdleState: return &Alllevels_Bird_StandingIdleState_enter;
    default: return nullptr;
    }
}

ScriptFunction BirdExitOf(int state)
{
    switch (state) {
    case kBird_CruiseFlightState:
    // Cruise flight and flying to a position leave through the same sound exit, so it has to suit
    // both.
    case kBird_FlyToPositionState: return &Alllevels_Bird_SoundState_exit;
    case kBird_LandedWatchState: return &Alllevels_Bird_LandedWatchState_exit;
    default: return nullptr;
    }
}

// Five states that have a run function get null here: the cruise, flocking, descending,
// landing-spot and position flights. StartFlying is the one state given the flight handler.
ScriptMessageHandler BirdHandlerOf(int state)
{
    switch (state) {
    case kBird_StartFlyingState: return &Alllevels_Bird_FlightState_messages;
    case kBird_ShotDownFallState: return &Alllevels_Bird_ShotDownFallState_messages;
    case kBird_WatchForPlayerState: return &Alllevels_Bird_WatchForPlayerState_messages;
    case kBird_LandedState: return &Alllevels_Bird_LandedState_messages;
    case kBird_DieAndLandState: return &Alllevels_Bird_DieAndLandState_messages;
    case kBird_LandedWatchState:
    // The landed watch shares this handler with the standing idle, although it has an enter and an
    // exit of its own.
    case kBird_StandingIdleState: return &Alllevels_Bird_IdleState_messages;
    default: return nullptr;
    }
}
