// Animation::StateCache: decoded blocks of state streams, kept per animation while they are used
// frame after frame. A fixed pool of entries; an entry not used during a rendered frame goes
// back to the pool at the next Update.
#pragma once

#include "engine/animphys/streampacker.h"

namespace Animation {

class StateCache {
public:
    // `entries` blocks of `floatsPerEntry` floats each, lists for `animations` entries.
    StateCache(unsigned animations, unsigned entries, unsigned floatsPerEntry);
    ~StateCache();
    StateCache(const StateCache&) = delete;
    StateCache& operator=(const StateCache&) = delete;

    bool IsValid() const { return m_pEntries && m_ppLists && m_pValues; }
    StreamPacker::BlockCache* FindEntry(int anim, int block);
    StreamPacker::BlockCache* AllocEntry(int anim, int block);
    void Update();

    StreamPacker::BlockCache** m_ppLists = nullptr;
    unsigned m_nAnimations = 0;
    StreamPacker::BlockCache* m_pEntries = nullptr;
    float* m_pValues = nullptr;
    unsigned m_nCapacity = 0;
    unsigned m_nUsed = 0;
    unsigned m_nFloats = 0;
    StreamPacker::BlockCache* m_pFree = nullptr;
    unsigned m_nHits = 0;
    unsigned m_nMisses = 0;
};

}  // namespace Animation
