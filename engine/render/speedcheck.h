// The batch visibility test of a room's culling elements against the camera's six clip planes
// and the windows the room is seen through. The result is two bits per element: 0 visible,
// 2 the bound box is partly outside, 3 the bounding sphere is wholly outside.
#pragma once

#include <cstdint>

struct SRoomCullElement;
struct ZExitViewEntry;

constexpr int kSpeedCheckMaxExits = 24;
constexpr uint32_t kSpeedCodeVisible = 0;
constexpr uint32_t kSpeedCodeBoxOut = 2;
constexpr uint32_t kSpeedCodeSphereOut = 3;

// planes: six (a, b, c, d) in camera space, a point outside when a·p + d is positive. exits: a
// chain of windows (at most the first 24 are used). rotation and translation carry the
// elements' space into camera space (p·rotation + translation). Codes: 32 elements per 64-bit
// word, element j of a word in bits 2j and 2j + 1; the unused bits of the last word are 0.
// Nothing is written when count <= 0. name is not used.
void doSpeedCheck(const SRoomCullElement* elements, int count, const float (*planes)[4], const ZExitViewEntry* exits,
                  int exitCount, uint64_t* codes, const float* rotation, const float* translation, const char* name);

// The code of element j in a code buffer written by doSpeedCheck.
inline uint32_t SpeedCheckCode(const uint64_t* codes, int j)
{
    return uint32_t(codes[j >> 5] >> ((j & 31) * 2)) & 3;
}
