// M11_M11_Pyrocontroller fires the pyro show's launchers on the party arranger's cues: each cue
// picks a launch state, whose program plays firing patterns and pauses in order; a shot has the
// game's level control activate a launcher (and what lies below it) and plays the set's sound at
// the pair's emitter. With the effects off (the player upstairs) the programs keep their pauses
// and fire nothing. It also plays the player's part at the rigged valve and aims the accident's
// geoms. M11_M11_Pyrorigcontroller shows its rig for 3 s when the valve has been rigged, then
// drops it out of the way for good. Neither has a base class.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "engine/script/scriptservices.h"
#include "script/scriptmsgids.h"
#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/perception/perceptionnatives.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace M11 {

namespace {

// The choices that tell one sweep pattern from another. PyroPatternShot fills it with positional
// braces, so the order of the fields matters: {true, false, true, true} is the second set from its
// first pair on, with the second sound and a pause after each shot.
struct SSweep {
    bool m_bSecondSet;
    bool m_bReverse;
    bool m_bSecondSound;
    bool m_bPause;
};

// One shot per pair of one set, from the first pair or from the last.
bool PySweepShot(const SSweep& s, uint32_t n, uint32_t first, uint32_t second, SPyroShot* out)
{
    // The counts are of launchers, two to a pair, so shot n stands at entry 2n. Signed 64-bit
    // arithmetic lets the reverse position go below zero instead of wrapping.
    const int64_t c = s.m_bSecondSet ? second : first;
    const int64_t i = 2 * static_cast<int64_t>(n);
    // False means that the pattern has run out. A set of 6 gives shots for n = 0, 1 and 2, and an
    // empty set gives none.
    if (i >= c)
        return false;
    out->m_bSecondSet = s.m_bSecondSet;
    // The position is the first entry of the pair; the side is added later by PyPattern. With 6
    // launchers the forward sweep gives 0, 2, 4 and the reverse one 4, 2, 0. An odd count of 5
    // reversed gives 3, 1, -1, and PyPattern fires nothing at a negative position.
    out->m_iPosition = static_cast<int32_t>(s.m_bReverse ? c - 2 - i : i);
    out->m_bSecondSound = s.m_bSecondSound;
    out->m_bPauseAfter = s.m_bPause;
    return true;
}

// From the middle pair outward over half the pairs.
bool PyRowShot(bool secondSet, bool towardEnd, bool secondSound, uint32_t n, uint32_t first, uint32_t second,
               SPyroShot* out)
{
    const int64_t c = secondSet ? second : first;
    // Dividing by 4 before doubling keeps the start on an even entry, the first of a pair. With 12
    // launchers h is 6, and the row runs 6, 8, 10 toward the end or 6, 4, 2 toward the start.
    const int64_t h = 2 * (c / 4);
    const int64_t k = 2 * static_cast<int64_t>(n);
    // The row sets no pause, so its shots are spaced only by the yield that PyPattern takes for
    // each of them.
    if (k >= c / 2)
        return false;
    out->m_bSecondSet = secondSet;
    out->m_iPosition = static_cast<int32_t>(towardEnd ? h + k : h - k);
    out->m_bSecondSound = secondSound;
    return true;
}

// Four shots a round, a pause after each round; the rounds are counted by the first set.
bool PyVolleyShot(bool middle, uint32_t n, uint32_t first, uint32_t second, SPyroShot* out)
{
    // All four shots of a round share one offset i, which grows by 2 from round to round. With 8
    // launchers in the first set i is 0 and then 2, which makes two rounds or eight shots.
    const int64_t i = 2 * static_cast<int64_t>(n / 4);
    if (i >= static_cast<int64_t>(first / 2))
        return false;
    // Within a round, shots 0 and 1 go to the second set and shots 2 and 3 to the first.
    const uint32_t sub = n % 4;
    out->m_bSecondSet = sub < 2;
    if (middle) {
        // The middle is taken from the second set's count and used for both sets. With 8 launchers
        // it is 4, so the first round fires pair 4 twice in each set and the next one fires 2 and
        // 6.
        const int64_t m = 2 * static_cast<int64_t>(second / 4);
        out->m_iPosition = static_cast<int32_t>(sub % 2 == 0 ? m - i : m + i);
    } else {
        // Without the middle the round closes in from both ends of its own set: with 8 launchers,
        // 0 and 6 in the first round, then 2 and 4.
        const int64_t c = sub < 2 ? second : first;
        out->m_iPosition = static_cast<int32_t>(sub % 2 == 0 ? i : c - 2 - i);
    }
    out->m_bSecondSound = middle;
    // Only the fourth shot asks for the pause, so the four launchers of a round go off nearly
    // together.
    out->m_bPauseAfter = sub == 3;
    return true;
}

}  // namespace

// Maps shot number n of a pattern to a set, a position, a sound and a pause, and returns false
// once the pattern is over. It keeps no state and calls no natives, so a caller just counts n up
// from 0 until it gets false. An unknown pattern is over at once.
bool PyroPatternShot(EPyroPattern pattern, uint32_t n, uint32_t first, uint32_t second, SPyroShot* out)
{
    *out = SPyroShot{};
    // Set here because the helpers leave this field alone; only the alternating patterns change it
    // afterwards.
    out->m_bFires = 1;
    // Rounded up to match the sweep, which gives an odd count one shot more than its full pairs.
    // If the two disagreed, the patterns over both sets would skip a shot or end early at the
    // change of set.
    const uint32_t secondPairs = (second + 1) / 2;
    switch (pattern) {
    case kPpFirstFireworks:
        return PySweepShot({false, true, false, false}, n, first, second, out);
    case kPpFirstFireworks2:
        return PySweepShot({false, false, false, true}, n, first, second, out);
    case kPpFirstFireworksWithSecondSound:
        return PySweepShot({false, true, true, true}, n, first, second, out);
    case kPpSecondFireworks:
        return PySweepShot({true, true, true, false}, n, first, second, out);
    case kPpSecondFireworks2:
        return PySweepShot({true, false, true, true}, n, first, second, out);
    case kPpSecondFireworksWithFirstSound:
        return PySweepShot({true, true, false, true}, n, first, second, out);
    case kPpBothFireworkSets:
        // One running n covers both sets. With 6 launchers in the second set, n = 0 to 2 sweep
        // that set and n = 3 becomes shot 0 of the first, which plays the second sound.
        if (n < secondPairs)
            return PySweepShot({true, false, false, false}, n, first, second, out);
        return PySweepShot({false, false, true, false}, n - secondPairs, first, second, out);
    case kPpAlternatingSides:
    case kPpAlternatingSidesFlipped: {
        // The fire flag starts set (or clear, flipped) and turns over after every pair, on from the
        // second set into the first.
        const bool ok = n < secondPairs ? PySweepShot({true, false, false, false}, n, first, second, out)
                                        : PySweepShot({false, false, false, false}, n - secondPairs, first, second, out);
        // The parity is that of the whole n and does not restart with the first set. With three
        // pairs in the second set, unflipped, n = 0 and 2 fire, and n = 3, the first set's first
        // pair, stays dark. Such a shot still returns true, so the pattern goes on past it.
        const bool fireFirst = pattern == kPpAlternatingSides;
        out->m_bFires = ((n % 2 == 0) == fireFirst) ? 1 : 0;
        return ok;
    }
    case kPpFirstRow:
        return PyRowShot(false, false, false, n, first, second, out);
    case kPpSecondRow:
        return PyRowShot(true, false, true, n, first, second, out);
    case kPpFirstRowWithSecondSound:
        return PyRowShot(false, true, true, n, first, second, out);
    case kPpSecondRowWithFirstSound:
        return PyRowShot(true, true, false, n, first, second, out);
    case kPpSideVolley:
        return PyVolleyShot(false, n, first, second, out);
    case kPpSideVolleyWithMiddle:
        return PyVolleyShot(true, n, first, second, out);
    default:
        return false;
    }
}

// Mode 1 is the second launcher of a pair, mode 2 takes turns, and any other mode is the first
// launcher. The turn lives in the caller's flags, so it carries on from one pattern or cue to the
// next.
int PyroSelectLaunchSide(int32_t mode, uint32_t* flags)
{
    if (mode == 1)
        return 1;
    if (mode != 2)
        return 0;
    // The flag is read before it is turned over, so it names the side of this shot and not of the
    // one after. When it starts set, the sides run 1, 0, 1, 0.
    const int side = (*flags & kPyNextSide) ? 1 : 0;
    *flags ^= kPyNextSide;
    return side;
}

// Shorthand for the three kinds of step: play a pattern, sleep for some seconds, end the program.
// Every row closes with its own end step, since PyLaunchRun would otherwise read on into the
// unused cells of the row.
#define KVN_M11_P_(p) {kPsPattern, kPp##p, 0.0f}
#define KVN_M11_S_(s) {kPsSleep, 0, s}
#define KVN_M11_E_ {kPsEnd, 0, 0.0f}
// In the order of the cues 2805-2818.
const SPyroStep kPyroPrograms[kPyroCues][kPyroStepRoom] = {
    // sweep left: LaunchSecondFireworksState2
    {KVN_M11_S_(0.5f), KVN_M11_P_(SecondFireworks2), KVN_M11_E_},
    // sweep right: LaunchSecondFireworksWithFirstSoundState
    {KVN_M11_S_(0.5f), KVN_M11_P_(SecondFireworksWithFirstSound), KVN_M11_E_},
    // fire left: LaunchBothRowsState
    {KVN_M11_P_(SecondRow), KVN_M11_P_(FirstRow), KVN_M11_E_},
    // fire right: LaunchBothRowsCrossSoundsState
    {KVN_M11_P_(SecondRowWithFirstSound), KVN_M11_P_(FirstRowWithSecondSound), KVN_M11_E_},
    // back burst: LaunchFirstFireworksState
    {KVN_M11_P_(FirstFireworks), KVN_M11_E_},
    // front burst: LaunchSecondFireworksState
    {KVN_M11_P_(SecondFireworks), KVN_M11_E_},
    // burn around: LaunchFirstFireworksWithSecondSoundState
    {KVN_M11_S_(0.5f), KVN_M11_P_(SecondFireworks2), KVN_M11_P_(FirstFireworksWithSecondSound), KVN_M11_E_},
    // raise hell: RepeatBothFireworkSetsState
    {KVN_M11_P_(BothFireworkSets), KVN_M11_S_(0.4f), KVN_M11_P_(BothFireworkSets), KVN_M11_S_(0.4f), KVN_M11_E_},
    // the grand final: RepeatBothFireworkSetsLongState
    {KVN_M11_P_(BothFireworkSets), KVN_M11_S_(0.2f), KVN_M11_P_(BothFireworkSets), KVN_M11_S_(0.2f),
     KVN_M11_P_(BothFireworkSets), KVN_M11_S_(0.2f), KVN_M11_P_(BothFireworkSets), KVN_M11_S_(0.2f),
     KVN_M11_S_(0.4f), KVN_M11_P_(BothFireworkSets), KVN_M11_E_},
    // burst all: LaunchBothFireworkSetsState
    {KVN_M11_P_(BothFireworkSets), KVN_M11_E_},
    // burst even: LaunchAlternatingSidesState
    {KVN_M11_P_(AlternatingSides), KVN_M11_E_},
    // burst odd: LaunchAlternatingSidesFlippedState
    {KVN_M11_P_(AlternatingSidesFlipped), KVN_M11_E_},
    // moses: LaunchSideVolleyWithMiddleState
    {KVN_M11_P_(SideVolleyWithMiddle), KVN_M11_E_},
    // inverted moses: LaunchSideVolleyState
    {KVN_M11_P_(SideVolley), KVN_M11_E_},
};
#undef KVN_M11_E_
#undef KVN_M11_S_
#undef KVN_M11_P_

// The names stand in the same cue order as kPyroPrograms and must be moved together with it. An
// index outside the table gives an empty string, never null.
const char* PyroLaunchStateName(int cue)
{
    static const char* const kNames[kPyroCues] = {"LaunchSecondFireworksState2",
                                                  "LaunchSecondFireworksWithFirstSoundState",
                                                  "LaunchBothRowsState",
                                                  "LaunchBothRowsCrossSoundsState",
                                                  "LaunchFirstFireworksState",
                                                  "LaunchSecondFireworksState",
                                                  "LaunchFirstFireworksWithSecondSoundState",
                                                  "RepeatBothFireworkSetsState",
                                                  "RepeatBothFireworkSetsLongState",
                                                  "LaunchBothFireworkSetsState",
                                                  "LaunchAlternatingSidesState",
                                                  "LaunchAlternatingSidesFlippedState",
                                                  "LaunchSideVolleyWithMiddleState",
                                                  "LaunchSideVolleyState"};
    return cue >= 0 && cue < kPyroCues ? kNames[cue] : "";
}

namespace {

// A plain cast of the instance storage with no null check. The message handler and the root run
// test the pointer before they come here, and the states are entered only after one of those
// tests.
SPyroVars* PyVars(_ScriptState* ctx)
{
    return reinterpret_cast<SPyroVars*>(ctx->m_pInstanceVars);
}

void PyImports(_ScriptState* root)
{
    uint32_t values[kPyroImports] = {};
    // The inputs arrive by position: eight refs and then two ints, as g_Pyro's property list
    // declares them. A change to that list needs the same change in the assignments below.
    for (uint32_t& v : values)
        ScriptSF::PortScriptInput(&v, 4);
    if (!root || !root->m_pInstanceVars)
        return;
    SPyroVars* v = PyVars(root);
    v->m_rPartyArranger = values[0];
    v->m_rValveAction = values[1];
    v->m_rValveComputer = values[2];
    v->m_rSecondLaunchers = values[3];
    v->m_rFirstLaunchers = values[4];
    v->m_rAimList = values[5];
    v->m_rSecondEmitters = values[6];
    v->m_rFirstEmitters = values[7];
    v->m_iFirstSound = static_cast<int32_t>(values[8]);
    v->m_iSecondSound = static_cast<int32_t>(values[9]);
}

// The one-byte body in a word's room, so a receiver that reads a whole word reads zeros past it.
void PyPyroDone(_ScriptState* ctx, uint8_t idle)
{
    uint8_t body[4] = {idle, 0, 0, 0};
    // The arranger hears 1 when idle is entered and 0 when it is left, so a cue given in idle is
    // framed by a 0 at its start and a 1 at its end. A launch state that replaces another does not
    // pass through idle and sends nothing in between.
    ScriptSF::SendScriptCommand(PyVars(ctx)->m_rPartyArranger, kScriptMsg_evm11_pyrodone, body, ctx->m_rGeom);
}

// The accident's aim: each geom of the list turned along the line from 100 above the arranger
// through itself, in its place.
void PyFixShow(_ScriptState* ctx)
{
    const SPyroVars* v = PyVars(ctx);
    float above[3] = {};
    PC_NATIVE(Zgeom__Getposition)(above, v->m_rPartyArranger);
    // Index 1 is the height. With the arranger at the origin and a geom at (0, 0, 100), the
    // difference is (0, -100, 100), so the geom is turned outward and down at 45 degrees.
    above[1] += kPyroAimRise;
    const uint32_t n = PC_NATIVE(Zlist__Getcount)(v->m_rAimList);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t g = PC_NATIVE(Zlist__Getref)(v->m_rAimList, i);
        float at[3] = {}, dir[3] = {};
        PC_NATIVE(Zgeom__Getposition)(at, g);
        PC_NATIVE(Math__Vsub)(dir, at, above);
        PC_NATIVE(Math__Vnorm)(dir);
        PC_NATIVE(Zgeom__Setposdir)(g, at, dir);
    }
}

void PyProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    // A message that comes before the instance storage exists is dropped, not kept for later.
    if (!ctx->m_pInstanceVars)
        return;
    SPyroVars* v = PyVars(ctx);
    // The cue ids are consecutive, so the distance from the first one is the index of the launch
    // state: 2805 gives 0 and 2818 gives 13. No check is made for a running program; a new cue
    // takes over from it.
    if (id >= kPyroFirstCue && id < kPyroFirstCue + kPyroCues) {
        // A cue without a payload fires side 0.
        int32_t mode = 0;
        if (payload)
            std::memcpy(&mode, payload, 4);
        // An odd mode is only logged. It is stored all the same, and PyroSelectLaunchSide turns it
        // into side 0.
        if (mode < 0 || mode > 2)
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M11: pyro cue %d with side mode %d fires side 0",
                        id, static_cast<int>(mode));
        // Stored before the change of state, because the patterns of the new state read it for
        // each shot.
        v->m_iLaunchSide = mode;
        KvHandlerChangeState(ctx, &g_Pyro.m_aLaunch[id - kPyroFirstCue]);
        return;
    }
    switch (id) {
    case kScriptMsg_evm11_pyrovalvefixed:
        // The rigged valve's follow-up: the computer call gets 0, the valve's action is hidden,
        // and the same message is passed on to the arranger.
        PC_NATIVE(M11Levelcontrol__Usecomputer)(v->m_rValveComputer, 0);
        ScriptSF::SendCommand(v->m_rValveAction, kScriptMsg_actionhide, nullptr, ctx->m_rGeom);
        ScriptSF::SendCommand(v->m_rPartyArranger, kScriptMsg_evm11_pyrovalvefixed, nullptr, ctx->m_rGeom);
        return;
    case kScriptMsg_ev_m11pyrofixshow:
        PyFixShow(ctx);
        return;
    case kScriptMsg_ev_m11pyroeffectsactive: {
        const uint8_t live = payload ? *static_cast<const uint8_t*>(payload) : 0;
        // Only the effects bit is replaced, so the turn of the alternating sides survives. Just
        // the lowest bit of the payload byte counts, and no payload means off. PyPattern reads the
        // flag at each shot, so a change takes hold within a running pattern.
        v->m_lPyroFlags = (v->m_lPyroFlags & ~kPyEffectsLive) | ((live & 1u) ? kPyEffectsLive : 0u);
        return;
    }
    default:
        return;
    }
}

float PyRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The counts and flags below live in the instance storage, so the root sleeps until it is
    // there.
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    {
        SPyroVars* v = PyVars(ctx);
        // Effects start on, and the first alternating shot goes to side 1.
        v->m_lPyroFlags |= kPyEffectsLive | kPyNextSide;
        // The lists are counted once, here. A launcher added to a list later would not be reached
        // by the patterns, which take their length from these counts.
        v->m_nSecondCount = static_cast<uint16_t>(PC_NATIVE(Zlist__Getcount)(v->m_rSecondLaunchers));
        v->m_nFirstCount = static_cast<uint16_t>(PC_NATIVE(Zlist__Getcount)(v->m_rFirstLaunchers));
    }
    // Entering idle also sends the arranger its first report, before any cue has been played.
    KVN_CHANGE_STATE(&g_Pyro.m_Idle);
    KVN_END_RUN();
}

float PyIdleEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PyPyroDone(ctx, 1);
    KVN_RETURN();
    KVN_END();
}

float PyIdleDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    PyPyroDone(ctx, 0);
    KVN_RETURN();
    KVN_END();
}

float PyIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    // Idle has nothing to do itself; PyProcessMessage moves the script on when a cue comes.
    for (;;) {
        KVN_SLEEP(kPyroIdleSleep);
    }
    KVN_END_RUN();
}

// One pattern: its shots in order, each on the side its mode picks, a yield between the
// launcher's activation and the sound, and the pauses after them. While the effects are off a shot
// fires nothing (no launcher, emitter or sound) but keeps its yield and pause, so that the pattern
// lasts as long as with the effects on and the sides go on alternating. A launcher past the end of
// a shorter set (ref 0) fires nothing and takes no yield.
float PyPattern(_ScriptState* ctx)
{
    KVN_BEGIN(SPyroPatternArgs, 0);
    // The shot number is kept in m_Locals, since the loop sleeps and has to go on from the same
    // shot.
    for (self->m_Locals.m_lShot = 0;; ++self->m_Locals.m_lShot) {
        {
            // The plain C++ variables end with this block, before the first sleep. Whatever the
            // steps after a sleep need is copied into m_Locals here.
            SPyroPatternArgs& a = self->m_Locals;
            SPyroVars* v = PyVars(ctx);
            SPyroShot shot{};
            a.m_bDone = PyroPatternShot(static_cast<EPyroPattern>(a.m_nPattern), a.m_lShot, v->m_nFirstCount,
                                        v->m_nSecondCount, &shot)
                            ? 0
                            : 1;
            a.m_rLauncher = 0;
            a.m_bShot = 0;
            // Taken even when the shot turns out to fire nothing, so a gap in a set does not
            // shorten the pattern by its pause.
            a.m_bPause = shot.m_bPauseAfter;
            if (!a.m_bDone && shot.m_bFires) {
                // Chosen before the effects flag is looked at, so a muted shot uses up its turn
                // too. A pair left dark by an alternating pattern does not come here and uses up
                // no turn.
                const int side = PyroSelectLaunchSide(v->m_iLaunchSide, &v->m_lPyroFlags);
                const int64_t entry = static_cast<int64_t>(shot.m_iPosition) + side;
                if (!(v->m_lPyroFlags & kPyEffectsLive)) {
                    const int64_t count = shot.m_bSecondSet ? v->m_nSecondCount : v->m_nFirstCount;
                    // With the effects off the list is not asked; the count tells whether a
                    // launcher would be there. In a set of 5, position 4 with side 1 is entry 5,
                    // past the end, so that shot takes no yield, just as with the effects on.
                    a.m_bShot = shot.m_iPosition >= 0 && entry < count ? 1 : 0;
                } else if (shot.m_iPosition >= 0) {
                    a.m_rLauncher = PC_NATIVE(Zlist__Getref)(
                        shot.m_bSecondSet ? v->m_rSecondLaunchers : v->m_rFirstLaunchers, static_cast<uint32_t>(entry));
                    // There is one emitter to a pair, so launchers 6 and 7 both sound at emitter
                    // 3.
                    a.m_rEmitter = PC_NATIVE(Zlist__Getref)(shot.m_bSecondSet ? v->m_rSecondEmitters : v->m_rFirstEmitters,
                                                            static_cast<uint32_t>(shot.m_iPosition / 2));
                    a.m_bShot = a.m_rLauncher ? 1 : 0;
                }
                a.m_iSound = shot.m_bSecondSound ? v->m_iSecondSound : v->m_iFirstSound;
            }
        }
        if (self->m_Locals.m_bDone)
            break;
        if (self->m_Locals.m_bShot) {
            // A shot with no launcher ref at this point is one muted by the effects flag: it
            // passes through the yield below and does nothing else.
            if (self->m_Locals.m_rLauncher)
                ScriptSF::SendCommand(PC_NATIVE(Silevelcontrol__Getlevelcontrol)(),
                                      kScriptMsg_m11_sendacticaterecursive, &self->m_Locals.m_rLauncher, ctx->m_rGeom);
            KVN_SLEEP(kFrameWait);
            // Depends on the ref taken before the yield and not on the flag, so a shot whose
            // launcher was already activated still gets its sound if the effects go off in that
            // frame.
            if (self->m_Locals.m_rLauncher)
                PC_NATIVE(Audio__Playsound3D)(self->m_Locals.m_iSound, self->m_Locals.m_rEmitter);
        }
        if (self->m_Locals.m_bPause) {
            KVN_SLEEP(kPyroShotPause);
        }
    }
    KVN_RETURN();
    KVN_END();
}

// The launch states share one run function, so the cue is found again by comparing the current
// state with the records. The answer is -1 in any other state.
int PyCueOf(const _ScriptState* ctx)
{
    for (int i = 0; i < kPyroCues; ++i)
        if (ctx->m_pCurrent == &g_Pyro.m_aLaunch[i])
            return i;
    return -1;
}

// Every launch state's run: its program's patterns and pauses in order, then back to idle.
float PyLaunchRun(_ScriptState* ctx)
{
    KVN_BEGIN(SPyroLaunchLocals, kKvMinCallee);
    for (self->m_Locals.m_nStep = 0; self->m_Locals.m_nStep < kPyroStepRoom; ++self->m_Locals.m_nStep) {
        {
            const int cue = PyCueOf(ctx);
            // Copied out step by step, because the step variable does not outlast the block.
            // Without a cue the program counts as ended and the script goes back to idle.
            const SPyroStep step = cue < 0 ? SPyroStep{kPsEnd, 0, 0.0f} : kPyroPrograms[cue][self->m_Locals.m_nStep];
            self->m_Locals.m_eKind = step.m_eKind;
            self->m_Locals.m_nPattern = step.m_nPattern;
            self->m_Locals.m_fSeconds = step.m_fSeconds;
        }
        if (self->m_Locals.m_eKind == kPsEnd)
            break;
        if (self->m_Locals.m_eKind == kPsPattern) {
            // Only the pattern is an input. The remaining fields are PyPattern's working values,
            // which it fills in for itself.
            BF_ARGS(SPyroPatternArgs) = {self->m_Locals.m_nPattern, 0, 0, 0, 0, 0, 0, 0};
            // The next step waits for the pattern to return, so a sleep in a program is counted
            // from the end of the pattern before it. Raise hell thus lasts two patterns and 0.8 s.
            KVN_CALL(g_Pyro.m_Pattern);
        } else {
            KVN_SLEEP(self->m_Locals.m_fSeconds);
        }
    }
    // Idle's enter sends the arranger the 1 that tells it the program is over.
    KVN_CHANGE_STATE(&g_Pyro.m_Idle);
    KVN_END_RUN();
}

SRigVars* RgVars(_ScriptState* ctx)
{
    return reinterpret_cast<SRigVars*>(ctx->m_pInstanceVars);
}

void RgImports(_ScriptState* root)
{
    uint32_t rig = 0;
    ScriptSF::PortScriptInput(&rig, 4);
    if (root && root->m_pInstanceVars)
        RgVars(root)->m_rRig = rig;
}

void RgSend(_ScriptState* ctx, unsigned short id)
{
    ScriptSF::SendCommand(RgVars(ctx)->m_rRig, id, nullptr, ctx->m_rGeom);
}

// The message is taken in any state, and its payload is not used.
void RgProcessMessage(_ScriptState* ctx, unsigned short id, void*)
{
    if (ctx->m_pInstanceVars && id == kScriptMsg_evm11_pyrovalvefixed)
        KvHandlerChangeState(ctx, &g_Rig.m_Activate);
}

float RgRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    while (!ctx->m_pInstanceVars) {
        KVN_SLEEP(-1.0f);
    }
    // The rig is put away at the start and stays so until the valve message comes.
    RgSend(ctx, kScriptMsg_deactivate);
    KVN_CHANGE_STATE(&g_Rig.m_Idle);
    KVN_END_RUN();
}

float RgIdleRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

float RgActivateEnter(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    RgSend(ctx, kScriptMsg_activate);
    KVN_RETURN();
    KVN_END();
}

float RgActivateRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, kKvMinCallee);
    // The enter function has already shown the rig; this sleep is the time it stays up. Hiding it
    // is left to the state's destroy function, which the change to idle sets off.
    KVN_SLEEP(kRigSeconds);
    KVN_CHANGE_STATE(&g_Rig.m_Idle);
    KVN_END_RUN();
}

float RgActivateDestroy(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        // Hangs on leaving the state, not on the end of the sleep. The drop is taken from where
        // the rig stands now and changes only its height.
        const uint32_t rig = RgVars(ctx)->m_rRig;
        float at[3] = {};
        PC_NATIVE(Zgeom__Getposition)(at, rig);
        PC_NATIVE(Zgeom__Setposition)(rig, at[0], at[1] - kRigDrop, at[2]);
    }
    RgSend(ctx, kScriptMsg_deactivate);
    KVN_RETURN();
    KVN_END();
}

// The callee value has to agree with the function: those that begin with kKvMinCallee give it here
// as well, and the others give the size of their own frame.
#define KVN_M11_DESC_(fn, callee) {&fn, callee, 0, 0, nullptr}
#define KVN_M11_STATE_(rec, run, enter, destroy) \
    {&rec.run, enter, destroy, nullptr, nullptr, 2, 1, 0, &rec.m_Root, nullptr}
// A launch state has neither enter nor destroy, so the reports to the arranger come from idle
// alone. Each one points to the run record of its own index.
#define KVN_M11_LAUNCH_(i) {&g_Pyro.m_aLaunchRun[i], nullptr, nullptr, nullptr, nullptr, 2, 1, 0, &g_Pyro.m_Root, nullptr}
#define KVN_M11_LAUNCH_RUN_ KVN_M11_DESC_(PyLaunchRun, kKvMinCallee)

}  // namespace

// Filled by position, so the entries must keep the order of the fields in SPyroRecords. The launch
// states and their run records come in two rows of 14, indexed by cue like kPyroPrograms; a new
// cue needs an entry in each of them.
KVN_SCRIPT_DATA(M11) SPyroRecords g_Pyro = {
    {g_Pyro.m_szName, sizeof(SPyroVars), 0, &g_Pyro.m_Root, nullptr, nullptr, &PyProcessMessage, nullptr, nullptr,
     &PyImports, nullptr, nullptr, nullptr, g_Pyro.m_aProperties},
    {&g_Pyro.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M11_DESC_(PyRootRun, kKvMinCallee),
    KVN_M11_STATE_(g_Pyro, m_IdleRun, &g_Pyro.m_IdleEnter, &g_Pyro.m_IdleDestroy),
    KVN_M11_DESC_(PyIdleRun, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(PyIdleEnter, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(PyIdleDestroy, KvFrameSize<KvNoLocals>()),
    {KVN_M11_LAUNCH_(0), KVN_M11_LAUNCH_(1), KVN_M11_LAUNCH_(2), KVN_M11_LAUNCH_(3), KVN_M11_LAUNCH_(4),
     KVN_M11_LAUNCH_(5), KVN_M11_LAUNCH_(6), KVN_M11_LAUNCH_(7), KVN_M11_LAUNCH_(8), KVN_M11_LAUNCH_(9),
     KVN_M11_LAUNCH_(10), KVN_M11_LAUNCH_(11), KVN_M11_LAUNCH_(12), KVN_M11_LAUNCH_(13)},
    {KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_,
     KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_,
     KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_, KVN_M11_LAUNCH_RUN_},
    KVN_M11_DESC_(PyPattern, KvFrameSize<SPyroPatternArgs>()),
    {MissionProp(kMpRef, 8), MissionProp(kMpInt, 2), kMpEnd},
    "M11_M11_Pyrocontroller"};

// Laid out like g_Pyro, with a single ref as its property, the one RgImports reads. Only the
// activate state has enter and destroy functions.
KVN_SCRIPT_DATA(M11) SRigRecords g_Rig = {
    {g_Rig.m_szName, sizeof(SRigVars), 0, &g_Rig.m_Root, nullptr, nullptr, &RgProcessMessage, nullptr, nullptr,
     &RgImports, nullptr, nullptr, nullptr, g_Rig.m_aProperties},
    {&g_Rig.m_RootRun, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr},
    KVN_M11_DESC_(RgRootRun, kKvMinCallee),
    KVN_M11_STATE_(g_Rig, m_IdleRun, nullptr, nullptr),
    KVN_M11_DESC_(RgIdleRun, KvFrameSize<KvNoLocals>()),
    KVN_M11_STATE_(g_Rig, m_ActivateRun, &g_Rig.m_ActivateEnter, &g_Rig.m_ActivateDestroy),
    KVN_M11_DESC_(RgActivateRun, kKvMinCallee),
    KVN_M11_DESC_(RgActivateEnter, KvFrameSize<KvNoLocals>()),
    KVN_M11_DESC_(RgActivateDestroy, KvFrameSize<KvNoLocals>()),
    {MissionProp(kMpRef), kMpEnd},
    "M11_M11_Pyrorigcontroller"};

#undef KVN_M11_LAUNCH_RUN_
#undef KVN_M11_LAUNCH_
#undef KVN_M11_STATE_
#undef KVN_M11_DESC_

}  // namespace M11
