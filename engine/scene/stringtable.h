// The string table of the scene's material description block: names stored once as zero-ended
// texts somewhere in the block, reached by string id. The table is a count followed by one
// signed 32-bit offset per id; offsets count from the block's first byte, so a text may lie in
// front of the table or behind it. Lookups copy nothing: the answer points into the block.
#pragma once

#include <cstdint>

namespace BS_Runtime {

// The table as it lies in the block (words little-endian, read unaligned).
struct ZStringDB {
    unsigned char m_aCount[4];     // number of ids (a negative count: none); the offset words follow

    int32_t Count() const;
    int32_t Offset(uint32_t id) const;
};

// One string id, as the database's name words hold it.
class ZString {
public:
    explicit ZString(int32_t id = 0) : m_lId(id) {}

    // The text of this id: `data` (the block start) plus the id's offset word. Null for an id
    // outside the table. The block's loader has checked every offset word.
    const char* GetCStr(const unsigned char* data, const ZStringDB* db) const;

    int32_t m_lId;
};

}  // namespace BS_Runtime
