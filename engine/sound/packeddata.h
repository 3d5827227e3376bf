// Audio::ZPackedData: a scene's packed sound block (its "snd" file) as the sound module keeps it.
// Every sound index is a byte offset into the block. The block is outside data whose records
// also change in place while the scene runs, so every field is read and written through the
// bounded accessors here: a field that does not lie wholly inside the block reads as 0 and
// ignores writes. The MD5 digest of each of 1,000 chunks, taken at installation, lets a save
// carry only the chunks that changed.
#pragma once

#include "engine/foundation/md5.h"

#include <cstdint>

class ISerializerStream;
class zstring;

namespace Audio {

class ZCheckSum {
public:
    enum { kEntries = 1000 };
    using Entry = MD5_t;

    ZCheckSum();
    // Larger counts store kEntries.
    void SetCount(uint32_t count);
    uint32_t Count() const { return m_lCount; }

    uint32_t m_lCount = 0;
    Entry m_aEntries[kEntries];
};

class ZPackedData {
public:
    enum { kChunks = ZCheckSum::kEntries, kWholeBelow = 2001, kPackedId = 0x00736E64 };

    ZPackedData() = default;
    ~ZPackedData();
    ZPackedData(const ZPackedData&) = delete;
    ZPackedData& operator=(const ZPackedData&) = delete;

    // Takes the block (allocated with new[]) and digests its chunks.
    void Install(char* block, uint32_t size);
    // Frees the block and forgets the used checksum entries.
    void Free();

    char* Block() const { return m_pBlock; }
    uint32_t Size() const { return m_lSize; }
    const ZCheckSum& CheckSum() const { return m_CheckSum; }

    // Chunk k of the block: [begin, begin + length).
    void Chunk(unsigned k, uint32_t& begin, uint32_t& length) const;
    ZCheckSum _RecalculateCheckSum() const;
    void _RecalculateCheckSum(ZCheckSum& out) const;

    void Serialize(ISerializerStream& stream);

    // Bounded access by offset from the block start.
    bool Fits(uint32_t at, uint32_t width) const { return m_pBlock && at <= m_lSize && width <= m_lSize - at; }
    uint32_t U32(uint32_t at) const;
    uint16_t U16(uint32_t at) const;
    uint8_t U8(uint32_t at) const;
    float F32(uint32_t at) const;
    void SetU32(uint32_t at, uint32_t value);
    void SetU16(uint32_t at, uint16_t value);
    void SetF32(uint32_t at, float value);
    // The offset of a pointer into the block; false when it does not point into it.
    bool OffsetOf(const void* pointer, uint32_t& offset) const;
    // A NUL-terminated text at the offset that ends inside the block, or null.
    const char* Text(uint32_t at) const;

    // Directory lookups (0 without a block or when the words lie outside it).
    uint32_t Directory() const { return U32(0); }
    uint32_t TypeCount(uint32_t type) const;
    // The offset of the i-th record of the type; 0 when i is not below the count.
    uint32_t TypeAt(uint32_t type, uint32_t i) const;
    bool GetStreamFilename(zstring& name) const;

private:
    void _Save(ISerializerStream& stream);
    void _Load(ISerializerStream& stream);
    // Exchanges one raw block into [begin, begin + length); on loading a block whose stored
    // length differs is refused (false) and the data is left as it was.
    bool ExchangeChunk(ISerializerStream& stream, uint32_t begin, uint32_t length);
    // Loads a saved chunk into the block, or reads past it.
    bool ReadChunk(ISerializerStream& stream, uint32_t begin, uint32_t length, bool apply);

    char* m_pBlock = nullptr;
    uint32_t m_lSize = 0;
    ZCheckSum m_CheckSum;
};

}  // namespace Audio
