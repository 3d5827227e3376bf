// What the civilian's functions share: the natives, the record of the next call, the player,
// the free-hand choice of a gesture, speech, and calls into another instance's script with the
// callee buffer grown to the callee's frame first.
#pragma once

#include "scripts/library/basefunc/basefuncnatives.h"
#include "scripts/library/civilian/civilian.h"
#include "scripts/library/useable/useablecalls.h"

#define CV_NATIVE(name) PC_NATIVE(name)

// The player: the converter's static.
inline uint32_t CvPlayer()
{
    return PerceptionconverterInUse() ? PerceptionconverterInUse()->m_Statics.m_rTesker : 0;
}
inline SHumanStatics& CvHumanStatics()
{
    return HumanInUse()->m_Statics;
}
inline bool CvArmed(_ScriptState* ctx)
{
    return (PcVars(ctx)->m_lPerceptionFlags & kPcArmed) != 0;
}
// The free hand of a gesture: 1 the right hand is empty (flag set), 0 only the left one is
// (flag clear), -1 both are full (no gesture).
inline int CvGestureHand(_ScriptState* ctx)
{
    if (CV_NATIVE(Item__Getrhanditem)(BfOwnGeom(ctx)) == 0)
        return 1;
    if (CV_NATIVE(Item__Getlhanditem)(BfOwnGeom(ctx)) == 0)
        return 0;
    return -1;
}
inline void CvSpeak(_ScriptState* ctx, uint32_t type)
{
    CV_NATIVE(Ztk3Actor__Playactorspeech)(BfOwnGeom(ctx), type, 0);
}
// The pick-up is allowed unless the guards' frisk box exists and forbids it.
inline bool CvPickupAllowed(_ScriptState* ctx)
{
    const uint32_t box = CV_NATIVE(Silevelcontrol__Getguardsfriskbox)(BfOwnGeom(ctx));
    return !box || CV_NATIVE(Friskbox__Canpickupweaponsitems)(box) != 0;
}

// The rebuke's gesture, one of two by a draw, and the relaxed stand between rebukes.
inline SBfAnimArgs CvDenyAccessArgs()
{
    return {1,
            CV_NATIVE(Engine__Random)() > 0.5f ? HumanInUse()->m_Statics.savedAnim_AI_Deny_Access_03
                                               : HumanInUse()->m_Statics.savedAnim_AI_Deny_Access_04,
            0};
}
inline SBfAnimArgs CvStandRelaxedArgs()
{
    return {1, BasefuncInUse()->m_Statics.m_nAnimStandRelaxed, 0};
}

// Asks for the free hand once and fills the gesture's record; false with both hands full.
inline bool CvGestureArgs(_ScriptState* ctx, SBfUbArgs& args, int16_t anim)
{
    const int hand = CvGestureHand(ctx);
    if (hand < 0)
        return false;
    args = {anim, static_cast<uint32_t>(hand)};
    return true;
}

// The free-hand gesture `anim` (waits for it); nothing with both hands full.
#define CV_GESTURE(anim)                                                                     \
    if (CvGestureArgs(ctx, BF_ARGS(SBfUbArgs), (anim))) {                                    \
        KVN_CALL(*BfSlot<BfPlayScriptUbAnimationAndWait>(ctx));                              \
    }

// Turns to face `object` (the human's TurnToFaceObject with 10 degrees).
#define CV_TURN_TO(object, quick)                                                            \
    BF_ARGS(SBfCopyArgs) = {(quick), 10.0f, (object), 0};                                    \
    KVN_CALL(HumanInUse()->m_TurnToFaceObject)

// PlayStandAnimationByTension for one choice.
#define CV_STAND()                                                                           \
    BF_ARGS(SHmDurationArgs) = {0, 0.0f, 0};                                                 \
    KVN_CALL(HumanInUse()->m_PlayStandAnimationByTension)

// Calls `entry` of the script `ref` by alien call with the record `a` of type L cleared, then
// filled by the statement `fill`.
// Without the function the call is skipped; without memory for the grown buffer the step runs
// again at the next schedule. One wait point: one call per line.
#define CV_ALIEN_CALL(ref, entry, L, fill)                                                    \
    case 2 * __LINE__ - 1:                                                                   \
        switch (UseFitCall(ctx, &self->m_Header, (entry))) {                                 \
        case 1:                                                                              \
            {                                                                                \
                L& a = USE_ARGS(L);                                                          \
                a = L{};                                                                     \
                fill;                                                                        \
            }                                                                                \
            return __kv_rt_alien_call(ctx, (ref), &self->m_Header, KVN_LABEL_, (entry));     \
        case -1:                                                                             \
            self->m_Header.m_nLabel = static_cast<uint16_t>(KVN_LABEL_ - 1);                 \
            return 0.0f;                                                                     \
        default:                                                                             \
            break;                                                                           \
        }                                                                                    \
    case 2 * __LINE__:

// A slot of another instance's table.
inline _FUNCTIONCONTROLLER* CvAlienSlot(uint32_t ref, uint32_t slot)
{
    return ref ? ScriptSF::GetAlienVirtualTableEntry(ref, static_cast<int>(4 * slot)) : nullptr;
}
