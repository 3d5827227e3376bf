// ZCigs: a pool of prepared cigarette sets. Each member is a group whose first child is the
// cigarette (a game item) and which also holds its smoke emitter; scripts take a set with
// GetCig and give it back with FreeCig.
#pragma once

#include "engine/scene/dupepool.h"

class ZCigs : public ZAllocMany {
public:
    using ZAllocMany::ZAllocMany;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x100456;

    // The cigarette of a free set, made active; its smoke emitter's ref goes to `emitterRef`.
    // 0 (and `emitterRef` untouched) when the pool is exhausted.
    unsigned long GetCig(unsigned long& emitterRef);
    // Gives the set whose cigarette is `itemRef` back to the pool; a set not handed out (or an
    // unknown ref) is left alone.
    void FreeCig(unsigned long itemRef);
};
