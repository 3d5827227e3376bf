/*
 * Keeps a private copy of a scene's sound block together with one digest per chunk, and reads and
 * writes its fields as little-endian words at byte offsets. Install sets the digests as the
 * baseline; saving digests the block again and writes the chunks whose digest differs from that
 * baseline. Loading mirrors the write order of saving exactly, because the stream holds flags and
 * raw blocks that can be told apart by position alone. The directory lookups build on the bounded
 * readers, so a bad offset ends as 0 or null.
 */
#include "engine/sound/packeddata.h"

#include "engine/foundation/lebytes.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zstring.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace Audio {

namespace {

// Byte offsets from the directory start. The 25 four-byte counts run from 12 to 12 + 4 * 25 = 112,
// which is where the table offsets begin, so the three constants have to change together.
constexpr uint32_t kDirCounts = 12;
constexpr uint32_t kDirTables = 112;
constexpr uint32_t kTypeCount = 25;

}  // namespace

ZCheckSum::ZCheckSum()
{
    for (Entry& entry : m_aEntries)
        entry.reset();
}

void ZCheckSum::SetCount(uint32_t count)
{
    // Capping here keeps loops that run to Count() inside m_aEntries.
    m_lCount = count > kEntries ? uint32_t(kEntries) : count;
}

ZPackedData::~ZPackedData()
{
    Free();
}

void ZPackedData::Install(char* block, uint32_t size)
{
    // The old block is deleted before the new one is taken, so the caller must pass a different
    // allocation from the one installed.
    Free();
    m_pBlock = block;
    m_lSize = block ? size : 0;
    // This digest is the baseline that _Save compares with, so it has to be taken before a record
    // in the block changes.
    _RecalculateCheckSum(m_CheckSum);
}

void ZPackedData::Free()
{
    delete[] m_pBlock;
    m_pBlock = nullptr;
    m_lSize = 0;
    // The entries are reset while Count() still tells how many are in use; setting the count to 0
    // first would leave the old digests in place.
    for (uint32_t i = 0; i < m_CheckSum.Count(); ++i)
        m_CheckSum.m_aEntries[i].reset();
    m_CheckSum.SetCount(0);
}

// Splits the block into 999 equal chunks and one last chunk for the remainder. With 10,500 bytes q
// is 10, chunks 0 to 998 cover 9,990 bytes, and chunk 999 begins at 9,990 with the remaining 510.
// Below 999 bytes q is 0 and the last chunk holds the whole block.
void ZPackedData::Chunk(unsigned k, uint32_t& begin, uint32_t& length) const
{
    const uint32_t q = m_lSize / (kChunks - 1);
    begin = k * q;
    length = k < kChunks - 1 ? q : m_lSize % (kChunks - 1);
}

void ZPackedData::_RecalculateCheckSum(ZCheckSum& out) const
{
    for (unsigned k = 0; k < kChunks; ++k) {
        uint32_t begin = 0;
        uint32_t length = 0;
        Chunk(k, begin, length);
        MD5Engine_t engine;
        // An empty chunk skips the update, which also keeps a null block from being used; its
        // entry becomes the digest of no input.
        if (length)
            engine.update(reinterpret_cast<unsigned char*>(m_pBlock + begin), length);
        engine.final(out.m_aEntries[k]);
    }
    out.SetCount(kChunks);
}

ZCheckSum ZPackedData::_RecalculateCheckSum() const
{
    ZCheckSum sum;
    _RecalculateCheckSum(sum);
    return sum;
}

uint32_t ZPackedData::U32(uint32_t at) const
{
    return Fits(at, 4) ? ReadLE32(m_pBlock + at) : 0;
}

uint16_t ZPackedData::U16(uint32_t at) const
{
    return Fits(at, 2) ? ReadLE16(m_pBlock + at) : 0;
}

uint8_t ZPackedData::U8(uint32_t at) const
{
    return Fits(at, 1) ? static_cast<uint8_t>(m_pBlock[at]) : 0;
}

float ZPackedData::F32(uint32_t at) const
{
    const uint32_t bits = U32(at);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow. A field outside the block arrives as bits 0 and so gives 0.0.
    std::memcpy(&value, &bits, 4);
    return value;
}

void ZPackedData::SetU32(uint32_t at, uint32_t value)
{
    if (!Fits(at, 4))
        return;
    // The low byte goes first whatever the byte order of the host, matching what U32 reads:
    // 0x12345678 is stored as 78 56 34 12.
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    std::memcpy(m_pBlock + at, bytes, 4);
}

void ZPackedData::SetU16(uint32_t at, uint16_t value)
{
    if (!Fits(at, 2))
        return;
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    std::memcpy(m_pBlock + at, bytes, 2);
}

void ZPackedData::SetF32(uint32_t at, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    SetU32(at, bits);
}

bool ZPackedData::OffsetOf(const void* pointer, uint32_t& offset) const
{
    if (!m_pBlock || !pointer)
        return false;
    // Compared as integers, since ordering pointers from different allocations has no defined
    // result. The address just past the last byte is refused too, and offset is left alone on
    // failure.
    const uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_pBlock);
    if (p < base || p - base >= m_lSize)
        return false;
    offset = static_cast<uint32_t>(p - base);
    return true;
}

const char* ZPackedData::Text(uint32_t at) const
{
    // Offset 0 stands for no text; the word there is the directory offset.
    if (!at || !Fits(at, 1))
        return nullptr;
    // The search stops at the block's end, so a returned pointer can be used as an ordinary C
    // string.
    if (!std::memchr(m_pBlock + at, 0, m_lSize - at))
        return nullptr;
    return m_pBlock + at;
}

uint32_t ZPackedData::TypeCount(uint32_t type) const
{
    // Without this bound, type 25 would read offset 12 + 4 * 25 = 112, the first table offset, as
    // if it were a count.
    if (type >= kTypeCount)
        return 0;
    return U32(Directory() + kDirCounts + 4 * type);
}

uint32_t ZPackedData::TypeAt(uint32_t type, uint32_t i) const
{
    if (type >= kTypeCount || i >= TypeCount(type))
        return 0;
    const uint32_t table = U32(Directory() + kDirTables + 4 * type);
    // Keeps table + 4 * i within 32 bits. For a table at 0xFFFFFFF0 the largest i allowed is 3; i
    // = 4 would wrap to offset 0 and return the directory offset as a record.
    if (!table || i > (0xFFFFFFFFu - table) / 4)
        return 0;
    return U32(table + 4 * i);
}

bool ZPackedData::GetStreamFilename(zstring& name) const
{
    if (!m_pBlock)
        return false;
    const char* text = Text(U32(Directory() + 4));
    if (!text)
        return false;
    // The text comes from the block, so it is passed as an argument; used as the format itself, a
    // percent sign in it would be interpreted.
    name.format("%s", text);
    return true;
}

void ZPackedData::Serialize(ISerializerStream& stream)
{
    if (stream.IsSaving())
        _Save(stream);
    else
        _Load(stream);
}

bool ZPackedData::ExchangeChunk(ISerializerStream& stream, uint32_t begin, uint32_t length)
{
    if (stream.IsSaving()) {
        stream.ExchangeRaw(stream.GetToken("PackedData"), m_pBlock + begin, length);
        return true;
    }
    // Read aside first: a block of another length must not touch the live records.
    char* scratch = length ? new char[length] : nullptr;
    stream.ExchangeRaw(stream.GetToken("PackedData"), scratch, length);
    unsigned stored = length;
    // When the stream cannot tell the stored length, the block is accepted as fitting; otherwise
    // the two lengths must be equal.
    const bool known = static_cast<IInputSerializerStream&>(stream).LastRawSize(stored);
    const bool failed = static_cast<IInputSerializerStream&>(stream).IsFailed();
    const bool ok = !failed && (!known || stored == length);
    if (ok && length)
        std::memcpy(m_pBlock + begin, scratch, length);
    delete[] scratch;
    if (!ok && !failed)
        SDL_Log("sound: a saved sound-data block of %u bytes does not fit the %u bytes installed; "
                "the sound data keeps its installed state",
                stored, length);
    return ok;
}

// Writes id, size and chunk count, then nothing more for an empty block, one raw block below
// kWholeBelow, or a flag per chunk followed by its bytes if it changed. _Load depends on this
// order.
void ZPackedData::_Save(ISerializerStream& stream)
{
    int id = kPackedId;
    uint32_t size = m_lSize;
    int chunks = kChunks;
    stream.Exchange("PackedID", id);
    stream.Exchange("PackedSize", size);
    stream.Exchange("NumChunks", chunks);
    if (size == 0)
        return;
    if (size < kWholeBelow) {
        ExchangeChunk(stream, 0, size);
        return;
    }
    // A thousand 16-byte digests take about 16 KB, which is kept off the stack here.
    ZCheckSum* now = new ZCheckSum;
    _RecalculateCheckSum(*now);
    MD5_t zero;
    zero.reset();
    for (unsigned k = 0; k < kChunks; ++k) {
        const MD5_t& installed = k < m_CheckSum.Count() ? m_CheckSum.m_aEntries[k] : zero;
        bool changed = std::memcmp(now->m_aEntries[k].m_aBytes, installed.m_aBytes, 16) != 0;
        // The flag is written for unchanged chunks as well, since it is how the loader knows
        // whether a raw block follows.
        stream.Exchange("SerializeEntry", changed);
        if (changed) {
            uint32_t begin = 0;
            uint32_t length = 0;
            Chunk(k, begin, length);
            ExchangeChunk(stream, begin, length);
        }
    }
    delete now;
}

// The saved size gives the saved chunks; they reach the block only when it is the same size
// (the same scene's block), else they are read past.
void ZPackedData::_Load(ISerializerStream& stream)
{
    int id = 0;
    uint32_t saved = 0;
    int chunks = 0;
    stream.Exchange("PackedID", id);
    stream.Exchange("PackedSize", saved);
    stream.Exchange("NumChunks", chunks);
    if (saved == 0)
        return;
    auto& input = static_cast<IInputSerializerStream&>(stream);
    const bool apply = m_pBlock && saved == m_lSize;
    if (!apply)
        SDL_Log("sound: the saved sound data (%u bytes) is not this scene's (%u bytes); it is not restored", saved,
                m_lSize);
    // The layout follows the size at saving, so the saved size decides here even when the
    // installed block has another size.
    if (saved < kWholeBelow) {
        ReadChunk(stream, 0, saved, apply);
        return;
    }
    // The same split as Chunk, but worked out from the saved size, because Chunk uses the
    // installed one.
    const uint32_t q = saved / (kChunks - 1);
    for (unsigned k = 0; k < kChunks && !input.IsFailed(); ++k) {
        bool changed = false;
        stream.Exchange("SerializeEntry", changed);
        // No bytes were saved for this chunk, so the load relies on the block still holding its
        // installed bytes there.
        if (!changed)
            continue;
        const uint32_t begin = k * q;
        const uint32_t length = k < kChunks - 1 ? q : saved % (kChunks - 1);
        if (!ReadChunk(stream, begin, length, apply))
            return;   // the rest of the stream no longer lines up with the chunks
    }
}

bool ZPackedData::ReadChunk(ISerializerStream& stream, uint32_t begin, uint32_t length, bool apply)
{
    if (apply)
        return ExchangeChunk(stream, begin, length);
    // Read past: a chunk is at most a 999th of a 32-bit size.
    auto& input = static_cast<IInputSerializerStream&>(stream);
    // At least one byte is allocated, so the stream gets a real buffer even for an empty chunk.
    char* scratch = new char[length ? length : 1];
    stream.ExchangeRaw(stream.GetToken("PackedData"), scratch, length);
    delete[] scratch;
    unsigned stored = length;
    return !input.IsFailed() && (!input.LastRawSize(stored) || stored == length);
}

}  // namespace Audio
