/*
 * Sorts a prim by reading its pack type, kind and draw mode out of the raw record and putting them
 * through a fixed order of tests. Pack type 4 is settled first and does not reach the switch on
 * kind. Kind 6 also looks behind the record for its material extension.
 */
#include "host/gpu/texturepriority.h"

#include "host/gpu/pcmaterialfx.h"

#include <cstring>

namespace {

// Puts the bytes together lowest first, so neither alignment nor host byte order matters: 06 00 at
// offset 2 reads as 6. A field that crosses the end reads as 0 whole, not in part.
uint32_t ReadField(const uint8_t* prim, size_t bytes, size_t offset, size_t width)
{
    if (offset + width > bytes)
        return 0;
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= uint32_t(prim[offset + i]) << (8 * i);
    return value;
}

// A kind 6 record is followed at byte 96 by its PC material extension, when it has one.
bool BlendedMaterial(const uint8_t* prim, size_t bytes)
{
    constexpr size_t at = 96;
    // The 8 bytes cover the tag and the flag word after it, so the length test has to come before
    // the compare.
    if (at + 8 > bytes || std::memcmp(prim + at, "PMFX", 4) != 0)
        return false;
    return (ReadField(prim, bytes, at + 4, 4) & kPmfxBlended) != 0;
}

}  // namespace

int CalcTexturePriority(const uint8_t* prim, size_t bytes, bool extended, bool pcData)
{
    const uint32_t packType = ReadField(prim, bytes, 1, 1);
    const uint32_t kind = ReadField(prim, bytes, 2, 2);
    const uint32_t mode = ReadField(prim, bytes, 16, 4);
    if (packType == 4) {
        if (kind != 0)
            return 0;
        // With PC data, mode 0x201 gives 2, but 0x301 gives 1 because it also has a bit of
        // 0x40100.
        if (mode & 0x8400201)
            return (pcData && (mode & 0x40100) == 0) ? 2 : 1;
        if (!(mode & 0x2))
            return 0;
        return pcData ? 3 : 2;
    }
    switch (kind) {
    case 0:
        // The first matching bit wins, so the order of these tests is part of the result: mode
        // 0x2400 gives 5, although 0x400 alone gives 3.
        if (mode & 0x2000)
            return 5;
        if (packType == 8)
            return (mode & 0x8400303) ? 11 : 10;
        if (mode & 0x400)
            return 3;
        if (mode & 0x100)
            return 5;
        if (mode & 0x8)
            return 16;
        if (mode & 0x20)
            return 17;
        if (mode & 0x8000002)
            return 20;
        if (mode & 0x400201)
            return 19;
        return 3;
    case 1:
    case 5:
        if ((mode & 0x8000203) == 0)
            return extended ? 13 : 9;
        return extended ? 14 : 12;
    case 2:
        return 22;
    case 3:
    case 4:
        return 15;
    case 6:
        return BlendedMaterial(prim, bytes) ? 19 : 4;
    case 8:
        return 0;
    case 9:
        return 21;
    case 10:
        return 6;
    case 11:
        return 19;
    default:
        // Kinds no routine draws (7 and above 11) still sort: the view gives them its "not
        // drawn yet" line.
        return 0;
    }
}
