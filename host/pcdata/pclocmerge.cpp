// Merging a console string table with the PC edition's: the tables are parsed into trees in one
// arena, the known corrections take the PC texts, the PC-only folders' elements are added in
// sorted place, and the console tree is written back in the table format.
#include "host/pcdata/pcloc.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Two string tables are parsed into SLocNode trees, the console tree is edited, and the result is
// written to one malloc buffer. PcLocMerge drives this: ParseTable for each input, then Correct,
// then AddFolders, then NodeSize to size the buffer and WriteNode to fill it. Nodes live in the
// SArena, while names and uncorrected bodies still point into the input tables, so both inputs
// must stay alive until WriteNode is done. SLocMerge carries the arena, the report and the first
// error through the steps. PcLocText stands apart: it searches the raw table bytes and builds no
// tree.
constexpr unsigned kMaxDepth = 32;
// An element count is stored in a single byte, so 255 is the most a node can hold.
constexpr unsigned kMaxElements = 255;
constexpr uint8_t kFolder = 0x10;
constexpr uint8_t kText = 0x01;

// The order is part of the interface: the index is the bit in SPcLocReport::lMask and the argument
// of PcLocCorrectionKey, and index 0 is the one that EPcLocTemplate acts on.
const char* const s_apszCorrections[] = {
    "NewsPaper/Texts/NewsPaperTextStats_Murder",
    "NewsPaper/Statistics/MissionData/Target1NameShort/4",
    "NewsPaper/Statistics/MissionData/Target1NameShortArticle/4",
    "NewsPaper/Statistics/Sentences/160",
    "M00/Tutorials/01_Control_PC",
    "FMVSubtitles/Outro/1018-1171",
};
const char* const s_apszAdditions[] = {"AllLevels/Interface/Mouse", "AllLevels/Interface/KeyConfiguration"};

// The article's layout commands as the PC text has them, and as the console's layout wants them.
const char* const s_apszLogicFrom[] = {
    "{set LinesInArticle\t= 83}",
    "<justify center>\n<kerning -40>\n<linespacing -20>",
    "</caps>\n</kerning>\n</linespacing>\n<linespacing -60>",
};
// Entry k replaces entry k of s_apszLogicFrom and must not be longer, because ReshapeArticle edits
// its copy in place. The first pair has equal lengths, the second loses 14 bytes and the third 11.
const char* const s_apszLogicTo[] = {
    "{set LinesInArticle\t= 85}",
    "<justify center>\n<linespacing -20>",
    "</caps>\n</linespacing>\n<linespacing -60>",
};

// Every node and copy of one merge, freed as a whole.
struct SArena {
    struct SBlock {
        SBlock* pNext;
        size_t lUsed, lSize;
    };
    // Only the newest block is tried for space, so room left in an older block stays unused until
    // Free.
    SBlock* pBlocks = nullptr;
    // Stays set once an allocation fails, which lets callers tell lack of memory from a full
    // folder or a missing pattern.
    bool bOutOfMemory = false;

    // Returns zero-filled memory aligned to 16 bytes. Callers rely on the zeros: a new SLocNode is
    // already a valid empty folder, and a copied text already has its terminator.
    void* Alloc(size_t size)
    {
        size = (size + 15) & ~size_t(15);
        if (!pBlocks || pBlocks->lSize - pBlocks->lUsed < size) {
            const size_t blockSize = size > 65536 - 32 ? size : 65536 - 32;
            // The 16 extra bytes cover the shift that aligns the base below, so blockSize bytes
            // remain usable after it.
            SBlock* block = static_cast<SBlock*>(std::malloc(sizeof(SBlock) + 16 + blockSize));
            if (!block) {
                bOutOfMemory = true;
                return nullptr;
            }
            block->pNext = pBlocks;
            block->lUsed = 0;
            block->lSize = blockSize;
            pBlocks = block;
        }
        uint8_t* base = reinterpret_cast<uint8_t*>(pBlocks + 1);
        base += (16 - reinterpret_cast<uintptr_t>(base) % 16) % 16;
        void* p = base + pBlocks->lUsed;
        pBlocks->lUsed += size;
        std::memset(p, 0, size);
        return p;
    }
    void Free()
    {
        while (pBlocks) {
            SBlock* next = pBlocks->pNext;
            std::free(pBlocks);
            pBlocks = next;
        }
    }
};

struct SLocNode;

struct SLocEntry {
    const uint8_t* pName;
    uint32_t lNameLength;
    uint8_t bFlags;
    // The target index is lower than the element's own. WriteNode needs this, because it copies an
    // offset it has already worked out.
    int32_t iAlias;        // the element this one shares its bytes with, or -1
    // Set for folders, null for other elements; the walks below test this pointer rather than the
    // flag. An alias holds the same pointer as its target.
    SLocNode* pChild;
    const uint8_t* pBody;
    uint32_t lBodyLength;
};

struct SLocNode {
    uint32_t lCount;
    SLocEntry* pEntries;
};

struct SLocMerge {
    SArena arena;
    const uint8_t* pTable = nullptr;   // the table being parsed
    SPcLocReport* pReport = nullptr;
    bool bFailed = false;
};

// Declared apart from its definition so that the compiler checks the format arguments. It keeps
// the first message, ignores later ones and returns false, so callers can write "return
// Fail(...)".
bool Fail(SLocMerge& m, const char* format, ...) SDL_PRINTF_VARARG_FUNC(2);

bool Fail(SLocMerge& m, const char* format, ...)
{
    if (!m.bFailed) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(m.pReport->szError, sizeof m.pReport->szError, format, args);
        va_end(args);
    }
    m.bFailed = true;
    return false;
}

// Bytes above 0x7F pass unchanged and compare by their unsigned value.
int Fold(uint8_t c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The tables' order: bytes with ASCII letters folded to lower case, the shorter name first on a
// common prefix.
int CompareFolded(const uint8_t* a, size_t la, const uint8_t* b, size_t lb)
{
    const size_t n = la < lb ? la : lb;
    for (size_t i = 0; i < n; ++i) {
        const int d = Fold(a[i]) - Fold(b[i]);
        if (d)
            return d;
    }
    return la < lb ? -1 : la > lb ? 1 : 0;
}

bool SameName(const SLocEntry& e, const uint8_t* name, size_t length)
{
    return e.lNameLength == length && CompareFolded(e.pName, e.lNameLength, name, length) == 0;
}

// Parses the node at `pos`, which may use bytes up to but not including `end`. Returns null on
// malformed input, with a message set, or on lack of memory, without one; ParseTable fills in the
// message for that case. The depth limit bounds the recursion on hostile or damaged nesting.
SLocNode* ParseNode(SLocMerge& m, size_t pos, size_t end, unsigned depth)
{
    if (pos >= end || depth > kMaxDepth) {
        Fail(m, "node at %#x out of range", unsigned(pos));
        return nullptr;
    }
    const uint8_t* t = m.pTable;
    const unsigned n = t[pos];
    SLocNode* node = static_cast<SLocNode*>(m.arena.Alloc(sizeof(SLocNode)));
    if (!node)
        return nullptr;
    if (n == 0)
        return node;
    // The first element's offset is not stored, as it is 0 by definition. With n = 3 at pos 0, the
    // two stored offsets fill bytes 1 to 8 and base is 9; offsets count from there.
    const size_t base = pos + 1 + 4 * size_t(n - 1);
    if (base > end) {
        Fail(m, "offset table at %#x runs past its node", unsigned(pos));
        return nullptr;
    }
    node->pEntries = static_cast<SLocEntry*>(m.arena.Alloc(sizeof(SLocEntry) * n));
    if (!node->pEntries)
        return nullptr;
    node->lCount = n;
    auto offset = [&](unsigned i) -> size_t { return i == 0 ? 0 : ReadLE32(t + pos + 1 + 4 * size_t(i - 1)); };
    for (unsigned i = 0; i < n; ++i) {
        const size_t at = offset(i);
        SLocEntry& e = node->pEntries[i];
        // An offset an earlier element has makes this one its alias, wherever that element lies.
        unsigned first = 0;
        while (first < i && offset(first) != at)
            ++first;
        if (first < i) {
            e = node->pEntries[first];
            e.iAlias = int32_t(first);
            continue;
        }
        if (i > 0 && at < offset(i - 1)) {
            Fail(m, "node at %#x: element %u lies before element %u", unsigned(pos), i, i - 1);
            return nullptr;
        }
        size_t elementEnd = end;
        // An element stores no length, so it ends where the next larger offset begins, or at the
        // node's end. With offsets 0, 20, 20, 35, element 1 ends at base + 35, since the equal
        // offset of its alias is passed over.
        for (unsigned k = i + 1; k < n; ++k) {
            if (offset(k) > at) {
                elementEnd = base + offset(k);
                break;
            }
        }
        const size_t start = base + at;
        if (at > end - base || start >= elementEnd || elementEnd > end) {
            Fail(m, "element %u of node %#x out of range", i, unsigned(pos));
            return nullptr;
        }
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(t + start, 0, elementEnd - start));
        // The flag byte after the name must also lie inside the element. The body after it may be
        // empty for a text, but an empty folder body fails in ParseNode, which needs at least the
        // count byte.
        if (!nul || size_t(nul - t) + 1 >= elementEnd) {
            Fail(m, "element %u of node %#x has no name", i, unsigned(pos));
            return nullptr;
        }
        e.pName = t + start;
        e.lNameLength = uint32_t(nul - (t + start));
        e.bFlags = nul[1];
        e.iAlias = -1;
        const size_t body = size_t(nul - t) + 2;
        if (e.bFlags & kFolder) {
            // The child gets this element's end as its limit, so a nested node cannot reach into
            // its neighbour.
            e.pChild = ParseNode(m, body, elementEnd, depth + 1);
            if (!e.pChild)
                return nullptr;
        } else {
            e.pBody = t + body;
            e.lBodyLength = uint32_t(elementEnd - body);
        }
    }
    return node;
}

SLocNode* ParseTable(SLocMerge& m, const uint8_t* table, size_t size)
{
    m.pTable = table;
    SLocNode* root = table ? ParseNode(m, 0, size, 0) : nullptr;
    // A null root without a message comes from a failed allocation or a null table, and the
    // arena's flag tells which.
    if (!root && !m.bFailed)
        Fail(m, m.arena.bOutOfMemory ? "out of memory" : "no table");
    return root;
}

// The element at `path` (components split at '/'), or null.
SLocEntry* FindPath(SLocNode* node, const char* path)
{
    SLocEntry* found = nullptr;
    const char* p = path;
    for (;;) {
        // Leading, repeated and trailing slashes are skipped. A path with no component at all
        // returns null, as nothing has been found yet.
        while (*p == '/')
            ++p;
        if (!*p)
            return found;
        const char* slash = SDL_strchr(p, '/');
        const size_t length = slash ? size_t(slash - p) : SDL_strlen(p);
        if (!node)
            return nullptr;
        found = nullptr;
        for (uint32_t i = 0; i < node->lCount && !found; ++i) {
            SLocEntry& e = node->pEntries[i];
            // An alias carries the name of its target, so passing over it loses no match and
            // yields the entry whose body is really written.
            if (e.iAlias < 0 && SameName(e, reinterpret_cast<const uint8_t*>(p), length))
                found = &e;
        }
        if (!found)
            return nullptr;
        // Null for a text, so a path that goes on below a text ends in null on the next round.
        node = found->pChild;
        p += length;
    }
}

// Inserts a copy of `entry` after the last name that sorts at or before it, keeping the order that
// the binary search in PcLocText needs. The copy is shallow: an inserted PC folder shares its
// child node with the PC tree. It returns false, without a message, when the node is full or
// memory runs out.
bool InsertEntry(SLocMerge& m, SLocNode* node, const SLocEntry& entry)
{
    if (node->lCount >= kMaxElements)
        return false;
    uint32_t place = 0;
    while (place < node->lCount && CompareFolded(node->pEntries[place].pName, node->pEntries[place].lNameLength,
                                                 entry.pName, entry.lNameLength) <= 0)
        ++place;
    // The array is replaced, not grown, so SLocEntry pointers into this node taken earlier refer
    // to the old array and must be looked up again.
    SLocEntry* entries = static_cast<SLocEntry*>(m.arena.Alloc(sizeof(SLocEntry) * (node->lCount + 1)));
    if (!entries)
        return false;
    for (uint32_t i = 0, k = 0; i <= node->lCount; ++i) {
        if (i == place) {
            entries[i] = entry;
            entries[i].iAlias = -1;
            continue;
        }
        entries[i] = node->pEntries[k++];
        // Alias targets at or after the insertion point move up by one with their elements. For A,
        // B and an alias of 1, inserting at 1 moves B to index 2 and changes the alias to 2.
        if (entries[i].iAlias >= int32_t(place))
            ++entries[i].iAlias;
    }
    node->pEntries = entries;
    ++node->lCount;
    return true;
}

// Counts the leaves below a node. Aliases add nothing, and neither does an empty folder.
uint32_t CountStrings(const SLocNode* node)
{
    uint32_t count = 0;
    for (uint32_t i = 0; node && i < node->lCount; ++i) {
        const SLocEntry& e = node->pEntries[i];
        if (e.iAlias < 0)
            count += e.pChild ? CountStrings(e.pChild) : 1;
    }
    return count;
}

// Copies what `into` lacks and never replaces what it has. Folders on both sides are merged
// recursively; where one side has a folder and the other a text of the same name, the console's
// element stays. `added` grows by strings, so a whole inserted folder counts each leaf inside it.
bool AddMissing(SLocMerge& m, const SLocNode* from, SLocNode* into, uint32_t* added)
{
    for (uint32_t i = 0; i < from->lCount; ++i) {
        const SLocEntry& e = from->pEntries[i];
        if (e.iAlias >= 0)
            continue;
        SLocEntry* mine = nullptr;
        for (uint32_t k = 0; k < into->lCount && !mine; ++k) {
            if (into->pEntries[k].iAlias < 0 && SameName(into->pEntries[k], e.pName, e.lNameLength))
                mine = &into->pEntries[k];
        }
        if (mine) {
            if (mine->pChild && e.pChild && !AddMissing(m, e.pChild, mine->pChild, added))
                return false;
            continue;
        }
        if (!InsertEntry(m, into, e))
            return false;
        *added += e.pChild ? CountStrings(e.pChild) : 1;
    }
    return true;
}

// The terminator must lie within the body, which is what allows callers to run SDL_strlen on
// pBody.
bool IsText(const SLocEntry* e)
{
    return e && (e->bFlags & (kFolder | kText)) == kText && e->pBody &&
           std::memchr(e->pBody, 0, e->lBodyLength) != nullptr;
}

// How often `pattern` occurs in text[0, length).
unsigned Occurrences(const uint8_t* text, size_t length, const char* pattern)
{
    const size_t n = SDL_strlen(pattern);
    unsigned count = 0;
    for (size_t i = 0; i + n <= length; ++i) {
        if (std::memcmp(text + i, pattern, n) == 0)
            ++count;
    }
    return count;
}

// The PC text reshaped to the console's article layout, in the arena; false when a pattern is
// not there exactly once (or memory ran out).
bool ReshapeArticle(SLocMerge& m, const uint8_t* text, size_t length, const uint8_t** out, size_t* outLength)
{
    for (const char* pattern : s_apszLogicFrom) {
        if (Occurrences(text, length, pattern) != 1)
            return false;
    }
    uint8_t* copy = static_cast<uint8_t*>(m.arena.Alloc(length + 1));
    if (!copy)
        return false;
    std::memcpy(copy, text, length);
    size_t size = length;
    for (size_t k = 0; k < 3; ++k) {
        const size_t from = SDL_strlen(s_apszLogicFrom[k]), to = SDL_strlen(s_apszLogicTo[k]);
        uint8_t* at = copy;
        // This scan has no end check. It stops because each pattern was counted exactly once
        // above, and no replacement removes or creates another pattern.
        while (std::memcmp(at, s_apszLogicFrom[k], from) != 0)
            ++at;
        // The replacements are never longer than the patterns.
        std::memmove(at + to, at + from, size - size_t(at + from - copy));
        std::memcpy(at, s_apszLogicTo[k], to);
        size -= from - to;
    }
    *out = copy;
    *outLength = size;
    return true;
}

// Puts the PC text into each listed element that is a text in both tables; an element missing on
// either side is skipped, not an error. Only lack of memory makes it return false.
bool Correct(SLocMerge& m, SLocNode* console, SLocNode* pc, EPcLocTemplate layout)
{
    SPcLocReport& report = *m.pReport;
    for (unsigned i = 0; i < 6; ++i) {
        if (i == 0 && layout == kPcLocTemplateDisc)
            continue;
        SLocEntry* theirs = FindPath(pc, s_apszCorrections[i]);
        SLocEntry* mine = FindPath(console, s_apszCorrections[i]);
        if (!IsText(theirs) || !IsText(mine))
            continue;
        const uint8_t* text = theirs->pBody;
        size_t length = SDL_strlen(reinterpret_cast<const char*>(text));
        if (i == 0 && layout == kPcLocTemplateLogic) {
            if (!ReshapeArticle(m, theirs->pBody, length, &text, &length)) {
                if (m.arena.bOutOfMemory)
                    return Fail(m, "out of memory");
                // An article that does not have the expected commands keeps the console text, and
                // the remaining corrections still run.
                continue;
            }
        }
        const size_t own = SDL_strlen(reinterpret_cast<const char*>(mine->pBody));
        // Equal texts are left alone and not reported, so lMask shows real changes only.
        if (own == length && std::memcmp(mine->pBody, text, length) == 0)
            continue;
        // Bytes behind the console text's terminator are kept. For a 12-byte body with a 7-byte
        // text, rest is 4; a 10-byte PC text then gives a body of 10 + 1 + 4 = 15 bytes.
        const size_t rest = mine->lBodyLength - own - 1;
        uint8_t* body = static_cast<uint8_t*>(m.arena.Alloc(length + 1 + rest));
        if (!body)
            return Fail(m, "out of memory");
        std::memcpy(body, text, length);
        // The byte at body[length] is not written here; it is the terminator that Alloc has
        // already zeroed.
        std::memcpy(body + length + 1, mine->pBody + own + 1, rest);
        // Elements aliasing this one show the new text too, because WriteNode gives them this
        // element's offset and does not use their own pBody.
        mine->pBody = body;
        mine->lBodyLength = uint32_t(length + 1 + rest);
        ++report.lTexts;
        report.lMask |= 1u << i;
    }
    return true;
}

// Makes sure that each listed folder exists in the console tree, then fills it through AddMissing.
// A folder the PC table lacks is skipped, but a console table without the parent folder fails, as
// parents are not created.
bool AddFolders(SLocMerge& m, SLocNode* console, SLocNode* pc)
{
    for (const char* path : s_apszAdditions) {
        const SLocEntry* theirs = FindPath(pc, path);
        if (!theirs || !theirs->pChild)
            continue;
        SLocEntry* mine = FindPath(console, path);
        if (!mine) {
            const char* last = SDL_strrchr(path, '/');
            char parentPath[128];
            // For "AllLevels/Interface/Mouse" the parent is the first 19 characters,
            // "AllLevels/Interface", and the new folder's name is "Mouse".
            const size_t parentLength = size_t(last - path);
            if (parentLength >= sizeof parentPath)
                return false;
            std::memcpy(parentPath, path, parentLength);
            parentPath[parentLength] = '\0';
            SLocEntry* parent = FindPath(console, parentPath);
            if (!parent || !parent->pChild)
                return false;
            SLocEntry folder{};
            // The name points into the string literal of s_apszAdditions, so it needs no copy.
            folder.pName = reinterpret_cast<const uint8_t*>(last + 1);
            folder.lNameLength = uint32_t(SDL_strlen(last + 1));
            folder.bFlags = kFolder;
            folder.pChild = static_cast<SLocNode*>(m.arena.Alloc(sizeof(SLocNode)));
            if (!folder.pChild || !InsertEntry(m, parent->pChild, folder))
                return false;
            // InsertEntry stored a copy of `folder` in a new array, so the entry is looked up
            // there.
            mine = FindPath(console, path);
        }
        if (!mine || !mine->pChild || !AddMissing(m, theirs->pChild, mine->pChild, &m.pReport->lAdded))
            return false;
    }
    return true;
}

// Must count exactly what WriteNode writes, since WriteNode has no limit of its own. A node with
// one element named "4" and a 6-byte body takes 1 + 0 + 1 + 2 + 6 = 10 bytes.
size_t NodeSize(const SLocNode* node)
{
    if (!node->lCount)
        return 1;
    size_t size = 1 + 4 * size_t(node->lCount - 1);
    for (uint32_t i = 0; i < node->lCount; ++i) {
        const SLocEntry& e = node->pEntries[i];
        if (e.iAlias < 0)
            size += e.lNameLength + 2 + (e.pChild ? NodeSize(e.pChild) : e.lBodyLength);
    }
    return size;
}

// Writes the node at `at` and returns the position after it. The offset table is left open first
// and filled at the end, when the children's sizes are known.
uint8_t* WriteNode(const SLocNode* node, uint8_t* at)
{
    *at++ = uint8_t(node->lCount);
    if (!node->lCount)
        return at;
    uint8_t* table = at;
    at += 4 * size_t(node->lCount - 1);
    uint8_t* base = at;
    uint32_t offsets[kMaxElements];
    for (uint32_t i = 0; i < node->lCount; ++i) {
        const SLocEntry& e = node->pEntries[i];
        if (e.iAlias >= 0) {
            // Sharing the offset is what makes this an alias again when the table is read; name
            // and body are not written twice.
            offsets[i] = offsets[e.iAlias];
            continue;
        }
        offsets[i] = uint32_t(at - base);
        std::memcpy(at, e.pName, e.lNameLength);
        at += e.lNameLength;
        *at++ = 0;
        *at++ = e.bFlags;
        if (e.pChild) {
            at = WriteNode(e.pChild, at);
        } else {
            if (e.lBodyLength)
                std::memcpy(at, e.pBody, e.lBodyLength);
            at += e.lBodyLength;
        }
    }
    // Starts at 1 because element 0 lies at the base and its offset is implied. The bytes are
    // stored low byte first, whatever the host's order.
    for (uint32_t i = 1; i < node->lCount; ++i) {
        for (int b = 0; b < 4; ++b)
            table[4 * (i - 1) + b] = uint8_t(offsets[i] >> (8 * b));
    }
    return at;
}

}  // namespace

bool PcLocMerge(const uint8_t* console, size_t consoleSize, const uint8_t* pc, size_t pcSize, unsigned flags,
                EPcLocTemplate layout, uint8_t** out, size_t* outSize, SPcLocReport* report)
{
    SPcLocReport local;
    SLocMerge m;
    m.pReport = report ? report : &local;
    // Clears the caller's report before anything can fail, so its counts belong to this call and
    // szError is empty on success.
    SDL_zerop(m.pReport);
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    SLocNode* mine = ParseTable(m, console, consoleSize);
    SLocNode* theirs = mine ? ParseTable(m, pc, pcSize) : nullptr;
    bool ok = mine && theirs;
    // With neither flag set, the console tree is written back without edits.
    if (ok && (flags & kPcLocCorrections))
        ok = Correct(m, mine, theirs, layout);
    if (ok && (flags & kPcLocAdditions) && !AddFolders(m, mine, theirs))
        ok = Fail(m, m.arena.bOutOfMemory ? "out of memory" : "a folder would hold more than 255 entries");
    if (ok) {
        const size_t size = NodeSize(mine);
        uint8_t* buffer = static_cast<uint8_t*>(std::malloc(size));
        if (!buffer) {
            ok = Fail(m, "out of memory");
        } else if (size_t(WriteNode(mine, buffer) - buffer) != size) {
            std::free(buffer);
            ok = Fail(m, "layout size mismatch");
        } else if (out && outSize) {
            *out = buffer;
            *outSize = size;
        } else {
            // Without both output pointers the merge still runs in full, which yields the report
            // and the result but no table.
            std::free(buffer);
        }
    }
    // Runs on success and failure alike. The output buffer holds copies, so it depends on neither
    // the arena nor the inputs.
    m.arena.Free();
    return ok;
}

const char* PcLocCorrectionKey(unsigned index)
{
    // The null past the end lets a caller list the keys without knowing their number.
    return index < 6 ? s_apszCorrections[index] : nullptr;
}

// Walks one path component per round and returns a pointer into `table`, valid only as long as the
// table is. Nothing is allocated.
const char* PcLocText(const uint8_t* table, size_t size, const char* path)
{
    if (!table || !path)
        return nullptr;
    size_t node = 0;
    const char* p = path;
    for (;;) {
        while (*p == '/')
            ++p;
        const char* slash = SDL_strchr(p, '/');
        const size_t length = slash ? size_t(slash - p) : SDL_strlen(p);
        if (!length || node >= size)
            return nullptr;
        const unsigned n = table[node];
        const size_t base = node + 1 + 4 * size_t(n ? n - 1 : 0);
        if (!n || base > size)
            return nullptr;
        // The lower bound of the component among the node's names.
        auto nameAt = [&](unsigned i, size_t* nameLength) -> const uint8_t* {
            const size_t at = base + (i ? ReadLE32(table + node + 1 + 4 * size_t(i - 1)) : 0);
            if (at >= size)
                return nullptr;
            const void* nul = std::memchr(table + at, 0, size - at);
            if (!nul)
                return nullptr;
            *nameLength = size_t(static_cast<const uint8_t*>(nul) - (table + at));
            return table + at;
        };
        unsigned lo = 0, hi = n;
        // Needs names in CompareFolded order. Seeking d among a, b, c, d, e: mid 2 sets lo to 3,
        // mid 4 sets hi to 4, mid 3 sets hi to 3, and lo = 3 is the match.
        while (lo < hi) {
            const unsigned mid = lo + (hi - lo) / 2;
            size_t nameLength = 0;
            const uint8_t* name = nameAt(mid, &nameLength);
            if (!name)
                return nullptr;
            if (CompareFolded(name, nameLength, reinterpret_cast<const uint8_t*>(p), length) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        size_t nameLength = 0;
        const uint8_t* name = lo < n ? nameAt(lo, &nameLength) : nullptr;
        // The search ignores case but this test does not, so a component must be spelled exactly
        // as in the table, unlike in FindPath.
        if (!name || nameLength != length || std::memcmp(name, p, length) != 0)
            return nullptr;
        const size_t flagsAt = size_t(name - table) + length + 1;
        if (flagsAt >= size)
            return nullptr;
        p += length;
        while (*p == '/')
            ++p;
        if (!*p) {
            if (!(table[flagsAt] & kText))
                return "";
            const size_t text = flagsAt + 1;
            if (text >= size || !std::memchr(table + text, 0, size - text))
                return nullptr;
            return reinterpret_cast<const char*>(table + text);
        }
        node = flagsAt + 1;
    }
}
