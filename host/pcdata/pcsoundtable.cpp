// The PC sound-definition member's wave table and the descriptions the pairing compares.
#include "host/pcdata/pcsoundwaves.h"

#include <cstring>

namespace {

// SndList finds the record list through the header block, whose offset is the member's first word,
// and checks both before anything else is read. PcSoundReadWaveTable then follows each list entry
// to a record and passes its values to PcSoundDescribeWave, which adds what the separate header
// table says. Offsets in the member count from its start, not from the header block.
constexpr uint32_t kSndHeaderBlock = 212;
constexpr uint32_t kSndRecordBytes = 28;

uint32_t SndU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether `count` bytes at `offset` lie inside `size`.
bool SndFits(size_t size, uint64_t offset, uint64_t count)
{
    // Comparing against the remainder avoids a sum that could wrap; the first test keeps the
    // subtraction from going below zero.
    return offset <= size && count <= size - offset;
}

// The offset of the record-offset list and the record count; false when either does not fit.
bool SndList(const uint8_t* snd, size_t size, uint32_t* list, uint32_t* count)
{
    if (!snd || !SndFits(size, 0, 4))
        return false;
    const uint32_t block = SndU32(snd);
    if (!SndFits(size, block, kSndHeaderBlock))
        return false;
    *count = SndU32(snd + block + 28);
    *list = SndU32(snd + block + 128);
    // Both outputs are already written when this check fails, so callers must go by the result and
    // not by the count.
    return *count <= kSoundMapMaxWaves && SndFits(size, *list, uint64_t(*count) * 4);
}

}  // namespace

uint32_t PcSoundWaveTableCount(const uint8_t* snd, size_t size)
{
    uint32_t list = 0, count = 0;
    return SndList(snd, size, &list, &count) ? count : 0;
}

void PcSoundDescribeWave(uint32_t offset, float duration, uint8_t classByte, const uint8_t* table, size_t tableSize,
                         SSoundMapWave* out)
{
    if (!out)
        return;
    *out = SSoundMapWave{};
    // Offset 0x1235 becomes 0x1234. Both 0 and 1 end up as 0, which means no header.
    out->m_lHeaderOffset = offset & ~1u;
    out->m_fDuration = duration;
    out->m_bClass = classByte;
    SWaveHeaderFields header;
    if (out->m_lHeaderOffset == 0 || !PcSoundReadWaveHeader(table, tableSize, out->m_lHeaderOffset, &header))
        return;
    // Without this flag the pairing passes over the wave, though its class and duration stay
    // filled in.
    out->m_bHasHeader = header.m_lRate != 0 && header.m_lDataSize != 0;
    out->m_bStreamed = (header.m_nFlags & 0x80) ? 1 : 0;
}

uint32_t PcSoundReadWaveTable(const uint8_t* snd, size_t size, const uint8_t* table, size_t tableSize,
                              SSoundMapWave* out, uint32_t maxCount)
{
    uint32_t list = 0, count = 0;
    if (!out || !SndList(snd, size, &list, &count))
        return 0;
    if (count > maxCount)
        count = maxCount;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t record = SndU32(snd + list + 4 * i);
        if (!SndFits(size, record, kSndRecordBytes)) {
            // A record that does not fit still takes its slot, zeroed, so that out[i] keeps
            // matching list entry i.
            out[i] = SSoundMapWave{};
            continue;
        }
        const uint8_t* r = snd + record;
        const uint32_t bits = SndU32(r + 24);
        float duration;
        std::memcpy(&duration, &bits, 4);
        PcSoundDescribeWave(SndU32(r + 20), duration, r[4], table, tableSize, &out[i]);
    }
    return count;
}
