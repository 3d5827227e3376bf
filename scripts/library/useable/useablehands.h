// The hands of a use's user: a small held item put into the matching pocket, noted in the
// user's pocket variable (which the civilian's idle pulls out again after a broken-off use),
// and taken back when the use is done.
#pragma once

#include "scripts/library/civilian/civilian.h"
#include "scripts/library/useable/useablecalls.h"

// The user's civilian variables; null when the user's script is no civilian.
inline SCivilianVars* UseUserCivilian(const SUseFrame& f)
{
    _ScriptState* user = UseUser(f);
    return user && CivilianInUse() && UseDerivesFrom(user, &CivilianInUse()->m_Class) ? CvVars(user) : nullptr;
}

// Puts the hand's item into its pocket when there is one and it is not large; true when it did.
bool UseFreeHand(const SUseFrame& f, bool right);
// Takes the hand's pocketed item back once; the pocket variable is cleared either way.
void UsePullBack(const SUseFrame& f, bool right);
// The tries a retried pull makes before the item is given up (the civilian's idle bound).
inline constexpr int32_t kUsePocketTries = 50;
// One try of a retried pull: true when nothing is left to pull (pulled, none noted, or given up
// with one line once the user no longer owns it or `tries` reached kUsePocketTries).
bool UsePullBackBounded(const SUseFrame& f, bool right, int32_t& tries);
