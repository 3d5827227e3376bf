// What the M01 characters built on the library's civilians share: their records' shape (class,
// root, root entry, states, property list) and their filling at every attach from the base's
// records: the base's table and virtual states, each state's parent, depth and handler.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/armed.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"
#include "scripts/missions/m01/m01module.h"
#include "scripts/missions/missionframe.h"

#include <cstddef>
#include <cstdint>

namespace M01 {

// How one state sits: its parent (-1: the class's root) and its own handler (null: its parent's).
struct SM1StateShape {
    int m_iParent;
    ScriptMessageHandler m_pfnHandler;
};

// Fills a character's records from its base at attach: class and root from the base (its table
// `table` of `slots` entries, the base's when null), the states from their rows and shapes (the
// parents listed before their children), and the property list the base's with `owns` refs after it.
void M1CharacterUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, SBfState* states, const SCvSubclassStateRow* rows,
                    const SM1StateShape* shapes, int count, _SCRIPTCREATOR* base, _FUNCTIONCONTROLLER** table,
                    uint32_t slots, uint16_t* props, int owns);

// The records' static part: name, sizes, root and root entry (the rest filled at attach), the
// class handler and Imports.
#define KVN_M1_CHARACTER_INIT(r, vars, handler, imports, rootRun, rootEnter, name)                                  \
    {{r.m_szName, sizeof(vars), sizeof(UArStateVars), &r.m_Root, nullptr, nullptr, handler, nullptr, nullptr, imports, \
      nullptr, nullptr, nullptr, r.m_aProperties},                                                                    \
     {&r.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                                   \
     {&rootRun, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                                            \
     {&rootEnter, KvFrameSize<KvNoLocals>(), 0, 0, nullptr},                                                          \
     {},                                                                                                              \
     {},                                                                                                              \
     name}

// Reads `count` 32-bit refs after the base's properties into `out` (an instance's own part).
void M1ReadRefs(_ScriptState* root, void (*baseImports)(_ScriptState*), uint32_t* out, int count);

// The relaxed stand (flags 5).
void M1StandRelaxed(_ScriptState* ctx);

// Walks to a waypoint (facing on arrival when `face`), watched by `watch` (null: none).
#define KVN_M1_WALK(waypoint, watch, face)                                                                            \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), static_cast<uint32_t>(face), (watch), 0, 0};                            \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
// The same, then uses the object at the waypoint.
#define KVN_M1_WALK_USE(waypoint, face)                                                                               \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), static_cast<uint32_t>(face), nullptr, 0, 0};                             \
    KVN_CALL(*BfSlot<BfWalkToWaypointAndUseObject>(ctx))
// PlayAnimationSegmentAndWait.
#define KVN_M1_PLAY(anim, flags)                                                                                      \
    BF_ARGS(SBfAnimArgs) = {(flags), (anim), 0};                                                                      \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
// StartDialogue of the human class with the partner's script.
#define KVN_M1_DIALOGUE(name, own, other, partner)                                                                    \
    BF_ARGS(SHmDialogueArgs) = M1Dialogue((name), (own), (other), (partner));                                         \
    KVN_CALL(*BfSlot<HmStartDialogue>(ctx))
SHmDialogueArgs M1Dialogue(const char* name, const char* own, const char* other, uint32_t partnerGeom);

// The player's geom.
uint32_t M1Player();

}  // namespace M01
