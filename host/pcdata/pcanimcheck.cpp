// The animation member check: chunks, the animation database with its records and streams,
// template names and variation buffers. The stream walk makes every read of the engine's
// decoder of compressed streams (a three-byte window per read) and checks each against the
// stream's regions and the member.
#include "host/pcdata/pcanimations.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kAnmId = 0x00414E4D;
// The size word carries flags in its top two bits and the byte size in the lower 30: 0x80000040 is
// a 64-byte chunk with children.
constexpr uint32_t kSizeMask = 0x3FFFFFFF;
constexpr uint32_t kChildren = 0x80000000u;
constexpr uint32_t kExtended = 0x40000000u;
constexpr int kMaxDepth = 8;
constexpr size_t kHeaderWords = 13;
constexpr size_t kHeaderBytes = 4 * kHeaderWords;
constexpr size_t kRecord = 64;
constexpr uint32_t kUncompressed = 0x10;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Byte offsets in the 64-byte record of the field that locates each kind's stream, indexed by
// EStreamKind like the two tables below. Offset 28 is left out because it holds the meta key
// offset.
const size_t s_alStreamFields[kStreamKinds] = {16, 20, 24, 32};
const char* const s_apszKind[kStreamKinds] = {"state", "quaternion", "ground", "pose"};
const uint32_t s_alIdLimit[kStreamKinds] = {74, 1023, 57, 127};

struct SCheck {
    const uint8_t* pMember;
    size_t lSize;
    SPcAnimationsReport* pReport;
    bool bFailed;
};

bool Fail(SCheck& c, const char* format, ...) SDL_PRINTF_VARARG_FUNC(2);

bool Fail(SCheck& c, const char* format, ...)
{
    if (!c.bFailed && c.pReport) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(c.pReport->szError, sizeof c.pReport->szError, format, args);
        va_end(args);
    }
    c.bFailed = true;
    return false;
}

int32_t S32(const uint8_t* p)
{
    return static_cast<int32_t>(ReadLE32(p));
}

struct SChunk {
    uint32_t lId;
    size_t lStart;
    size_t lEnd;
    size_t lData;        // first byte of the chunk's data
    size_t lChildren;    // first child (with kChildren)
    uint32_t lCount;     // child count
    uint32_t lWord;      // the size word
};

// Reads and checks the chunk at `at` within [at, limit), and its children.
bool ParseChunk(SCheck& c, size_t at, size_t limit, int depth, SChunk* out)
{
    // Bounds the recursion: the root is depth 0, depth 8 still passes and depth 9 is refused.
    if (depth > kMaxDepth)
        return Fail(c, "chunk at 0x%x: nested too deeply", unsigned(at));
    // limit < at is tested first because the unsigned difference would wrap; it happens when the
    // parent's data offset lies before the place its children start.
    if (limit < at || limit - at < 8)
        return Fail(c, "chunk at 0x%x: truncated", unsigned(at));
    const uint8_t* p = c.pMember + at;
    SChunk chunk{};
    chunk.lId = ReadLE32(p);
    chunk.lWord = ReadLE32(p + 4);
    const size_t size = chunk.lWord & kSizeMask;
    // The minimum of 8 also makes every sibling walk advance.
    if (size < 8 || size > limit - at)
        return Fail(c, "chunk at 0x%x: size 0x%x outside its parent", unsigned(at), unsigned(size));
    chunk.lStart = at;
    chunk.lEnd = at + size;
    chunk.lData = at + 8;
    chunk.lChildren = chunk.lEnd;
    if (chunk.lWord & (kChildren | kExtended)) {
        if (size < 16)
            return Fail(c, "chunk at 0x%x: header truncated", unsigned(at));
        const uint32_t dataOffset = ReadLE32(p + 8);
        if (dataOffset < 16 || dataOffset > size)
            return Fail(c, "chunk at 0x%x: data offset 0x%x", unsigned(at), unsigned(dataOffset));
        chunk.lData = at + dataOffset;
        size_t header = 16;
        // With both flags, the word at 16 counts data pieces of one word each and the children
        // follow them: 3 pieces put the first child at 20 + 12 = 32. Otherwise the header is 16
        // bytes.
        if ((chunk.lWord & kChildren) && (chunk.lWord & kExtended)) {
            if (size < 20)
                return Fail(c, "chunk at 0x%x: header truncated", unsigned(at));
            const uint32_t pieces = ReadLE32(p + 16);
            if (pieces > (size - 20) / 4)
                return Fail(c, "chunk at 0x%x: %u data pieces", unsigned(at), unsigned(pieces));
            header = 20 + 4 * size_t(pieces);
        }
        if (chunk.lWord & kChildren) {
            chunk.lCount = ReadLE32(p + 12);
            chunk.lChildren = at + header;
            size_t child = chunk.lChildren;
            for (uint32_t i = 0; i < chunk.lCount; ++i) {
                SChunk inner;
                // Children have to end by the place where the parent's data begins. A huge count
                // needs no check of its own, since each child takes at least 8 bytes and the walk
                // fails when the room is used up.
                if (!ParseChunk(c, child, chunk.lData, depth + 1, &inner))
                    return false;
                child = inner.lEnd;
            }
        }
    }
    if (out)
        *out = chunk;
    return true;
}

// The n-th child of the (checked) root with this id, by walking the children.
bool FindRootChild(const SCheck& c, const SChunk& root, uint32_t id, SChunk* out)
{
    // Reads without bounds checks, which holds only for a root that ParseChunk has accepted. The
    // first child with the id wins; lCount and lChildren stay zero in the result.
    size_t at = root.lChildren;
    for (uint32_t i = 0; i < root.lCount; ++i) {
        const uint8_t* p = c.pMember + at;
        SChunk chunk{};
        chunk.lId = ReadLE32(p);
        chunk.lWord = ReadLE32(p + 4);
        chunk.lStart = at;
        chunk.lEnd = at + (chunk.lWord & kSizeMask);
        chunk.lData = chunk.lWord & (kChildren | kExtended) ? at + ReadLE32(p + 8) : at + 8;
        if (chunk.lId == id) {
            *out = chunk;
            return true;
        }
        at = chunk.lEnd;
    }
    return false;
}

// The bit reader of the stream walk: every read needs its three-byte window inside the member
// and its bits inside its region.
struct SWalk {
    const uint8_t* pMember;
    size_t lSize;
    uint64_t lBase;   // the member offset of m_Data, in bits
};

struct SCursor {
    uint64_t lBit;    // from the start of m_Data
    uint64_t lEnd;    // the region's end, in bits from the start of m_Data
};

// Takes up to 16 bits, low bits first. At absolute bit 13 the window starts at byte 1 and is
// shifted by 5; the worst case, shift 7 plus 16 bits, is 23 bits and fits the 24-bit window.
bool Read(const SWalk& w, SCursor& cursor, unsigned bits, uint32_t* value)
{
    if (cursor.lBit + bits > cursor.lEnd)
        return false;
    const uint64_t byte = (w.lBase + cursor.lBit) / 8;
    // Applies to a read of 0 bits too, so a zero perFrame still needs three bytes at the cursor.
    if (byte > w.lSize || w.lSize - byte < 3)
        return false;
    const uint8_t* p = w.pMember + byte;
    const uint32_t window = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    if (value)
        *value = (window >> ((w.lBase + cursor.lBit) % 8)) & ((1u << bits) - 1u);
    cursor.lBit += bits;
    return true;
}

struct SBlock {
    SCursor H, X, W, Y;
    unsigned lFrames;
};

// An odd lead value ends the component. Otherwise H gives a 4-bit width, and X and W supply width
// + 1 bits each; then Y gives a 4-bit count and that many bits for each frame after the first.
// Width 5, count 3 and 8 frames take 6 bits from X, 6 from W and 4 + 21 from Y.
bool Component(const SWalk& w, SBlock& b, unsigned lead)
{
    uint32_t value;
    if (!Read(w, b.H, lead, &value))
        return false;
    if (value & 1)
        return true;
    uint32_t width, perFrame;
    if (!Read(w, b.H, 4, &width) || !Read(w, b.X, width + 1, nullptr) || !Read(w, b.W, width + 1, nullptr) ||
        !Read(w, b.Y, 4, &perFrame))
        return false;
    for (unsigned f = 1; f < b.lFrames; ++f) {
        if (!Read(w, b.Y, perFrame, nullptr))
            return false;
    }
    return true;
}

// The low nibble is the type and the high nibble plus one the number of lead bits: 0x24 is type 4
// with 3 lead bits. Types 0 to 2 walk one component, type 3 walks three, and types 4 and up walk
// three with 13 lead bits followed by three with their own.
bool Channel(const SWalk& w, SBlock& b, unsigned descriptor)
{
    const unsigned type = descriptor & 15;
    const unsigned n = (descriptor >> 4) + 1;
    // Type 2 has 32 more bits in H, taken in two halves because Read's window cannot hold them at
    // once.
    if (type == 2 && !(Read(w, b.H, 16, nullptr) && Read(w, b.H, 16, nullptr)))
        return false;
    if (type >= 3) {
        uint32_t head;
        if (!Read(w, b.H, 4, &head))
            return false;
        if (!(head & 1)) {
            if (!Read(w, b.X, 3, nullptr) || !Read(w, b.W, 3, nullptr))
                return false;
            for (unsigned f = 1; f < b.lFrames; ++f) {
                if (!Read(w, b.Y, 3, nullptr))
                    return false;
            }
        }
        for (int k = 0; k < 3; ++k) {
            if (!Component(w, b, type >= 4 ? 13 : n))
                return false;
        }
    }
    if (type != 3) {
        const int components = type <= 2 ? 1 : 3;
        for (int k = 0; k < components; ++k) {
            if (!Component(w, b, n))
                return false;
        }
    }
    return true;
}

// One compressed stream at `offset` of m_Data (`data`, `dataSize` bytes at member offset `base`).
bool CheckStream(SCheck& c, unsigned index, int kind, const uint8_t* record, size_t base, size_t dataSize,
                 unsigned frames)
{
    const int32_t offset = S32(record + s_alStreamFields[kind]);
    // -1 marks a kind the animation has no stream for; it passes and is not counted.
    if (offset == -1)
        return true;
    const char* name = s_apszKind[kind];
    if (offset < 0)
        return Fail(c, "animation %u: stream offset %d", index, offset);
    if (size_t(offset) >= dataSize)
        return Fail(c, "animation %u: %s stream at 0x%x outside m_Data", index, name, unsigned(offset));
    const uint8_t* s = c.pMember + base + offset;
    const size_t room = dataSize - size_t(offset);
    const unsigned channels = s[0];
    // The count byte, then a 2-byte id and a 1-byte descriptor per channel, rounded up to an even
    // offset: 2 channels take 7 bytes and give 8, 3 channels take 10 and give 10.
    const size_t h = (1 + 3 * size_t(channels) + 1) & ~size_t(1);
    if (h + 6 > room)
        return Fail(c, "animation %u: %s stream header truncated", index, name);
    const unsigned headerWords = ReadLE16(s + h + 2);
    const unsigned perBlock = ReadLE16(s + h + 4);
    // Frames come in blocks of 8: 20 frames make 3 blocks, the last with 4.
    const unsigned blocks = (frames + 7) / 8;
    const size_t table = h + 6 + 2 * size_t(headerWords);
    if (table + 2 * size_t(blocks) + 2 > room)
        return Fail(c, "animation %u: %s stream tables truncated", index, name);
    const unsigned z = ReadLE16(s + table + 2 * blocks);
    const size_t keys = table + 2 * size_t(blocks) + 2;
    const size_t end = keys + 2 * size_t(z);
    if (end > room)
        return Fail(c, "animation %u: %s stream ends past m_Data", index, name);
    for (unsigned i = 0; i < channels; ++i) {
        // Descriptors follow all ids: with 3 channels, ids fill bytes 1 to 6 and descriptors bytes
        // 7 to 9.
        const unsigned descriptor = s[1 + 2 * channels + i];
        const unsigned id = ReadLE16(s + 1 + 2 * i);
        if ((descriptor & 15) > 8)
            return Fail(c, "animation %u: %s channel %u has type %u", index, name, i, descriptor & 15);
        if (id >= s_alIdLimit[kind] || (kind == kStreamGround && id != 56))
            return Fail(c, "animation %u: %s channel %u has id %u", index, name, i, id);
        if (kind == kStreamState && c.pReport) {
            ++c.pReport->lStateChannels;
            if ((descriptor >> 4) == 0xE)
                ++c.pReport->lStateChannelsE;
        }
    }
    for (unsigned b = 0; b < blocks; ++b) {
        const unsigned start = ReadLE16(s + table + 2 * b);
        const unsigned next = b + 1 < blocks ? ReadLE16(s + table + 2 * (b + 1)) : z;
        // Together with z as the last bound, ascending offsets keep every block's start within the
        // key words.
        if (start > next)
            return Fail(c, "animation %u: %s block offsets decrease", index, name);
    }

    SWalk w{c.pMember, c.lSize, 8 * uint64_t(base)};
    const uint64_t headerStart = 8 * (uint64_t(offset) + h + 6);
    const uint64_t keyStart = 8 * (uint64_t(offset) + keys);
    const uint64_t streamEnd = 8 * (uint64_t(offset) + end);
    // H restarts at the same header bits for every block, while X, W and Y move with it. W starts
    // at the next block's keys, or at the block's own for the last one, and Y lies perBlock bytes
    // after X. Regions end at the stream's end, not the block's, since W reads past its block.
    for (unsigned b = 0; b < blocks; ++b) {
        SBlock block;
        block.lFrames = b + 1 < blocks ? 8 : frames - 8 * (blocks - 1);
        const uint64_t x = keyStart + 16 * uint64_t(ReadLE16(s + table + 2 * b));
        const uint64_t next = b + 1 < blocks ? keyStart + 16 * uint64_t(ReadLE16(s + table + 2 * (b + 1))) : x;
        block.H = {headerStart, headerStart + 16 * uint64_t(headerWords)};
        block.X = {x, streamEnd};
        block.W = {next, streamEnd};
        block.Y = {x + 8 * uint64_t(perBlock), streamEnd};
        for (unsigned i = 0; i < channels; ++i) {
            if (!Channel(w, block, s[1 + 2 * channels + i]))
                return Fail(c, "animation %u: %s stream reads past its end", index, name);
        }
    }
    if (c.pReport)
        ++c.pReport->alStreams[kind];
    return true;
}

// The bone list is a count followed by that many ids, and the keys take 28 bytes per bone and
// frame: 10 frames of 20 bones need 5600. The products are formed in 64 bits, so a large count
// cannot wrap past the comparison.
bool CheckUncompressed(SCheck& c, unsigned index, const uint8_t* record, size_t base, size_t dataSize,
                       unsigned frames)
{
    const int32_t bones = S32(record + 16);
    const int32_t keys = S32(record + 20);
    if (bones < 0 || keys < 0 || size_t(bones) > dataSize || dataSize - size_t(bones) < 4)
        return Fail(c, "animation %u: uncompressed bone list outside m_Data", index);
    const uint8_t* list = c.pMember + base + bones;
    const uint64_t count = ReadLE32(list);
    if (4 * count > dataSize - size_t(bones) - 4 || size_t(keys) > dataSize ||
        uint64_t(frames) * count * 28 > dataSize - size_t(keys))
        return Fail(c, "animation %u: uncompressed data outside m_Data", index);
    for (uint64_t k = 0; k < count; ++k) {
        if (ReadLE32(list + 4 + 4 * k) > 1022)
            return Fail(c, "animation %u: uncompressed bone id out of range", index);
    }
    if (c.pReport)
        ++c.pReport->lUncompressed;
    return true;
}

// Expects metaKeys from a checked root too, since records point into it. animations is set once
// the names pass, and CheckVariations uses it as its index limit.
bool CheckDatabase(SCheck& c, const SChunk& database, const SChunk& metaKeys, uint32_t* animations)
{
    const uint8_t* d = c.pMember + database.lData;
    const size_t size = database.lEnd - database.lData;
    if (size < kHeaderBytes)
        return Fail(c, "animation database truncated");
    for (int i = 0; i < 8; ++i) {
        if (S32(d + 4 * i) < 0)
            return Fail(c, "animation database word %d is %d", i, S32(d + 4 * i));
    }
    const uint64_t n = ReadLE32(d);
    // The arrays follow the header in this order: records, m_Data, the array of word 2, names, the
    // array of word 4. Summing in 64 bits with words already known to be non-negative keeps the
    // total from wrapping, and the offsets below rely on it.
    const uint64_t arrays =
        kHeaderBytes + kRecord * n + uint64_t(ReadLE32(d + 4)) + ReadLE32(d + 8) + ReadLE32(d + 12) + ReadLE32(d + 16);
    if (arrays > size)
        return Fail(c, "animation database: %llu bytes of arrays in %u", static_cast<unsigned long long>(arrays),
                    unsigned(size));
    const size_t dataSize = ReadLE32(d + 4);
    const size_t dataAt = kHeaderBytes + kRecord * size_t(n);
    const size_t namesAt = dataAt + dataSize + ReadLE32(d + 8);
    const size_t namesSize = ReadLE32(d + 12);
    size_t at = 0;
    for (uint64_t i = 0; i < n; ++i) {
        const void* nul = at < namesSize ? std::memchr(d + namesAt + at, 0, namesSize - at) : nullptr;
        if (!nul)
            return Fail(c, "animation %u has no name", unsigned(i));
        at = size_t(static_cast<const uint8_t*>(nul) - (d + namesAt)) + 1;
    }
    *animations = uint32_t(n);
    if (c.pReport)
        c.pReport->lAnimations = uint32_t(n);

    const uint8_t* meta = c.pMember + metaKeys.lData;
    const size_t metaSize = metaKeys.lEnd - metaKeys.lData;
    const size_t base = database.lData + dataAt;
    for (unsigned i = 0; i < n; ++i) {
        const uint8_t* record = d + kHeaderBytes + kRecord * i;
        const unsigned frames = ReadLE16(record + 4);
        // Frames are a signed 16-bit count, 1 to 32767 here. Refusing 0 also keeps blocks - 1 in
        // CheckStream from wrapping.
        if (frames == 0 || (frames & 0x8000))
            return Fail(c, "animation %u has %d frames", i, int(int16_t(frames)));
        const int32_t keys = S32(record + 28);
        if (keys != -1) {
            if (keys < 0 || size_t(keys) > metaSize || metaSize - size_t(keys) < 16)
                return Fail(c, "animation %u: meta keys at 0x%x outside chunk 8", i, unsigned(keys));
            const uint64_t count = ReadLE32(meta + keys);
            if (16 * count > metaSize - size_t(keys) - 16)
                return Fail(c, "animation %u: %llu meta keys overrun chunk 8", i,
                            static_cast<unsigned long long>(count));
        }
        // An uncompressed record uses the fields at 16 and 20 for its bone list and keys, so they
        // must not be read as stream offsets.
        if (ReadLE32(record + 8) & kUncompressed) {
            if (!CheckUncompressed(c, i, record, base, dataSize, frames))
                return false;
            continue;
        }
        for (int kind = 0; kind < kStreamKinds; ++kind) {
            if (!CheckStream(c, i, kind, record, base, dataSize, frames))
                return false;
        }
    }
    return true;
}

bool CheckTemplates(SCheck& c, const SChunk& chunk)
{
    const uint8_t* d = c.pMember + chunk.lData;
    const size_t size = chunk.lEnd - chunk.lData;
    if (size < 4)
        return Fail(c, "template names truncated");
    const uint64_t count = ReadLE32(d);
    if (8 * count > size - 4)
        return Fail(c, "template names: %u entries", unsigned(count));
    // Entries are 8 bytes each, and the first word of each counts from the end of the table: with
    // 2 entries the names start at 20.
    const size_t names = 4 + 8 * size_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = ReadLE32(d + 4 + 8 * i);
        if (at >= size - names || !std::memchr(d + names + at, 0, size - names - at))
            return Fail(c, "template name %u at 0x%x outside chunk 7", unsigned(i), unsigned(at));
    }
    return true;
}

bool CheckVariations(SCheck& c, const SChunk& chunk, uint32_t animations)
{
    const uint8_t* d = c.pMember + chunk.lData;
    const size_t size = chunk.lEnd - chunk.lData;
    const unsigned at = unsigned(chunk.lStart);
    const void* nul = std::memchr(d, 0, size);
    if (!nul)
        return Fail(c, "variation buffer at 0x%x has no name", at);
    // Steps over the terminator and rounds up to 4: a 5-letter name has its terminator at 5 and
    // the count at 8.
    const size_t countAt = (size_t(static_cast<const uint8_t*>(nul) - d) + 1 + 3) & ~size_t(3);
    if (countAt > size || size - countAt < 4)
        return Fail(c, "variation buffer at 0x%x truncated", at);
    const uint32_t lists = ReadLE32(d + countAt);
    // The list starts, ascending, counted from the list count word: each list takes 8 bytes or more.
    uint32_t* starts = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * (size / 8 + 1)));
    if (!starts)
        return Fail(c, "out of memory");
    size_t pos = countAt + 4;
    bool ok = true;
    for (uint32_t l = 0; l < lists && ok; ++l) {
        // Fits the allocation: every earlier list took 8 bytes or more, so l is at most size / 8.
        // Counting from the list count word puts the first list at 4.
        starts[l] = uint32_t(pos - countAt);
        for (;;) {
            if (size - pos < 8) {
                ok = Fail(c, "variation buffer at 0x%x: list %u truncated", at, unsigned(l));
                break;
            }
            const uint32_t more = ReadLE32(d + pos);
            const uint32_t animation = ReadLE32(d + pos + 4);
            pos += 8;
            // Without a database the limit is 0, so any entry fails.
            if (animation >= animations) {
                ok = Fail(c, "variation buffer at 0x%x: animation index %u of %u", at, unsigned(animation),
                          unsigned(animations));
                break;
            }
            if (!more)
                break;
        }
    }
    if (ok && size - pos < 8)
        ok = Fail(c, "variation buffer at 0x%x: template list truncated", at);
    const uint32_t slots = ok ? ReadLE32(d + pos + 4) : 0;
    if (ok && uint64_t(slots) * 4 > size - pos - 8)
        ok = Fail(c, "variation buffer at 0x%x: %u templates", at, unsigned(slots));
    for (uint32_t t = 0; ok && t < slots; ++t) {
        const uint32_t slot = ReadLE32(d + pos + 8 + 4 * t);
        if (slot == kNone)
            continue;
        // Runs only when every list was read, so all of starts is filled and ascending. With lists
        // at 4 and 12, slot 12 passes and 8 is refused.
        uint32_t lo = 0, hi = lists;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (starts[mid] < slot)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == lists || starts[lo] != slot)
            ok = Fail(c, "variation buffer at 0x%x: template %u at %d is no list's start", at, unsigned(t),
                      int(int32_t(slot)));
    }
    // Failures above set ok instead of returning, so that starts is freed on each path.
    std::free(starts);
    if (ok && c.pReport)
        ++c.pReport->lVariationBuffers;
    return ok;
}

}  // namespace

bool PcCheckAnimations(const uint8_t* member, size_t size, SPcAnimationsReport* report)
{
    if (report)
        SDL_zerop(report);
    SCheck c{member, size, report, false};
    if (!member)
        return Fail(c, "no data");
    // Below 2^30 the size fits the chunk size field, and the unsigned casts in the messages lose
    // nothing.
    if (size < 16 || size >= (size_t(1) << 30))
        return Fail(c, "member size %llu", static_cast<unsigned long long>(size));
    SChunk root;
    if (!ParseChunk(c, 0, size, 0, &root))
        return false;
    if (root.lId != kAnmId || !(root.lWord & kChildren) || (root.lWord & kExtended))
        return Fail(c, "root chunk is not ANM with children");
    SChunk database, metaKeys, nine, templates;
    // The database is optional, chunks 8 and 9 are not; 9 is only looked up, its data is not read.
    const bool hasDatabase = FindRootChild(c, root, 4, &database);
    if (!FindRootChild(c, root, 8, &metaKeys) || !FindRootChild(c, root, 9, &nine))
        return Fail(c, "chunk 8 or 9 missing");
    uint32_t animations = 0;
    if (hasDatabase && !CheckDatabase(c, database, metaKeys, &animations))
        return false;
    if (FindRootChild(c, root, 7, &templates) && !CheckTemplates(c, templates))
        return false;
    // Walks all children because there may be several buffers with id 6, while FindRootChild
    // returns the first match. The result of ParseChunk can be ignored, as the root's parse
    // accepted the same child at the same depth.
    size_t at = root.lChildren;
    for (uint32_t i = 0; i < root.lCount; ++i) {
        SChunk chunk;
        ParseChunk(c, at, root.lData, 1, &chunk);
        if (chunk.lId == 6 && !CheckVariations(c, chunk, animations))
            return false;
        at = chunk.lEnd;
    }
    return true;
}
