// ZRefAlloc: the sound module's fixed pool of ref-chain nodes. A chain is a short linked list
// of refs (rooms, notify targets, slaves, group members) named by its head node; node 0 is
// never handed out, so chain 0 is the empty chain. At most 2,247 nodes are in use at once: a
// request beyond that is refused (0) with one log line.
#pragma once

#include <cstdint>

class ISerializerStream;

class ZRefAlloc {
public:
    enum : uint32_t { kNodes = 2248, kEnd = 0x80000000u, kLinkMask = 0x7FFFFFFFu, kHandedOut = 0xFFFFFFFEu };
    struct SNode {
        uint64_t m_lValue;
        uint32_t m_lLink;
    };

    ZRefAlloc() { Initialize(); }
    void Initialize();
    // A node index, 0 when none is free.
    uint32_t AllocRef();
    void FreeRef(uint32_t node);
    // The chain after adding the value behind its head (or as a new head); the chain unchanged
    // when no node is free.
    uint32_t AddToChain(uint32_t chain, uint64_t value);
    void FreeChain(uint32_t chain);
    uint32_t GetChainLength(uint32_t chain) const;
    // The chain's values head first; calls fn(value) for each node. Stops at kNodes steps.
    template <class F>
    void Walk(uint32_t chain, F&& fn) const
    {
        uint32_t node = chain & kLinkMask;
        for (uint32_t steps = 0; node && node < kNodes && steps < kNodes; ++steps) {
            fn(m_aNodes[node].m_lValue);
            node = m_aNodes[node].m_lLink & kLinkMask;
        }
    }
    void SaveRefChain(ISerializerStream& stream, uint32_t chain);
    // A count the pool cannot hold sets m_bLoadDamaged and reads nothing more.
    uint32_t LoadRefChain(ISerializerStream& stream);

    int32_t Used() const { return m_iUsed; }
    uint32_t FreeHead() const { return m_lFreeHead; }

    int32_t m_iUsed = 0;
    uint32_t m_lFreeHead = 1;
    uint8_t m_bLoadDamaged = 0;
    SNode m_aNodes[kNodes];
};
