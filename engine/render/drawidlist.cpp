/*
 * Keeps two bit sets of 4096 draw ids, one for the current frame and one for the frame before, and
 * compares them to find what entered or left. FrameUpdate has to run before the frame's Enter
 * calls, because it moves the current set into the previous one and empties it. InitDiffFinder and
 * FindNextDiff then walk the differences, and GetIdStatus tells which way an id changed. The
 * mirror lists add the bound and prim flags of one mirror geom, or the joint bound of a group.
 */
#include "engine/render/drawidlist.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawentries.h"
#include "engine/render/drawprimfields.h"
#include "engine/render/primhandles.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"

#include <cstring>

namespace {

int32_t ListFrameNumber()
{
    return g_pSysInterface ? int32_t(g_pSysInterface->m_lFrameCount) : 0;
}

ZBaseGeom* EntryRecord(const ZGeomViewEntry* entry)
{
    return entry && entry->m_pDrawEntry ? entry->m_pDrawEntry->m_pGeom : nullptr;
}

// An entry without a draw entry or record yields id 0, the same bit as a record whose low 12 bits
// are 0.
uint32_t EntryId(const ZGeomViewEntry* entry)
{
    const ZBaseGeom* record = EntryRecord(entry);
    return record ? record->m_nDrawId & 0xFFFu : 0u;
}

}  // namespace

void ZOldDrawIdList::Reset()
{
    std::memset(m_alCurrent, 0, sizeof(m_alCurrent));
    std::memset(m_alPrevious, 0, sizeof(m_alPrevious));
}

// The frame test makes repeated calls within one frame harmless: a second copy would overwrite the
// previous set with the half-built current one. Reset leaves m_iFrame alone, so it does not allow
// a second change in the same frame.
void ZOldDrawIdList::FrameUpdate()
{
    const int32_t frame = ListFrameNumber();
    if (frame == m_iFrame)
        return;
    m_iFrame = frame;
    std::memcpy(m_alPrevious, m_alCurrent, sizeof(m_alCurrent));
    std::memset(m_alCurrent, 0, sizeof(m_alCurrent));
}

// The id selects a word by its upper bits and a bit by its lower five: id 300 is bit 12 of word 9.
// Outside the main list the entry itself is written to, so it must not be null there.
void ZOldDrawIdList::Enter(ZGeomViewEntry* entry)
{
    const uint32_t id = EntryId(entry);
    m_alCurrent[id >> 5] |= 1u << (id & 31);
    if (m_iListIndex != kMainIndex)
        entry->m_nEntryFlags |= kGeomViewOtherList;
}

// Clears the id in both sets, so the difference finder does not report it as left; its status
// becomes eAbsent at once.
void ZOldDrawIdList::Leave(ZGeomViewEntry* entry)
{
    const uint32_t id = EntryId(entry);
    m_alCurrent[id >> 5] &= ~(1u << (id & 31));
    m_alPrevious[id >> 5] &= ~(1u << (id & 31));
}

// Removing only the previous bit turns eStayed into eEntered, so the next walk reports the id
// again. An id that is not in the current set is left as it is.
void ZOldDrawIdList::ForceReenter(uint32_t id)
{
    id &= 0xFFF;
    if (m_alCurrent[id >> 5] & (1u << (id & 31)))
        m_alPrevious[id >> 5] &= ~(1u << (id & 31));
}

ZOldDrawIdList::EIdStatus ZOldDrawIdList::GetIdStatus(uint32_t id) const
{
    id &= 0xFFF;
    const bool now = (m_alCurrent[id >> 5] >> (id & 31)) & 1;
    const bool before = (m_alPrevious[id >> 5] >> (id & 31)) & 1;
    if (now)
        return before ? eStayed : eEntered;
    return before ? eLeft : eAbsent;
}

// The finder reads the live sets, not copies, so an Enter or Leave during the walk changes the
// result for ids not yet reached.
void ZOldDrawIdList::InitDiffFinder()
{
    m_pDiffCurrent = m_alCurrent;
    m_pDiffPrevious = m_alPrevious;
    m_iDiffLimit = kIds;
    m_iDiffChunk = 0;
    m_iDiffPos = 0;
    m_iDiffChunks = kChunks;
}

// Resumes at the stored chunk and bit and moves past each id it returns. Id 300 lies in chunk 2 at
// bit 44, so the next call starts at bit 45; id 383 is bit 127 of that chunk, so the next call
// starts at chunk 3.
int ZOldDrawIdList::FindNextDiff()
{
    constexpr int kWordsPerChunk = kChunkBits / 32;
    while (m_iDiffChunk < m_iDiffChunks) {
        const int base = m_iDiffChunk * kWordsPerChunk;
        for (int w = m_iDiffPos >> 5; w < kWordsPerChunk; ++w) {
            uint32_t diff = m_pDiffCurrent[base + w] ^ m_pDiffPrevious[base + w];
            // Only the word where the walk resumes is masked, to drop bits already reported; later
            // words count in full.
            if (w == (m_iDiffPos >> 5))
                diff &= ~0u << (m_iDiffPos & 31);
            if (!diff)
                continue;
            const int bit = w * 32 + __builtin_ctz(diff);
            const int id = m_iDiffChunk * kChunkBits + bit;
            if (id >= m_iDiffLimit)
                return -1;
            if (bit + 1 >= kChunkBits) {
                ++m_iDiffChunk;
                m_iDiffPos = 0;
            } else {
                m_iDiffPos = bit + 1;
            }
            return id;
        }
        ++m_iDiffChunk;
        m_iDiffPos = 0;
    }
    return -1;
}

void ZOldDrawIdList::BeginVisible()
{
    if (!Valid())
        return;
    if (ZBaseGeom* record = EntryRecord(GetGeomViewEntry()))
        record->m_lControl |= 0x2000u;
}

// Clears the bit whatever its state before BeginVisible, so the pairs do not nest.
void ZOldDrawIdList::EndVisible()
{
    if (!Valid())
        return;
    if (ZBaseGeom* record = EntryRecord(GetGeomViewEntry()))
        record->m_lControl &= ~0x2000u;
}

ZGeomViewEntry* ZOldDrawIdList::GetGeomViewEntry()
{
    if (m_pViewEntry && m_pViewEntry->m_nKind == eDrawKindGeom)
        return static_cast<ZGeomViewEntry*>(m_pViewEntry);
    return nullptr;
}

// Mirror lists.

ZOldDrawIdListMirror::ZOldDrawIdListMirror()
{
    m_eType = eMirror;
}

bool ZOldDrawIdListMirror::Valid()
{
    return EntryRecord(GetGeomViewEntry()) != nullptr;
}

// The flag is cleared before the early return, so a new entry without prims does not keep the old
// one's value. One strip prim whose bounds data has 1 in byte 124 is enough to set it.
void ZOldDrawIdListMirror::SetViewEntry(ZOldDrawResource* entry)
{
    m_pViewEntry = entry;
    m_bSpecialPrims = 0;
    const ZGeomViewEntry* geom = GetGeomViewEntry();
    const ZGeomDrawEntry* draw = geom ? geom->m_pDrawEntry : nullptr;
    if (!draw || !draw->m_pSubPrims)
        return;
    for (uint32_t i = 0; i < draw->m_nSubPrims; ++i) {
        const auto* prim = reinterpret_cast<const unsigned char*>(draw->m_pSubPrims[i].m_pPrim);
        if (!prim)
            continue;
        uint16_t kind;
        std::memcpy(&kind, prim + kPrimKind, 2);
        if (!IsStripKind(kind))
            continue;
        uint32_t bounds;
        std::memcpy(&bounds, prim + 24, 4);
        if (PrimField<uint8_t>(bounds, 124) == 1)
            m_bSpecialPrims = 1;
    }
}

void ZOldDrawIdListMirror::GetMirrorPlane(float* out) const
{
    std::memcpy(out, m_Plane, sizeof(m_Plane));
}

// Only the first sub-prim decides. Without one the answer is false, and UpdateCamera then turns
// the plane towards an eye behind it instead of switching the mirror off.
bool ZOldDrawIdListMirror::OneSided()
{
    const ZGeomViewEntry* geom = GetGeomViewEntry();
    const ZGeomDrawEntry* draw = geom ? geom->m_pDrawEntry : nullptr;
    if (!draw || !draw->m_nSubPrims || !draw->m_pSubPrims || !draw->m_pSubPrims[0].m_pPrim)
        return false;
    // The flag byte of the mirror's prim data.
    const auto* prim = reinterpret_cast<const unsigned char*>(draw->m_pSubPrims[0].m_pPrim);
    return (prim[0] & 0x04) != 0;
}

void ZOldDrawIdListMirror::GetMirrorBound(float* rotation, float* centre, float* halfSize)
{
    const ZBaseGeom* record = EntryRecord(GetGeomViewEntry());
    if (!record) {
        mreset(rotation);
        std::memset(centre, 0, 3 * sizeof(float));
        std::memset(halfSize, 0, 3 * sizeof(float));
        return;
    }
    float position[3];
    record->GetRootTM(rotation, position);
    // GetRootPoint works in place on the centre that GetCen has just written, so these two calls
    // must keep their order.
    record->GetCen(centre);
    record->GetRootPoint(centre);
    record->GetSize(halfSize);
}

// Leaves the mirror plane and the reflected camera as they were; UpdateCameraSpace still copies
// them but returns false.
void ZOldDrawIdListMirror::SwitchOff()
{
    m_bVisible = 0;
    std::memset(m_ClipPlanes, 0, sizeof(m_ClipPlanes));
}

// Mirror groups.

ZOldDrawIdListMirrorGroup::ZOldDrawIdListMirrorGroup()
{
    m_eType = eMirrorGroup;
}

bool ZOldDrawIdListMirrorGroup::AddViewEntry(ZGeomViewEntry* entry)
{
    if (m_lMembers >= kMaxMembers)
        return false;
    m_apMembers[m_lMembers++] = entry;
    return true;
}

void ZOldDrawIdListMirrorGroup::RemoveViewEntry(ZGeomViewEntry* entry)
{
    for (uint32_t i = 0; i < m_lMembers; ++i) {
        if (m_apMembers[i] != entry)
            continue;
        // The count drops first, so it then indexes the last member. If that is the removed one,
        // it is copied onto itself and then cleared.
        m_apMembers[i] = m_apMembers[--m_lMembers];
        m_apMembers[m_lMembers] = nullptr;
        return;
    }
}

void ZOldDrawIdListMirrorGroup::BeginVisible()
{
    for (uint32_t i = 0; i < m_lMembers; ++i) {
        if (ZBaseGeom* record = EntryRecord(m_apMembers[i]))
            record->m_lControl |= 0x2000u;
    }
}

void ZOldDrawIdListMirrorGroup::EndVisible()
{
    for (uint32_t i = 0; i < m_lMembers; ++i) {
        if (ZBaseGeom* record = EntryRecord(m_apMembers[i]))
            record->m_lControl &= ~0x2000u;
    }
}

// Joins the members' boxes along the world axes. Members reaching from 8 to 12 and from 15 to 25
// on one axis give centre 16.5 and half-size 8.5. With no usable member, centre and size are 0.
void ZOldDrawIdListMirrorGroup::GetMirrorBound(float* rotation, float* centre, float* halfSize)
{
    mreset(rotation);
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (uint32_t i = 0; i < m_lMembers; ++i) {
        const ZBaseGeom* record = EntryRecord(m_apMembers[i]);
        if (!record)
            continue;
        float m[9], position[3], c[3], h[3];
        record->GetRootTM(m, position);
        record->GetCen(c);
        record->GetRootPoint(c);
        record->GetSize(h);
        // The half-size box turned through the member's rotation.
        TransformBox(m, h);
        const float* extent = h;
        for (int a = 0; a < 3; ++a) {
            const float l = c[a] - extent[a], u = c[a] + extent[a];
            // The first usable member sets both limits outright; otherwise the starting zeros
            // would pull the origin into the box.
            lo[a] = any && lo[a] < l ? lo[a] : l;
            hi[a] = any && hi[a] > u ? hi[a] : u;
        }
        any = true;
    }
    for (int a = 0; a < 3; ++a) {
        centre[a] = (lo[a] + hi[a]) * 0.5f;
        halfSize[a] = hi[a] - centre[a];
    }
}
