// The scripted in-game self-tests of the desktop build and what they share: each test is
// switched on by an environment variable, waits until the player is in play, acts on fixed
// frames and logs what it sees under its own prefix. The overlay host calls the frame
// functions at the start of every safe point.
#pragma once

#include "game/player/items/tk3itemtype.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdint>

class ZGEOM;
class ZItem;
class ZItemTemplate;
class ZTesker3;

// The frame functions, called once per main-loop iteration by SelfTestsFrame.
void PcFixesTestFrame();
void ModelsTestFrame();
void PcAnimationsTestFrame();
void PcTextTestFrame();
void PcLayoutTestFrame();
void PcTuningTestFrame();
void ScenefxTestFrame();
// All frame functions in their order.
void SelfTestsFrame();

// A test's switch: its variable's text kept from the first read (unset counts as empty).
struct SSelfTestSwitch {
    bool m_bRead;
    bool m_bIdle;   // read and found empty
    char m_szValue[64];
};

// The switch's text, read with SDL_getenv on the first call only.
const char* SelfTestSwitchRead(SSelfTestSwitch& sw, const char* variable);
// Whether the switch was read and found empty: the frame function returns at once.
// Forced inline: it is all an idle frame function does, in every build.
SDL_FORCE_INLINE bool SelfTestSwitchIdle(const SSelfTestSwitch& sw)
{
    return sw.m_bIdle;
}
// The player when the game data has a player and a level control and the player's controls
// are enabled; null otherwise.
ZTesker3* SelfTestPlayerInPlay();
// The in-play gate: the frame counter counted up on a frame in play (the first is 1) and set
// back to 0 otherwise. The player in play, or null.
ZTesker3* SelfTestGate(uint32_t& frame);
// The base-record name of a scene object, "<NONAME>" without one.
const char* SelfTestName(ZGEOM* geom);
// Visits every scene object in the depth-first walk from the engine's root group until the
// visitor returns false.
using PfnSelfTestVisit = bool (*)(ZGEOM* geom, void* context);
void SelfTestWalkScene(PfnSelfTestVisit visit, void* context);
// Moves the player to the position `at` with the orientation `matrix` (rows z, y, x): through
// its placement record for the next movement step and by its root at once.
void SelfTestPlacePlayer(ZTesker3* player, const float* at, const float* matrix);
// The id of items the tests make: "ITEM", its first character in the highest byte.
constexpr unsigned kSelfTestItemId = (unsigned('I') << 24) | (unsigned('T') << 16) | (unsigned('E') << 8) | 'M';
// The first entry of the game data's item-template table whose name is of `kind`, or null.
ZItemTemplate* SelfTestTemplateOfKind(ETK3ItemType kind);
// An item made from the template under the engine's root group, put 100 units along x from
// the player's root point and made active; null when none was made.
ZItem* SelfTestCreateNextToPlayer(ZItemTemplate* itemTemplate, ZTesker3* player);
// The current level code, empty without game data or level.
const char* SelfTestLevelName();
// The next `count` rendered frames are captured.
void SelfTestRequestCaptures(int32_t count);
// Forgets every test's switch, counter and remembered values (a new host life; the tests).
void SelfTestsReset();
// Each test's own part of SelfTestsReset.
void PcFixesTestReset();
void ModelsTestReset();
void PcAnimationsTestReset();
void PcTextTestReset();
void PcLayoutTestReset();
void PcTuningTestReset();
void ScenefxTestReset();
// The scene-effects test's shadow-data dump (frame 10 of "shadowdata") and its list of
// textures already described.
void ScenefxDumpShadowData();
void ScenefxShadowReset();
// The scene-effects test's environment lights (frame 10 of "lights").
void ScenefxDumpEnvironments();

// The player's gun: the first inventory item of the first shooting-weapon kind in the list
// (each item logged on the way), or null.
ZItem* FindGun(ZTesker3* player);

// The close-up order: -1 when the first distance is smaller, 1 when larger, 0 when equal.
int CompareDistance(const void* a, const void* b);
// One close-up step on frame `frame`.
void Closeup(ZTesker3* player, uint32_t frame);
