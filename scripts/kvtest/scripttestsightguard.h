// Kvtest_SightGuard: a class of the KVTEST module, a guard that reacts to what it sees as the
// behaviour scripts do. Its compiled handler takes "objectvisible": it asks through the module's
// import slots whether the player is in its view (Ztk3Actor__Isteskervisible) and, while he is,
// sets its mood to kSightMood for kSightMoodSeconds (Ztk3Actor__Setmood). Its root state enables
// its vision (Ztk3Actor__Enablevision: a game actor in a scene with a visibility service is a seer
// from its class init already, so this changes nothing there), gives it the vision below
// (Ztk3Actor__Setvisionrangesandfovs: without a relaxed range the actor refuses the player at any
// distance) and enters a watching state that sleeps.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

constexpr int kSightMood = 9;
constexpr float kSightMoodSeconds = 20.0f;
// Relaxed range and field of view, then alert ones (units, degrees).
constexpr float kSightRange = 2000.0f;
constexpr float kSightFov = 90.0f;
constexpr float kSightAlertRange = 3000.0f;
constexpr float kSightAlertFov = 120.0f;

extern _SCRIPTCREATOR g_SightGuard;

}  // namespace KvTest
