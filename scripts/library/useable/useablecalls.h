// What the objects' functions share: the natives, the record of a call, and the calls into the
// user's state (the callee buffer grown to the callee's frame first).
#pragma once

#include "scripts/library/basefunc/basefunc.h"
#include "scripts/library/human/human.h"
#include "scripts/library/perception/perceptionnatives.h"
#include "scripts/library/useable/useable.h"

#define USE_NATIVE(name) PC_NATIVE(name)
// The record of the call the frame makes next, in its callee buffer.
#define USE_ARGS(L) (reinterpret_cast<KvFrame<L>*>(self->m_Header.m_pCallee)->m_Locals)

// The callee buffer a use starts with: any of the user's functions it calls fits.
inline constexpr uint16_t kUseCallee = 256;

// Makes the frame's callee buffer hold `descriptor`'s frame and clears the record; false (the
// call is skipped) without a descriptor or without memory.
bool UseFit(_ScriptState* ctx, ScriptFrame* frame, const _FUNCTIONCONTROLLER* descriptor);
// As UseFit for a user call: 1 fitted, 0 no function (the call is skipped), -1 no memory for
// the grown buffer (the step is run again).
int UseFitCall(_ScriptState* ctx, ScriptFrame* frame, const _FUNCTIONCONTROLLER* descriptor);

// A use's frame: UseObject's locals.
struct SUseFrame {
    SUseLocals m_Use;
};
// Smoking's: also the cigarette, the parent it had when taken and its smoke emitter.
struct SUseSmokeFrame : SUseFrame {
    uint32_t m_rCigarette;
    uint32_t m_rParent;
    uint32_t m_rEmitter;
};
// Talk's: the two partners' human scripts when the dialogue starts.
struct SUseTalkFrame : SUseFrame {
    uint32_t m_rFirst;
    uint32_t m_rSecond;
};

// Calls a function in the user's state by alien call: `entry` (looked up again when the call is
// retried), the record of type L filled from the rest. A user without the function skips the
// call; without memory for the callee's frame the step returns 0 and runs again at the next
// schedule, as does the alien call itself. One wait point: one use per line.
#define USE_USER_CALL(entry, L, ...) USE_CALL_IN(self->m_Locals.m_Use.m_Args.m_rUser, entry, L, __VA_ARGS__)
// As USE_USER_CALL, in the state of the script `user` (a function of the object's own with the
// user among its arguments).
#define USE_CALL_IN(user, entry, L, ...)                                                          \
    case 2 * __LINE__ - 1:                                                                        \
        switch (UseFitCall(ctx, &self->m_Header, (entry))) {                                      \
        case 1:                                                                                   \
            USE_ARGS(L) = L{__VA_ARGS__};                                                         \
            return __kv_rt_alien_call(ctx, (user), &self->m_Header, KVN_LABEL_, (entry));         \
        case -1:                                                                                  \
            self->m_Header.m_nLabel = static_cast<uint16_t>(KVN_LABEL_ - 1);                      \
            return 0.0f;                                                                          \
        default:                                                                                  \
            break;                                                                                \
        }                                                                                         \
    case 2 * __LINE__:

// A slot of the user's table.
inline _FUNCTIONCONTROLLER* UseUserSlot(const SUseFrame& f, uint32_t slot)
{
    return ScriptSF::GetAlienVirtualTableEntry(f.m_Use.m_Args.m_rUser, static_cast<int>(4 * slot));
}
// The user's root state, from its ref.
inline _ScriptState* UseUser(const SUseFrame& f)
{
    return ScriptSF::GetAlienScriptState(f.m_Use.m_Args.m_rUser);
}
inline uint32_t UseUserGeom(const SUseFrame& f)
{
    _ScriptState* user = UseUser(f);
    return user ? user->m_rGeom : 0;
}
// The user's variables: its base functions' and, for a person, the human class's.
inline SBasefuncVars* UseUserBase(const SUseFrame& f)
{
    _ScriptState* user = UseUser(f);
    return user ? BfVars(user) : nullptr;
}
inline SHumanVars* UseUserHuman(const SUseFrame& f)
{
    _ScriptState* user = UseUser(f);
    return user ? HmVars(user) : nullptr;
}
// An animation id resolved from the user's body: Zlink__Getanim's answer as 16 bits.
inline int16_t UseResolve(uint32_t geom, const char* name)
{
    return static_cast<int16_t>(USE_NATIVE(Zlink__Getanim)(geom, name));
}
// Whether a property text is set (Istring__Isempty is false).
inline bool UseNamed(const char* name)
{
    return name && !USE_NATIVE(Istring__Isempty)(name);
}

// Whether a state's class is `cls` or derives from it: the objects write the variables of the
// classes they drive only in a user of those classes.
inline bool UseDerivesFrom(const _ScriptState* user, const _SCRIPTCREATOR* cls)
{
    for (const _SCRIPTCREATOR* c = user && cls ? user->m_pClass : nullptr; c; c = c->m_pBase) {
        if (c == cls)
            return true;
    }
    return false;
}
inline bool UseIsBasefunc(const _ScriptState* user)
{
    return BasefuncInUse() && UseDerivesFrom(user, &BasefuncInUse()->m_Class);
}
inline bool UseUserIsHuman(const SUseFrame& f)
{
    return HumanInUse() && UseDerivesFrom(UseUser(f), &HumanInUse()->m_Class);
}
inline bool UseUserIsBasefunc(const SUseFrame& f)
{
    return UseIsBasefunc(UseUser(f));
}

// A phase index of a use frame (a save may bring back any value): one of the three phases.
inline bool UsePhase(int32_t phase)
{
    return phase >= 0 && phase < 3;
}

// The start of every UseObject: the user's state from the ref it was given; without it the use
// terminates the script.
#define USE_FETCH_USER()                                                                          \
    if (!UseUser(self->m_Locals)) {                                                               \
        ScriptFree(self->m_Header.m_pCallee);                                                     \
        self->m_Header.m_pCallee = nullptr;                                                       \
        self->m_Header.m_nCalleeSize = 0;                                                         \
        return -2.0f;                                                                             \
    }

// As USE_FETCH_USER, for the objects that drive a user of one kind (`is`: UseUserIsHuman or
// UseUserIsBasefunc): any other user (a dog whose path leads through a seat) gives the point up
// at once, the use going straight to its clean-up step (USE_CLEANUP).
#define USE_FETCH_USER_OF(is)                                                                     \
    USE_FETCH_USER();                                                                             \
    if (!is(self->m_Locals))                                                                      \
        goto use_cleanup

// The clean-up step of a use that starts with USE_FETCH_USER_OF.
#define USE_CLEANUP()                                                                             \
    use_cleanup:                                                                                  \
    KVN_CLEANUP()

// Turns the user to face the use point (slot 50 of its table: tolerance 10 degrees, flag false).
#define USE_TURN_USER() \
    USE_USER_CALL(UseUserSlot(*&self->m_Locals, kUseHumanTurnSlot), SBfCopyArgs, 0u, 10.0f, ctx->m_rGeom, 0u)
