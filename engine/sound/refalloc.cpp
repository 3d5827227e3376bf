/*
 * Hands out nodes from a fixed array and links them into chains, using the same link field for the
 * free list and for the chains. Links are masked with kLinkMask before use, so kEnd alone reads as
 * node 0 and ends a walk. The used count and the free head must change together with the links.
 * Saving writes a chain's length and values, and loading builds an equal chain from new nodes.
 */
#include "engine/sound/refalloc.h"

#include "engine/foundation/serializer.h"

#include <SDL3/SDL_log.h>

void ZRefAlloc::Initialize()
{
    m_iUsed = 0;
    m_lFreeHead = 1;
    m_bLoadDamaged = 0;
    m_aNodes[0] = {0, kEnd};
    // Threads the free list 1, 2, ... 2,247 and ends it with 0, which AllocRef takes as an empty
    // pool.
    for (uint32_t i = 1; i < kNodes; ++i)
        m_aNodes[i] = {0, i + 1 < kNodes ? i + 1 : 0};
}

uint32_t ZRefAlloc::AllocRef()
{
    const uint32_t node = m_lFreeHead & kLinkMask;
    if (node == 0 || node >= kNodes) {
        SDL_Log("sound: all %u ref-chain nodes are in use; a ref is not added", unsigned(kNodes - 1));
        return 0;
    }
    ++m_iUsed;
    m_lFreeHead = m_aNodes[node].m_lLink & kLinkMask;
    // Masked, this mark is 0x7FFFFFFE, which is beyond kNodes, so a walk stops at a node that has
    // not been linked yet.
    m_aNodes[node].m_lLink = kHandedOut;
    return node;
}

void ZRefAlloc::FreeRef(uint32_t node)
{
    if (node == 0 || node >= kNodes)
        return;
    // Overwrites the node's link, so the node must already be out of its chain; nodes behind it
    // are not freed.
    m_aNodes[node].m_lLink = m_lFreeHead | kEnd;
    --m_iUsed;
    m_lFreeHead = node;
}

uint32_t ZRefAlloc::AddToChain(uint32_t chain, uint64_t value)
{
    const uint32_t node = AllocRef();
    if (!node)
        return chain;
    m_aNodes[node].m_lValue = value;
    const uint32_t head = chain & kLinkMask;
    if (head && head < kNodes) {
        // Inserting behind the head keeps the chain's number stable for its holder: adding C to a
        // chain A, B gives A, C, B. The head's old link is copied before it is replaced, or the
        // rest of the chain would be lost.
        m_aNodes[node].m_lLink = m_aNodes[head].m_lLink;
        m_aNodes[head].m_lLink = node;
        return chain;
    }
    m_aNodes[node].m_lLink = kEnd;
    return node;
}

// Pushes the nodes one by one onto the free list, so A, B, C leaves C as the free head, followed
// by B, A and the old list. The step and used-count limits end the loop even if the links form a
// ring.
void ZRefAlloc::FreeChain(uint32_t chain)
{
    uint32_t node = chain & kLinkMask;
    if (m_iUsed <= 0 || !node)
        return;
    uint32_t previous = m_lFreeHead;
    for (uint32_t steps = 0; node && node < kNodes && steps < kNodes && m_iUsed > 0; ++steps) {
        // Read before the link is overwritten on the next line.
        const uint32_t next = m_aNodes[node].m_lLink & kLinkMask;
        m_aNodes[node].m_lLink = previous | kEnd;
        --m_iUsed;
        previous = node;
        node = next;
    }
    m_lFreeHead = previous;
}

uint32_t ZRefAlloc::GetChainLength(uint32_t chain) const
{
    const uint32_t head = chain & kLinkMask;
    // A head that holds value 0 makes the chain count as empty, whatever follows it.
    if (!head || head >= kNodes || m_aNodes[head].m_lValue == 0)
        return 0;
    uint32_t length = 0;
    Walk(chain, [&](uint64_t) { ++length; });
    return length;
}

void ZRefAlloc::SaveRefChain(ISerializerStream& stream, uint32_t chain)
{
    int count = static_cast<int>(GetChainLength(chain));
    stream.Exchange(ZToken::Void, count);
    if (count == 0)
        return;
    Walk(chain, [&](uint64_t value) {
        // Values are stored as 32-bit words, so the upper half of a wider value is not kept.
        unsigned int word = static_cast<unsigned int>(value);
        stream.Exchange(ZToken::Void, word);
    });
}

uint32_t ZRefAlloc::LoadRefChain(ISerializerStream& stream)
{
    int count = 0;
    stream.Exchange(ZToken::Void, count);
    // More nodes than the pool holds cannot have been saved.
    if (count < 0 || count >= int(kNodes) || count > int(kNodes) - 1 - m_iUsed) {
        // The flag tells this refusal apart from an empty chain, which also returns 0. The test
        // uses the nodes still free, so the additions below do not run out.
        m_bLoadDamaged = 1;
        return 0;
    }
    // Every value first; then the head, and the rest added behind it from the last to the
    // first, so the chain walks in the saved order again.
    uint32_t values[kNodes];
    auto& input = static_cast<IInputSerializerStream&>(stream);
    int read = 0;
    // If the stream fails midway, the chain is built from the values read up to then.
    for (; read < count && !input.IsFailed(); ++read) {
        unsigned int value = 0;
        stream.Exchange(ZToken::Void, value);
        values[read] = value;
    }
    if (read == 0)
        return 0;
    uint32_t chain = AddToChain(0, values[0]);
    // AddToChain inserts behind the head, hence the reverse order: for A, B, C the head A gets C
    // and then B, which walks as A, B, C.
    for (int i = read - 1; i >= 1; --i)
        chain = AddToChain(chain, values[i]);
    return chain;
}
