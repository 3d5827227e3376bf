// The user's side that the objects call and the human class does not have yet: the least
// forms of SitDownWithAnimations and PickUpItemWithRightHand, run in the user's state.
#include "scripts/library/useable/useablecalls.h"

// Least form: returns at once; it does not start the sit-down or place the character yet.
float Alllevels_Useable_SitDownWithAnimations(_ScriptState* ctx)
{
    KVN_BEGIN(SUseSitAnimArgs, 0);
    KVN_RETURN();
    KVN_END();
}

// Least form: returns at once with nothing picked up; it does not attach the item yet.
float Alllevels_Useable_PickUpItemWithRightHand(_ScriptState* ctx)
{
    KVN_BEGIN(SUsePickupArgs, 0);
    KVN_RETURN();
    KVN_END();
}
