// Animation variations: an animation name becomes a handle (ZAnimTemplatesNames), a handle
// becomes a list of variations (ZAnimVariationBuffer), and a list answers one animation offset,
// chosen by condition bits and weights (ZAnimVariation).
//
// Template names: the data of child 7 of the scene's animation chunk: u32 n, n pairs {i32 name
// offset, i32 handle} sorted by name (byte order), then the zero-ended names; an offset counts
// from the byte after the pairs.
//
// Variation buffer (little-endian): u32 number of lists; the lists back to back, each a run of
// {u32 condition word, u32 animation offset} ended by an entry whose condition word is 0 (the
// list's default, which takes part in the choice); 4 bytes not read; then the handle table: u32
// m and m i32 offsets from the buffer start of each handle's list (-1: none).
// Condition word: bits 3-31 are the conditions an entry requires; bits 0-2 weight flags (0x4
// weight 0.1 instead of 1.0, 0x2 x 0.33, 0x1 x 0.5).
//
// Every table is checked against its size when it is taken; a list is walked no further than
// the end of its buffer.
#pragma once

#include <cstdint>

// An index of the template-name table; negative: none.
struct ZAnimVariationHandle {
    int16_t m_iHandle = -1;
};

class ZAnimVariation {
public:
    enum : uint32_t { kFlagTenth = 0x4, kFlagThird = 0x2, kFlagHalf = 0x1, kWeightFlags = 0x7 };
    enum : unsigned { kMaxChoices = 10 };

    // 1.0, or 0.1 with 0x4; then x 0.33 with 0x2; then x 0.5 with 0x1.
    static float AnimWeight(uint32_t flags);
    // The animation offset chosen for these conditions and a random value in [0, 1); 0 when no
    // entry qualifies.
    uint32_t GetAnimOffset(uint32_t conditions, float random) const;

    const unsigned char* m_pList = nullptr;  // the list's first entry
    const unsigned char* m_pEnd = nullptr;   // the end of its buffer
};

class ZAnimVariationBuffer {
public:
    // Takes a buffer of `size` bytes and finds its handle table; null clears both. False, with
    // one log line, when the lists or the table run past the buffer (the buffer is not taken).
    bool SetBuffer(const unsigned char* data, uint32_t size);
    // Finds the handle table of the current buffer again.
    bool FindAnimListStart();
    // The list of a handle: false without a buffer, for a negative handle or one past the
    // table, for an offset of -1 or one outside the buffer.
    bool GetAnimVariation(ZAnimVariation& variation, ZAnimVariationHandle handle) const;

    const unsigned char* m_pBuffer = nullptr;
    const unsigned char* m_pHandles = nullptr;  // the handle table's count word
    uint32_t m_lSize = 0;
};

class ZAnimTemplatesNames {
public:
    // Takes child 7 of the scene's animation chunk; false when there is none or its table does
    // not fit its data.
    bool Init();
    // Binary search of the name (byte-wise, case-sensitive).
    bool FindAnimVariationHandle(ZAnimVariationHandle& handle, const char* name) const;
    // The handle of pair `index`.
    bool GetAnim(int index, ZAnimVariationHandle& handle) const;

    const unsigned char* m_pNames = nullptr;  // the table's count word
};
