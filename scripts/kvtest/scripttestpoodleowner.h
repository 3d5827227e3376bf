// Kvtest_PoodleOwner: a class of the KVTEST module for what a poodle's owner's level script does
// with its poodle. Its imports are two floats (game times in seconds), a REF (the poodle), a
// float (a need value), a REF (the carry point) and a float (a game time). At each of the two
// times it sets the poodle's need 2 (to be carried) to the value; the poodle's requests to be
// picked up (2161, naming the poodle) that come at or after the last time it answers at once
// with 2162 {accepted, the carry point}; earlier ones it leaves unanswered.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

namespace KvTest {

#pragma pack(push, 1)
struct SPoodleOwnerVars {
    float m_afNeedTimes[2];
    uint32_t m_rPoodle;
    float m_fNeedValue;
    uint32_t m_rCarryPoint;
    float m_fAnswerFrom;
    // Not imported: how many of the need times have passed.
    uint32_t m_lNeedsSet;
};
#pragma pack(pop)
inline constexpr uint32_t kPoodleOwnerImports = 24;

extern _SCRIPTCREATOR g_PoodleOwner;

}  // namespace KvTest
