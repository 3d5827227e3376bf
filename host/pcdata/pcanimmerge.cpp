// Merging the PC edition's animation member into a console scene's: every console animation
// stays (taking the PC state stream where both describe the same channels), PC-only animations
// that the console skeleton can play are appended with their channels renumbered, and their
// meta keys, sounds, templates and variation lists come along. The result is checked again.
#include "host/pcdata/pcanimations.h"
#include "host/pcdata/pcarray.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Builds a merged member from two checked ones without changing either. Merge opens an SAnmView
// over each, pairs animations by name, decides which PC ones to append, collects the streams
// wanted, places them in one data block, then writes database, templates, variations and finally
// the file. All of these steps share SWork, and each relies on arrays filled by the ones before
// it, so their order matters. Console animations keep their indexes and appended ones follow, so
// console references stay valid. Allocation failures travel back as false or through SBuffer's
// bOk, and PcMergeAnimations frees the working state on both outcomes.
constexpr uint32_t kAnmId = 0x00414E4D;
constexpr uint32_t kSizeMask = 0x3FFFFFFF;
constexpr uint32_t kChildren = 0x80000000u;
constexpr uint32_t kExtended = 0x40000000u;
constexpr size_t kHeaderBytes = 52;
constexpr size_t kRecord = 64;
constexpr uint32_t kUncompressed = 0x10;
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kNoIndex = 0xFFFFFFFFu;
// New template indexes from here on are not given: the slot table would grow without bound.
constexpr uint32_t kMaxTemplateSlots = 0x10000;
// Byte offsets, inside a record, of the four stream offsets, indexed by stream kind.
const size_t s_alStreamFields[kStreamKinds] = {16, 20, 24, 32};

int32_t S32(const uint8_t* p)
{
    return static_cast<int32_t>(ReadLE32(p));
}

void PutLE32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The error state of one merge: the report that receives the message, and whether one has been
// written.
struct SMerge {
    SPcAnimMergeReport* pReport;
    bool bFailed;
};

bool Fail(SMerge& m, const char* format, ...) SDL_PRINTF_VARARG_FUNC(2);

bool Fail(SMerge& m, const char* format, ...)
{
    // Only the first failure writes its message; later calls still return false but leave the text
    // alone.
    if (!m.bFailed) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(m.pReport->szError, sizeof m.pReport->szError, format, args);
        va_end(args);
    }
    m.bFailed = true;
    return false;
}

// A growing output buffer: 4096 bytes first, then doubled; a failed growth clears `ok`.
struct SBuffer {
    uint8_t* pData = nullptr;
    size_t lLength = 0;
    size_t lCapacity = 0;
    // Once cleared this stays cleared until Free, and every later write does nothing. Builders can
    // therefore write a long sequence and test it once at the end.
    bool bOk = true;

    bool Reserve(size_t more)
    {
        if (!bOk)
            return false;
        if (lLength + more <= lCapacity)
            return true;
        size_t capacity = lCapacity ? lCapacity : 4096;
        // Doubles until the request fits: with 4000 bytes held and 10000 more wanted, 4096 grows
        // to 8192 and then 16384.
        while (capacity < lLength + more) {
            if (capacity > (size_t(1) << 40)) {
                bOk = false;
                return false;
            }
            capacity *= 2;
        }
        // The result goes to a local first, because a failed realloc leaves the old block
        // allocated and Free must still find it. A successful one may move the block, so pointers
        // into pData do not survive a write.
        uint8_t* data = static_cast<uint8_t*>(std::realloc(pData, capacity));
        if (!data) {
            bOk = false;
            return false;
        }
        pData = data;
        lCapacity = capacity;
        return true;
    }
    void Put(const void* bytes, size_t size)
    {
        // An empty write returns before reserving, so a buffer that received nothing keeps a null
        // pData and zero length.
        if (!size || !Reserve(size))
            return;
        std::memcpy(pData + lLength, bytes, size);
        lLength += size;
    }
    void Zeros(size_t size)
    {
        if (!size || !Reserve(size))
            return;
        std::memset(pData + lLength, 0, size);
        lLength += size;
    }
    void Put32(uint32_t value)
    {
        uint8_t b[4];
        PutLE32(b, value);
        Put(b, 4);
    }
    void Free()
    {
        std::free(pData);
        *this = SBuffer{};
    }
};

// A piece of text inside a member, with its length not counting the NUL. It owns nothing and is
// valid as long as the member's bytes are.
struct SName {
    const uint8_t* pText;
    uint32_t lLength;
};

// One child chunk of the root. The three positions are byte offsets from the start of the member,
// and lWord is the raw size word with its flag bits still in it.
struct SChild {
    uint32_t lId;
    size_t lStart, lEnd, lData;
    uint32_t lWord;
};

// A checked member, seen through its root's children and its database.
struct SAnmView {
    // The view borrows the member's bytes, which must outlive it; Free releases just the arrays.
    const uint8_t* pMember = nullptr;
    size_t lSize = 0;
    size_t lRootData = 0;
    TArray<SChild> aChildren;
    // Positions in aChildren of the first child with id 4, 7, 8 and 9, or -1 when there is none.
    int iDatabase = -1, iTemplates = -1, iMetaKeys = -1, iNine = -1;
    int32_t alHeader[13] = {};
    uint32_t lAnimations = 0;
    const uint8_t* pRecords = nullptr;
    const uint8_t* pData = nullptr;
    uint32_t lDataSize = 0;
    const uint8_t* pNames = nullptr;      // the animation names part
    uint32_t lNamesBytes = 0;             // the bytes the names take
    TArray<SName> aTableA, aNames, aTableB;

    void Free()
    {
        aChildren.Free();
        aTableA.Free();
        aNames.Free();
        aTableB.Free();
    }
    // Gives null for an absent child, so a lookup by a stored position needs no separate test for
    // -1.
    const SChild* Child(int index) const { return index < 0 ? nullptr : &aChildren.m_pData[index]; }
};

// Names of a part, at most `limit`, stopping at the first one without its NUL.
bool SplitNames(const uint8_t* part, size_t size, uint32_t limit, TArray<SName>& out)
{
    // For the bytes "ab", NUL, "c", NUL this yields "ab" at 0 and "c" at 3. False means memory ran
    // out; a part with too few names still returns true, and the caller has to compare the count.
    size_t at = 0;
    for (uint32_t i = 0; i < limit && at < size; ++i) {
        const void* nul = std::memchr(part + at, 0, size - at);
        if (!nul)
            break;
        const size_t length = size_t(static_cast<const uint8_t*>(nul) - (part + at));
        if (!out.Push({part + at, uint32_t(length)}))
            return false;
        at += length + 1;
    }
    return true;
}

// Builds the view of a member that passed the check; false when it has no database or memory ran out.
bool ViewOpen(const uint8_t* member, size_t size, SAnmView& v, bool* outOfMemory)
{
    v.pMember = member;
    v.lSize = size;
    v.lRootData = ReadLE32(member + 8);
    const uint32_t count = ReadLE32(member + 12);
    size_t at = 16;
    for (uint32_t i = 0; i < count; ++i) {
        SChild child;
        child.lId = ReadLE32(member + at);
        child.lWord = ReadLE32(member + at + 4);
        child.lStart = at;
        child.lEnd = at + (child.lWord & kSizeMask);
        // A child with either flag bit states its data offset in a third header word; a plain one
        // has its data right after 8 bytes.
        child.lData = child.lWord & (kChildren | kExtended) ? at + ReadLE32(member + at + 8) : at + 8;
        if (!v.aChildren.Push(child)) {
            *outOfMemory = true;
            return false;
        }
        int* slot = child.lId == 4 ? &v.iDatabase
                    : child.lId == 7 ? &v.iTemplates
                    : child.lId == 8 ? &v.iMetaKeys
                    : child.lId == 9 ? &v.iNine
                                     : nullptr;
        // The first child of an id wins; later ones stay in aChildren but are not the one the view
        // refers to.
        if (slot && *slot < 0)
            *slot = int(i);
        at = child.lEnd;
    }
    const SChild* db = v.Child(v.iDatabase);
    if (!db)
        return false;
    const uint8_t* d = member + db->lData;
    for (int i = 0; i < 13; ++i)
        v.alHeader[i] = S32(d + 4 * i);
    v.lAnimations = uint32_t(v.alHeader[0]);
    v.pRecords = d + kHeaderBytes;
    // The database is laid out as header, records, stream data, table A, animation names, table B,
    // with the part sizes in header words 1 to 4. With 2 animations the stream data starts at 52 +
    // 128 = 180.
    v.pData = v.pRecords + kRecord * v.lAnimations;
    v.lDataSize = uint32_t(v.alHeader[1]);
    const uint8_t* tableA = v.pData + v.lDataSize;
    v.pNames = tableA + v.alHeader[2];
    const uint8_t* tableB = v.pNames + v.alHeader[3];
    if (!SplitNames(tableA, uint32_t(v.alHeader[2]), uint32_t(v.alHeader[5]), v.aTableA) ||
        !SplitNames(v.pNames, uint32_t(v.alHeader[3]), v.lAnimations, v.aNames) ||
        !SplitNames(tableB, uint32_t(v.alHeader[4]), uint32_t(v.alHeader[7]), v.aTableB)) {
        *outOfMemory = true;
        return false;
    }
    // Sums what the names really occupy, NULs included. The part may be larger, and BuildDatabase
    // needs the difference to insert new names before the padding.
    for (uint32_t i = 0; i < v.aNames.m_lCount; ++i)
        v.lNamesBytes += v.aNames[i].lLength + 1;
    // Every animation needs a name, since pairing and appending index aNames by animation number.
    return v.aNames.m_lCount == v.lAnimations;
}

int CompareNames(const SName& a, const SName& b)
{
    // Compares the common prefix as bytes, then puts the shorter name first: "run" sorts before
    // "runfast". The length test for zero avoids a memcmp on nothing.
    const uint32_t n = a.lLength < b.lLength ? a.lLength : b.lLength;
    const int c = n ? std::memcmp(a.pText, b.pText, n) : 0;
    if (c)
        return c;
    return a.lLength < b.lLength ? -1 : a.lLength > b.lLength ? 1 : 0;
}

// A stable merge sort of indexes into `names`.
bool SortByName(const TArray<SName>& names, TArray<uint32_t>& order)
{
    // Names stay where they are; `order` receives their indexes. Equal names keep ascending index
    // order, on which both FindName's first match and the pairing of duplicates in Merge depend.
    const uint32_t n = names.m_lCount;
    if (!order.Resize(n))
        return false;
    for (uint32_t i = 0; i < n; ++i)
        order[i] = i;
    if (n < 2)
        return true;
    uint32_t* scratch = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * n));
    if (!scratch)
        return false;
    uint32_t* from = order.m_pData;
    uint32_t* to = scratch;
    // Merges runs of 1, 2, 4 and so on, swapping the two arrays after each pass. For 5 names there
    // are three passes, so the result ends in the scratch array and has to be copied back.
    for (uint32_t width = 1; width < n; width *= 2) {
        for (uint32_t lo = 0; lo < n; lo += 2 * width) {
            const uint32_t mid = lo + width < n ? lo + width : n;
            const uint32_t hi = lo + 2 * width < n ? lo + 2 * width : n;
            uint32_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                to[k++] = CompareNames(names[from[j]], names[from[i]]) < 0 ? from[j++] : from[i++];
            while (i < mid)
                to[k++] = from[i++];
            while (j < hi)
                to[k++] = from[j++];
        }
        uint32_t* t = from;
        from = to;
        to = t;
    }
    if (from != order.m_pData)
        std::memcpy(order.m_pData, from, sizeof(uint32_t) * n);
    std::free(scratch);
    return true;
}

// The first index of `name` in `names` (sorted as `order`), or kNoIndex.
uint32_t FindName(const TArray<SName>& names, const TArray<uint32_t>& order, const SName& name)
{
    // Narrows to the first position whose name is not less than the wanted one, then tests for
    // equality. Among duplicates that position holds the lowest index.
    uint32_t lo = 0, hi = order.m_lCount;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (CompareNames(names[order[mid]], name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < order.m_lCount && CompareNames(names[order[lo]], name) == 0 ? order[lo] : kNoIndex;
}

int32_t StreamOffset(const uint8_t* record, int kind)
{
    // A negative value means the record has no stream of this kind; callers test for it before
    // adding the offset to pData.
    return S32(record + s_alStreamFields[kind]);
}

// The length of a checked stream from its header.
uint32_t StreamLength(const uint8_t* s, unsigned frames)
{
    // The channel header is one count byte plus three bytes per channel, rounded up to even: 3
    // channels take 10 bytes. A 6-byte part and a counted run of 16-bit words follow, then one
    // 16-bit word per block of 8 frames, so 17 frames give 3 blocks, and finally a second counted
    // run.
    const unsigned channels = s[0];
    const uint32_t h = (1 + 3 * channels + 1) & ~1u;
    const uint32_t blocks = (frames + 7) / 8;
    const uint32_t table = h + 6 + 2 * ReadLE16(s + h + 2);
    return table + 2 * blocks + 2 + 2 * ReadLE16(s + table + 2 * blocks);
}

// One stream to be carried into the merged data. Source offset and kind together form its key;
// lState marks state streams for the byte total in the header, and lOffset holds its place once
// PlaceCopies has run.
struct SStreamCopy {
    uint32_t lSource;
    uint32_t lLength;
    uint32_t lKind;     // 0 as is, 1 renumbered through table A, 2 through table B
    uint32_t lState;
    uint32_t lOffset;   // in the merged m_Data
};

int CompareStreamCopies(const void* a, const void* b)
{
    const SStreamCopy& x = *static_cast<const SStreamCopy*>(a);
    const SStreamCopy& y = *static_cast<const SStreamCopy*>(b);
    // The same order serves qsort, the folding and the bsearch in MergedOffset, so a change here
    // affects all three. Kind is part of the key because the same bytes renumbered differently
    // need separate copies.
    if (x.lSource != y.lSource)
        return x.lSource < y.lSource ? -1 : 1;
    return x.lKind < y.lKind ? -1 : x.lKind > y.lKind ? 1 : 0;
}

// Sorts and folds copies of the same source and kind into one.
void FoldCopies(TArray<SStreamCopy>& copies)
{
    if (copies.m_lCount > 1)
        std::qsort(copies.m_pData, copies.m_lCount, sizeof(SStreamCopy), CompareStreamCopies);
    uint32_t out = 0;
    for (uint32_t i = 0; i < copies.m_lCount; ++i) {
        if (out && CompareStreamCopies(&copies[out - 1], &copies[i]) == 0) {
            // Records may share a source offset yet give different frame counts, hence different
            // lengths. The longest is kept so that it covers every user, and the state mark
            // survives if one of them had it.
            SStreamCopy& kept = copies[out - 1];
            if (copies[i].lLength > kept.lLength)
                kept.lLength = copies[i].lLength;
            kept.lState |= copies[i].lState;
            continue;
        }
        copies[out++] = copies[i];
    }
    copies.m_lCount = out;
}

uint32_t MergedOffset(const TArray<SStreamCopy>& copies, int32_t source, uint32_t kind)
{
    // An absent stream stays absent in the merged record.
    if (source < 0)
        return kNone;
    // Only source and kind matter for the lookup. The list must be folded, and PlaceCopies must
    // have run, before the offset found means anything.
    SStreamCopy key{uint32_t(source), 0, kind, 0, 0};
    const void* hit = copies.m_lCount ? std::bsearch(&key, copies.m_pData, copies.m_lCount, sizeof(SStreamCopy),
                                                     CompareStreamCopies)
                                      : nullptr;
    return hit ? static_cast<const SStreamCopy*>(hit)->lOffset : kNone;
}

// The three-part state of one merge.
struct SWork {
    SAnmView con, pc;
    TArray<uint32_t> conOrderNames, pcOrderNames, conOrderA, conOrderB;
    TArray<uint32_t> conPartner;     // per console animation: the PC partner or kNoIndex
    TArray<uint8_t> takesPcState;
    TArray<uint32_t> pcTarget;       // per PC animation: the console partner, its appended index, or kNoIndex
    TArray<uint8_t> pcAppended;
    TArray<uint32_t> soundPairs;     // pairs of (PC sound, console sound)
    TArray<uint16_t> mapA, mapB;     // PC table index -> console table index or 0xFFFF
    TArray<SStreamCopy> conCopies, pcCopies;
    SBuffer data, database, metaKeys, templates;
    TArray<SBuffer> variations;      // per root child: a rebuilt variation buffer or nothing
    uint32_t lAppended = 0;
    uint32_t lLeftOut = 0;
    bool bTemplatesRebuilt = false;

    // Releases everything the merge allocated, whatever stage it reached. The finished file is not
    // part of SWork and survives this.
    void Free()
    {
        con.Free();
        pc.Free();
        conOrderNames.Free();
        pcOrderNames.Free();
        conOrderA.Free();
        conOrderB.Free();
        conPartner.Free();
        takesPcState.Free();
        pcTarget.Free();
        pcAppended.Free();
        soundPairs.Free();
        mapA.Free();
        mapB.Free();
        conCopies.Free();
        pcCopies.Free();
        data.Free();
        database.Free();
        metaKeys.Free();
        templates.Free();
        // The elements own memory of their own, so they go before the array that holds them.
        for (uint32_t i = 0; i < variations.m_lCount; ++i)
            variations[i].Free();
        variations.Free();
    }
};

bool SameStateChannels(const SAnmView& a, const uint8_t* ra, const SAnmView& b, const uint8_t* rb)
{
    // Both records must have a state stream; Merge tests the offsets first.
    const uint8_t* sa = a.pData + StreamOffset(ra, kStreamState);
    const uint8_t* sb = b.pData + StreamOffset(rb, kStreamState);
    const unsigned n = sa[0];
    if (sb[0] != n)
        return false;
    for (unsigned i = 0; i < n; ++i) {
        // A stream has its count, then 2 bytes per channel id, then one byte per channel: with 3
        // channels the ids are at 1 to 6 and the bytes at 7 to 9. Ids and the low four bits must
        // agree channel by channel; the high four bits may differ.
        if (ReadLE16(sa + 1 + 2 * i) != ReadLE16(sb + 1 + 2 * i) ||
            (sa[1 + 2 * n + i] & 15) != (sb[1 + 2 * n + i] & 15))
            return false;
    }
    return true;
}

// Whether a PC-only animation can be played on the console skeleton.
bool Appendable(const SWork& w, uint32_t index)
{
    // Needs mapA and mapB filled already. One channel without a console counterpart is enough to
    // leave the animation out, which is why PlaceCopies can later renumber without reporting
    // errors.
    const SAnmView& pc = w.pc;
    const uint8_t* record = pc.pRecords + kRecord * index;
    if (ReadLE32(record + 8) & kUncompressed)
        return false;
    // State streams are not examined here, as they are copied without renumbering.
    for (int kind = kStreamQuaternion; kind <= kStreamPose; ++kind) {
        const int32_t offset = StreamOffset(record, kind);
        if (offset < 0)
            continue;
        const uint8_t* s = pc.pData + offset;
        const unsigned n = s[0];
        if (kind == kStreamPose && w.con.aTableB.m_lCount == 0)
            return false;
        for (unsigned i = 0; i < n; ++i) {
            const unsigned id = ReadLE16(s + 1 + 2 * i);
            if (kind == kStreamPose) {
                if (id >= pc.aTableB.m_lCount || w.mapB[id] == 0xFFFF || w.mapB[id] > 126)
                    return false;
                continue;
            }
            unsigned mapped = id;
            // Ids inside the PC's table A are translated by name; ids past its end are accepted
            // unchanged below 60 and refused from 60 on. PlaceCopies applies the same rule and
            // must stay in step with it.
            if (id < pc.aTableA.m_lCount) {
                mapped = w.mapA[id];
                if (mapped == 0xFFFF || mapped > 1022)
                    return false;
            } else if (id >= 60) {
                return false;
            }
            // Tested after the translation, so it is the console's number for the channel that
            // counts.
            if (kind == kStreamGround && mapped != 56)
                return false;
        }
    }
    const int32_t meta = S32(record + 28);
    const SChild* nine = pc.Child(pc.iNine);
    const SChild* keys = pc.Child(pc.iMetaKeys);
    // Meta keys are looked at only when the PC member's child 9 has content. A key whose second
    // word is 1024 then keeps the animation out.
    if (meta >= 0 && nine && nine->lEnd > nine->lData && keys) {
        const uint8_t* at = pc.pMember + keys->lData + meta;
        const uint32_t count = ReadLE32(at);
        for (uint32_t k = 0; k < count; ++k) {
            // Keys of 16 bytes follow a 16-byte header whose first word is their count; for key 2
            // this reads at 16 + 32 + 4 = 52.
            if (ReadLE32(at + 16 + 16 * size_t(k) + 4) == 1024)
                return false;
        }
    }
    return true;
}

bool MapTable(const TArray<SName>& pcNames, const TArray<SName>& conNames, const TArray<uint32_t>& conOrder,
              TArray<uint16_t>& map)
{
    if (!map.Resize(pcNames.m_lCount))
        return false;
    for (uint32_t i = 0; i < pcNames.m_lCount; ++i) {
        const uint32_t index = FindName(conNames, conOrder, pcNames[i]);
        // 0xFFFF stands for no counterpart. FindName's kNoIndex falls into it, as would an index
        // too large for the 16-bit table.
        map[i] = index < 0xFFFF ? uint16_t(index) : uint16_t(0xFFFF);
    }
    return true;
}

bool AddCopy(TArray<SStreamCopy>& list, const SAnmView& v, const uint8_t* record, int kind, uint32_t copyKind,
             bool state)
{
    // A record without this stream adds nothing and still succeeds; false means memory ran out.
    // The view must be the one the record belongs to, because the length is read from that
    // member's data.
    const int32_t offset = StreamOffset(record, kind);
    if (offset < 0)
        return true;
    const uint32_t length = StreamLength(v.pData + offset, ReadLE16(record + 4));
    return list.Push({uint32_t(offset), length, copyKind, state ? 1u : 0u, 0});
}

void PlaceCopies(SWork& w, TArray<SStreamCopy>& list, const SAnmView& v, bool renumber)
{
    for (uint32_t i = 0; i < list.m_lCount; ++i) {
        SStreamCopy& copy = list[i];
        // Each stream starts at an even offset, with one zero byte inserted where the previous one
        // ended on an odd length.
        if (w.data.lLength & 1)
            w.data.Zeros(1);
        copy.lOffset = uint32_t(w.data.lLength);
        w.data.Put(v.pData + copy.lSource, copy.lLength);
        if (!renumber || copy.lKind == 0 || !w.data.bOk)
            continue;
        // Taken after Put, which may have moved the buffer. The ids are rewritten in the merged
        // copy, so the source member stays as it was and can supply the same stream under another
        // kind.
        uint8_t* s = w.data.pData + copy.lOffset;
        const unsigned n = s[0];
        for (unsigned c = 0; c < n; ++c) {
            const unsigned id = ReadLE16(s + 1 + 2 * c);
            unsigned mapped;
            if (copy.lKind == 2)
                mapped = id < w.mapB.m_lCount ? w.mapB[id] : 0xFFFF;
            else
                mapped = id < w.mapA.m_lCount ? w.mapA[id] : id < 60 ? id : 0xFFFF;
            // Ids are stored low byte first at positions that may be odd, hence the two byte
            // writes. An id mapped to 7 becomes the bytes 7 and 0.
            s[1 + 2 * c] = uint8_t(mapped);
            s[2 + 2 * c] = uint8_t(mapped >> 8);
        }
    }
}

// The console sound of a PC sound when every matched pair agrees on one, else 0.
uint32_t MapSound(const SWork& w, uint32_t sound)
{
    // With pairs (5, 9) and (5, 9), sound 5 gives 9; with (5, 9) and (5, 12) it gives 0 because
    // they disagree. Merge stores pairs only when both sounds are nonzero, so 0 is free to mean
    // none.
    uint32_t found = 0;
    for (uint32_t i = 0; i + 1 < w.soundPairs.m_lCount; i += 2) {
        if (w.soundPairs[i] != sound)
            continue;
        if (found && found != w.soundPairs[i + 1])
            return 0;
        found = w.soundPairs[i + 1];
    }
    return found;
}

void BuildDatabase(SWork& w, SPcAnimMergeReport& report)
{
    // Runs after PlaceCopies, since the header needs the final data size and the records need the
    // new stream offsets. It also fills metaKeys, which BuildFile writes as a chunk of its own.
    const SAnmView& con = w.con;
    const SAnmView& pc = w.pc;
    const SChild* conKeys = con.Child(con.iMetaKeys);
    // The console's keys come first and unchanged, so the offsets in console records remain right;
    // keys of appended animations go behind them.
    w.metaKeys.Put(con.pMember + conKeys->lData, conKeys->lEnd - conKeys->lData);

    uint32_t appendedNames = 0;
    for (uint32_t j = 0; j < pc.lAnimations; ++j) {
        if (w.pcAppended[j])
            appendedNames += pc.aNames[j].lLength + 1;
    }
    uint32_t stateBytes = 0;
    for (const TArray<SStreamCopy>* list : {&w.conCopies, &w.pcCopies}) {
        for (uint32_t i = 0; i < list->m_lCount; ++i)
            stateBytes += (*list)[i].lState ? (*list)[i].lLength : 0;
    }
    // Header words 8 and 10 come from the PC member only if something was appended and nothing was
    // left out; in every other case the console's are kept.
    const bool pcWords = w.lAppended > 0 && w.lLeftOut == 0;
    const int32_t* ch = con.alHeader;
    const int32_t header[13] = {int32_t(con.lAnimations + w.lAppended),
                                int32_t(w.data.lLength),
                                ch[2],
                                int32_t(uint32_t(ch[3]) + appendedNames),
                                ch[4],
                                ch[5],
                                int32_t(uint32_t(ch[6]) + w.lAppended),
                                ch[7],
                                pcWords ? pc.alHeader[8] : ch[8],
                                int32_t(stateBytes),
                                pcWords ? pc.alHeader[10] : ch[10],
                                ch[11],
                                ch[12]};
    for (int32_t word : header)
        w.database.Put32(uint32_t(word));

    for (uint32_t i = 0; i < con.lAnimations; ++i) {
        uint8_t record[kRecord];
        std::memcpy(record, con.pRecords + kRecord * i, kRecord);
        const uint8_t* own = con.pRecords + kRecord * i;
        // Streams were repacked, so even an untouched console record needs new offsets.
        for (int kind = 0; kind < kStreamKinds; ++kind)
            PutLE32(record + s_alStreamFields[kind], MergedOffset(w.conCopies, StreamOffset(own, kind), 0));
        // The console's own state stream was not collected for this record, so the lookup above
        // may have found nothing for it. The PC stream's offset replaces it, together with the
        // four bytes at 12 from the PC record.
        if (w.takesPcState[i]) {
            const uint8_t* theirs = pc.pRecords + kRecord * w.conPartner[i];
            PutLE32(record + 16, MergedOffset(w.pcCopies, StreamOffset(theirs, kStreamState), 0));
            std::memcpy(record + 12, theirs + 12, 4);
        }
        w.database.Put(record, kRecord);
    }
    // Runs in the same ascending order in which Merge handed out appended indexes, so the record
    // position equals pcTarget. If PC animations 2 and 5 join 10 console ones, they become 10 and
    // 11.
    for (uint32_t j = 0; j < pc.lAnimations; ++j) {
        if (!w.pcAppended[j])
            continue;
        const uint8_t* theirs = pc.pRecords + kRecord * j;
        // Starts zeroed; what is not filled below, the last four bytes, stays zero.
        uint8_t record[kRecord] = {};
        std::memcpy(record, theirs, 16);
        // These must match the copy kinds given to AddCopy in Merge, or MergedOffset would find no
        // stream and the record would lose it.
        const uint32_t kinds[kStreamKinds] = {0, 1, 1, 2};
        for (int kind = 0; kind < kStreamKinds; ++kind)
            PutLE32(record + s_alStreamFields[kind],
                    MergedOffset(w.pcCopies, StreamOffset(theirs, kind), kinds[kind]));
        const int32_t meta = S32(theirs + 28);
        const SChild* pcKeys = pc.Child(pc.iMetaKeys);
        if (meta >= 0 && pcKeys) {
            const uint8_t* at = pc.pMember + pcKeys->lData + meta;
            // The offset is the buffer's length before the append. A block with 3 keys then adds
            // 16 + 48 = 64 bytes.
            PutLE32(record + 28, uint32_t(w.metaKeys.lLength));
            w.metaKeys.Put(at, 16 + 16 * size_t(ReadLE32(at)));
        } else {
            PutLE32(record + 28, kNone);
        }
        std::memcpy(record + 36, theirs + 36, 20);
        const uint32_t sound = ReadLE32(theirs + 56);
        // A sound without one agreed console counterpart becomes 0 and counts as dropped; a record
        // that had no sound counts as neither.
        const uint32_t mapped = sound ? MapSound(w, sound) : 0;
        if (mapped)
            ++report.lSoundsMapped;
        else if (sound)
            ++report.lSoundsDropped;
        PutLE32(record + 56, mapped);
        w.database.Put(record, kRecord);
    }
    // The parts follow in the order and with the sizes that the header states, as ViewOpen expects
    // to find them.
    w.database.Put(w.data.pData, w.data.lLength);
    w.database.Put(con.pData + con.lDataSize, uint32_t(ch[2]));
    // Only the bytes the names use are written, so that the appended names follow directly and
    // stay in record order. The old padding comes last: of a 40-byte part using 37, with 10 bytes
    // appended, 37 + 10 + 3 = 50.
    w.database.Put(con.pNames, con.lNamesBytes);
    for (uint32_t j = 0; j < pc.lAnimations; ++j) {
        if (w.pcAppended[j]) {
            w.database.Put(pc.aNames[j].pText, pc.aNames[j].lLength);
            w.database.Zeros(1);
        }
    }
    w.database.Zeros(uint32_t(ch[3]) - con.lNamesBytes);
    w.database.Put(con.pNames + ch[3], uint32_t(ch[4]));
}

// A variation buffer's layout, for a buffer that passed the check.
struct SVariation {
    const uint8_t* pData;
    size_t lSize;
    size_t lCountAt;        // the list count word
    uint32_t lLists;
    size_t lListsEnd;       // after the last list
    uint32_t lSlots;
    const uint8_t* pSlots;
    size_t lRestAt;
    SName name;
};

// Finds the parts by walking, as nothing but the name and two counts says where they are. It does
// no bounds tests and must only see buffers from a checked member.
SVariation VariationOpen(const SAnmView& v, const SChild& child)
{
    SVariation out{};
    out.pData = v.pMember + child.lData;
    out.lSize = child.lEnd - child.lData;
    const size_t nameLength = std::strlen(reinterpret_cast<const char*>(out.pData));
    out.name = {out.pData, uint32_t(nameLength)};
    // The name with its NUL is padded to 4 bytes, so "walk" takes 8 and the count word is at 8.
    out.lCountAt = (nameLength + 1 + 3) & ~size_t(3);
    out.lLists = ReadLE32(out.pData + out.lCountAt);
    size_t pos = out.lCountAt + 4;
    for (uint32_t l = 0; l < out.lLists; ++l) {
        // Entries are 8 bytes, and the one whose first word is zero ends its list; the second step
        // moves past that last entry too.
        while (ReadLE32(out.pData + pos))
            pos += 8;
        pos += 8;
    }
    out.lListsEnd = pos;
    // The word at lListsEnd itself is carried over unread by BuildTemplates; the slot count comes
    // after it.
    out.lSlots = ReadLE32(out.pData + pos + 4);
    out.pSlots = out.pData + pos + 8;
    out.lRestAt = pos + 8 + 4 * size_t(out.lSlots);
    return out;
}

struct STemplate {
    SName name;
    uint32_t lIndex;
};

bool ReadTemplates(const SAnmView& v, TArray<STemplate>& out, const uint8_t** names, size_t* namesSize)
{
    const SChild* chunk = v.Child(v.iTemplates);
    // The chunk holds a count, then a name offset and an index per template, then the text.
    // Offsets count from the start of the text, which for 3 templates is at 4 + 24 = 28.
    const uint8_t* d = v.pMember + chunk->lData;
    const size_t size = chunk->lEnd - chunk->lData;
    const uint32_t count = ReadLE32(d);
    const size_t base = 4 + 8 * size_t(count);
    *names = d + base;
    *namesSize = size - base;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* name = d + base + ReadLE32(d + 4 + 8 * i);
        if (!out.Push({{name, uint32_t(std::strlen(reinterpret_cast<const char*>(name)))}, ReadLE32(d + 8 + 8 * i)}))
            return false;
    }
    return true;
}

bool BuildTemplates(SWork& w, SPcAnimMergeReport& report)
{
    const SAnmView& con = w.con;
    const SAnmView& pc = w.pc;
    // Without a template chunk on both sides nothing is added, and BuildFile copies the console's
    // chunks as they are.
    if (con.iTemplates < 0 || pc.iTemplates < 0)
        return true;
    TArray<STemplate> conT, pcT;
    TArray<uint32_t> candidates, used, newIndex;
    TArray<SName> names;
    TArray<uint32_t> order;
    const uint8_t* conNames = nullptr;
    const uint8_t* pcNames = nullptr;
    size_t conNamesSize = 0, pcNamesSize = 0;
    bool ok = ReadTemplates(con, conT, &conNames, &conNamesSize) && ReadTemplates(pc, pcT, &pcNames, &pcNamesSize) &&
              w.variations.Resize(con.aChildren.m_lCount);
    // Gives every element a clean starting state; with bOk false its writes would do nothing.
    for (uint32_t c = 0; ok && c < w.variations.m_lCount; ++c)
        w.variations[c] = SBuffer{};
    // New indexes start after the console's highest: with 0 and 4 in use, the first is 5. The sum
    // is kept in 64 bits so that an index of 0xFFFFFFFF does not wrap to 0.
    uint64_t next = 0;
    for (uint32_t i = 0; ok && i < conT.m_lCount; ++i) {
        if (uint64_t(conT[i].lIndex) + 1 > next)
            next = uint64_t(conT[i].lIndex) + 1;
    }
    for (uint32_t i = 0; ok && i < pcT.m_lCount; ++i) {
        bool known = false;
        for (uint32_t k = 0; k < conT.m_lCount && !known; ++k)
            known = CompareNames(conT[k].name, pcT[i].name) == 0;
        // candidates, newIndex and used run in parallel. kMaxTemplateSlots as a new index means
        // none was given, and the candidate is skipped below. An index given here is not taken
        // back if the template ends up unused, which leaves an empty slot.
        if (!known)
            ok = candidates.Push(i) && newIndex.Push(next < kMaxTemplateSlots ? uint32_t(next++) : kMaxTemplateSlots) &&
                 used.Push(0);
    }
    for (uint32_t c = 0; ok && c < con.aChildren.m_lCount; ++c) {
        // Variation buffers are children with id 6; a console one is extended only from the PC
        // buffer of the same name.
        if (con.aChildren[c].lId != 6)
            continue;
        const SVariation mine = VariationOpen(con, con.aChildren[c]);
        const SVariation* theirs = nullptr;
        SVariation found{};
        for (uint32_t p = 0; p < pc.aChildren.m_lCount && !theirs; ++p) {
            if (pc.aChildren[p].lId != 6)
                continue;
            found = VariationOpen(pc, pc.aChildren[p]);
            if (CompareNames(found.name, mine.name) == 0)
                theirs = &found;
        }
        if (!theirs)
            continue;
        SBuffer lists;
        TArray<uint32_t> taken;   // per candidate: its list's offset from the count word, or kNone
        uint32_t added = 0;
        uint32_t slots = mine.lSlots;
        ok = taken.Resize(candidates.m_lCount);
        for (uint32_t k = 0; ok && k < candidates.m_lCount; ++k) {
            taken[k] = kNone;
            const uint32_t index = pcT[candidates[k]].lIndex;
            // The PC slot table is indexed by the PC template index, which may lie past its end;
            // the template then has no list in this buffer.
            if (index >= theirs->lSlots || newIndex[k] >= kMaxTemplateSlots)
                continue;
            const uint32_t slot = ReadLE32(theirs->pSlots + 4 * size_t(index));
            if (slot == kNone)
                continue;
            // Every animation of the list must have a place in the merged member.
            const uint8_t* entry = theirs->pData + theirs->lCountAt + slot;
            bool playable = true;
            size_t entries = 0;
            // The closing entry's animation is examined too, before the loop ends, because it is
            // copied with the rest. `entries` ends as the number of entries before it.
            for (;; ++entries) {
                const uint32_t animation = ReadLE32(entry + 8 * entries + 4);
                if (animation >= pc.lAnimations || w.pcTarget[animation] == kNoIndex)
                    playable = false;
                if (!ReadLE32(entry + 8 * entries))
                    break;
            }
            if (!playable)
                continue;
            // New lists are written behind the console's last one. With the count word at 8, the
            // console lists ending at 40 and 16 new bytes already waiting, the next list gets 40 -
            // 8 + 16 = 48.
            taken[k] = uint32_t(mine.lListsEnd - mine.lCountAt + lists.lLength);
            // Up to and including the closing entry: 2 entries before it make 3 copies, or 24
            // bytes. Animation numbers change from the PC member's to the merged one's.
            for (size_t e = 0; e <= entries; ++e) {
                lists.Put32(ReadLE32(entry + 8 * e));
                lists.Put32(w.pcTarget[ReadLE32(entry + 8 * e + 4)]);
            }
            ++added;
            used[k] = 1;
            if (newIndex[k] + 1 > slots)
                slots = newIndex[k] + 1;
        }
        ok = ok && lists.bOk;
        // With nothing added the buffer stays empty, which tells BuildFile to copy the original
        // chunk.
        if (ok && added) {
            SBuffer& out = w.variations[c];
            out.Put(mine.pData, mine.lCountAt);
            out.Put32(mine.lLists + added);
            // Existing lists keep their distance from the count word, so the console's slot values
            // can be reused without change.
            out.Put(mine.pData + mine.lCountAt + 4, mine.lListsEnd - mine.lCountAt - 4);
            out.Put(lists.pData, lists.lLength);
            out.Put32(ReadLE32(mine.pData + mine.lListsEnd));
            out.Put32(slots);
            for (uint32_t s = 0; s < slots; ++s) {
                // Old slots keep their value and new ones start empty. A taken candidate then
                // fills the slot of its new index, so gaps between new indexes read as kNone.
                uint32_t value = s < mine.lSlots ? ReadLE32(mine.pSlots + 4 * size_t(s)) : kNone;
                for (uint32_t k = 0; k < candidates.m_lCount; ++k) {
                    if (taken[k] != kNone && newIndex[k] == s)
                        value = taken[k];
                }
                out.Put32(value);
            }
            // Whatever follows the slot table is carried over byte for byte, shifted by the growth
            // before it.
            out.Put(mine.pData + mine.lRestAt, mine.lSize - mine.lRestAt);
            ok = out.bOk;
            report.lVariationListsAdded += added;
        }
        lists.Free();
        taken.Free();
    }
    uint32_t usedCount = 0;
    for (uint32_t k = 0; ok && k < candidates.m_lCount; ++k)
        usedCount += used[k];
    // A template enters the table only if at least one variation buffer gained a list for it; with
    // none used the console's chunk is kept.
    if (ok && usedCount) {
        // Entries: the console's and the used candidates', sorted by name.
        TArray<STemplate> all;
        TArray<uint32_t> nameOffsets;
        // Added names go behind the console's whole text area, padding included, so the existing
        // name offsets stay right.
        uint32_t newOffset = uint32_t(conNamesSize);
        for (uint32_t i = 0; ok && i < conT.m_lCount; ++i) {
            const uint32_t at = uint32_t(conT[i].name.pText - conNames);
            ok = all.Push(conT[i]) && nameOffsets.Push(at) && names.Push(conT[i].name);
        }
        for (uint32_t k = 0; ok && k < candidates.m_lCount; ++k) {
            if (!used[k])
                continue;
            const STemplate& t = pcT[candidates[k]];
            // The three arrays must grow together, since `order` holds positions in `names` that
            // are used for the other two.
            ok = all.Push({t.name, newIndex[k]}) && nameOffsets.Push(newOffset) && names.Push(t.name);
            newOffset += t.name.lLength + 1;
        }
        ok = ok && SortByName(names, order);
        if (ok) {
            w.templates.Put32(all.m_lCount);
            for (uint32_t i = 0; i < order.m_lCount; ++i) {
                w.templates.Put32(nameOffsets[order[i]]);
                w.templates.Put32(all[order[i]].lIndex);
            }
            w.templates.Put(conNames, conNamesSize);
            // Writes the texts in the order in which newOffset was advanced above; another order
            // would make the stored offsets point at the wrong names.
            for (uint32_t k = 0; k < candidates.m_lCount; ++k) {
                if (used[k]) {
                    w.templates.Put(pcT[candidates[k]].name.pText, pcT[candidates[k]].name.lLength);
                    w.templates.Zeros(1);
                }
            }
            ok = w.templates.bOk;
            w.bTemplatesRebuilt = true;
            report.lTemplatesAdded = usedCount;
        }
        all.Free();
        nameOffsets.Free();
    }
    conT.Free();
    pcT.Free();
    candidates.Free();
    used.Free();
    newIndex.Free();
    names.Free();
    order.Free();
    return ok;
}

void BufPutPlainChunk(SBuffer& out, uint32_t id, const uint8_t* content, size_t size)
{
    // The size word covers the 8-byte header and the padding: 10 bytes of content become 12, the
    // word says 20, and two zeros are added.
    const size_t padded = (size + 3) & ~size_t(3);
    out.Put32(id);
    out.Put32(uint32_t(8 + padded));
    out.Put(content, size);
    out.Zeros(padded - size);
}

bool BuildFile(SWork& w, SBuffer& out)
{
    const SAnmView& con = w.con;
    out.Put32(kAnmId);
    // Size word and data offset are not known yet; both zeros are filled in at the end.
    out.Put32(0);
    out.Put32(0);
    out.Put32(con.aChildren.m_lCount);
    // Children keep their number and order, and each is either replaced by its rebuilt version or
    // copied whole, header included.
    for (uint32_t c = 0; c < con.aChildren.m_lCount; ++c) {
        const SChild& child = con.aChildren[c];
        if (int(c) == con.iDatabase)
            BufPutPlainChunk(out, 4, w.database.pData, w.database.lLength);
        else if (int(c) == con.iMetaKeys)
            BufPutPlainChunk(out, 8, w.metaKeys.pData, w.metaKeys.lLength);
        else if (int(c) == con.iTemplates && w.bTemplatesRebuilt)
            BufPutPlainChunk(out, 7, w.templates.pData, w.templates.lLength);
        else if (c < w.variations.m_lCount && w.variations[c].lLength)
            BufPutPlainChunk(out, 6, w.variations[c].pData, w.variations[c].lLength);
        else
            out.Put(con.pMember + child.lStart, child.lEnd - child.lStart);
    }
    const size_t childrenEnd = out.lLength;
    // The root's own data follows its children. It is copied unchanged but starts at a new
    // position, which is why the data offset has to be written anew.
    const size_t rootEnd = ReadLE32(con.pMember + 4) & kSizeMask;
    out.Put(con.pMember + con.lRootData, rootEnd - con.lRootData);
    if (!out.bOk)
        return false;
    // The size shares its word with the two flag bits, so a larger length would spill into them.
    if (out.lLength > kSizeMask)
        return false;
    PutLE32(out.pData + 4, uint32_t(out.lLength) | kChildren);
    PutLE32(out.pData + 8, uint32_t(childrenEnd));
    return true;
}

bool PlainRoot(const SAnmView& v)
{
    for (uint32_t c = 0; c < v.aChildren.m_lCount; ++c) {
        const SChild& child = v.aChildren[c];
        const bool listed = child.lId == 4 || child.lId == 6 || child.lId == 7 || child.lId == 8;
        // These chunks may be rewritten with a plain 8-byte header, so a console chunk with
        // children or an extended header is refused rather than flattened.
        if (listed && (child.lWord & (kChildren | kExtended)))
            return false;
    }
    // BuildDatabase reads the console's meta key chunk without testing for null and depends on
    // this result.
    return v.iDatabase >= 0 && v.iMetaKeys >= 0 && v.iNine >= 0;
}

bool Merge(SMerge& m, SWork& w, const uint8_t* console, size_t consoleSize, const uint8_t* pcMember, size_t pcSize,
           SBuffer& out)
{
    SPcAnimMergeReport& report = *m.pReport;
    SPcAnimationsReport check;
    // Both checks come before ViewOpen, which follows counts and offsets without testing them
    // against the size.
    if (!PcCheckAnimations(console, consoleSize, &check))
        return Fail(m, "PS2 member: %s", check.szError);
    if (!PcCheckAnimations(pcMember, pcSize, &check))
        return Fail(m, "PC member: %s", check.szError);
    bool outOfMemory = false;
    if (!ViewOpen(console, consoleSize, w.con, &outOfMemory) || !PlainRoot(w.con))
        return Fail(m, outOfMemory ? "out of memory" : "PS2 member: no plain animation database");
    if (!ViewOpen(pcMember, pcSize, w.pc, &outOfMemory))
        return Fail(m, outOfMemory ? "out of memory" : "PC member: no animation database");
    const SAnmView& con = w.con;
    const SAnmView& pc = w.pc;
    report.lConsoleAnimations = con.lAnimations;
    report.lPcAnimations = pc.lAnimations;
    report.lConsoleDataBytes = con.lDataSize;

    // The order inside this condition matters: MapTable searches through conOrderA and conOrderB,
    // so both must be sorted first.
    if (!SortByName(con.aNames, w.conOrderNames) || !SortByName(pc.aNames, w.pcOrderNames) ||
        !SortByName(con.aTableA, w.conOrderA) || !SortByName(con.aTableB, w.conOrderB) ||
        !MapTable(pc.aTableA, con.aTableA, w.conOrderA, w.mapA) ||
        !MapTable(pc.aTableB, con.aTableB, w.conOrderB, w.mapB) || !w.conPartner.Resize(con.lAnimations) ||
        !w.takesPcState.Resize(con.lAnimations) || !w.pcTarget.Resize(pc.lAnimations) ||
        !w.pcAppended.Resize(pc.lAnimations))
        return Fail(m, "out of memory");

    // Pair equal names, in order among equals.
    for (uint32_t i = 0; i < con.lAnimations; ++i)
        w.conPartner[i] = kNoIndex;
    for (uint32_t j = 0; j < pc.lAnimations; ++j)
        w.pcTarget[j] = kNoIndex;
    // Walks both sorted orders together, always advancing the smaller name. If the console has
    // "run" twice and the PC once, the first console "run" gets the partner and the second stays
    // unpaired.
    for (uint32_t a = 0, b = 0; a < con.lAnimations && b < pc.lAnimations;) {
        const uint32_t i = w.conOrderNames[a], j = w.pcOrderNames[b];
        const int c = CompareNames(con.aNames[i], pc.aNames[j]);
        if (c < 0) {
            ++a;
        } else if (c > 0) {
            ++b;
        } else {
            w.conPartner[i] = j;
            w.pcTarget[j] = i;
            ++a;
            ++b;
        }
    }

    for (uint32_t i = 0; i < con.lAnimations; ++i) {
        if (w.conPartner[i] == kNoIndex)
            continue;
        ++report.lMatched;
        const uint8_t* mine = con.pRecords + kRecord * i;
        const uint8_t* theirs = pc.pRecords + kRecord * w.conPartner[i];
        // The PC state stream replaces the console's only when flags, 16-bit word at 4 and
        // channels all agree. SameStateChannels comes last because it needs both offsets to be
        // present.
        const bool takes = !(ReadLE32(mine + 8) & kUncompressed) && ReadLE32(mine + 8) == ReadLE32(theirs + 8) &&
                           ReadLE16(mine + 4) == ReadLE16(theirs + 4) && StreamOffset(mine, kStreamState) >= 0 &&
                           StreamOffset(theirs, kStreamState) >= 0 && SameStateChannels(con, mine, pc, theirs);
        w.takesPcState[i] = takes ? 1 : 0;
        ++(takes ? report.lTookPcState : report.lKeptOwnState);
        // Remembers which console sound goes with which PC sound, PC first, for MapSound to use on
        // appended animations.
        if (ReadLE32(mine + 56) && ReadLE32(theirs + 56) &&
            !(w.soundPairs.Push(ReadLE32(theirs + 56)) && w.soundPairs.Push(ReadLE32(mine + 56))))
            return Fail(m, "out of memory");
    }
    for (uint32_t j = 0; j < pc.lAnimations; ++j) {
        if (w.pcTarget[j] != kNoIndex)
            continue;
        // The new index is handed out at once, so the variation lists can later translate PC
        // animation numbers through pcTarget.
        if (Appendable(w, j)) {
            w.pcTarget[j] = con.lAnimations + w.lAppended++;
            w.pcAppended[j] = 1;
        } else {
            ++w.lLeftOut;
        }
    }
    report.lAppended = w.lAppended;
    report.lLeftOut = w.lLeftOut;
    // One uncompressed console animation stops the whole merge, before AddCopy measures any
    // stream.
    for (uint32_t i = 0; i < con.lAnimations; ++i) {
        if (ReadLE32(con.pRecords + kRecord * i + 8) & kUncompressed)
            return Fail(m, "PS2 animation %u is uncompressed", unsigned(i));
    }

    bool ok = true;
    for (uint32_t i = 0; ok && i < con.lAnimations; ++i) {
        const uint8_t* mine = con.pRecords + kRecord * i;
        // Where the PC state is taken, the console's own state stream is not collected, so it
        // drops out of the merged data unless another record still uses it.
        if (w.takesPcState[i])
            ok = AddCopy(w.pcCopies, pc, pc.pRecords + kRecord * w.conPartner[i], kStreamState, 0, true);
        else
            ok = AddCopy(w.conCopies, con, mine, kStreamState, 0, true);
        for (int kind = kStreamQuaternion; ok && kind < kStreamKinds; ++kind)
            ok = AddCopy(w.conCopies, con, mine, kind, 0, false);
    }
    for (uint32_t j = 0; ok && j < pc.lAnimations; ++j) {
        if (!w.pcAppended[j])
            continue;
        const uint8_t* theirs = pc.pRecords + kRecord * j;
        ok = AddCopy(w.pcCopies, pc, theirs, kStreamState, 0, true) &&
             AddCopy(w.pcCopies, pc, theirs, kStreamQuaternion, 1, false) &&
             AddCopy(w.pcCopies, pc, theirs, kStreamGround, 1, false) &&
             AddCopy(w.pcCopies, pc, theirs, kStreamPose, 2, false);
    }
    if (!ok)
        return Fail(m, "out of memory");
    // Folding must come before placing: it removes duplicates, so shared streams stay shared, and
    // leaves the lists sorted for MergedOffset.
    FoldCopies(w.conCopies);
    FoldCopies(w.pcCopies);
    PlaceCopies(w, w.conCopies, con, false);
    // Renumbering affects only copies of kind 1 and 2, so state streams, including those taken by
    // console animations, pass unchanged.
    PlaceCopies(w, w.pcCopies, pc, true);
    // Pads to a multiple of 4: a length of 10 gets 2 zeros and 12 gets none.
    w.data.Zeros((4 - w.data.lLength % 4) % 4);
    // Stream offsets are read back as signed 32-bit values with negative meaning absent, so the
    // data must stay below 2 GB.
    if (!w.data.bOk || w.data.lLength > 0x7FFFFFFF)
        return Fail(m, "out of memory");

    BuildDatabase(w, report);
    if (!w.database.bOk || !w.metaKeys.bOk || !BuildTemplates(w, report) || !BuildFile(w, out))
        return Fail(m, "out of memory");
    // The finished member has to pass the same check as the inputs; if it does not, the caller
    // gets the message and no file.
    if (!PcCheckAnimations(out.pData, out.lLength, &check))
        return Fail(m, "merged member: %s", check.szError);
    report.lMergedDataBytes = uint32_t(w.data.lLength);
    return true;
}

}  // namespace

bool PcMergeAnimations(const uint8_t* console, size_t consoleSize, const uint8_t* pc, size_t pcSize, uint8_t** out,
                       size_t* outSize, SPcAnimMergeReport* report)
{
    SPcAnimMergeReport local;
    // Without a report from the caller a local one is used, so the code below can count and write
    // errors without testing for null.
    SPcAnimMergeReport& r = report ? *report : local;
    SDL_zero(r);
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    SMerge m{&r, false};
    SWork work;
    SBuffer file;
    const bool ok = Merge(m, work, console, consoleSize, pc, pcSize, file);
    work.Free();
    // With an output pointer missing, the merge still runs and its result is returned, but the
    // file is freed. On success with both pointers the caller takes over the buffer, which came
    // from realloc.
    if (!ok || !out || !outSize) {
        file.Free();
        return ok;
    }
    *out = file.pData;
    *outSize = file.lLength;
    return true;
}
