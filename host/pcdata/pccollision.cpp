// Rebuilding a scene's collision trees against its converted console prims.
#include "host/pcdata/pccollision.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcarray.h"
#include "host/pcdata/pcprimconvert.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Rebuilds the collision trees of a scene so that their leaves point at vertex runs of the
// converted prims. PcRebuildCollision copies the bound-tree blocks unchanged, then hands each tree
// record to ColRebuildTree, which finds the objects the old items referred to and maps them to
// console records. ColRecordRuns cuts those records' strips into short runs, adding one table
// entry and one quantised box per run, and STreeBuilder sorts the boxes into an octree. The run
// table is shared by the trees and is written after them, so item offsets hold across the whole
// member. PcConvertCollision does the prims conversion first and then runs the same rebuild.
constexpr uint32_t kEndMarker = 0xFFFFFFFFu;
constexpr uint32_t kMemberLimit = 0x7FFF0000u;
constexpr uint32_t kRunVertices = 16;

// Returns false so that a caller can write "return ColFail(...)". The first message is kept: later
// calls find message[0] set and leave the text alone, so the report must be zeroed before first
// use. A null report is accepted.
bool ColFail(SPcCollisionReport* report, const char* format, ...)
{
    if (report && !report->message[0]) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(report->message, sizeof report->message, format, args);
        va_end(args);
    }
    return false;
}

// Items link to each other by index, not by pointer, because the array holding them moves when it
// grows.
struct SColItem {
    uint32_t m_lEntry;          // byte offset of its run-table entry
    uint16_t m_auMin[3];
    uint16_t m_auMax[3];        // stored values (maximum + 1)
    int32_t m_iNext;            // the next item of its node (most recent first)
};

// Children and items are held as indices with -1 for none. m_uLayout is the node's position in the
// written record, which differs from its index in m_Nodes, the order of creation.
struct SColNode {
    int32_t m_aiChildren[8];
    int32_t m_iFirstItem;
    uint32_t m_lItems;
    uint8_t m_uOctant;
    uint8_t m_bLast;            // the last existing child of its parent
    uint16_t m_uLayout;
};

}  // namespace

// The octree of one tree record: nodes, their items, the layout order and the item order.
struct STreeBuilder {
    TArray<SColNode> m_Nodes;
    TArray<SColItem> m_Items;
    TArray<uint32_t> m_LayoutOrder;     // node index by layout index
    TArray<uint32_t> m_ItemOrder;       // item index by output position
    TArray<uint32_t> m_FirstItem;       // per node: output position of its first item
    // Stays set once an allocation or limit fails. Layout and OrderItems return nothing, so the
    // caller has to test this flag after them.
    bool m_bFailed = false;

    int32_t NewNode(uint8_t octant)
    {
        SColNode node = {};
        for (int32_t& c : node.m_aiChildren)
            c = -1;
        node.m_iFirstItem = -1;
        node.m_uOctant = octant;
        // The limit keeps node indices within the 16-bit layout and first-child fields. The caller
        // gets -1, the same value that marks an absent child.
        if (m_Nodes.m_lCount >= 65535 || !m_Nodes.Push(node)) {
            m_bFailed = true;
            return -1;
        }
        return int32_t(m_Nodes.m_lCount - 1);
    }
    // Hangs the item on one node, picked by box size for the depth and by box centre for the path,
    // creating the nodes it passes through. Node 0 must already exist as the root.
    bool Insert(uint32_t item)
    {
        SColItem& it = m_Items[item];
        uint32_t extent = 0;
        for (int a = 0; a < 3; ++a) {
            // The stored maximum is already one past the real one, so the extent is at least 1 for
            // an ordered box.
            const uint32_t e = uint32_t(int32_t(it.m_auMax[a]) - int32_t(it.m_auMin[a]) + 1);
            extent = int32_t(e) > int32_t(extent) ? e : extent;
        }
        uint32_t depth = 15;
        for (uint32_t d = 0; d <= 14; ++d) {
            // Takes the first depth whose half cell is no larger than the box, so the box is
            // smaller than the cell but at least half of it. An extent of 100 gives depth 9, since
            // 100 < 128 (32768 >> 8) but 100 >= 64 (32768 >> 9). Extents below 2 keep depth 15,
            // and 32768 or more stays at the root.
            if (int32_t(extent) >= (32768 >> d)) {
                depth = d;
                break;
            }
        }
        uint32_t centre[3];
        for (int a = 0; a < 3; ++a)
            centre[a] = (uint32_t(it.m_auMin[a]) + uint32_t(it.m_auMax[a]) + 1) >> 1;
        uint32_t node = 0;
        for (uint32_t level = 0; level < depth; ++level) {
            // Each level consumes one bit of the centre from the top: x gives bit 0 of the octant,
            // y bit 1 and z bit 2.
            const uint32_t bit = 15 - level;
            const uint8_t octant = uint8_t(((centre[0] >> bit) & 1) | ((centre[1] >> bit) & 1) << 1 |
                                           ((centre[2] >> bit) & 1) << 2);
            int32_t child = m_Nodes[node].m_aiChildren[octant];
            if (child < 0) {
                child = NewNode(octant);
                if (child < 0)
                    return false;
                // The parent is indexed again here because NewNode may have moved the node array;
                // a reference taken before the call would dangle.
                m_Nodes[node].m_aiChildren[octant] = child;
            }
            node = uint32_t(child);
        }
        // Pushes onto the front of the node's list, so items come out in reverse order of
        // insertion.
        it.m_iNext = m_Nodes[node].m_iFirstItem;
        m_Nodes[node].m_iFirstItem = int32_t(item);
        ++m_Nodes[node].m_lItems;
        return true;
    }
    // Children get consecutive layout indices in octant order, then each is laid out in turn.
    void Layout(uint32_t node)
    {
        int32_t last = -1;
        for (int o = 0; o < 8; ++o) {
            const int32_t c = m_Nodes[node].m_aiChildren[o];
            if (c >= 0) {
                // The index is taken before the push, so it equals the slot the child is about to
                // fill. All siblings are numbered before any grandchild, which lets a node store
                // just its first child.
                m_Nodes[uint32_t(c)].m_uLayout = uint16_t(m_LayoutOrder.m_lCount);
                if (!m_LayoutOrder.Push(uint32_t(c)))
                    m_bFailed = true;
                last = c;
            }
        }
        // Marks where the run of siblings ends, since the written node holds no child count.
        if (last >= 0)
            m_Nodes[uint32_t(last)].m_bLast = 1;
        for (int o = 0; o < 8; ++o) {
            const int32_t c = m_Nodes[node].m_aiChildren[o];
            if (c >= 0)
                Layout(uint32_t(c));
        }
    }
    // Walks depth first, emitting a node's own items before those of its children. Each node's
    // items therefore lie next to each other, and a first position plus a count is enough to find
    // them. m_FirstItem must already have one slot per node.
    void OrderItems(uint32_t node)
    {
        m_FirstItem[node] = m_ItemOrder.m_lCount;
        for (int32_t i = m_Nodes[node].m_iFirstItem; i >= 0; i = m_Items[uint32_t(i)].m_iNext) {
            if (!m_ItemOrder.Push(uint32_t(i)))
                m_bFailed = true;
        }
        for (int o = 0; o < 8; ++o) {
            const int32_t c = m_Nodes[node].m_aiChildren[o];
            if (c >= 0)
                OrderItems(uint32_t(c));
        }
    }
    void Free()
    {
        m_Nodes.Free();
        m_Items.Free();
        m_LayoutOrder.Free();
        m_ItemOrder.Free();
        m_FirstItem.Free();
    }
};

// Appends bytes, doubling the buffer from 64. A failure is sticky: later calls add nothing, so
// callers may issue many writes and test m_bFailed once at the end.
bool SWordList::Put(const void* data, uint32_t length)
{
    if (m_bFailed)
        return false;
    // Added in 64 bits so the sum can't wrap. Past this check the 32-bit sums below are exact, and
    // the doubled capacity is at most 0x80000000, which still fits uint32_t.
    if (uint64_t(m_lLength) + length > kMemberLimit) {
        m_bFailed = true;
        return false;
    }
    if (m_lLength + length > m_lCapacity) {
        uint64_t capacity = m_lCapacity ? m_lCapacity : 64;
        while (capacity < uint64_t(m_lLength) + length)
            capacity *= 2;
        auto* grown = static_cast<uint8_t*>(std::realloc(m_pData, size_t(capacity)));
        if (!grown) {
            m_bFailed = true;
            return false;
        }
        m_pData = grown;
        m_lCapacity = uint32_t(capacity);
    }
    // An empty list passes a null pointer with length 0, which memcpy must not be given.
    if (length)
        std::memcpy(m_pData + m_lLength, data, length);
    m_lLength += length;
    return true;
}

void SWordList::Free()
{
    std::free(m_pData);
    *this = SWordList();
}

void PutWord(SWordList* list, uint32_t value)
{
    // Low byte first, whatever the byte order of the host. The result of Put is dropped because
    // the failure stays recorded in the list.
    uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    list->Put(b, 4);
}

int CompareU32(const void* a, const void* b)
{
    // Compared rather than subtracted, as a 32-bit difference could wrap and give the wrong sign.
    const uint32_t x = *static_cast<const uint32_t*>(a), y = *static_cast<const uint32_t*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

namespace {

struct SConsolePrims {
    uint8_t* m_pData;
    uint32_t m_lLength;
    uint32_t m_lTable;
    uint32_t m_lCount;

    // A present block of the converted member (null otherwise).
    uint8_t* Block(uint32_t handle, uint32_t* length) const
    {
        *length = 0;
        // The top bit plays no part in the lookup, and handle 0 stands for no block.
        handle &= 0x7fffffffu;
        if (handle < 1 || handle >= m_lCount)
            return nullptr;
        // Table entries are 16 bytes. That the table lies inside the member is checked once in
        // PcRebuildCollision, so a handle below m_lCount is enough here.
        const uint8_t* e = m_pData + m_lTable + 16 * handle;
        const uint32_t offset = ReadLE32(e), size = ReadLE32(e + 4);
        // The offset is tested before the subtraction, which would otherwise wrap and let a block
        // past the end through.
        if (size == 0 || ReadLE32(e + 8) == 0 || offset > m_lLength || m_lLength - offset < size)
            return nullptr;
        *length = size;
        return m_pData + offset;
    }
};

uint16_t ColQuantiseMin(double v, double origin, double scale)
{
    const double q = std::trunc((v - origin) * scale + 32768.0);
    return uint16_t(!(q >= 0) ? 0 : q > 65535 ? 65535 : q);
}

// Clamps to -1..65534 and then adds 1, so the stored value covers 0..65535 without wrapping. With
// origin 0 and scale 1, 10.7 becomes 32779, one above its quantised minimum. NaN ends as 0.
uint16_t ColQuantiseMax(double v, double origin, double scale)
{
    double q = std::trunc((v - origin) * scale + 32768.0);
    q = std::isnan(q) ? -1 : q < -1 ? -1 : q > 65534 ? 65534 : q;
    return uint16_t(int32_t(q) + 1);
}

struct SRebuild {
    const SConsolePrims* m_pPrims;
    const SPcPrimsObjectMap* m_pMap;
    SPcCollisionReport* m_pReport;
    SWordList m_Table;                  // the new run table
    uint8_t* m_pCounted;                // per PC handle: counted in objectsUsed
};

// The runs of one console record become items of the tree.
void ColRecordRuns(SRebuild& rb, uint32_t handle, const double origin[3], double scale, STreeBuilder& tree)
{
    const SConsolePrims& prims = *rb.m_pPrims;
    uint32_t length = 0, descLength = 0, streamLength = 0;
    const uint8_t* r = prims.Block(handle, &length);
    if (!r || length < 72)
        return;
    // Records of other kinds add nothing. The limit of 128 keeps the sub-prim number within the
    // top byte of a run-table word.
    const uint32_t kind = ReadLE16(r + 2), subPrims = r[67];
    if ((kind != 0 && kind != 6) || subPrims >= 128)
        return;
    const uint8_t* desc = prims.Block(ReadLE32(r + 60), &descLength);
    const uint8_t* stream = prims.Block(ReadLE32(r + 32), &streamLength);
    if (!desc || descLength < 28 * subPrims || !stream)
        return;
    if (subPrims && rb.m_pReport)
        ++rb.m_pReport->recordsRead;
    // The vertex count is one byte, so 256 slots hold any block.
    float positions[256][3];
    uint32_t at = 0;
    for (uint32_t s = 0; s < subPrims; ++s) {
        const uint8_t* d = desc + 28 * s;
        const uint32_t units = d[0], strips = d[2], vertices = d[3];
        const uint64_t blockLength = uint64_t(units) * 16;
        // Two units are the 32 bytes before the first vertex, which are read below. A malformed
        // block ends the record here, while runs already taken from earlier sub-prims stay in the
        // tree.
        if (units < 2 || at + blockLength > streamLength)
            return;
        const uint8_t* block = stream + at;
        // Blocks follow each other in the stream, so the position advances by the whole block even
        // where the vertices do not fill it.
        at += uint32_t(blockLength);
        uint32_t listLength = 0;
        const uint8_t* list = prims.Block(ReadLE32(d + 4), &listLength);
        if (!list || listLength < strips)
            return;
        // Selects the vertex form: 4 bytes each with signed 8-bit deltas, or 8 bytes each with
        // signed 16-bit deltas.
        const bool bytes8 = block[31] == 0x6E;
        if (blockLength < 32 + uint64_t(vertices) * (bytes8 ? 4 : 8))
            return;
        const float positionScale = ReadLEF32(d + 8);
        // Vertices are stored as differences, and these three words are the starting sums. From
        // 100, deltas of 5 and -3 give 105 and 102, each then multiplied by the scale. A vertex
        // can't be decoded without those before it.
        int32_t sum[3] = {int32_t(ReadLE32(block)), int32_t(ReadLE32(block + 4)), int32_t(ReadLE32(block + 8))};
        for (uint32_t v = 0; v < vertices; ++v) {
            for (int c = 0; c < 3; ++c) {
                const int32_t delta = bytes8 ? int32_t(int8_t(block[32 + 4 * v + c]))
                                             : int32_t(int16_t(ReadLE16(block + 32 + 8 * v + 2 * c)));
                // Added as unsigned so that overflow wraps; signed overflow would be undefined.
                sum[c] = int32_t(uint32_t(sum[c]) + uint32_t(delta));
                positions[v][c] = float(sum[c]) * positionScale;
            }
        }
        uint32_t base = 0;
        for (uint32_t k = 0; k < strips; ++k) {
            const uint32_t n = list[k];
            // Keeps the strip's vertices within those decoded above, as the rest of positions is
            // uninitialised.
            if (base + n > vertices)
                return;
            // Cuts the strip into runs of at most 16 vertices that share two, so no triangle is
            // lost at a cut. A strip of 30 gives runs at 0 and 14 of 16 vertices each, and 14 + 14
            // = 28 triangles. The loop ends by the break; strips under 3 vertices never enter it.
            for (uint32_t start = 0; n >= 3;) {
                const uint32_t count = n - start < kRunVertices ? n - start : kRunVertices;
                // Read before the two words are appended, so it is the offset of this entry.
                const uint32_t entryOffset = rb.m_Table.m_lLength;
                // Packs the vertex count, the first vertex at bit 16 and the sub-prim at bit 24.
                // 16 vertices from vertex 14 of sub-prim 2 give 0x020E0010.
                PutWord(&rb.m_Table, count | (base + start) << 16 | s << 24);
                PutWord(&rb.m_Table, handle);
                SColItem item = {};
                item.m_lEntry = entryOffset;
                for (int c = 0; c < 3; ++c) {
                    float lo = positions[base + start][c], hi = lo;
                    for (uint32_t v = 1; v < count; ++v) {
                        lo = std::fmin(lo, positions[base + start + v][c]);
                        hi = std::fmax(hi, positions[base + start + v][c]);
                    }
                    item.m_auMin[c] = ColQuantiseMin(lo, origin[c], scale);
                    item.m_auMax[c] = ColQuantiseMax(hi, origin[c], scale);
                }
                if (!tree.m_Items.Push(item))
                    tree.m_bFailed = true;
                if (rb.m_pReport) {
                    ++rb.m_pReport->runs;
                    rb.m_pReport->triangles += count - 2;
                }
                if (start + count >= n)
                    break;
                start += count - 2;
            }
            // Strips too short for a triangle still own vertices, so they are stepped over too.
            base += n;
        }
    }
}

// One tree record rebuilt into `out`; false with the message on failure.
bool ColRebuildTree(SRebuild& rb, const uint8_t* record, uint32_t size, const uint8_t* runTable, uint32_t entries,
                    SWordList* out)
{
    SPcCollisionReport* report = rb.m_pReport;
    // The word at 32 is the length of the node block, counted from that word itself; the items
    // follow it at 16 bytes each. 26 is the 20-byte block header plus a single 6-byte node.
    const uint32_t l = size - 32, m = ReadLE32(record + 32);
    if (l < 26 || m > l || (l - m) % 16)
        return ColFail(report, "collision tree malformed");
    const double origin[3] = {ReadLEF32(record + 36), ReadLEF32(record + 40), ReadLEF32(record + 44)};
    const double scale = ReadLEF32(record + 48);
    const uint32_t items = (l - m) / 16;
    TArray<uint32_t> offsets, objects;
    for (uint32_t i = 0; i < items; ++i)
        offsets.Push(ReadLE32(record + 32 + m + 16 * i));
    // Sorting makes the objects come out in run-table order, so the result does not depend on how
    // the old tree arranged its items.
    if (offsets.m_lCount)
        std::qsort(offsets.m_pData, offsets.m_lCount, 4, CompareU32);
    for (uint32_t i = 0; i < offsets.m_lCount; ++i) {
        const uint32_t offset = offsets[i];
        // Entries are 8 bytes, so an offset that is misaligned or past the table names no entry
        // and is skipped.
        if (offset % 8 || offset / 8 >= entries)
            continue;
        const uint32_t object = ReadLE32(runTable + offset + 4);
        bool known = false;
        for (uint32_t k = 0; k < objects.m_lCount && !known; ++k)
            known = objects[k] == object;
        if (!known)
            objects.Push(object);
    }
    STreeBuilder tree;
    // Creates the root as node 0, which Insert, Layout and OrderItems take for granted.
    tree.NewNode(0);
    const SPcPrimsObjectMap& map = *rb.m_pMap;
    for (uint32_t k = 0; k < objects.m_lCount; ++k) {
        const uint32_t object = objects[k];
        if (object >= map.m_lHandles || map.m_piCount[object] <= 0) {
            if (report)
                ++report->unmappedReferences;
            continue;
        }
        // The flags outlive this tree, so an object used by several trees is counted once. Its
        // runs are still added for each tree, as the boxes depend on that tree's origin and scale.
        if (!rb.m_pCounted[object]) {
            rb.m_pCounted[object] = 1;
            if (report)
                ++report->objectsUsed;
        }
        const uint32_t first = map.m_plFirst[object];
        for (int32_t c = 0; c < map.m_piCount[object]; ++c) {
            if (first + uint32_t(c) < map.m_lExtra)
                ColRecordRuns(rb, map.m_plExtra[first + uint32_t(c)], origin, scale, tree);
        }
    }
    offsets.Free();
    objects.Free();
    bool ok = !tree.m_bFailed && !rb.m_Table.m_bFailed;
    // Item positions are written as 16 bits, so this must hold before the first-item fields are
    // filled.
    if (ok && tree.m_Items.m_lCount > 65535) {
        tree.Free();
        return ColFail(report, "a collision tree needs more than 65535 nodes or objects");
    }
    for (uint32_t i = 0; i < tree.m_Items.m_lCount && ok; ++i)
        ok = tree.Insert(i);
    if (!ok) {
        const bool tooMany = tree.m_Nodes.m_lCount >= 65535;
        tree.Free();
        return tooMany ? ColFail(report, "a collision tree needs more than 65535 nodes or objects") : false;
    }
    // The root takes layout index 0 before its children are numbered. That leaves 0 free to mean
    // "no child" in the written nodes.
    tree.m_LayoutOrder.Push(0);
    tree.Layout(0);
    tree.m_FirstItem.Resize(tree.m_Nodes.m_lCount);
    // A failed Resize leaves the count at 0, which can't match because the root exists.
    if (tree.m_FirstItem.m_lCount == tree.m_Nodes.m_lCount)
        tree.OrderItems(0);
    else
        tree.m_bFailed = true;
    if (tree.m_bFailed) {
        tree.Free();
        return false;
    }
    for (uint32_t i = 0; i < tree.m_Nodes.m_lCount; ++i) {
        const uint32_t held = tree.m_Nodes[i].m_lItems;
        // The count has 12 bits in the node word, between the 3-bit octant and the top flag.
        if (held > 4095) {
            tree.Free();
            return ColFail(report, "a collision tree node holds more than 4095 objects");
        }
        if (report && held > report->largestNode)
            report->largestNode = held;
    }
    if (report && tree.m_Items.m_lCount > report->largestTree)
        report->largestTree = tree.m_Items.m_lCount;

    const uint32_t nodes = tree.m_Nodes.m_lCount;
    // Rounds 20 + 6 * nodes up to a multiple of 16: one node needs 26 and gets 32, three need 38
    // and get 48.
    const uint32_t blockSize = (6 * nodes + 35) & ~15u;
    const uint32_t start = out->m_lLength;
    // Holds the place of the record size, which is known only once the items are written.
    PutWord(out, 0);
    out->Put(record + 4, 28);
    PutWord(out, blockSize);
    // Origin and scale are carried over unchanged, since the new boxes were quantised with them.
    out->Put(record + 36, 16);
    for (uint32_t k = 0; k < nodes; ++k) {
        const uint32_t index = tree.m_LayoutOrder[k];
        const SColNode& node = tree.m_Nodes[index];
        const bool last = k > 0 && node.m_bLast;
        uint16_t firstChild = 0;
        for (int o = 0; o < 8 && !firstChild; ++o) {
            if (node.m_aiChildren[o] >= 0)
                firstChild = tree.m_Nodes[uint32_t(node.m_aiChildren[o])].m_uLayout;
        }
        // For octant 5 with 2 items and no later sibling this is 5 | 2 << 3 | 0x8000 = 0x8015.
        const uint16_t word0 = uint16_t(node.m_uOctant | node.m_lItems << 3 | (last ? 0x8000u : 0));
        const uint16_t first = node.m_lItems ? uint16_t(tree.m_FirstItem[index]) : 0;
        const uint8_t bytes[6] = {uint8_t(word0),      uint8_t(word0 >> 8), uint8_t(firstChild),
                                  uint8_t(firstChild >> 8), uint8_t(first), uint8_t(first >> 8)};
        out->Put(bytes, 6);
    }
    static const uint8_t fill[16] = {0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD,
                                     0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD, 0xCD};
    for (uint32_t pad = blockSize - 20 - 6 * nodes; pad > 0;) {
        const uint32_t n = pad < 16 ? pad : 16;
        out->Put(fill, n);
        pad -= n;
    }
    // Must follow m_ItemOrder, as the nodes' first-item fields count positions in it.
    for (uint32_t k = 0; k < tree.m_ItemOrder.m_lCount; ++k) {
        const SColItem& it = tree.m_Items[tree.m_ItemOrder[k]];
        uint8_t bytes[16];
        std::memcpy(bytes, &it.m_lEntry, 4);
        std::memcpy(bytes + 4, it.m_auMin, 6);
        std::memcpy(bytes + 10, it.m_auMax, 6);
        out->Put(bytes, 16);
    }
    tree.Free();
    // Tested before the size is patched in, because after a failed write the reserved word may not
    // exist.
    if (out->m_bFailed)
        return ColFail(report, "collision trees too large");
    const uint32_t written = out->m_lLength - start;
    std::memcpy(out->m_pData + start, &written, 4);
    if (report)
        ++report->trees;
    return true;
}

}  // namespace

bool PcRebuildCollision(const uint8_t* collision, size_t collisionSize, uint8_t* prims, size_t primsSize,
                        const SPcPrimsObjectMap* objectMap, uint8_t** out, size_t* outSize, bool relink,
                        SPcCollisionReport* report)
{
    // Outputs are cleared before any check, so a failed call leaves null and 0.
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    // ColFail writes only into an empty message and the counters are only ever added to, so both
    // need a zeroed report.
    if (report)
        SDL_zerop(report);
    SConsolePrims cp = {};
    // Prims outside this size range leave m_pData null, which the combined check below rejects.
    if (prims && primsSize >= 16 && primsSize <= 0x7FFFFFFF) {
        cp.m_pData = prims;
        cp.m_lLength = uint32_t(primsSize);
        cp.m_lTable = ReadLE32(prims);
        cp.m_lCount = ReadLE32(prims + 4);
    }
    if (!collision || collisionSize < 20 || collisionSize > 0x7FFFFFFF || !cp.m_pData || !objectMap || !out ||
        !outSize || cp.m_lTable > cp.m_lLength || uint64_t(cp.m_lCount) * 16 > cp.m_lLength - cp.m_lTable ||
        (objectMap->m_lHandles && (!objectMap->m_plFirst || !objectMap->m_piCount)))
        return ColFail(report, "collision member or converted prims malformed");
    const uint32_t size = uint32_t(collisionSize);

    // The bound trees.
    uint32_t p = 16;
    for (;;) {
        const uint32_t word = ReadLE32(collision + p);
        if (word == kEndMarker)
            break;
        // Tells where the bound-tree blocks stop. A non-zero word with a non-zero byte at +20..+31
        // is taken as the first collision tree record; otherwise a block of five slots follows.
        if (word != 0 && size - p >= 32) {
            bool tree = false;
            for (uint32_t k = 20; k < 32 && !tree; ++k)
                tree = collision[p + k] != 0;
            if (tree)
                break;
        }
        for (int sub = 0; sub < 5; ++sub) {
            if (size - p < 4)
                return ColFail(report, "bound-tree slot out of range");
            const uint32_t s = ReadLE32(collision + p);
            // An empty slot takes 16 bytes. Otherwise the size plus 32 is rounded up to 16, so a
            // size of 20 occupies 64.
            const uint64_t occupied = s == 0 ? 16 : (uint64_t(s) + 32 + 15) & ~uint64_t(15);
            if (s > size || occupied > size - p)
                return ColFail(report, "bound tree out of range");
            p += uint32_t(occupied);
        }
        if (report)
            ++report->boundTrees;
        // Guarantees four readable bytes for the word at the top of the loop.
        if (size - p < 4)
            return ColFail(report, "no end marker after the bound-tree blocks");
    }
    const uint32_t treesStart = p;
    uint32_t treeCount = 0;
    while (ReadLE32(collision + p) != kEndMarker) {
        const uint32_t s = ReadLE32(collision + p);
        // 52 bytes reach the end of the scale, the last header field ColRebuildTree reads, and a
        // minimum above zero also keeps the walk moving forward.
        if (s < 52 || s > size - p)
            return ColFail(report, "collision tree record out of range");
        p += s;
        ++treeCount;
        if (size - p < 4)
            return ColFail(report, "no end marker after the collision trees");
    }
    const uint8_t* runTable = collision + p + 4;
    const uint32_t entries = (size - p - 4) / 8;
    if (report)
        report->tableEntries = entries;

    SRebuild rb = {};
    rb.m_pPrims = &cp;
    rb.m_pMap = objectMap;
    rb.m_pReport = report;
    // The extra element keeps the request non-zero, so a null result means failure even with no
    // handles. The same holds for the offset arrays.
    rb.m_pCounted = static_cast<uint8_t*>(std::calloc(objectMap->m_lHandles + 1, 1));
    uint32_t* oldOffsets = static_cast<uint32_t*>(std::calloc(treeCount + 1, 4));
    uint32_t* newOffsets = static_cast<uint32_t*>(std::calloc(treeCount + 1, 4));
    SWordList member;
    bool ok = rb.m_pCounted && oldOffsets && newOffsets && member.Put(collision, treesStart);
    p = treesStart;
    for (uint32_t t = 0; t < treeCount && ok; ++t) {
        const uint32_t s = ReadLE32(collision + p);
        // Rebuilt trees change size and shift those after them, so both positions are kept for the
        // relinking.
        oldOffsets[t] = p;
        newOffsets[t] = member.m_lLength;
        ok = ColRebuildTree(rb, collision + p, s, runTable, entries, &member);
        p += s;
    }
    if (ok) {
        PutWord(&member, kEndMarker);
        member.Put(rb.m_Table.m_pData, rb.m_Table.m_lLength);
        if (member.m_bFailed || rb.m_Table.m_bFailed)
            ok = ColFail(report, "collision trees too large");
    }
    // Reached only when the new member is complete, so a failed rebuild leaves the prims
    // untouched.
    if (ok && relink) {
        for (uint32_t k = 0; k < objectMap->m_lHeaders; ++k) {
            uint32_t length = 0;
            uint8_t* r = cp.Block(objectMap->m_plHeaders[k], &length);
            if (!r || length <= 51)
                continue;
            const uint32_t kind = ReadLE16(r + 2), word = ReadLE32(r + 48);
            if ((kind != 0 && kind != 1 && kind != 6) || word == 0)
                continue;
            uint32_t replaced = 0;
            for (uint32_t t = 0; t < treeCount && (word & 1); ++t) {
                // A link is the tree's offset plus 4 with the low bit set. A tree moved from 64 to
                // 96 turns 69 into 101. A word without the low bit, or one that matches no tree,
                // becomes 0 and counts as cleared.
                if ((word & ~1u) == oldOffsets[t] + 4) {
                    replaced = (newOffsets[t] | 1u) + 4;
                    break;
                }
            }
            std::memcpy(r + 48, &replaced, 4);
            if (report)
                ++(replaced ? report->relinked : report->cleared);
        }
    }
    std::free(rb.m_pCounted);
    std::free(oldOffsets);
    std::free(newOffsets);
    rb.m_Table.Free();
    if (!ok) {
        member.Free();
        return false;
    }
    if (report)
        report->outputSize = member.m_lLength;
    *out = member.m_pData;
    *outSize = member.m_lLength;
    // The buffer was grown with std::realloc and now belongs to the caller, who releases it with
    // std::free.
    return true;
}

// Converts the prims into a temporary buffer and rebuilds against it. Relinking is off because
// that buffer is freed here and its links would be lost.
bool PcConvertCollision(const uint8_t* collision, size_t collisionSize, const uint8_t* pcPrims, size_t pcPrimsSize,
                        const uint8_t* pcMaterials, size_t pcMaterialsSize, const uint8_t* pcProperties,
                        size_t pcPropertiesSize, uint8_t** out, size_t* outSize, SPcCollisionReport* report)
{
    if (out)
        *out = nullptr;
    if (outSize)
        *outSize = 0;
    SPcPrimsReport prims = {};
    SPcPrimsObjectMap map = {};
    uint8_t* converted = nullptr;
    size_t convertedSize = 0;
    if (!PcConvertPrimsMapped(pcPrims, pcPrimsSize, pcMaterials, pcMaterialsSize, pcProperties, pcPropertiesSize,
                              &converted, &convertedSize, &prims, &map)) {
        PcFreePrimsObjectMap(&map);
        // The rebuild, which normally zeroes the report, is not reached on this path, and ColFail
        // needs an empty message.
        if (report)
            SDL_zerop(report);
        return ColFail(report, "prims: %s", prims.m_szMessage);
    }
    const bool ok = PcRebuildCollision(collision, collisionSize, converted, convertedSize, &map, out, outSize, false,
                                       report);
    std::free(converted);
    PcFreePrimsObjectMap(&map);
    return ok;
}

// Forwards with null and size 0 for the properties.
bool PcConvertCollision(const uint8_t* collision, size_t collisionSize, const uint8_t* pcPrims, size_t pcPrimsSize,
                        const uint8_t* pcMaterials, size_t pcMaterialsSize, uint8_t** out, size_t* outSize,
                        SPcCollisionReport* report)
{
    return PcConvertCollision(collision, collisionSize, pcPrims, pcPrimsSize, pcMaterials, pcMaterialsSize, nullptr,
                              0, out, outSize, report);
}
