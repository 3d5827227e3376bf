// What the M00 characters built on the library's civilian and guard share: their records' shape
// (class, root with its run and enter, states, own functions, table, virtual states, property
// list), their filling from the base at every attach, and the small calls their states make.
#pragma once

#include "engine/script/scriptkit.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civiliancalls.h"
#include "scripts/library/civilian/civiliansubclass.h"
#include "scripts/library/human/human.h"
#include "scripts/missions/missionframe.h"

#include <cstdint>

namespace M00 {

// A character's records: `N` states, `F` own functions (overrides and functions called
// directly), a table of `S` slots (its base's, with its overrides, then its root's run and enter)
// and `P` virtual states.
template <int N, int F, uint32_t S, uint32_t P>
struct SM0CharacterRecords {
    static constexpr int kStates = N;
    _SCRIPTCREATOR m_Class;
    _STATECONTROLLER m_Root;
    _FUNCTIONCONTROLLER m_RootRun;
    _FUNCTIONCONTROLLER m_RootEnter;
    SBfState m_aStates[N];
    _FUNCTIONCONTROLLER m_aOwn[F];
    _FUNCTIONCONTROLLER* m_apFunctions[S];
    _STATECONTROLLER* m_apPlaces[P];
    uint16_t m_aProperties[kMissionPropertyRoom];
    char m_szName[32];
};

// The records' static part: name, sizes, root and root entry (the rest filled at attach).
#define KVN_M0_CHARACTER_INIT(r, vars, handler, imports, rootRun, rootEnter, name)                                  \
    {{r.m_szName, sizeof(vars), sizeof(UCvStateVars), &r.m_Root, nullptr, nullptr, handler, nullptr, nullptr,        \
      imports, nullptr, nullptr, nullptr, r.m_aProperties},                                                          \
     {&r.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},                                   \
     {&rootRun, kBfCallee, 0, 0, nullptr},                                                                            \
     {&rootEnter, kBfCallee, 0, 0, nullptr},                                                                          \
     {},                                                                                                              \
     {},                                                                                                              \
     {},                                                                                                              \
     {},                                                                                                              \
     {},                                                                                                              \
     name}

// One state: its run, enter, destroy (null: none) and its own handler (null: its parent's).
struct SM0StateRow {
    ScriptFunction m_pRun, m_pEnter, m_pDestroy;
    ScriptMessageHandler m_pfnHandler;
};
// An override: the slot it takes and its descriptor's place among the own functions.
struct SM0Override {
    uint32_t m_lSlot;
    int m_iOwn;
};

// Fills a character's records from its base at attach: the base's table with the overrides in it
// and the root's run and enter after it, its states below the root from their rows, its virtual states
// the base's `basePlaces` with `added` after them (at `addedAt`), and its property list the base's
// with `own` after it.
void M0CharacterUse(_SCRIPTCREATOR* c, _STATECONTROLLER* root, SBfState* states, const SM0StateRow* rows, int count,
                    _FUNCTIONCONTROLLER* rootEnter, _SCRIPTCREATOR* base, _FUNCTIONCONTROLLER** table, uint32_t slots,
                    std::initializer_list<SM0Override> overrides, _FUNCTIONCONTROLLER* own,
                    _STATECONTROLLER** places, uint32_t basePlaces, std::initializer_list<_STATECONTROLLER*> added,
                    uint16_t* props, std::initializer_list<uint16_t> ownProps);
template <class R>
void M0CharacterUse(R& r, const SM0StateRow (&rows)[R::kStates], _SCRIPTCREATOR* base, uint32_t slots,
                    std::initializer_list<SM0Override> overrides, uint32_t basePlaces,
                    std::initializer_list<_STATECONTROLLER*> added, std::initializer_list<uint16_t> ownProps)
{
    M0CharacterUse(&r.m_Class, &r.m_Root, r.m_aStates, rows, R::kStates, &r.m_RootEnter, base, r.m_apFunctions, slots,
                   overrides,
                   r.m_aOwn, r.m_apPlaces, basePlaces, added, r.m_aProperties, ownProps);
}

// The relaxed stand started (play mode 5).
void M0StandRelaxed(_ScriptState* ctx);
// Speech by a locale resource, not waited for.
void M0Say(_ScriptState* ctx, const char* line);
// A message to a geom's script or to the level control, from the character's own geom.
void M0SendScript(_ScriptState* ctx, uint32_t to, unsigned short id);
void M0SendLevelControl(_ScriptState* ctx, unsigned short id);
// The stored reaction level of the converter.
uint32_t M0StoredLevel(_ScriptState* ctx);
// The player.
uint32_t M0Player();

// WalkToWaypoint / RunToWaypoint of the base functions.
#define KVN_M0_WALK(waypoint, option)                                                                                \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), static_cast<uint32_t>(option), nullptr, 0, 0};                          \
    KVN_CALL(BasefuncInUse()->m_WalkToWaypoint)
#define KVN_M0_RUN(waypoint, option)                                                                                 \
    BF_ARGS(SBfWaypointArgs) = {(waypoint), static_cast<uint32_t>(option), nullptr, 0, 0};                          \
    KVN_CALL(BasefuncInUse()->m_RunToWaypoint)
// PlayAnimationSegmentAndWait.
#define KVN_M0_PLAY(anim, mode)                                                                                      \
    BF_ARGS(SBfAnimArgs) = {(mode), (anim), 0};                                                                      \
    KVN_CALL(*BfSlot<BfPlayAnimationSegmentAndWait>(ctx))
// PlayStandAnimationByTension for `seconds` (0: one choice).
#define KVN_M0_STAND_BY_TENSION(seconds)                                                                             \
    BF_ARGS(SHmDurationArgs) = {(seconds), 0.0f, 0};                                                                 \
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension)

}  // namespace M00
