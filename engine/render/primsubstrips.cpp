// Strip groups of strip prims as the collision module reads them: the group table, sub-strips
// unpacked from a group's position packet, and the mesh-tree field.
#include "engine/render/primcontrolps2.h"

#include "engine/foundation/stripkernel.h"
#include "engine/render/primhandles.h"

#include <cstring>

namespace {

// The entry size for kinds 0 and 6, the only ones IsStripKind lets through.
constexpr uint32_t kGroupBytes = 28;
constexpr uint32_t kSubStripPacketHeader = 32;

bool IsStripKind(uint32_t prim)
{
    const uint16_t kind = PrimField<uint16_t>(prim, 2);
    return PrimBlock(prim) && (kind == 0 || kind == 6);
}

// The group table of a strip prim and its size, or null when it does not hold the groups.
const unsigned char* GroupTable(uint32_t prim, uint32_t* groups)
{
    // `groups` is written even when the result is null, so it may be used only together with a
    // non-null table.
    uint32_t size = 0;
    const unsigned char* table = PrimBlock(PrimField<uint32_t>(prim, 60), &size);
    *groups = PrimField<uint8_t>(prim, 67);
    if (!table || uint64_t(*groups) * kGroupBytes > size)
        return nullptr;
    return table;
}

}  // namespace

unsigned ZPrimControlPS2::StripGroupCount(uint32_t prim)
{
    uint32_t groups = 0;
    return IsStripKind(prim) && GroupTable(prim, &groups) ? groups : 0;
}

bool ZPrimControlPS2::GetStripGroup(uint32_t prim, unsigned group, SStripGroup& out)
{
    uint32_t groups = 0;
    const unsigned char* table = IsStripKind(prim) ? GroupTable(prim, &groups) : nullptr;
    if (!table || group >= groups)
        return false;
    const unsigned char* entry = table + kGroupBytes * group;
    out.m_lVertices = entry[3];
    out.m_lStrips = entry[2];
    out.m_pLengths = nullptr;
    uint32_t handle;
    std::memcpy(&handle, entry + 4, 4);
    // Without a length table the group counts as one strip of all its vertices, or none if it is
    // empty, and m_pLengths stays null to tell the caller so.
    if (out.m_lStrips == 0 || handle == 0) {
        out.m_lStrips = out.m_lVertices ? 1 : 0;
        return true;
    }
    uint32_t size = 0;
    const unsigned char* lengths = PrimBlock(handle, &size);
    if (!lengths || size < out.m_lStrips)
        return false;
    // The strip lengths, one byte each, must add up to the group's vertices: 4, 5 and 6 are
    // accepted for 15. On a mismatch `out` is already partly filled.
    uint32_t sum = 0;
    for (uint32_t s = 0; s < out.m_lStrips; ++s)
        sum += lengths[s];
    if (sum != out.m_lVertices)
        return false;
    out.m_pLengths = lengths;
    return true;
}

int ZPrimControlPS2::UnpackSubStrip(float* out, uint32_t prim, unsigned group, unsigned first, unsigned count)
{
    uint32_t groups = 0;
    const unsigned char* table = IsStripKind(prim) ? GroupTable(prim, &groups) : nullptr;
    if (!table || group >= groups || count == 0)
        return 0;
    uint32_t at = 0;
    // Packets lie back to back, so a group's offset is the sum of those before it: length bytes 5
    // and 7 put group 2 at 192.
    for (unsigned g = 0; g < group; ++g)
        at += table[kGroupBytes * g] * 16u;
    const unsigned char* entry = table + kGroupBytes * group;
    const uint32_t n = entry[3];
    // The sum is 64-bit so that a huge `first` cannot wrap past the test.
    if (uint64_t(first) + count > n)
        return 0;
    uint32_t size = 0;
    const unsigned char* data = PrimBlock(PrimField<uint32_t>(prim, 32), &size);
    if (!data || at > size || size - at < kSubStripPacketHeader)
        return 0;
    uint32_t word;
    std::memcpy(&word, data + at + 28, 4);
    float scale;
    std::memcpy(&scale, entry + 8, 4);
    // For 10 vertices this is 0x000A000D, the same check word that position packets carry when a
    // whole stream is decoded.
    const uint32_t check = (n | n << 16) + 3;
    if (word == 0x6E008000u + check) {
        // The whole packet must fit, not only the wanted range: deltas add up from the packet's
        // start.
        if (uint64_t(n) * 4 > size - at - kSubStripPacketHeader)
            return 0;
        UnpackVerticesFromStrip8Asm(data + at, out, static_cast<int>(first), static_cast<int>(count), scale);
    } else if (word == 0x6D008000u + check) {
        if (uint64_t(n) * 8 > size - at - kSubStripPacketHeader)
            return 0;
        UnpackVerticesFromStrip16Asm(data + at, out, static_cast<int>(first), static_cast<int>(count), scale);
    } else {
        return 0;
    }
    return static_cast<int>(count);
}

uint32_t ZPrimControlPS2::GetMeshTreeField(uint32_t prim)
{
    if (!PrimBlock(prim))
        return 0;
    // The offset depends on the kind: in strip prims of kind 0, field 56 is the texture stream
    // handle.
    switch (PrimField<uint16_t>(prim, 2)) {
    case 0:
    case 6:
        return PrimField<uint32_t>(prim, 48);
    case 7:
        return PrimField<uint32_t>(prim, 56);
    default:
        return 0;
    }
}
