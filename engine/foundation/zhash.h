// ZHash: an open-addressing hash table with double hashing over a power-of-two slot array (at
// least 32 slots), a bitmap of occupied slots and a pair of hash words per key. Entries are
// never removed singly; the longest probe any insertion needed bounds every search, and since
// an insertion takes the first free slot of its key's probe sequence, a free slot ends a search
// too (the answer is the same, found sooner). The key families: ZPStrHash (C-text keys, stored
// as given), ZStrHash (MYSTR keys) and ZIntHash (32-bit integer keys) look keys up without
// virtual calls. Beside the bitmap, a byte per slot holds a tag of the key's hash words (0 for a
// free slot), so that a probe reads one byte and meets a stored key only when the tags agree.
// A look-up reads the tags of the first four slots of the probe sequence at once; the keys an
// insertion placed further out (the table fills up to its slot count, so there are many) are
// also noted in a small far index, which a look-up consults instead of walking on.
// Main thread only.
#pragma once

#include "engine/foundation/mystr.h"

#include <cstring>
#include <new>

inline unsigned ZHashRotl(unsigned x, unsigned n)
{
    return (x << n) | (x >> ((32 - n) & 31));
}

// The two hash words of a text (in line: it is most of a text key's look-up).
inline void StrToI64(const char* text, unsigned& h1, unsigned& h2)
{
    // Per byte c (a signed value): h1 = rotl(h1 ^ c, 8), h2 = rotl(h2 ^ c, 9). Four such steps
    // unrolled: h1 ^ c0 ^ rotl(c1, 24) ^ rotl(c2, 16) ^ rotl(c3, 8) and rotl(h2 ^ c0, 4) ^
    // rotl(c1, 27) ^ rotl(c2, 18) ^ rotl(c3, 9) (rotl by 32 and 36 being rotl by 0 and 4), so
    // the chain from one step to the next is one rotation per four bytes.
    const signed char* p = reinterpret_cast<const signed char*>(text);
    unsigned a = 0;
    unsigned b = 0;
    auto step = [&a, &b](int value) {
        unsigned c = static_cast<unsigned>(value);
        a = ZHashRotl(a ^ c, 8);
        b = ZHashRotl(b ^ c, 9);
    };
    // Each byte is read only after the one before it was not the terminator.
    for (;; p += 4) {
        int c0 = p[0];
        if (!c0)
            break;
        int c1 = p[1];
        if (!c1) {
            step(c0);
            break;
        }
        int c2 = p[2];
        if (!c2) {
            step(c0);
            step(c1);
            break;
        }
        int c3 = p[3];
        if (!c3) {
            step(c0);
            step(c1);
            step(c2);
            break;
        }
        unsigned u0 = static_cast<unsigned>(c0);
        unsigned u1 = static_cast<unsigned>(c1);
        unsigned u2 = static_cast<unsigned>(c2);
        unsigned u3 = static_cast<unsigned>(c3);
        a = a ^ u0 ^ ZHashRotl(u1, 24) ^ ZHashRotl(u2, 16) ^ ZHashRotl(u3, 8);
        b = ZHashRotl(b ^ u0, 4) ^ ZHashRotl(u1, 27) ^ ZHashRotl(u2, 18) ^ ZHashRotl(u3, 9);
    }
    h1 = a;
    h2 = b;
}

class ZHashBase {
public:
    explicit ZHashBase(unsigned n);
    virtual void SetSize(unsigned n) = 0;
    virtual ~ZHashBase();
    virtual void* GetArray() = 0;
    virtual unsigned NodeSize() = 0;

    ZHashBase(const ZHashBase&) = delete;
    ZHashBase& operator=(const ZHashBase&) = delete;

    void Grow() { SetSize(2 * m_uSlots); }
    unsigned hf1(unsigned h1) const
    {
        unsigned scrambled = h1 * 0x9E3779B9u;
        return static_cast<unsigned>((static_cast<unsigned long long>(scrambled) * m_uSlots) >> 32);
    }
    static unsigned hf2(unsigned h2) { return h2 | 1u; }
    // The slot tag of a key: never 0, which marks a free slot. It is taken from h2 by another
    // multiplier than hf1's, so that keys whose two words are equal (integers) still differ.
    static unsigned char Tag(unsigned /*h1*/, unsigned h2)
    {
        return static_cast<unsigned char>(((h2 * 0x85EBCA6Bu) >> 25) | 0x80u);
    }

    unsigned Slots() const { return m_uSlots; }
    unsigned InitialSlots() const { return m_uInitSlots; }
    unsigned Count() const { return m_uEntries; }
    unsigned LongestProbe() const { return m_uLongestProbe; }
    bool IsOccupied(unsigned slot) const { return (m_pBitmap[slot >> 5] >> (slot & 31)) & 1u; }

protected:
    void SetOccupied(unsigned slot) { m_pBitmap[slot >> 5] |= 1u << (slot & 31); }
    static unsigned BitmapWords(unsigned slots) { return (slots + 31) / 32; }

    unsigned* m_pBitmap = nullptr;
    unsigned m_uSlots = 0;
    unsigned m_uInitSlots;
    unsigned m_uEntries = 0;
    unsigned m_uLongestProbe = 0;
};

template <class K, class V>
class ZHash : public ZHashBase {
public:
    struct SNode {
        K m_Key;
        V m_Value;
    };

    explicit ZHash(unsigned n)
        : ZHashBase(n)
    {
        Clear();
    }

    ~ZHash() override
    {
        DestroyNodes(m_pNodes, m_pBitmap, m_uSlots);
        delete[] reinterpret_cast<char*>(m_pNodes);  // the base frees the bitmap
        delete[] m_pFar;
    }

    virtual void IntValue(const K& key, unsigned& h1, unsigned& h2) const = 0;
    virtual bool Equals(const K& a, const K& b) const { return a == b; }

    void* GetArray() override { return m_pNodes; }
    unsigned NodeSize() override { return sizeof(SNode); }

    // Empties the table; a grown table goes back to its initial slot count.
    void Clear()
    {
        if (m_uSlots != m_uInitSlots || !m_pNodes) {
            FreeArrays(m_pNodes, m_pBitmap, m_uSlots);
            m_uSlots = m_uInitSlots;
            AllocArrays(m_uSlots, m_pNodes, m_pBitmap);
            delete[] m_pFar;  // sized for the grown table
            m_pFar = nullptr;
            m_uFarSize = 0;
            m_uFarCount = 0;
        } else {
            DestroyNodes(m_pNodes, m_pBitmap, m_uSlots);
            std::memset(static_cast<void*>(m_pNodes), 0, sizeof(SNode) * m_uSlots + m_uSlots);
            std::memset(m_pBitmap, 0, sizeof(unsigned) * BitmapWords(m_uSlots));
        }
        m_uEntries = 0;
        m_uLongestProbe = 0;
        FarClear();
    }

    // Stores the value under the key (an existing key gets the new value). Without mayGrow a
    // full table stores nothing and gives false.
    bool Put(const K& key, const V& value, bool mayGrow)
    {
        if (mayGrow && m_uEntries >= m_uSlots)
            Grow();
        unsigned h1, h2;
        IntValue(key, h1, h2);
        unsigned slot = hf1(h1);
        unsigned step = hf2(h2);
        if (SNode* node = Find(key)) {
            node->m_Value = value;
            return true;
        }
        const unsigned char tag = Tag(h1, h2);
        unsigned char* tags = Tags();
        unsigned j = 0;
        while (tags[slot] && !(tags[slot] == tag && Equals(m_pNodes[slot].m_Key, key))) {
            if (++j > m_uSlots)
                return false;
            slot = (slot + step) & (m_uSlots - 1);
        }
        if (j > m_uLongestProbe)
            m_uLongestProbe = j;
        m_fAvgProbe = 0.1f * static_cast<float>(j) + 0.9f * m_fAvgProbe;
        SNode* node = &m_pNodes[slot];
        if (!IsOccupied(slot)) {
            new (&node->m_Key) K(key);
            new (&node->m_Value) V(value);
            SetOccupied(slot);
            tags[slot] = tag;
            ++m_uEntries;
            if (j >= kFarProbe)
                FarInsert(FarHash(h1, h2), slot, j);
        } else {
            node->m_Key = key;
            node->m_Value = value;
        }
        return true;
    }

    SNode* Find(const K& key) const
    {
        unsigned h1, h2;
        IntValue(key, h1, h2);
        return Probe(h1, h2, [this, &key](const K& stored) { return Equals(stored, key); });
    }

    // The node whose key `equals` accepts, along the probe sequence of the hash words. The tags
    // of the first four probe slots are gathered into one word, in which the bytes of free
    // slots (tag 0; a stored tag has its top bit set) and of slots that carry the key's tag are
    // found together; only those slots, up to the longest probe, are visited, in probe order.
    // A key stored further out is found through the far index.
    template <class Eq>
    SNode* Probe(unsigned h1, unsigned h2, Eq equals) const
    {
        constexpr unsigned kLow7 = 0x7F7F7F7Fu;
        constexpr unsigned kHigh = 0x80808080u;
        const unsigned mask = m_uSlots - 1;
        const unsigned step = hf2(h2);
        const unsigned char* tags = Tags();
        const unsigned first = hf1(h1);
        const unsigned word = tags[first] | tags[(first + step) & mask] << 8 | tags[(first + 2 * step) & mask] << 16 |
                              static_cast<unsigned>(tags[(first + 3 * step) & mask]) << 24;
        const unsigned free = ~word & kHigh;
        const unsigned diff = word ^ (0x01010101u * Tag(h1, h2));
        const unsigned hits = ~(((diff & kLow7) + kLow7) | diff) & kHigh;
        const unsigned longest = m_uLongestProbe;
        const unsigned reach = longest < kFarProbe - 1 ? (1u << (8 * longest + 8)) - 1 : ~0u;
        for (unsigned stops = (hits | free) & reach; stops; stops &= stops - 1) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(stops)) >> 3;
            if ((free >> (8 * k)) & 0x80u)
                return nullptr;
            SNode* node = &m_pNodes[(first + k * step) & mask];
            if (equals(node->m_Key)) {
                m_fAvgProbe = 0.1f * static_cast<float>(k) + 0.9f * m_fAvgProbe;
                return node;
            }
        }
        if (!m_uFarCount)
            return nullptr;
        const unsigned hash = FarHash(h1, h2);
        const unsigned farMask = m_uFarSize - 1;
        for (unsigned i = hash & farMask; m_pFar[i].m_uProbe; i = (i + 1) & farMask) {
            if (m_pFar[i].m_uHash == hash) {
                SNode* node = &m_pNodes[m_pFar[i].m_uSlot];
                if (equals(node->m_Key)) {
                    m_fAvgProbe = 0.1f * static_cast<float>(m_pFar[i].m_uProbe) + 0.9f * m_fAvgProbe;
                    return node;
                }
            }
        }
        return nullptr;
    }

    V* Get(const K& key) const
    {
        SNode* node = Find(key);
        return node ? &node->m_Value : nullptr;
    }

    void SetSize(unsigned n) override
    {
        if (n < m_uEntries)
            return;
        SNode* oldNodes = m_pNodes;
        unsigned* oldBitmap = m_pBitmap;
        unsigned oldSlots = m_uSlots;
        AllocArrays(n, m_pNodes, m_pBitmap);
        m_uSlots = n;
        m_fAvgProbe = 0.0f;
        m_uEntries = 0;
        m_uLongestProbe = 0;
        FarClear();
        for (unsigned slot = 0; slot < oldSlots; ++slot) {
            if ((oldBitmap[slot >> 5] >> (slot & 31)) & 1u)
                Put(oldNodes[slot].m_Key, oldNodes[slot].m_Value, false);
        }
        FreeArrays(oldNodes, oldBitmap, oldSlots);
    }

    // Iteration in slot order. Positions are slot + 1; 0 means the end.
    unsigned First(K** key, V** value) const { return Next(0, key, value); }
    unsigned Next(unsigned position, K** key, V** value) const
    {
        for (unsigned slot = position; slot < m_uSlots; ++slot) {
            if (IsOccupied(slot)) {
                *key = &m_pNodes[slot].m_Key;
                *value = &m_pNodes[slot].m_Value;
                return slot + 1;
            }
        }
        return 0;
    }
    SNode* Next(unsigned* position) const
    {
        for (unsigned slot = *position; slot < m_uSlots; ++slot) {
            if (IsOccupied(slot)) {
                *position = slot + 1;
                return &m_pNodes[slot];
            }
        }
        *position = m_uSlots;
        return nullptr;
    }

    float AverageProbe() const { return m_fAvgProbe; }

private:
    // The slot tags follow the nodes in the node array's allocation.
    unsigned char* Tags() const { return reinterpret_cast<unsigned char*>(m_pNodes + m_uSlots); }
    static void AllocArrays(unsigned slots, SNode*& nodes, unsigned*& bitmap)
    {
        char* memory = new char[sizeof(SNode) * slots + slots];
        std::memset(memory, 0, sizeof(SNode) * slots + slots);
        nodes = reinterpret_cast<SNode*>(memory);
        bitmap = new unsigned[BitmapWords(slots)]();
    }

    static void DestroyNodes(SNode* nodes, const unsigned* bitmap, unsigned slots)
    {
        for (unsigned slot = 0; nodes && slot < slots; ++slot) {
            if ((bitmap[slot >> 5] >> (slot & 31)) & 1u) {
                nodes[slot].m_Key.~K();
                nodes[slot].m_Value.~V();
            }
        }
    }

    static void FreeArrays(SNode* nodes, unsigned* bitmap, unsigned slots)
    {
        DestroyNodes(nodes, bitmap, slots);
        delete[] reinterpret_cast<char*>(nodes);
        delete[] bitmap;
    }

    // The far index: every key stored kFarProbe or more probe steps from its first slot, by a
    // mix of its hash words, with its slot and probe step count; linear probing over a
    // power-of-two array at most half full (a probe count of 0 marks a free place). Keys are
    // never removed singly, so neither are these entries.
    static constexpr unsigned kFarProbe = 4;
    struct SFar {
        unsigned m_uHash;
        unsigned m_uSlot;
        unsigned m_uProbe;
    };
    static unsigned FarHash(unsigned h1, unsigned h2)
    {
        unsigned m = h1 * 0x9E3779B9u + h2;
        m ^= m >> 15;
        m *= 0x85EBCA6Bu;
        return m ^ (m >> 13);
    }
    void FarInsert(unsigned hash, unsigned slot, unsigned probe)
    {
        if (2 * (m_uFarCount + 1) > m_uFarSize) {
            SFar* old = m_pFar;
            const unsigned oldSize = m_uFarSize;
            m_uFarSize = oldSize ? 2 * oldSize : 16;
            m_pFar = new SFar[m_uFarSize]();
            m_uFarCount = 0;
            for (unsigned i = 0; i < oldSize; ++i) {
                if (old[i].m_uProbe)
                    FarInsert(old[i].m_uHash, old[i].m_uSlot, old[i].m_uProbe);
            }
            delete[] old;
        }
        const unsigned farMask = m_uFarSize - 1;
        unsigned i = hash & farMask;
        while (m_pFar[i].m_uProbe)
            i = (i + 1) & farMask;
        m_pFar[i] = {hash, slot, probe};
        ++m_uFarCount;
    }
    void FarClear()
    {
        if (m_uFarCount)
            std::memset(static_cast<void*>(m_pFar), 0, sizeof(SFar) * m_uFarSize);
        m_uFarCount = 0;
    }

    SNode* m_pNodes = nullptr;
    mutable float m_fAvgProbe = 0.0f;
    SFar* m_pFar = nullptr;
    unsigned m_uFarSize = 0;
    unsigned m_uFarCount = 0;
};

// C-text keys; the table keeps the text pointer, so the text must outlive its entry.
// Text equality: the same pointer is the same text; otherwise the first byte is compared in line
// before the rest.
inline bool ZHashTextEqual(const char* a, const char* b)
{
    return a == b || (a[0] == b[0] && std::strcmp(a, b) == 0);
}

template <class V>
class ZPStrHash final : public ZHash<const char*, V> {
public:
    using SNode = typename ZHash<const char*, V>::SNode;
    explicit ZPStrHash(unsigned n) : ZHash<const char*, V>(n) {}
    void IntValue(const char* const& key, unsigned& h1, unsigned& h2) const override { StrToI64(key, h1, h2); }
    bool Equals(const char* const& a, const char* const& b) const override { return std::strcmp(a, b) == 0; }

    SNode* Find(const char* const& key) const
    {
        unsigned h1, h2;
        StrToI64(key, h1, h2);
        return this->Probe(h1, h2, [key](const char* stored) { return ZHashTextEqual(stored, key); });
    }
    V* Get(const char* const& key) const
    {
        SNode* node = Find(key);
        return node ? &node->m_Value : nullptr;
    }
};

template <class V>
class ZStrHash final : public ZHash<MYSTR, V> {
public:
    using SNode = typename ZHash<MYSTR, V>::SNode;
    explicit ZStrHash(unsigned n) : ZHash<MYSTR, V>(n) {}
    void IntValue(const MYSTR& key, unsigned& h1, unsigned& h2) const override { StrToI64(key.GetText(), h1, h2); }
    bool Equals(const MYSTR& a, const MYSTR& b) const override { return std::strcmp(a.GetText(), b.GetText()) == 0; }

    SNode* Find(const MYSTR& key) const
    {
        unsigned h1, h2;
        const char* text = key.GetText();
        StrToI64(text, h1, h2);
        return this->Probe(h1, h2, [text](const MYSTR& stored) { return ZHashTextEqual(stored.GetText(), text); });
    }
    V* Get(const MYSTR& key) const
    {
        SNode* node = Find(key);
        return node ? &node->m_Value : nullptr;
    }
};

template <class V>
class ZIntHash final : public ZHash<unsigned, V> {
public:
    using SNode = typename ZHash<unsigned, V>::SNode;
    explicit ZIntHash(unsigned n) : ZHash<unsigned, V>(n) {}
    void IntValue(const unsigned& key, unsigned& h1, unsigned& h2) const override { h1 = h2 = key; }
    bool Equals(const unsigned& a, const unsigned& b) const override { return a == b; }

    SNode* Find(const unsigned& key) const
    {
        return this->Probe(key, key, [key](unsigned stored) { return stored == key; });
    }
    V* Get(const unsigned& key) const
    {
        SNode* node = Find(key);
        return node ? &node->m_Value : nullptr;
    }
};
