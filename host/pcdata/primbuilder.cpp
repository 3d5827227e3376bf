// The console prim builder, its strip-list dictionary and the vertex stream packets.
#include "host/pcdata/primbuilder.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcprimfile.h"

#include <cstdlib>
#include <cstring>

// Builds a prim buffer from blocks addressed by handle. Init borrows the PC member's blocks, Add
// and Set put owned, padded copies in their place or after them, and Write lays everything out in
// one new allocation. StripList sits on top of Add and uses a hash table of list prefixes to let
// several lists share one block. Add reports failure through handle 0 and also sets m_bFailed,
// which stays set until Free. SBytes and PutPacket stand apart from the builder and assemble
// packet bytes in a growable buffer.
bool SBytes::Put(const void* data, uint32_t length)
{
    if (length == 0)
        return true;
    // Keeps the length within 31 bits, so the doubled capacity reaches at most 0x80000000 and
    // still fits its 32-bit field.
    if (uint64_t(m_lLength) + length > 0x7fffffffu)
        return false;
    if (m_lLength + length > m_lCapacity) {
        // Putting 100 bytes into an empty buffer steps through 16, 32 and 64 and settles on 128.
        uint64_t capacity = m_lCapacity ? m_lCapacity : 16;
        while (capacity < uint64_t(m_lLength) + length)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(m_pData, size_t(capacity)));
        // A failed realloc leaves the old block valid, so the bytes already stored survive.
        if (!grown)
            return false;
        m_pData = grown;
        m_lCapacity = uint32_t(capacity);
    }
    // The data must not point into this buffer, because the realloc above may have moved it.
    std::memcpy(m_pData + m_lLength, data, length);
    m_lLength += length;
    return true;
}

void SBytes::Free()
{
    std::free(m_pData);
    *this = SBytes();
}

bool SBuilder::Init(const SPcBuffer* pc)
{
    // Drops owned copies, strip lists and the failure flag of an earlier use before the table is
    // filled again.
    Free();
    const uint32_t count = pc ? pc->m_lCount : 1;
    if (!m_Entries.Resize(count)) {
        m_bFailed = 1;
        return false;
    }
    for (uint32_t h = 1; h < count; ++h) {
        SBuilderEntry& e = m_Entries[h];
        e.m_lUsers = pc->UserCount(h);
        e.m_lExtra = pc->ExtraWord(h);
        e.m_lLength = pc->Length(h);
        // Blocks stay inside the PC member, which must therefore outlive the builder or at least
        // its borrowed entries.
        e.m_pBorrowed = pc->m_pData + ReadLE32(pc->m_pTable + 16 * h);
        // A handle without users becomes an empty entry but does not join m_FreeHandles, so Add
        // will not hand it out; only released handles are reused.
        if (e.m_lUsers == 0) {
            e.m_pBorrowed = nullptr;
            e.m_lLength = 0;
            e.m_lExtra = 0;
        }
    }
    // Handle 0 stands for the 16-byte header of the output and owns no block.
    m_Entries[0].m_lLength = 16;
    m_Entries[0].m_lUsers = 1;
    return true;
}

bool SBuilder::Store(SBuilderEntry& entry, const void* data, uint32_t length, uint32_t users)
{
    // Rounds up to 16 in 64 bits so the addition cannot wrap: 20 becomes 32, 16 stays 16 and 0
    // becomes 16.
    const uint64_t rounded = length == 0 ? 16 : (uint64_t(length) + 15) & ~uint64_t(15);
    if (rounded > 0x7fffffffu) {
        m_bFailed = 1;
        return false;
    }
    // Zeroed memory supplies the padding, and the whole block when data is null.
    auto* copy = static_cast<uint8_t*>(std::calloc(1, size_t(rounded)));
    if (!copy) {
        m_bFailed = 1;
        return false;
    }
    if (length && data)
        std::memcpy(copy, data, length);
    // Freed only after the copy, so data may point into the block being replaced, and a failed
    // allocation leaves the entry untouched.
    std::free(entry.m_pOwned);
    entry.m_pOwned = copy;
    entry.m_pBorrowed = nullptr;
    entry.m_lLength = uint32_t(rounded);
    entry.m_lUsers = users;
    // A replaced block loses the extra word it had from the PC member.
    entry.m_lExtra = 0;
    return true;
}

uint32_t SBuilder::Add(const void* data, uint32_t length)
{
    uint32_t handle;
    if (m_FreeHandles.m_lCount) {
        // Takes the handle released last.
        handle = m_FreeHandles[--m_FreeHandles.m_lCount];
        ++m_lReused;
    } else {
        // With 0x8fff entries the new handle is 0x8fff, the last one allowed; with 0x9000 the call
        // is refused.
        if (m_Entries.m_lCount > kBuilderLastHandle || !m_Entries.Resize(m_Entries.m_lCount + 1)) {
            m_bFailed = 1;
            return 0;
        }
        handle = m_Entries.m_lCount - 1;
    }
    if (!Store(m_Entries[handle], data, length, 1)) {
        // The handle has no block yet, so it goes to the free list for a later Add.
        m_FreeHandles.Push(handle);
        return 0;
    }
    return handle;
}

bool SBuilder::Set(uint32_t handle, const void* data, uint32_t length, uint32_t users)
{
    if (handle < 1 || handle >= m_Entries.m_lCount)
        return false;
    return Store(m_Entries[handle], data, length, users);
}

// Frees the block whatever its user count says; the handle stays in the table as an empty entry,
// so the numbering of the others does not change.
void SBuilder::Release(uint32_t handle)
{
    if (handle < 1 || handle >= m_Entries.m_lCount)
        return;
    SBuilderEntry& e = m_Entries[handle];
    std::free(e.m_pOwned);
    e = SBuilderEntry();
    if (!m_FreeHandles.Push(handle))
        m_bFailed = 1;
}

// Handle 0 and handles out of range give null and length 0. A borrowed block reports its unpadded
// PC length. The pointer holds only until the entry is replaced, released or freed.
const uint8_t* SBuilder::Block(uint32_t handle, uint32_t* length) const
{
    if (length)
        *length = 0;
    if (handle < 1 || handle >= m_Entries.m_lCount)
        return nullptr;
    const SBuilderEntry& e = m_Entries[handle];
    if (length)
        *length = e.m_lLength;
    return e.m_pOwned ? e.m_pOwned : e.m_pBorrowed;
}

bool SBuilder::Write(uint8_t** out, uint32_t* outLength) const
{
    *out = nullptr;
    *outLength = 0;
    const uint32_t count = m_Entries.m_lCount;
    // Every block starts on a 16-byte boundary: a borrowed block keeps its PC length in the
    // table, and zero bytes pad it to the next block.
    uint64_t table = 16;
    // The sum runs in 64 bits so that the size check below sees the true total. Blocks of 20 and
    // 16 bytes give 16 + 32 + 16 = 64 for the table offset and, with three handles, 112 bytes in
    // all.
    for (uint32_t h = 1; h < count; ++h)
        table += (uint64_t(m_Entries[h].m_lLength) + 15) & ~uint64_t(15);
    const uint64_t total = table + 16ull * count;
    if (count == 0 || total > 0x7ffffffeu)
        return false;
    // The caller owns this buffer and releases it with free. Zeroed memory provides the padding
    // between blocks.
    auto* buffer = static_cast<uint8_t*>(std::calloc(1, size_t(total)));
    if (!buffer)
        return false;
    const uint32_t t = uint32_t(table);
    const uint32_t header[4] = {t, count, t, 0};
    std::memcpy(buffer, header, 16);
    const uint32_t first[4] = {0, 16, 1, 0};
    std::memcpy(buffer + t, first, 16);
    uint32_t at = 16;
    for (uint32_t h = 1; h < count; ++h) {
        const SBuilderEntry& e = m_Entries[h];
        const uint8_t* from = e.m_pOwned ? e.m_pOwned : e.m_pBorrowed;
        if (from && e.m_lLength)
            std::memcpy(buffer + at, from, e.m_lLength);
        // In the same example the entries hold offsets 16 and 48, and the first keeps length 20
        // although 32 bytes are set aside for it.
        const uint32_t entry[4] = {at, e.m_lLength, e.m_lUsers, e.m_lExtra};
        std::memcpy(buffer + t + 16 * h, entry, 16);
        at += (e.m_lLength + 15) & ~15u;
    }
    *out = buffer;
    *outLength = uint32_t(total);
    return true;
}

namespace {

// The length takes part because padding hides it: the lists {3} and {3, 0} have the same 16 key
// bytes.
uint32_t PrefixHash(const uint8_t* key16, uint32_t length)
{
    uint32_t w[4];
    std::memcpy(w, key16, 16);
    uint32_t h = (w[0] * 0x9E3779B1u) ^ (w[1] * 0x85EBCA77u) ^ (w[2] * 0xC2B2AE3Du) ^ (w[3] * 0x27D4EB2Fu) ^
                 (length * 0x165667B1u);
    return h ^ (h >> 15);
}

// The first `length` bytes of `bytes`, zero-padded to 16.
void PadKey(const uint8_t* bytes, uint32_t length, uint8_t key[16])
{
    std::memset(key, 0, 16);
    std::memcpy(key, bytes, length);
}

}  // namespace

// Returns the index of a strip-list record, not a handle, or -1. Linear probing ends at an empty
// slot, which exists because AddPrefixes keeps the table at most half full.
int32_t SBuilder::FindPrefix(const uint8_t* key, uint32_t length) const
{
    if (m_lPrefixCapacity == 0)
        return -1;
    const uint32_t mask = m_lPrefixCapacity - 1;
    for (uint32_t slot = PrefixHash(key, length) & mask;; slot = (slot + 1) & mask) {
        if (m_piPrefixSlots[slot] < 0)
            return -1;
        const SPrefixKey& k = m_pPrefixKeys[slot];
        if (k.m_lLength == length && std::memcmp(k.m_aKey, key, 16) == 0)
            return m_piPrefixSlots[slot];
    }
}

// Registers the starts of a record's list with lengths from .. to. The record must already hold
// its final key, since the prefixes are cut from it.
bool SBuilder::AddPrefixes(uint32_t record, uint32_t from, uint32_t to)
{
    if (to < from)
        return true;
    for (uint32_t n = from; n <= to; ++n) {
        // A table of 4096 slots doubles when it holds 2047 keys, as 2047 * 2 + 2 reaches 4096.
        // Capacities stay powers of two, which the slot masks need.
        if (m_lPrefixKeys * 2 + 2 >= m_lPrefixCapacity) {
            const uint32_t capacity = m_lPrefixCapacity ? m_lPrefixCapacity * 2 : 4096;
            auto* slots = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * capacity));
            auto* keys = static_cast<SPrefixKey*>(std::calloc(capacity, sizeof(SPrefixKey)));
            // Nothing has been replaced at this point, so the old table remains usable after a
            // failure.
            if (!slots || !keys) {
                std::free(slots);
                std::free(keys);
                return false;
            }
            for (uint32_t s = 0; s < capacity; ++s)
                slots[s] = -1;
            for (uint32_t s = 0; s < m_lPrefixCapacity; ++s) {
                if (m_piPrefixSlots[s] < 0)
                    continue;
                const SPrefixKey& k = m_pPrefixKeys[s];
                // Slots depend on the capacity, so each key is placed afresh rather than copied to
                // its old position.
                uint32_t slot = PrefixHash(k.m_aKey, k.m_lLength) & (capacity - 1);
                while (slots[slot] >= 0)
                    slot = (slot + 1) & (capacity - 1);
                slots[slot] = m_piPrefixSlots[s];
                keys[slot] = k;
            }
            std::free(m_piPrefixSlots);
            std::free(m_pPrefixKeys);
            m_piPrefixSlots = slots;
            m_pPrefixKeys = keys;
            m_lPrefixCapacity = capacity;
        }
        uint8_t key[16];
        PadKey(m_StripLists[record].m_aKey, n, key);
        // A prefix already known stays with the record that registered it first.
        if (FindPrefix(key, n) >= 0)
            continue;
        const uint32_t mask = m_lPrefixCapacity - 1;
        uint32_t slot = PrefixHash(key, n) & mask;
        while (m_piPrefixSlots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_piPrefixSlots[slot] = int32_t(record);
        std::memcpy(m_pPrefixKeys[slot].m_aKey, key, 16);
        m_pPrefixKeys[slot].m_lLength = n;
        ++m_lPrefixKeys;
    }
    return true;
}

uint32_t SBuilder::StripList(const uint8_t* lengths, uint32_t count)
{
    if (count < 1 || count > 16)
        return 0;
    uint8_t key[16];
    PadKey(lengths, count, key);
    // The whole list is the start of an existing block.
    int32_t found = FindPrefix(key, count);
    if (found >= 0) {
        const uint32_t handle = m_StripLists[uint32_t(found)].m_lHandle;
        ++m_Entries[handle].m_lUsers;
        ++m_lPrefixHits;
        return handle;
    }
    // A block that holds exactly the start of this list grows to hold all of it.
    for (uint32_t k = count - 1; k >= 1 && m_lPrefixCapacity; --k) {
        uint8_t prefix[16];
        PadKey(lengths, k, prefix);
        found = FindPrefix(prefix, k);
        // The record must end exactly at k; a longer one already has other lengths after that
        // point.
        if (found < 0 || m_StripLists[uint32_t(found)].m_lLength != k)
            continue;
        SStripListRecord& record = m_StripLists[uint32_t(found)];
        SBuilderEntry& entry = m_Entries[record.m_lHandle];
        // The bytes are changed in place, so the block has to be an owned copy with room for the
        // whole list.
        if (!entry.m_pOwned || entry.m_lLength < count)
            continue;
        std::memcpy(record.m_aKey + k, lengths + k, count - k);
        // Earlier users read only their own first k lengths, so they see no change. After {3, 4},
        // the list {3, 4, 5} writes its 5 into the same block and returns the same handle.
        std::memcpy(entry.m_pOwned + k, lengths + k, count - k);
        record.m_lLength = count;
        // Prefixes up to k are already in the table, so only the longer ones are added.
        if (!AddPrefixes(uint32_t(found), k + 1, count))
            m_bFailed = 1;
        ++entry.m_lUsers;
        ++m_lPrefixHits;
        return record.m_lHandle;
    }
    // Always stores 16 bytes, even for a short list, which leaves room to grow up to the limit of
    // 16 lengths.
    const uint32_t handle = Add(key, 16);
    if (!handle)
        return 0;
    SStripListRecord record = {};
    std::memcpy(record.m_aKey, key, 16);
    record.m_lLength = count;
    record.m_lHandle = handle;
    // Failure here costs only later sharing; the block itself is valid and its handle is still
    // returned.
    if (!m_StripLists.Push(record) || !AddPrefixes(m_StripLists.m_lCount - 1, 1, count))
        m_bFailed = 1;
    return handle;
}

// Releases owned copies only, never borrowed blocks. The builder is empty afterwards, without
// handle 0, so Init must run before it is used again.
void SBuilder::Free()
{
    for (uint32_t h = 0; h < m_Entries.m_lCount; ++h)
        std::free(m_Entries[h].m_pOwned);
    m_Entries.Free();
    m_FreeHandles.Free();
    m_StripLists.Free();
    std::free(m_piPrefixSlots);
    std::free(m_pPrefixKeys);
    m_piPrefixSlots = nullptr;
    m_pPrefixKeys = nullptr;
    m_lPrefixCapacity = m_lPrefixKeys = m_lPrefixHits = m_lReused = 0;
    m_bFailed = 0;
}

bool PutPacket(SBytes* bytes, const int32_t (*elements)[4], uint32_t count, uint32_t address, uint32_t mode,
               bool reset)
{
    // Sizes are measured from here, so padding rounds this packet's own length, wherever the
    // buffer stood before.
    const uint32_t start = bytes->m_lLength;
    // Words 4 and 5 stay zero; with no elements the first four do as well.
    int32_t head[8] = {};
    if (count)
        std::memcpy(head, elements[0], 16);
    head[6] = int32_t(mode);
    head[7] = int32_t(0x6D008000u | (count << 16) | address);
    bool ok = bytes->Put(head, 32);
    for (uint32_t i = 0; i < count && ok; ++i) {
        int16_t delta[4] = {};
        // The first element gets a zero difference, because its full value is already in the head.
        // Each element therefore adds 8 bytes.
        for (int k = 0; k < 4 && i > 0; ++k) {
            // Subtracts in 64 bits because the difference of two 32-bit values can overflow 32; it
            // is then limited to -32768 .. 32767, so a step of 40000 is stored as 32767.
            int64_t d = int64_t(elements[i][k]) - int64_t(elements[i - 1][k]);
            d = d < -32768 ? -32768 : d > 32767 ? 32767 : d;
            delta[k] = int16_t(d);
        }
        ok = bytes->Put(delta, 8);
    }
    if (ok && reset) {
        const uint32_t word = 0x05000000u;
        ok = bytes->Put(&word, 4);
    }
    static const uint8_t zeros[16] = {};
    // Three elements with a reset take 32 + 24 + 4 = 60 bytes, so 4 zeros follow. When a Put
    // fails, the bytes appended so far remain in the buffer.
    if (ok && (bytes->m_lLength - start) % 16)
        ok = bytes->Put(zeros, 16 - (bytes->m_lLength - start) % 16);
    return ok;
}
