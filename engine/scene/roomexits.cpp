// Exits and neighbour records of rooms: widening the file records of the static buffer,
// resolving their object numbers, and the exits' geometry.
#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

#include "engine/foundation/collide.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zroom.h"

namespace {

float ReadF32(const uint8_t* p)
{
    // Copying the bits reads the float without an aligned or type-punned access to the file bytes.
    const uint32_t bits = ReadLE32(p);
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

// True when [offset, offset + bytes) lies inside a buffer of `size` bytes.
bool Inside(int64_t offset, uint64_t bytes, size_t size)
{
    // The offset is checked first, so the subtraction cannot wrap, and no sum is formed that could
    // overflow. With size 100 and offset 90, 20 bytes fail because only 10 remain.
    return offset >= 0 && uint64_t(offset) <= size && bytes <= size - uint64_t(offset);
}

ZROOM::ZExit* ReadExits(const uint8_t* buffer, size_t size, int32_t offset, uint32_t count)
{
    // The count is widened to 64 bits before multiplying, so a huge count from the file cannot
    // wrap to a small length and pass.
    if (!Inside(offset, uint64_t(count) * ZROOM::kExitFileSize, size)) {
        SDL_Log("scene: %u room exits at offset %d lie outside the static buffer (%zu bytes)", count, offset, size);
        return nullptr;
    }
    ZROOM::ZExit* exits = new (std::nothrow) ZROOM::ZExit[count];
    if (!exits) {
        SDL_Log("scene: no memory for %u room exits", count);
        return nullptr;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* p = buffer + offset + size_t(i) * ZROOM::kExitFileSize;
        ZROOM::ZExit& exit = exits[i];
        // Corner c, component k sits at byte 12c + 4k: the last one, c = 3 and k = 2, is at 44 and
        // ends at 48, where the neighbour number starts.
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k)
                exit.m_Corners[c][k] = ReadF32(p + 12 * c + 4 * k);
        // Still an object number here; RemapRefs later sets m_pNeighbor from it.
        exit.m_lNeighborNumber = ReadLE32(p + 48);
        exit.m_nTwin = ReadLE16(p + 52);
        exit.m_nFlags = p[54];
        exit.m_nGate = p[55];
    }
    return exits;
}

// Here count is the number of entries whose geom lists are to be released, which after a failed
// read is less than the array's length.
void FreeNeighbors(ZROOM::ZNeighbor* neighbors, unsigned count)
{
    if (!neighbors)
        return;
    for (unsigned i = 0; i < count; ++i)
        delete[] neighbors[i].m_pGeoms;
    delete[] neighbors;
}

ZROOM::ZNeighbor* ReadNeighbors(const uint8_t* buffer, size_t size, int32_t offset, unsigned count)
{
    if (!Inside(offset, uint64_t(count) * ZROOM::kNeighborFileSize, size)) {
        SDL_Log("scene: %u room neighbours at offset %d lie outside the static buffer (%zu bytes)", count, offset,
                size);
        return nullptr;
    }
    // The trailing parentheses zero the entries, so pointers not yet filled in are null.
    ZROOM::ZNeighbor* neighbors = new (std::nothrow) ZROOM::ZNeighbor[count]();
    if (!neighbors)
        return nullptr;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t* p = buffer + offset + size_t(i) * ZROOM::kNeighborFileSize;
        ZROOM::ZNeighbor& neighbor = neighbors[i];
        neighbor.m_lNeighborNumber = ReadLE32(p);
        const uint32_t geoms = ReadLE32(p + 4);
        // List offsets count from the start of the neighbour block, not from the record: a block
        // at 1000 with a stored 48 gives 1048. The sum is made in 64 bits so it cannot wrap.
        const int64_t listOffset = int64_t(offset) + ReadLE32(p + 8);
        if (!Inside(listOffset, uint64_t(geoms) * 4, size)) {
            SDL_Log("scene: room neighbour list of %u geoms at offset %lld lies outside the static buffer", geoms,
                    static_cast<long long>(listOffset));
            // Entry i has no list yet, so only the entries before it are released, then the array.
            FreeNeighbors(neighbors, i);
            return nullptr;
        }
        neighbor.m_nCount = geoms;
        // An empty list still gets one zeroed element, so every entry of a finished array has a
        // non-null m_pGeoms.
        neighbor.m_pGeoms = new (std::nothrow) REF[geoms ? geoms : 1]();
        if (!neighbor.m_pGeoms) {
            FreeNeighbors(neighbors, i);
            return nullptr;
        }
        // These are object numbers for now; RemapRefs replaces them in place with refs.
        for (uint32_t g = 0; g < geoms; ++g)
            neighbor.m_pGeoms[g] = ReadLE32(buffer + listOffset + 4 * g);
    }
    return neighbors;
}

// The ref of object number n (1-based), or 0 when there is no such object.
REF NumberToRef(const REF* refTable, uint32_t count, uintptr_t n)
{
    // Number 1 is refTable[0] and number count is the last entry; 0 stands for no object.
    if (n == 0 || n > count || !refTable)
        return 0;
    const REF ref = refTable[n - 1];
    return ZGEOM::RefToPtr(ref) ? ref : 0;
}


}  // namespace

ZROOM::~ZROOM()
{
    DeleteChildren();  // the children go first
    FreeGeomsLists();
    delete m_pActorsAwareOfBrokenLight;
    m_pActorsAwareOfBrokenLight = nullptr;
    delete[] m_StaticShadowSamples.m_pData;
    m_StaticShadowSamples = {};
    FreeExitsAndNeighbors();
}

void ZROOM::FreeExitsAndNeighbors()
{
    // A negative offset means the array belongs to the room. Otherwise the room has no widened
    // array of its own, and the pointer is only dropped.
    if (m_iExitsOffset < 0)
        delete[] m_pExits;
    m_pExits = nullptr;
    if (m_iNeighborsOffset < 0)
        FreeNeighbors(m_pNeighbors, m_nNeighbors);
    m_pNeighbors = nullptr;
}

void ZROOM::CopyExits(const ZROOM& from)
{
    // Each room owns its exit array, so a copy outliving its source keeps valid exits.
    if (m_iExitsOffset < 0)
        delete[] m_pExits;
    m_pExits = nullptr;
    m_nExits = 0;
    // Marks the exits as the room's own, so the destructor frees them and WidenFileRecords does
    // not read them from the static buffer.
    m_iExitsOffset = -1;
    if (!from.m_nExits || !from.m_pExits)
        return;
    m_pExits = new (std::nothrow) ZExit[from.m_nExits];
    if (!m_pExits) {
        SDL_Log("scene: no memory for %u room exits", from.m_nExits);
        return;
    }
    // The copy takes over the neighbour pointers and flags as they are. If the source was
    // resolved, its first exit carries kExitsResolved, and RemapRefs will not take the pointers
    // for numbers.
    std::memcpy(m_pExits, from.m_pExits, sizeof(ZExit) * from.m_nExits);
    m_nExits = from.m_nExits;
}

void ZROOM::WidenFileRecords()
{
    if (g_pEngineData)
        WidenFileRecords(g_pEngineData->GetStaticBuffer(), g_pEngineData->m_lStaticSize);
}

void ZROOM::WidenFileRecords(const uint8_t* buffer, size_t size)
{
    // The records still lie in the static buffer while their offset is set; once widened the
    // offset is cleared and the arrays are the room's own.
    if (m_iExitsOffset >= 0) {
        if (m_nExits && buffer) {
            m_pExits = ReadExits(buffer, size, m_iExitsOffset, m_nExits);
            // A failed read also zeroes the count, so loops over the exits never index a null
            // array.
            if (!m_pExits)
                m_nExits = 0;
        }
        m_iExitsOffset = -1;
    }
    if (m_iNeighborsOffset >= 0) {
        if (m_nNeighbors && buffer) {
            m_pNeighbors = ReadNeighbors(buffer, size, m_iNeighborsOffset, m_nNeighbors);
            if (!m_pNeighbors)
                m_nNeighbors = 0;
        }
        m_iNeighborsOffset = -1;
    }
}

void ZROOM::RemapRefs(const REF* refTable, uint32_t count)
{
    const uint8_t* buffer = g_pEngineData ? g_pEngineData->GetStaticBuffer() : nullptr;
    RemapRefs(refTable, count, buffer, g_pEngineData ? g_pEngineData->m_lStaticSize : 0);
}

void ZROOM::RemapRefs(const REF* refTable, uint32_t count, const uint8_t* buffer, size_t size)
{
    // Has to be read before widening, which clears the offset. It lets the neighbour numbers be
    // translated only in the call that widens them; a second pass would treat refs as object
    // numbers.
    const bool neighborsInFile = m_iNeighborsOffset >= 0 && m_nNeighbors != 0;
    WidenFileRecords(buffer, size);

    // The flag on exit 0 speaks for the whole array and keeps a repeated call from resolving the
    // exits twice.
    if (m_nExits && m_pExits && !(m_pExits[0].m_nFlags & kExitsResolved)) {
        m_pExits[0].m_nFlags |= kExitsResolved;
        for (uint32_t i = 0; i < m_nExits; ++i) {
            ZExit& exit = m_pExits[i];
            if (!(exit.m_nFlags & kExitToNeighbor)) {
                if (exit.m_lNeighborNumber != 0) {
                    SDL_Log("scene: room exit %u names object %lu without leading anywhere; ignored", i,
                            static_cast<unsigned long>(exit.m_lNeighborNumber));
                    exit.m_pNeighbor = nullptr;
                }
                continue;
            }
            ZGEOM* object = ZGEOM::RefToPtr(NumberToRef(refTable, count, exit.m_lNeighborNumber));
            // The number may name an object that is not a room, so the class is checked before the
            // cast. Without a room the neighbour flag is cleared as well, and the exit then counts
            // as leading nowhere.
            exit.m_pNeighbor = object && object->IsA<ZROOM>() ? static_cast<ZROOM*>(object) : nullptr;
            if (!exit.m_pNeighbor)
                exit.m_nFlags &= ~kExitToNeighbor;
        }
    }

    if (neighborsInFile && m_pNeighbors) {
        for (unsigned i = 0; i < m_nNeighbors; ++i) {
            ZNeighbor& neighbor = m_pNeighbors[i];
            neighbor.m_pNeighbor = ZGEOM::RefToPtr(NumberToRef(refTable, count, neighbor.m_lNeighborNumber));
            // A number without an object becomes 0 and keeps its place, so users of the list have
            // to expect zero refs.
            for (uint32_t g = 0; g < neighbor.m_nCount; ++g)
                neighbor.m_pGeoms[g] = NumberToRef(refTable, count, neighbor.m_pGeoms[g]);
        }
    }
    if (!m_nNeighbors)
        m_pNeighbors = nullptr;
    if (!m_nExits)
        m_pExits = nullptr;
}

// Uses corners 0, 1 and 2 only; the fourth does not affect the result. Their order decides which
// way the normal points, and three corners in one line give no usable direction.
void ZROOM::CalcExitNormal(const ZExit& exit, float* normal)
{
    float a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = exit.m_Corners[1][k] - exit.m_Corners[0][k];
        b[k] = exit.m_Corners[2][k] - exit.m_Corners[0][k];
    }
    vcross(normal, a, b);
    vnorm(normal);
}

void ZROOM::CalcBoundFromExit(const ZExit& exit, float* matrix, float* centre, float* halfSize)
{
    float normal[3];
    CalcExitNormal(exit, normal);
    createmat(matrix, normal, nullptr);
    // Extents are measured from corner 0, which is the origin here. Starting both at zero
    // therefore includes it, and the loop can begin at corner 1.
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
    for (int c = 1; c < 4; ++c) {
        float d[3], local[3];
        for (int k = 0; k < 3; ++k)
            d[k] = exit.m_Corners[c][k] - exit.m_Corners[0][k];
        vmtmul(local, d, matrix);
        vmax(hi, local);
        vmin(lo, local);
    }
    float mid[3];
    for (int k = 0; k < 3; ++k) {
        // An axis running from -1 to 3 gives a middle of 1 and a half size of 2.
        mid[k] = (lo[k] + hi[k]) * 0.5f;
        halfSize[k] = hi[k] - mid[k];
    }
    // The middle is turned back from the box's axes, and corner 0 is added to undo the earlier
    // subtraction.
    vmmul(centre, mid, matrix);
    for (int k = 0; k < 3; ++k)
        centre[k] += exit.m_Corners[0][k];
}

void ZROOM::CalcBoundFromExit(unsigned index, float* matrix, float* centre, float* halfSize) const
{
    // A bad index leaves the three outputs untouched.
    if (index < m_nExits && m_pExits)
        CalcBoundFromExit(m_pExits[index], matrix, centre, halfSize);
}

unsigned ZROOM::GetExitsIndicesInsideBox(uint16_t* indices, unsigned maximum, const float* matrix,
                                         const float* centre, const float* halfSize) const
{
    if (!m_nExits || !m_pExits || !maximum)
        return 0;
    float rootMat[9], rootPos[3];
    m_pBaseGeom->GetRootTM(rootMat, rootPos);
    unsigned found = 0;
    // Indices are returned in 16 bits, so exits past 65535 are not examined.
    for (uint32_t i = 0; i < m_nExits && i <= 0xFFFF; ++i) {
        float exitMat[9], exitCentre[3], exitHalf[3], world[3];
        CalcBoundFromExit(m_pExits[i], exitMat, exitCentre, exitHalf);
        vmmul(world, exitCentre, rootMat);
        for (int k = 0; k < 3; ++k)
            world[k] += rootPos[k];
        // Gives a flat exit some depth, a third half size of 0 becoming 1, so a box that stops a
        // little short of the opening can still meet it.
        exitHalf[2] += 1.0f;
        if (rectBoxColi(exitMat, world, exitHalf, matrix, centre, halfSize)) {
            indices[found++] = uint16_t(i);
            // Stopping here keeps within the caller's array; the exits with the lowest indices
            // win.
            if (found == maximum)
                break;
        }
    }
    return found;
}
