// CFastLookup2: maps texts to 64-bit values through a cheap checksum of the text. A ZValTree maps
// each checksum to a chain (a LINKREFTAB of 4 entries per block with two extra words); a chain
// entry holds the text pointer, the text length and the value. Texts are copied on Set and
// freed on removal unless m_bKeepsNoText is set. Beside the tree, an open-addressing index
// (linear probing, at most half full) maps each checksum to its chain, so that a look-up does
// not walk the tree; the tree stays the record of the chains. Each index place also keeps its
// chain's first entry: a copy of that entry's text pointer, length and value, so that a look-up
// answered by the first entry reads only the index place and the text. Main thread only.
#pragma once

#include "engine/foundation/linkreftab.h"
#include "engine/foundation/reftypes.h"
#include "engine/foundation/valtree.h"

class CFastLookup2 {
public:
    explicit CFastLookup2(int n);
    ~CFastLookup2();
    CFastLookup2(const CFastLookup2&) = delete;
    CFastLookup2& operator=(const CFastLookup2&) = delete;

    // Stores a copy of the text with the value; returns the chain entry (read it; its fields are
    // written through Set, which keeps the index's copy of a first entry in step).
    REF* Set(const char* text, REF value);
    REF* SetLowerCase(const char* text, REF value);
    // The value stored for exactly this text, or 0.
    REF Get(const char* text) const;
    REF GetLowerCase(const char* text) const;
    void Remove(const char* text, unsigned length);
    void RemoveLowerCase(const char* text);
    void Clear();
    void Reset() { Clear(); }

    static unsigned CalcChkSum(const char* text, unsigned length);
    REF* PrepareFastLink(const char* text, unsigned length);
    static REF* FindFastLink(LINKREFTAB* chain, const char* text, unsigned length);

    LINKREFTAB* Chain(unsigned checksum) const;
    const ZValTree* Tree() const { return m_pTree; }

    ZValTree* m_pTree;
    bool m_bKeepsNoText;
    bool m_bChanged;

private:
    void FreeText(REF* entry);
    // Get with the text's length known.
    REF Lookup(const char* text, unsigned length) const;

    // The index: checksums, their chains (a null chain marks a free place) and copies of the text
    // pointer, length and value of each chain's first entry, m_uIndexSize places (a power of two,
    // or 0 before the first chain) of 32 bytes, two to a cache line.
    struct alignas(32) SIndexPlace {
        unsigned m_uChecksum;
        unsigned m_uFirstLength;
        LINKREFTAB* m_pChain;
        const char* m_pFirstText;
        REF m_uFirstValue;
    };
    static_assert(sizeof(SIndexPlace) == 32);
    SIndexPlace* IndexPlace(unsigned checksum) const;
    void IndexInsert(unsigned checksum, LINKREFTAB* chain);
    // Notes the chain's first entry again after the chain changed.
    void IndexRefreshFirst(unsigned checksum);
    void IndexErase(unsigned checksum);
    void IndexFree();

    SIndexPlace* m_pIndex = nullptr;
    unsigned m_uIndexSize = 0;
    unsigned m_uIndexCount = 0;
};
