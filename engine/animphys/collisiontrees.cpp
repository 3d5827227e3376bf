// Installation of the collision module's trees: the room trees of the rmc and rmi files and the
// mesh trees and unique sub-strip table at the end of the oct file.
#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/foundation/lebytes.h"

namespace {

// A mesh tree record starts with this many bytes of header, the first four being the size of the
// whole record, and the tree data follows.
constexpr unsigned kRecordHeader = 32;
constexpr unsigned kSubStripBytes = 8;

ZOctreeCompiled* MakeRoomTree(char* data, int size)
{
    if (!data || size < 0)
        return nullptr;
    return new (std::nothrow) ZOctreeCompiled(reinterpret_cast<const uint8_t*>(data), static_cast<uint32_t>(size),
                                              EOctreeIds::kRoomRecords);
}

}  // namespace

void ZCollisionBase::InstallCollisionBuffer(char* data, int size)
{
    // A size of -1 keeps the installed tree. Any other call removes it, even when the new data is
    // null and no tree takes its place.
    if (size == -1)
        return;
    delete m_pColiRooms;
    m_pColiRooms = MakeRoomTree(data, size);
}

void ZCollisionBase::InstallInsideBuffer(char* data, int size)
{
    if (size == -1)
        return;
    delete m_pInsideRooms;
    m_pInsideRooms = MakeRoomTree(data, size);
}

// Takes one record from the front of the data and returns the address just past it, so a caller
// can step through consecutive records; null means the record was not taken. Records must come in
// ascending address order, because FindInternColiTree searches the table by halves.
char* ZCollisionBase::LoadInternColiTree(char* data, unsigned size)
{
    if (!data || size < 4)
        return nullptr;
    const uint32_t recordSize = ReadLE32(data);
    // The stated size covers the header too. It must reach the first node, stay within the bytes
    // left, and be a multiple of 4 so that the next record keeps this one's alignment.
    if (recordSize < kRecordHeader + ZOctreeCompiled::kNodesAt || recordSize > size || recordSize % 4) {
        SDL_Log("collision: mesh tree record of %u bytes does not fit the %u left", recordSize, size);
        return nullptr;
    }
    if (m_nMeshTrees == m_nMeshTreeRoom) {
        // The table doubles from 64 to 128, 256 and so on. The old table is released only after
        // the new one exists, so a failed allocation leaves the loaded trees usable.
        const unsigned room = m_nMeshTreeRoom ? 2 * m_nMeshTreeRoom : 64;
        auto* grown = new (std::nothrow) SMeshTree[room];
        if (!grown) {
            SDL_Log("collision: no memory for %u mesh trees", room);
            return nullptr;
        }
        if (m_nMeshTrees)
            std::memcpy(grown, m_pMeshTrees, m_nMeshTrees * sizeof(SMeshTree));
        // Frees the array alone; the trees it pointed to now belong to the grown table.
        delete[] m_pMeshTrees;
        m_pMeshTrees = grown;
        m_nMeshTreeRoom = room;
    }
    auto* tree = new (std::nothrow) ZOctreeCompiled(reinterpret_cast<const uint8_t*>(data + kRecordHeader),
                                                    recordSize - kRecordHeader);
    if (!tree)
        return nullptr;
    // The key is the start of the record, header included, not the start of the tree data.
    m_pMeshTrees[m_nMeshTrees++] = {data, tree};
    return data + recordSize;
}

const ZOctreeCompiled* ZCollisionBase::FindInternColiTree(const void* record) const
{
    // Records are loaded in file order: the table is sorted by address.
    unsigned lo = 0, hi = m_nMeshTrees;
    const char* key = static_cast<const char*>(record);
    // Ends with lo at the first entry not below the key. For records at 0, 100 and 300 and key
    // 100, mid 1 sets hi to 1, mid 0 sets lo to 1, and entry 1 matches.
    while (lo < hi) {
        const unsigned mid = (lo + hi) / 2;
        if (m_pMeshTrees[mid].m_pRecord < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    // A tree that is not valid is reported like one that does not exist, so callers need only the
    // null check.
    if (lo < m_nMeshTrees && m_pMeshTrees[lo].m_pRecord == key && m_pMeshTrees[lo].m_pTree->IsValid())
        return m_pMeshTrees[lo].m_pTree;
    return nullptr;
}

size_t ZCollisionBase::SaveUniqueSubStripInfo(uint8_t* out, size_t capacity) const
{
    const size_t bytes = size_t(m_nSubStrips) * kSubStripBytes;
    // Failure returns 0 just as an empty table does; only failure is logged.
    if (bytes > capacity || (bytes && !out)) {
        SDL_Log("collision: unique sub-strip table (%zu bytes) does not fit in %zu", bytes, capacity);
        return 0;
    }
    if (bytes)
        std::memcpy(out, m_pSubStrips, bytes);
    return bytes;
}

void ZCollisionBase::LoadUniqueSubStripInfo(char* data, unsigned size)
{
    if (!data || reinterpret_cast<uintptr_t>(data) % 4) {
        SDL_Log("collision: unique sub-strip table not aligned; left out");
        return;
    }
    // The table is used in place, not copied, so the data must stay alive and unmoved while it is
    // installed.
    m_pSubStrips = reinterpret_cast<const uint32_t*>(data);
    // A trailing part of an entry is ignored: 20 bytes give 2 entries.
    m_nSubStrips = size / kSubStripBytes;
    m_bSubStripsLoaded = true;
    // Mesh tree ids are byte offsets of entries: each must name one inside the table.
    struct SIds : SRecurseInfoCompiled {
        uint64_t m_lBytes;
        uint32_t m_lBad;
        bool m_bBad;
    };
    // Only mesh trees already loaded are checked, so the trees have to be loaded before this
    // table.
    for (unsigned i = 0; i < m_nMeshTrees; ++i) {
        ZOctreeCompiled* tree = m_pMeshTrees[i].m_pTree;
        SIds ids{};
        ids.m_pCallback = [](uint32_t id, SRecurseInfoCompiled* info) {
            auto* s = static_cast<SIds*>(info);
            // With 3 entries, 24 bytes, the offsets 0, 8 and 16 pass; 12 falls inside an entry and
            // 24 lies past the end. The first bad offset is kept for the log.
            if (!s->m_bBad && (id % kSubStripBytes || id >= s->m_lBytes)) {
                s->m_bBad = true;
                s->m_lBad = id;
            }
            return 0;
        };
        ids.m_lBytes = uint64_t{m_nSubStrips} * kSubStripBytes;
        tree->GetEverything(&ids);
        if (ids.m_bBad) {
            SDL_Log("collision: mesh tree names sub-strip offset %u outside the table of %u; left out", ids.m_lBad,
                    m_nSubStrips);
            // One bad offset takes the whole tree out of use, while the other trees and the table
            // stay.
            tree->Disable();
        }
    }
}

void ZCollisionBase::FreeSceneMemory()
{
    delete m_pColiRooms;
    m_pColiRooms = nullptr;
    delete m_pInsideRooms;
    m_pInsideRooms = nullptr;
    // The table holds the only owning pointers to the trees, so they go before the array does.
    for (unsigned i = 0; i < m_nMeshTrees; ++i)
        delete m_pMeshTrees[i].m_pTree;
    delete[] m_pMeshTrees;
    m_pMeshTrees = nullptr;
    m_nMeshTrees = m_nMeshTreeRoom = 0;
    // Only forgotten, not freed: the table lies in memory handed in by the loader's caller.
    m_pSubStrips = nullptr;
    m_nSubStrips = 0;
    m_bSubStripsLoaded = false;
}
