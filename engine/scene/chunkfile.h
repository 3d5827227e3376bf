// CHUNKFILE: the engine's nested chunk record, read in place from memory it does not own. Every
// header field is a 32-bit little-endian word:
//   0  id
//   4  size word: bit 31 the chunk has children, bit 30 extended header, bits 0-29 the total
//      length of the chunk (header, data and children)
// then, when either top bit is set:
//   8  signed offset of the data from the chunk start
//  12  element count (top bits 01) or child count (top bits 1x)
//  16  element count (top bits 11 only)
// Children start at byte 16, or with both top bits set at byte 20 + 4 x the element count, and
// follow each other by their lengths. A plain chunk (top bits 00) keeps its data from byte 8.
//
// Every walk stays inside the chunk's own length and every header word it reads lies inside
// the chunk, so a root taken through Bounded() keeps all lookups inside the caller's bytes.
// Counts of elements are the reader's to check against DataSize().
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
    // Bytes of the fixed header words: 8 plain, 16 extended or container, 20 both.
    uint32_t HeaderSize() const;
    // Offset of the first child (containers).
    uint64_t ChildOffset() const { return IsContainer() && HasExtendedHeader() ? 20 + 4 * uint64_t(Word(4)) : 16; }

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this); }

    // The chunk at `bytes` when its header and whole length lie within `available` bytes,
    // else null. Scene data enters the chunk readers through here.
    static CHUNKFILE* Bounded(void* bytes, uint64_t available);
    static const CHUNKFILE* Bounded(const void* bytes, uint64_t available);

    // The first child with that id, or null (no children, a child count below 1, no match).
    CHUNKFILE* FindChild(int id);
    const CHUNKFILE* FindChild(int id) const;
    // Number of data elements: 0 for an empty chunk, the stored count for extended chunks,
    // otherwise 1. A chunk too short for its own header has none.
    unsigned CountData() const;
    // The data of child `id` (null when there is none); with `count`, the child's element
    // count (the stored count of an extended chunk, otherwise 1).
    void* GetData(int id, unsigned* count = nullptr);
    const void* GetData(int id, unsigned* count = nullptr) const;

    // The chunk's own data: byte 8 of a plain chunk, otherwise chunk start + the data offset.
    // Null when that offset lies before the header words or past the chunk's end.
    const uint8_t* Data() const;
    uint8_t* Data() { return const_cast<uint8_t*>(static_cast<const CHUNKFILE*>(this)->Data()); }
    // Bytes from the data to the chunk's end; 0 when Data() is null.
    uint32_t DataSize() const;

    // Checked walk: the first child of a container whose header lies inside `available` bytes
    // from this chunk, or null. `Next` gives the following child within the parent.
    const CHUNKFILE* FirstChild(uint32_t available) const;
    static const CHUNKFILE* NextChild(const CHUNKFILE* parent, uint32_t available, const CHUNKFILE* child);
};
