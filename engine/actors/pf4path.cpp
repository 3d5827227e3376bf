// Navigation paths: vertex references with their lengths, positions along the path, cutting,
// the pools of vertex blocks that hold found paths, and saving.
#include "engine/actors/pf4data.h"

#include "engine/foundation/serializer.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstring>

using PF4::ZDataRef;
using PF4::ZPath;

namespace {

// Keeps a navigation path as a list of typed vertex references beside a few free vertices that
// carry their own coordinates. Appending keeps a running length in m_fCost, and the distance
// queries and cutting walk the same straight segments through GetPosition. Heights and actions of
// the other references come from the navigation runtime through m_pInterface. Found paths live in
// blocks lent by fixed pools: AllocateBufferPath copies a path into a block and FreePath returns
// it, so a path that already owns a block must be freed before it is filled again.
constexpr int kMaxRefs = 199;   // AddRef keeps room for the funnel's goal in a 200-vertex buffer
constexpr int kLoadBuffer = 200;

float Dist3(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

void PF4::ZLocation::LoadSave(ISerializerStream& stream)
{
    // The members travel as shorts so that the stream holds one fixed width for them; they are
    // copied back on loading alone, which leaves a saved object untouched.
    short component = m_iComponent, graph = m_iGraph, inside = m_bInside;
    stream.Exchange("m_Component", component);
    stream.Exchange("m_Graph", graph);
    stream.Exchange("m_Inside", inside);
    stream.Exchange("m_vPos", m_vPos);
    if (!stream.IsSaving()) {
        m_iComponent = component;
        m_iGraph = graph;
        m_bInside = static_cast<uint8_t>(inside);
    }
}

void ZDataRef::LoadSave(ISerializerStream& stream)
{
    // Index and type are packed inside the reference, so they are exchanged as separate values and
    // the reference is rebuilt with Make after reading.
    unsigned short id = static_cast<unsigned short>(Index()), type = static_cast<unsigned short>(Type());
    float pos[2] = {m_fX, m_fZ};
    stream.Exchange("m_Id", id);
    stream.Exchange("m_Type", type);
    stream.Exchange("m_Pos", pos);
    if (!stream.IsSaving())
        *this = Make(type, id, pos[0], pos[1]);
}

void ZPath::AddRef(const ZDataRef& ref)
{
    // A full path drops the reference silently and leaves the cost as it was.
    if (m_iSize >= kMaxRefs || m_iSize >= m_iCapacity)
        return;
    m_pBuffer[m_iSize++] = ref;
    if (m_iSize > 1) {
        float a[3], b[3];
        GetPosition(m_iSize - 2, a);
        GetPosition(m_iSize - 1, b);
        m_fCost += Dist3(a, b);
    }
}

ZDataRef ZPath::AddVertex(const float* pos)
{
    // Built before the room check because the caller gets a usable reference even when the vertex
    // is dropped. Its index is the slot that the copy below fills.
    const ZDataRef ref = ZDataRef::Make(ZDataRef::CUSTOM, static_cast<unsigned>(m_iCustom), pos[0], pos[2]);
    if (m_iCustom >= kMaxCustom || m_iSize >= m_iCapacity) {
        SDL_Log("navigation: a path has no room for a further free vertex; it is dropped");
        return ref;
    }
    std::memcpy(m_vVertices[m_iCustom++], pos, sizeof(float) * 3);
    m_pBuffer[m_iSize++] = ref;
    if (m_iSize > 1) {
        float a[3];
        GetPosition(m_iSize - 2, a);
        m_fCost += Dist3(a, pos);
    }
    return ref;
}

void ZPath::GetPosition(int i, float* out) const
{
    // A free vertex takes its full position from m_vVertices. For other types the runtime supplies
    // the height, or it stays 0 without a runtime.
    const ZDataRef& ref = m_pBuffer[i];
    if (ref.Type() == ZDataRef::CUSTOM) {
        std::memcpy(out, m_vVertices[ref.Index() & 3], sizeof(float) * 3);
        return;
    }
    out[1] = 0;
    if (m_pInterface) {
        PF4::EPathWayActions action = PF4::PATHWAY_NONE;
        unsigned long flags = 0;
        m_pInterface->MapNodeIdx(ref, out, nullptr, action, flags);
    }
    // Written after the runtime call on purpose: the reference's own x and z win, because the
    // funnel stores corners moved inward along their edge, away from the mapped corner.
    out[0] = ref.m_fX;
    out[2] = ref.m_fZ;
}

int ZPath::GetAction(int i) const
{
    const ZDataRef& ref = m_pBuffer[i];
    if (ref.Type() == ZDataRef::CUSTOM || !m_pInterface)
        return 0;
    float pos[3];
    PF4::EPathWayActions action = PF4::PATHWAY_NONE;
    unsigned long flags = 0;
    m_pInterface->MapNodeIdx(ref, pos, nullptr, action, flags);
    return action;
}

bool ZPath::GetNormal(int i, float* out) const
{
    const ZDataRef& ref = m_pBuffer[i];
    if (ref.Type() != ZDataRef::CORNER || !m_pInterface)
        return false;
    float pos[3];
    PF4::EPathWayActions action = PF4::PATHWAY_NONE;
    unsigned long flags = 0;
    m_pInterface->MapNodeIdx(ref, pos, out, action, flags);
    return true;
}

void ZPath::GetEndPosition(float* out) const
{
    // An empty path reports the origin, so callers that must tell the two apart have to check
    // m_iSize.
    if (m_iSize == 0) {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    GetPosition(m_iSize - 1, out);
}

float ZPath::GetDistanceFromStart(int i) const
{
    // Recomputed from the vertices on each call. Index 0 gives 0, and an index past the end gives
    // the length of the whole path.
    float sum = 0, a[3], b[3];
    for (int k = 1; k <= i && k < m_iSize; ++k) {
        GetPosition(k - 1, a);
        GetPosition(k, b);
        sum += Dist3(a, b);
    }
    return sum;
}

bool ZPath::PositionAtDistance(float d, float* out) const
{
    // With fewer than two vertices there is no segment to walk, and out is left unwritten.
    // Distances outside the path are clamped to its ends.
    if (m_iSize < 2)
        return false;
    if (d <= 0) {
        GetPosition(0, out);
        return true;
    }
    if (d >= m_fCost) {
        GetPosition(m_iSize - 1, out);
        return true;
    }
    float a[3], b[3], run = 0;
    GetPosition(0, a);
    for (int k = 1; k < m_iSize; ++k) {
        GetPosition(k, b);
        const float seg = Dist3(a, b);
        // With segments of 100 and 50 and d = 120, the second segment matches with run = 100, so t
        // = 20 / 50 = 0.4. The test on seg keeps coincident vertices from dividing by zero.
        if (run + seg >= d && seg > 0) {
            const float t = (d - run) / seg;
            for (int j = 0; j < 3; ++j)
                out[j] = a[j] + (b[j] - a[j]) * t;
            return true;
        }
        run += seg;
        std::memcpy(a, b, sizeof a);
    }
    // Reached when rounding leaves the summed segments just short of d although d is below
    // m_fCost.
    GetPosition(m_iSize - 1, out);
    return true;
}

bool ZPath::CutAtDistance(float d)
{
    // A cut this short keeps the first vertex alone and still returns false; a cut beyond the end
    // returns false and changes nothing.
    if (d < 1) {
        if (m_iSize > 0) {
            m_iSize = 1;
            m_fCost = 0;
        }
        return false;
    }
    if (m_iSize < 2 || d > m_fCost)
        return false;
    int i = 1;
    // Stops at the first vertex at or past d, or at the last one, so the cut falls on the segment
    // from i - 1 to i.
    while (i < m_iSize - 1 && GetDistanceFromStart(i) < d)
        ++i;
    const ZDataRef ref = m_pBuffer[i];
    // A vertex with an action cannot be replaced by a point on the way to it, so the path ends at
    // the vertex before it and may be shorter than d.
    if (ref.Type() != ZDataRef::CUSTOM && GetAction(i) != 0) {
        m_iSize = i;
        m_fCost = GetDistanceFromStart(i - 1);
        return true;
    }
    float a[3], b[3], p[3];
    GetPosition(i - 1, a);
    GetPosition(i, b);
    const float before = GetDistanceFromStart(i - 1);
    const float seg = Dist3(a, b);
    const float t = seg > 0 ? (d - before) / seg : 0;
    for (int j = 0; j < 3; ++j)
        p[j] = a[j] + (b[j] - a[j]) * t;
    // The new end uses the fourth free slot. Both segment ends were read beforehand because vertex
    // i may itself be stored there.
    std::memcpy(m_vVertices[3], p, sizeof p);
    m_pBuffer[i] = ZDataRef::Make(ZDataRef::CUSTOM, 3, p[0], p[2]);
    m_iSize = i + 1;
    m_fCost = d;
    return true;
}

void ZPath::LoadSave(ISerializerStream& stream, bool /*saving*/)
{
    static const char* const kNames[kMaxCustom] = {"m_Vertices0", "m_Vertices1", "m_Vertices2", "m_Vertices3"};
    if (stream.IsSaving()) {
        // The slots are written regardless of m_iCustom, since a cut fills the fourth one without
        // raising the count.
        for (int k = 0; k < kMaxCustom; ++k)
            stream.Exchange(kNames[k], m_vVertices[k]);
        stream.Exchange("m_CustomVertices", m_iCustom);
        stream.Exchange("m_Size", m_iSize);
        stream.Exchange("m_Cost", m_fCost);
        for (int i = 0; i < m_iSize; ++i)
            m_pBuffer[i].LoadSave(stream);
        return;
    }
    // Loading goes into a local path first, so the counts and references are checked before this
    // path changes.
    ZDataRef buffer[kLoadBuffer];
    ZPath loaded(buffer, kLoadBuffer);
    loaded.m_pInterface = m_pInterface;
    for (int k = 0; k < kMaxCustom; ++k)
        stream.Exchange(kNames[k], loaded.m_vVertices[k]);
    stream.Exchange("m_CustomVertices", loaded.m_iCustom);
    stream.Exchange("m_Size", loaded.m_iSize);
    stream.Exchange("m_Cost", loaded.m_fCost);
    auto& input = static_cast<IInputSerializerStream&>(stream);
    const char* fault = nullptr;
    if (loaded.m_iSize < 0 || loaded.m_iSize > kLoadBuffer)
        fault = "more vertices than a path holds";
    else if (loaded.m_iCustom < 0 || loaded.m_iCustom > kMaxCustom)
        fault = "a free-vertex count out of range";
    // The vertices are read (or skipped) whatever the counts say, so that the stream stays in step.
    for (int i = 0; i < loaded.m_iSize && !input.IsFailed(); ++i) {
        ZDataRef ref;
        ref.LoadSave(stream);
        if (i < kLoadBuffer)
            buffer[i] = ref;
    }
    for (int i = 0; i < loaded.m_iSize && !fault; ++i) {
        const ZDataRef& ref = buffer[i];
        if (ref.Type() == ZDataRef::CUSTOM) {
            if (ref.Index() > 3)
                fault = "a free vertex beyond the fourth";
            continue;
        }
        // NaN marks a position nobody wrote: if the runtime does not map the reference, or there
        // is no runtime, it survives and the path is refused.
        float pos[3] = {NAN, NAN, NAN};
        PF4::EPathWayActions action = PF4::PATHWAY_NONE;
        unsigned long flags = 0;
        if (m_pInterface)
            m_pInterface->MapNodeIdx(ref, pos, nullptr, action, flags);
        if (std::isnan(pos[0]))
            fault = "a vertex outside the navigation data";
    }
    if (!fault && input.IsFailed())
        fault = "the stream is damaged";
    if (!fault && !m_pInterface && loaded.m_iSize > 0)
        fault = "no navigation runtime to hold it";
    // The old block goes back before a new one is requested, so it can serve the loaded path. This
    // happens on a fault too, which leaves the path empty.
    if (m_pInterface)
        m_pInterface->FreePath(this);
    Clear();
    if (fault) {
        SDL_Log("navigation: saved path loads empty: %s", fault);
        return;
    }
    // A non-empty path without a runtime was refused above, so the pointer is set here. With no
    // fitting block free, the path stays empty.
    if (loaded.m_iSize > 0)
        m_pInterface->AllocateBufferPath(loaded, this);
}

namespace PF4RunTime {

ZBlockAlocator::~ZBlockAlocator()
{
    delete[] m_pData;
    delete[] m_pFree;
}

void ZBlockAlocator::Init(int blocks, int blockSize)
{
    // A repeated Init drops the old storage, so blocks handed out earlier become invalid.
    delete[] m_pData;
    delete[] m_pFree;
    m_pData = new PF4::ZDataRef[blocks * blockSize];
    m_pFree = new int[blocks];
    m_iBlocks = blocks;
    m_iBlockSize = blockSize;
    m_iFree = blocks;
    for (int i = 0; i < blocks; ++i)
        m_pFree[i] = blocks - 1 - i;   // block 0 is handed out first
}

PF4::ZDataRef* ZBlockAlocator::Alloc()
{
    if (m_iFree == 0)
        return nullptr;
    // The free list is a stack of block numbers: after Init with 3 blocks it holds 2, 1, 0 and the
    // top one, 0, goes out.
    return m_pData + m_pFree[--m_iFree] * m_iBlockSize;
}

bool ZBlockAlocator::BelongsTo(const PF4::ZDataRef* buffer) const
{
    return buffer >= m_pData && buffer < m_pData + m_iBlocks * m_iBlockSize;
}

void ZBlockAlocator::Free(PF4::ZDataRef* buffer)
{
    // Foreign buffers are ignored. A block must be returned once per Alloc, which FreePath keeps
    // to by clearing the path's pointer.
    if (BelongsTo(buffer) && m_iFree < m_iBlocks)
        m_pFree[m_iFree++] = static_cast<int>((buffer - m_pData) / m_iBlockSize);
}

bool ZData::AllocateBufferPath(const PF4::ZPath& from, PF4::ZPath* to)
{
    // Takes the first pool in array order whose blocks are large enough and not used up. On
    // failure the target is left as it was.
    for (ZBlockAlocator& pool : m_aPools) {
        if (pool.BlockSize() < from.m_iSize || pool.FreeCount() == 0)
            continue;
        PF4::ZDataRef* block = pool.Alloc();
        std::memcpy(to->m_vVertices, from.m_vVertices, sizeof from.m_vVertices);
        to->m_iCustom = from.m_iCustom;
        to->m_pInterface = this;
        to->m_iSize = from.m_iSize;
        to->m_fCost = from.m_fCost;
        to->m_pBuffer = block;
        to->m_iCapacity = pool.BlockSize();
        std::memcpy(block, from.m_pBuffer, sizeof(PF4::ZDataRef) * from.m_iSize);
        return true;
    }
    return false;
}

void ZData::FreePath(PF4::ZPath* path)
{
    // A path whose buffer belongs to no pool, such as one on a local array, is left as it is,
    // contents included.
    for (ZBlockAlocator& pool : m_aPools)
        if (path->m_pBuffer && pool.BelongsTo(path->m_pBuffer)) {
            pool.Free(path->m_pBuffer);
            path->m_pBuffer = nullptr;
            path->m_iCapacity = 0;
            path->Clear();
            return;
        }
}

float ZData::FindPathLength(PF4::ZPathRequest* request)
{
    // The search frees and refills whatever m_pResult points to, so a temporary stands in and the
    // caller's path survives. The pointer is restored before the length is read.
    PF4::ZPath temporary;
    PF4::ZPath* result = request->m_pResult;
    request->m_pResult = &temporary;
    const bool found = FindPath(request);
    request->m_pResult = result;
    // A search can succeed while no block was free; the temporary is then empty and the length is
    // 0.
    const float length = found && temporary.m_iSize > 0 ? temporary.m_fCost : 0;
    FreePath(&temporary);
    return length;
}

}  // namespace PF4RunTime
