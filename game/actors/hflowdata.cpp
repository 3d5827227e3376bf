/*
 * Turns raw blocks of the static buffer into structs of sizes and pointers without copying the
 * planes, tables or names, so the buffer has to outlive those structs. The flow reader walks its
 * block with a cursor, and the order of the takes is the layout, so a part cannot be moved or
 * dropped without shifting all that follow. Both readers clear the result, fill a local struct and
 * assign it after the last check, so a caller gets a whole block or a default one.
 */
#include "game/actors/hflowdata.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

bool InRange(uint32_t v, uint32_t low, uint32_t high)
{
    return v >= low && v <= high;
}

// A cursor over the block's stated length: each take is checked before the bytes are used.
struct SBlockCursor {
    const uint8_t* m_pBlock;
    uint64_t m_lLength;
    uint64_t m_lAt;

    bool Take(uint64_t bytes, const uint8_t** out)
    {
        // m_lAt never passes m_lLength, so the subtraction cannot wrap, whereas adding a large
        // request to m_lAt could. With length 100 and position 60, 40 bytes fit and 41 do not; a
        // refused take leaves the cursor and the caller's pointer alone.
        if (bytes > m_lLength - m_lAt)
            return false;
        *out = m_pBlock + m_lAt;
        m_lAt += bytes;
        return true;
    }
    bool Pair(uint32_t* a, uint32_t* b)
    {
        const uint8_t* p = nullptr;
        if (!Take(8, &p))
            return false;
        *a = ReadLE32(p);
        *b = ReadLE32(p + 4);
        return true;
    }
};

// Returns false in every case, so a failed check can clear, log and leave in one statement.
bool Bad(SHFlowData& out, const char* what, int64_t offset)
{
    out = SHFlowData();
    SDL_Log("crowd: flow block at %lld %s; the crowd stays inert", static_cast<long long>(offset), what);
    return false;
}

}  // namespace

int SHFlowData::ParadeAt(float x, float y) const
{
    if (!m_pParade || m_lWidth == 0 || m_lHeight == 0)
        return -1;
    // The parade plane may have another resolution than the flow plane: with widths 64 and 128, x
    // = 10.5 becomes 5.25 and reads column 5.
    float fx = x * float(m_lParadeWidth) / float(m_lWidth);
    float fy = y * float(m_lParadeHeight) / float(m_lHeight);
    // Clamped before the cast, since converting a negative or too large float to unsigned is
    // undefined. NaN fails the first comparison and lands in column 0.
    const uint32_t px = fx >= 0.0f ? (fx < float(m_lParadeWidth) ? uint32_t(fx) : m_lParadeWidth - 1) : 0;
    const uint32_t py = fy >= 0.0f ? (fy < float(m_lParadeHeight) ? uint32_t(fy) : m_lParadeHeight - 1) : 0;
    return m_pParade[size_t(py) * m_lParadeWidth + px];
}

bool HFlowReadFlowBlock(const uint8_t* buffer, uint32_t size, int64_t offset, SHFlowData& out)
{
    out = SHFlowData();
    // The sign is tested first and the sum is made in 64 bits, so a huge offset cannot wrap round
    // to a small one.
    if (!buffer || offset < 0 || uint64_t(offset) + 16 > size)
        return Bad(out, "lies outside the static buffer", offset);
    const uint8_t* block = buffer + offset;
    if (ReadLE32(block) != 1)
        return Bad(out, "is not version 1", offset);
    const uint32_t length = ReadLE32(block + 4);
    if (length < 16 || length > size - uint64_t(offset))
        return Bad(out, "states a length outside the static buffer", offset);
    // From here the limit is the block's stated length, which may be shorter than the rest of the
    // buffer. The cursor starts behind the 16 header bytes, of which only the first eight are
    // read.
    SBlockCursor at{block, length, 16};
    SHFlowData d;
    const uint8_t* p = nullptr;
    if (!at.Pair(&d.m_lWidth, &d.m_lHeight) || !InRange(d.m_lWidth, 4, 512) || !InRange(d.m_lHeight, 4, 512) ||
        !at.Take(uint64_t(d.m_lWidth) * d.m_lHeight * 4, &d.m_pCells))
        return Bad(out, "has a bad flow plane", offset);
    // The width must be a multiple of 8 so that each row is whole bytes: 2048 x 2048 bits take 256
    // * 2048 = 524288 bytes.
    if (!at.Pair(&d.m_lBitWidth, &d.m_lBitHeight) || d.m_lBitWidth % 8 || !InRange(d.m_lBitWidth, 8, 2048) ||
        !InRange(d.m_lBitHeight, 8, 2048) || !at.Take(uint64_t(d.m_lBitWidth / 8) * d.m_lBitHeight, &d.m_pBits))
        return Bad(out, "has a bad occlusion plane", offset);
    // The 1024 bytes behind the plane are stepped over to reach the next part; p is not kept.
    if (!at.Pair(&d.m_lLightWidth, &d.m_lLightHeight) || !InRange(d.m_lLightWidth, 4, 512) ||
        !InRange(d.m_lLightHeight, 4, 512) ||
        !at.Take(uint64_t(d.m_lLightWidth) * d.m_lLightHeight, &d.m_pLightPlane) || !at.Take(1024, &p))
        return Bad(out, "has a bad light plane", offset);
    const uint8_t* parade = nullptr;
    if (!at.Pair(&d.m_lParadeWidth, &d.m_lParadeHeight) || !InRange(d.m_lParadeWidth, 4, 512) ||
        !InRange(d.m_lParadeHeight, 4, 512) ||
        !at.Take(uint64_t(d.m_lParadeWidth) * d.m_lParadeHeight, &parade) || !at.Take(1024, &p))
        return Bad(out, "has a bad parade plane", offset);
    d.m_pParade = reinterpret_cast<const int8_t*>(parade);
    if (!at.Take(uint64_t(SHFlowData::kLightRecords) * SHFlowData::kLightRecordSize, &d.m_pLights))
        return Bad(out, "ends inside its light table", offset);
    if (!at.Take(4, &p))
        return Bad(out, "ends before its obstacle count", offset);
    d.m_lObstacles = ReadLE32(p);
    // The cap is tested before the take. A count of zero passes, as an empty take succeeds.
    if (d.m_lObstacles > SHFlowData::kMaxObstacles ||
        !at.Take(uint64_t(d.m_lObstacles) * SHFlowData::kObstacleSize, &d.m_pObstacles))
        return Bad(out, "has a bad obstacle list", offset);
    out = d;
    return true;
}

bool HFlowReadSetupBlock(const uint8_t* buffer, uint32_t size, int64_t offset, const char* owner, SHFlowSetup& out)
{
    out = SHFlowSetup();
    const char* name = owner ? owner : "<NONAME>";
    if (!buffer || offset < 0 || uint64_t(offset) + 12 > size) {
        SDL_Log("crowd: template %s: setup block at %lld lies outside the static buffer", name,
                static_cast<long long>(offset));
        return false;
    }
    const uint8_t* block = buffer + offset;
    const uint32_t count = ReadLE32(block + 8);
    // The count is capped first because it also bounds the writes into m_aAccessories. The
    // subtraction cannot wrap after the check above; a full list needs 18 * 40 = 720 bytes behind
    // the 12 byte head.
    if (count > SHFlowSetup::kMaxAccessories ||
        uint64_t(count) * SHFlowSetup::kRecordSize > size - uint64_t(offset) - 12) {
        SDL_Log("crowd: template %s: setup block at %lld lists %u accessories (at most %u inside the buffer)", name,
                static_cast<long long>(offset), count, SHFlowSetup::kMaxAccessories);
        return false;
    }
    SHFlowSetup s;
    s.m_lPrim1 = ReadLE32(block);
    s.m_lPrim2 = ReadLE32(block + 4);
    s.m_lAccessories = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = block + 12 + SHFlowSetup::kRecordSize * i;
        // The name is used in place as a C string, so its terminator must lie inside the record's
        // first 24 bytes.
        if (!std::memchr(record, 0, SHFlowAccessory::kNameSize)) {
            SDL_Log("crowd: template %s: accessory %u of the setup block has no ended name", name, i);
            return false;
        }
        SHFlowAccessory& a = s.m_aAccessories[i];
        a.m_pName = reinterpret_cast<const char*>(record);
        for (int k = 0; k < 3; ++k) {
            // Primitives sit at bytes 24, 28 and 32 of the record and bone ids at 36 to 38; byte
            // 39 is not read.
            a.m_alPrims[k] = ReadLE32(record + 24 + 4 * k);
            a.m_abBones[k] = record[36 + k];
        }
    }
    out = s;
    return true;
}
