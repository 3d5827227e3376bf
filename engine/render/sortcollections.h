// ZSortEntryControler: the four collections of sort entries a view fills while it updates: the
// main collection (its sort list), the special-pass collection, the collection of prims seen by
// the main camera with sort flag 0x02, and the one of prims with sort flag 0x04 (the post
// filter's three lists).
#pragma once

#include "engine/render/drawcontainers.h"

#include <cstdint>

template <uint32_t N>
struct SSortCollection {
    static constexpr uint32_t kCapacity = N;
    // False when full (the entry is not taken).
    bool Add(const SDrawSortEntry& entry)
    {
        if (m_lCount >= N)
            return false;
        m_aEntries[m_lCount++] = entry;
        return true;
    }
    uint32_t m_lCount = 0;
    SDrawSortEntry m_aEntries[N];
};

struct ZSortEntryControler {
    SSortCollection<4096> m_Main;
    SSortCollection<256> m_SpecialPass;
    SSortCollection<768> m_MainCameraFlag02;
    SSortCollection<256> m_Flag04;
};
