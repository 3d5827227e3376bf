// The walk over a packed property stream. It knows no class but the decal system's shape:
// every other value is only stepped over, with each payload checked against the stream's end.
#include "host/pcdata/pcproperties.h"
#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// The fixed part ahead of the optional string section: the 8-byte magic, the byte order at 14 and
// the flags at 15 are read from it.
constexpr size_t kHeader = 23;
constexpr unsigned kMaxDepth = 64;
constexpr unsigned kNoted = 13;
constexpr uint8_t kList = 1, kObject = 2, kListEnd = 0x7C, kNoPayload = 0x7D, kObjectEnd = 0x7E, kStreamEnd = 0x7F;
constexpr uint32_t kFlagDictionary = 2, kFlagCountedBits = 4, kFlagStrings = 8;

// What the walk remembers of one value. Positions point at the tag byte, so a payload starts one
// byte later.
struct SNode {
    uint8_t tag;
    size_t position;
    uint32_t count;    // values inside a list or object
    uint8_t shared;    // the tag all of them share, or 0
    size_t first;      // the first one's position
};

// A recursive walk: Node steps over one value and calls Container for lists and objects, which
// calls Node for each value inside. lAt stays at or below lSize throughout, which Skip relies on.
// Systems are recorded as their objects close, so an inner object comes before the one around it.
struct SWalker {
    const uint8_t* pData;
    size_t lSize;
    size_t lAt;
    uint32_t lFlags;
    SPcDecalSystems* pSystems;
    const char* pszMessage;

    bool Fail(const char* message)
    {
        // The first message wins. The constant false lets callers fail and return in one
        // statement.
        if (!pszMessage)
            pszMessage = message;
        return false;
    }

    bool Skip(uint64_t n)
    {
        // Compares with what is left and does not add to lAt, so a huge length from the stream
        // cannot wrap past the end.
        if (n > lSize - lAt)
            return Fail("the stream ends inside a value");
        lAt += static_cast<size_t>(n);
        return true;
    }

    bool Container(SNode* node, unsigned depth, uint8_t end)
    {
        SNode noted[kNoted];
        for (;;) {
            if (lAt >= lSize)
                return Fail("the stream ends inside a value");
            const uint8_t tag = pData[lAt];
            if (tag == end) {
                ++lAt;
                break;
            }
            if (tag == kListEnd || tag == kObjectEnd || tag == kStreamEnd)
                return Fail("a value closed by the wrong tag");
            SNode child;
            if (!Node(&child, depth + 1))
                return false;
            // shared holds the first value's tag until a different one turns up, then stays 0.
            // Tags 9, 9, 9 give count 3 and shared 9; 9, 6, 9 give count 3 and shared 0.
            if (node->count == 0) {
                node->first = child.position;
                node->shared = child.tag;
            } else if (node->shared != child.tag) {
                node->shared = 0;
            }
            // Only the first 13 values are kept, but the count goes on, so an object with 14
            // values fails the count test in CheckObject and does not pass for a decal system.
            // That test also comes before any read of noted, which is filled only up to the count.
            if (end == kObjectEnd && node->count < kNoted)
                noted[node->count] = child;
            ++node->count;
        }
        return end != kObjectEnd || CheckObject(noted, node->count);
    }

    bool Node(SNode* node, unsigned depth)
    {
        SDL_zerop(node);
        if (lAt >= lSize)
            return Fail("the stream ends inside a value");
        const uint8_t tag = pData[lAt];
        node->tag = tag;
        node->position = lAt++;
        if (tag >= 0x80)
            return Fail("named tags (dictionary streams) are not supported");
        switch (tag) {
        case kList:
        case kObject:
            // Bounds the recursion, and with it the stack, since each Container level holds its
            // own array of noted values.
            if (depth >= kMaxDepth)
                return Fail("values nested too deeply");
            // A list has four bytes between its tag and its first value; an object's values follow
            // the tag directly.
            if (tag == kList && !Skip(4))
                return false;
            return Container(node, depth, tag == kList ? kListEnd : kObjectEnd);
        case 3: case 4: case 9: case 10: case 14:
            return Skip(4);
        case 5: case 6: case 7:
            return Skip(1);
        case 8:
            return Skip(2);
        case 11:
            return Skip(8);
        // With the string flag set, tag 12 has a fixed 4-byte payload. Otherwise it is laid out
        // like tag 13: a 4-byte length, then that many bytes.
        case 12:
            if (lFlags & kFlagStrings)
                return Skip(4);
            [[fallthrough]];
        case 13:
            if (!Skip(4))
                return false;
            return Skip(ReadLE32(pData + lAt - 4));
        case 15:
            if (!(lFlags & kFlagCountedBits))
                return Skip(4);
            if (!Skip(4))
                return false;
            // The count is in 4-byte units, so a count of 3 steps over 4 + 12 bytes. The product
            // is taken in 64 bits because a large count times 4 would wrap in 32.
            if (uint64_t(ReadLE32(pData + lAt - 4)) * 4 > lSize - lAt)
                return Fail("the stream ends inside a bitfield");
            return Skip(uint64_t(ReadLE32(pData + lAt - 4)) * 4);
        // Container and Walk handle the closing tags before they call Node, so in practice
        // kNoPayload is the one that arrives here.
        case kListEnd:
        case kNoPayload:
        case kObjectEnd:
        case kStreamEnd:
            return true;
        default:
            return Fail("unknown tag");
        }
    }

    static bool Shaped(const SNode& node, uint8_t tag)
    {
        return node.tag == tag;
    }

    static bool DecalList(const SNode& node)
    {
        return node.tag == kList && node.count > 0 && node.shared == 9;
    }

    // Recognises a decal system purely by the tags of its 13 values. An object of another shape is
    // no error and returns true; false is kept for a full system table.
    bool CheckObject(const SNode* v, unsigned count)
    {
        if (count != kNoted)
            return true;
        static const uint8_t kHead[] = {14, kList, kList, 6, 9, 6, 9, 10, 10};
        for (unsigned i = 0; i < sizeof kHead; ++i) {
            if (v[i].tag != kHead[i])
                return true;
        }
        // The two lists in the head must hold exactly nine and three values of tag 10.
        if (v[1].count != 9 || v[1].shared != 10 || v[2].count != 3 || v[2].shared != 10)
            return true;
        const SNode* list = nullptr;
        // The last four values come in two orders, with the decal list either at the end or at the
        // front.
        if (Shaped(v[9], 6) && Shaped(v[10], 10) && Shaped(v[11], 10) && DecalList(v[12]))
            list = &v[12];
        else if (DecalList(v[9]) && Shaped(v[10], 6) && Shaped(v[11], 10) && Shaped(v[12], 10))
            list = &v[9];
        if (!list)
            return true;
        if (pSystems->lCount >= kPcMaxDecalSystems)
            return Fail("more decal systems than ZGeometryDecal holds");
        SPcDecalSystem& system = pSystems->aSystems[pSystems->lCount++];
        // The + 1 steps over the tag byte to the count's payload, the place PcConvertProperties
        // later overwrites.
        system.lCountOffset = static_cast<uint32_t>(v[6].position + 1);
        system.lPcCount = ReadLE32(pData + v[6].position + 1);
        system.lListPosition = static_cast<uint32_t>(list->first);
        system.lListLength = list->count;
        const int32_t pcCount = static_cast<int32_t>(system.lPcCount);
        uint32_t decals = 0;
        if (pcCount > 0) {
            // Half the stored count, at least 1 and at most the list's length, then rounded down
            // to a power of two. A stored 20 with a list of 9 gives 10, then 9, then 8 decals; a
            // stored 1 gives 1. Zero or a negative count keeps none.
            uint32_t limit = static_cast<uint32_t>(pcCount / 2);
            if (limit < 1)
                limit = 1;
            if (limit > list->count)
                limit = list->count;
            decals = 1;
            while (decals * 2 <= limit)
                decals *= 2;
        }
        system.lDecals = decals;
        system.lFirstDecal = pSystems->lTotal;
        pSystems->lTotal += decals;
        return true;
    }

    bool Walk()
    {
        if (!pData || lSize < kHeader || SDL_memcmp(pData, "IOPacked", 8) != 0)
            return Fail("not an IOPacked stream");
        lFlags = ReadLE32(pData + 15);
        if (pData[14] != 0 || (lFlags & kFlagDictionary))
            return Fail("big-endian and dictionary streams are not supported");
        lAt = kHeader;
        if (lFlags & kFlagStrings) {
            if (!Skip(8))
                return false;
            // The second of the two words just skipped is the byte length of the string section
            // that follows.
            if (!Skip(ReadLE32(pData + lAt - 4)))
                return false;
        }
        if (!Skip(4))
            return false;
        // Top-level values run until the end tag; running out of bytes before it is an error, and
        // bytes behind it are not looked at.
        for (;;) {
            if (lAt >= lSize)
                return Fail("the stream ends inside a value");
            const uint8_t tag = pData[lAt];
            if (tag == kStreamEnd)
                return true;
            if (tag == kListEnd || tag == kObjectEnd)
                return Fail("an unbalanced closing tag");
            SNode node;
            if (!Node(&node, 0))
                return false;
        }
    }
};

}  // namespace

// A null `systems` turns the call into a plain check of the stream. On failure the result is
// zeroed again, so a caller does not see the systems found before the error. The offset in the
// message is where the walk stopped.
bool PcFindDecalSystems(const uint8_t* stream, size_t size, SPcDecalSystems* systems, char* error, size_t length)
{
    SPcDecalSystems scratch;
    SPcDecalSystems* target = systems ? systems : &scratch;
    SDL_zerop(target);
    if (error && length)
        error[0] = '\0';
    SWalker walker{stream, stream ? size : 0, 0, 0, target, nullptr};
    if (walker.Walk())
        return true;
    SDL_zerop(target);
    if (error && length)
        SDL_snprintf(error, length, "%s at %#x", walker.pszMessage ? walker.pszMessage : "malformed stream",
                     static_cast<unsigned>(walker.lAt));
    return false;
}
