/*
 * Holds the one record of shared input state; callers of InputShared get a reference and change it
 * in place.
 */
#include "host/input/inputshared.h"

namespace {

SInputSharedSDL s_Shared;

}  // namespace

SInputSharedSDL& InputShared()
{
    return s_Shared;
}

void InputSetLookScale(float scale)
{
    s_Shared.m_fLookScale = scale;
}

// Either pointer may be null.
void InputMenuMouseMotion(float* x, float* y)
{
    if (x)
        *x = s_Shared.m_afMenuMouseMotion[0];
    if (y)
        *y = s_Shared.m_afMenuMouseMotion[1];
}
