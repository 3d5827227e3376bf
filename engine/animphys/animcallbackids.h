// Animation callback ids: saved games name a pending callback by a number of the class whose
// member it is. Each class keeps one table of its callbacks with fixed numbers; never renumber
// or reuse one, or older saves call the wrong member. Numbers are unique along a class's bases,
// so a class answers from its own table and asks its base for the rest:
//
//   const SAnimCallBackId ZMyClass::s_aCallBackIds[] = {
//       {1201, AnimCallBack(&ZMyClass::OnFootStep)},
//   };
//   int ZMyClass::AnimCallBackToId(ZAnimCallBack c) { return AnimCallBackIdOf(s_aCallBackIds, c, ZBase::AnimCallBackToId(c)); }
#pragma once

#include <cstddef>

#include "engine/scene/geom.h"

struct SAnimCallBackId {
    int m_iId;
    ZAnimCallBack m_pCallBack;
};

// A derived class's member as a callback of ZGEOM.
template <class T>
constexpr ZAnimCallBack AnimCallBack(bool (T::*member)(Animation::ActiveAnimation*, float, float, unsigned long))
{
    return static_cast<ZAnimCallBack>(member);
}

// The id of `callback` in `table`, else `fallback`.
template <size_t N>
int AnimCallBackIdOf(const SAnimCallBackId (&table)[N], ZAnimCallBack callback, int fallback)
{
    for (const SAnimCallBackId& entry : table)
        if (entry.m_pCallBack == callback)
            return entry.m_iId;
    return fallback;
}

// The member of `id` in `table`, else `fallback`.
template <size_t N>
ZAnimCallBack AnimCallBackOfId(const SAnimCallBackId (&table)[N], int id, ZAnimCallBack fallback)
{
    for (const SAnimCallBackId& entry : table)
        if (entry.m_iId == id)
            return entry.m_pCallBack;
    return fallback;
}
