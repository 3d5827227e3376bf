// The group control bit that keeps a group out of the hierarchy walks of views: a group that a
// camera of its own has as its root (a menu layer, a menu model's stage) or a backdrop. A walk
// that starts at such a group still enters its children.
#pragma once

#include <cstdint>

constexpr uint32_t kGroupWalkSkip = 0x400;
