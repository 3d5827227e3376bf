// A light-list store for tests and benchmarks: an empty static part (no lists came with a
// scene) and room for run-time lists and chain nodes.
#pragma once

#include "engine/scene/memberlist.h"

#include <cstdint>

namespace kvntest {

inline CListUser* NewRunTimeLightStore(unsigned lists, unsigned nodes)
{
    const unsigned words = 5 + 4 * nodes + 2 * lists;
    uint32_t* block = reinterpret_cast<uint32_t*>(new uint8_t[4 * words]());
    block[0] = 5;
    block[1] = 4 * nodes;
    block[2] = 2 * lists;
    return new CListUser(block, 4 * words);
}

}  // namespace kvntest
