// CHUNKFILE: the engine's nested chunk record, read in place from memory. Every field is a
// 32-bit little-endian word: the id, the size word (low 30 bits the chunk's total length, bit
// 31 a container, bit 30 an extended header whose header size is the word after it), and for
// a container the child count in the fourth word. Children start at byte 16, or with an
// extended header at byte 20 + 4 x the fifth word, and follow each other by their lengths.
//
// So far only what reading archives needs: no typed accessors for scene data yet. The checked
// walkers take the number of bytes the caller has and never look past them.
#pragma once

#include <cstdint>
#include <cstring>

struct CHUNKFILE {
    enum : uint32_t { kContainer = 0x80000000u, kExtended = 0x40000000u, kLengthMask = 0x3FFFFFFFu };

    uint32_t Word(unsigned index) const
    {
        uint32_t w;
        std::memcpy(&w, reinterpret_cast<const uint8_t*>(this) + 4 * index, 4);
        return w;  // the program runs on little-endian machines only
    }
    uint32_t Id() const { return Word(0); }
    uint32_t SizeWord() const { return Word(1); }
    uint32_t Length() const { return SizeWord() & kLengthMask; }
    bool IsContainer() const { return (SizeWord() & kContainer) != 0; }
    bool HasExtendedHeader() const { return (SizeWord() & kExtended) != 0; }
    uint32_t ChildCount() const { return Word(3); }
    // Offset of the first child (containers).
    uint32_t ChildOffset() const { return HasExtendedHeader() ? 20 + 4 * Word(4) : 16; }

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    // The child chunk of that id, or null. Stays inside this chunk's own length.
    CHUNKFILE* FindChild(int id);

    // Checked walk: the first child of a container whose header lies inside `available` bytes
    // from this chunk, or null. `Next` gives the following child within the parent.
    const CHUNKFILE* FirstChild(uint32_t available) const;
    static const CHUNKFILE* NextChild(const CHUNKFILE* parent, uint32_t available, const CHUNKFILE* child);
};
