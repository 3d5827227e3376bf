// The crowd in saved games: each instance as a 14-byte record ("FlowInstances") and the
// scheduler's fields with its 256 slot heads. A loaded record is outside data: it is taken only
// when every instance and every slot list fits this crowd; otherwise the crowd keeps its fresh
// placement.
#include "game/actors/hflow.h"

#include "engine/foundation/serializer.h"
#include "game/actors/hflowlnkobj.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kHeadsSize = 2 * ZHFlow::kSlots;

uint16_t Get16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A position as sixteenths of a cell, within the field's range.
int16_t Sixteenths(float v)
{
    const float s = v * 16.0f;
    if (!(s > -32768.0f))
        return -32768;
    if (s >= 32767.0f)
        return 32767;
    return int16_t(s);
}

}  // namespace

void ZHFlow::FillRecords(uint8_t* out) const
{
    for (uint32_t i = 0; i < m_lInstanceCount; ++i) {
        const ZFlowInstance& f = m_pInstances[i];
        uint8_t* r = out + kRecordSize * i;
        r[0] = f.m_nStateTimer;
        r[1] = uint8_t(f.m_nFlags & ~0x40);
        r[2] = uint8_t((f.m_nTemplate & 15) * 16 + (f.m_eState & 15));
        r[3] = f.m_nAccessory;
        Put16(r + 4, uint16_t(f.m_nHeading));
        Put16(r + 6, f.m_pSchedulerNext ? uint16_t(IndexOf(*f.m_pSchedulerNext) + 1) : 0);
        for (int k = 0; k < 3; ++k)
            Put16(r + 8 + 2 * k, uint16_t(Sixteenths(f.m_vPos[k])));
    }
}

void ZHFlow::ExchangeScheduler(ISerializerStream& stream, uint8_t* heads, uint32_t& current, float& fraction,
                               int32_t& second)
{
    stream.Exchange("SchedulerlFrameCurrent", current);
    stream.Exchange("SchedulerfNumSecondUpdate", fraction);
    stream.Exchange("SchedulerlCurrentSecondUpdate", second);
    stream.ExchangeRaw(stream.GetToken("SchedulerFrameFlowInstanceIndices"), heads, kHeadsSize);
}

// Every instance cleared and made again from its record; the slots from their heads.
void ZHFlow::Rebuild(const uint8_t* records, const uint8_t* heads)
{
    for (uint32_t i = 0; i < m_lInstanceCount; ++i) {
        const uint8_t* r = records + kRecordSize * i;
        ZFlowInstance& f = m_pInstances[i];
        f = ZFlowInstance();
        f.m_nStateTimer = r[0];
        f.m_nFlags = r[1];
        f.m_nTemplate = uint8_t(r[2] >> 4);
        f.m_eState = uint8_t(r[2] & 15);
        f.m_nAccessory = r[3];
        f.m_nHeading = int16_t(Get16(r + 4));
        const uint16_t next = Get16(r + 6);
        f.m_pSchedulerNext = next ? &m_pInstances[next - 1] : nullptr;
        for (int k = 0; k < 3; ++k)
            f.m_vPos[k] = float(int16_t(Get16(r + 8 + 2 * k))) * 0.0625f;
    }
    for (int s = 0; s < kSlots; ++s) {
        const uint16_t head = Get16(heads + 2 * s);
        m_pScheduler->m_apSlots[s] = head ? &m_pInstances[head - 1] : nullptr;
    }
    m_nAttached = 0;
    m_nNear = 0;
    CreateLookupMap();
}

bool ZHFlow::LoadRecords(const uint8_t* records, uint32_t size, const uint8_t* heads, uint32_t current,
                         float fraction, int32_t second)
{
    const uint32_t count = m_lInstanceCount;
    const char* name = GetName() ? GetName() : "<NONAME>";
    auto bad = [name](const char* what, uint32_t at) {
        SDL_Log("crowd: %s: the save's %s (at %u) does not fit this crowd; it keeps its first placement", name, what, at);
        return false;
    };
    if (size != count * kRecordSize)
        return bad("instance records", size / kRecordSize);
    if (current > 255 || !(fraction >= 0.0f && fraction < 1.0f) || second < 0 || uint32_t(second) >= count)
        return bad("scheduler fields", 0);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + kRecordSize * i;
        const int t = r[2] >> 4;
        if (t >= m_nTemplates || (r[2] & 15) > ZHFlowState::BEERSTAND)
            return bad("template or state", i);
        if (r[3] != kNoAccessory && (r[3] / kAccessoriesPerTemplate != t ||
                                     uint32_t(r[3] % kAccessoriesPerTemplate) >= m_apTemplates[t]->AccessoryCount()))
            return bad("accessory", i);
        if (Get16(r + 6) > count)
            return bad("scheduler link", i);
    }
    // Slot lists: heads and links in range, no cycles, no instance in two lists.
    auto* seen = new uint8_t[count]();
    bool sound = true;
    for (int s = 0; s < kSlots && sound; ++s) {
        uint32_t link = Get16(heads + 2 * s);
        while (link != 0) {
            if (link > count || seen[link - 1]) {
                sound = false;
                break;
            }
            seen[link - 1] = 1;
            link = Get16(records + kRecordSize * (link - 1) + 6);
        }
    }
    // Walkers in the slots step only onto the map's cells. Placement itself puts others off it:
    // dancers at a box poking past the edge (in no slot), people on moving boxes (laid out again
    // every frame) and the one instance of a crowd of one, which stands at its fixed cell.
    const uint32_t moving = uint32_t(m_nMovingBoxes * kPerMovingBox);
    uint32_t off = count;
    for (uint32_t i = moving; i < count && sound && count > 1; ++i) {
        const uint8_t* r = records + kRecordSize * i;
        const int x = int16_t(Get16(r + 8)), y = int16_t(Get16(r + 10));
        if (seen[i] && (x < 0 || y < 0 || x >= int(m_Flow.m_lWidth * 16) || y >= int(m_Flow.m_lHeight * 16))) {
            off = i;
            break;
        }
    }
    delete[] seen;
    if (!sound)
        return bad("scheduler slots", 0);
    if (off < count)
        return bad("position", off);
    return true;
}

void ZHFlow::LoadSave(ISerializerStream& stream, bool save)
{
    ZSTDOBJ::LoadSave(stream, save);
    const uint32_t size = Active() ? m_lInstanceCount * kRecordSize : 0;
    auto* records = new uint8_t[size ? size : 1]();
    uint8_t heads[kHeadsSize] = {};
    uint32_t current = 0;
    float fraction = 0.0f;
    int32_t second = 0;
    if (save && Active()) {
        FillRecords(records);
        for (int s = 0; s < kSlots; ++s) {
            const ZFlowInstance* head = m_pScheduler->m_apSlots[s];
            Put16(heads + 2 * s, head ? uint16_t(IndexOf(*head) + 1) : 0);
        }
        current = m_pScheduler->SchedulerlFrameCurrent;
        fraction = m_pScheduler->SchedulerfNumSecondUpdate;
        second = m_pScheduler->SchedulerlCurrentSecondUpdate;
    }
    stream.ExchangeRaw(stream.GetToken("FlowInstances"), records, size);
    unsigned stored = size;
    if (!save) {
        auto* in = static_cast<IInputSerializerStream*>(&stream);
        in->LastRawSize(stored);
    }
    ExchangeScheduler(stream, heads, current, fraction, second);
    bool take = Active();
    if (!save && take) {
        auto* in = static_cast<IInputSerializerStream*>(&stream);
        take = !in->IsFailed() && LoadRecords(records, stored, heads, current, fraction, second);
    }
    if (take) {
        Rebuild(records, heads);
        m_pScheduler->SchedulerlFrameCurrent = current;
        m_pScheduler->SchedulerfNumSecondUpdate = fraction;
        m_pScheduler->SchedulerlCurrentSecondUpdate = second;
    }
    delete[] records;
}
