// The rooms' baked shadow at moving objects: the PC sampler over the sample boxes, the eased
// per-entry state with its projection records, and the entry's static shadow byte.
#include "host/gpu/staticshadowsample.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawentries.h"
#include "engine/render/staticshadow.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "host/frametiming.h"
#include "host/gpu/olddrawsdl.h"
#include "host/pcdata/pcdata.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// The data opens with two 32-bit words, the box count at 0 and the offset of the grid index at 4,
// and the 32-byte box records follow from byte 8.
constexpr uint32_t kBoxesAt = 8;
constexpr uint32_t kBoxBytes = 32;
// Bytes from the start of the grid index to its cell table: six floats of bounds take 24, and the
// two cell counts sit at 24 and 25.
constexpr uint32_t kGridCellsAt = 28;
constexpr float kHeightMargin = 10.0f;
// One over the 50-unit cell size that GridShadow uses; the two must change together.
constexpr float kCellScale = 0.02f;
constexpr uint32_t kSlots = 512;
constexpr uint32_t kProbes = 16;
constexpr uint8_t kFlagNoGridA = 0x02;
constexpr uint8_t kFlagNoGridB = 0x04;
constexpr uint8_t kFlagProjection = 0x08;
constexpr uint8_t kFlagHasRecord = 0x10;
constexpr uint8_t kGridListEnd = 255;

// Whether `bytes` bytes at `at` lie inside the data.
bool Fits(unsigned length, uint64_t at, uint64_t bytes)
{
    // Subtracting after the first test keeps a huge offset from wrapping round, as a sum of at and
    // bytes could.
    return at <= length && bytes <= length - at;
}

template <class T>
bool Read(const unsigned char* data, unsigned length, uint64_t at, T* out)
{
    if (!Fits(length, at, sizeof(T)))
        return false;
    // Copied rather than read through a cast pointer, because offsets in the data need not be
    // aligned for T.
    std::memcpy(out, data + at, sizeof(T));
    return true;
}

// The box record's offset in the data; false when it is not wholly inside.
bool BoxOffset(const unsigned char* data, unsigned length, const ZStaticShadowSample* block, uint64_t* at)
{
    if (!data || !block)
        return false;
    // The block must point into the data itself, since its offset comes from its address. A caller
    // holding a local copy of the box has to pass the original pointer here.
    const auto* p = reinterpret_cast<const unsigned char*>(block);
    if (p < data)
        return false;
    *at = uint64_t(p - data);
    return Fits(length, *at, kBoxBytes);
}

// Width and height of the box's bit grid; false when they do not fit.
bool GridSize(const unsigned char* data, unsigned length, const ZStaticShadowSample* block, uint32_t* w, uint32_t* h)
{
    uint16_t width = 0, height = 0;
    // A grid starts at m_lData with two 16-bit sizes, width then height; its bits start 4 bytes
    // in.
    if (!Read(data, length, block->m_lData, &width) || !Read(data, length, uint64_t(block->m_lData) + 2, &height))
        return false;
    *w = width;
    *h = height;
    return true;
}

// Cell (x, z) of the box's bit grid: 0 outside the grid or the data.
float Bit(const unsigned char* data, unsigned length, const ZStaticShadowSample* block, uint32_t w, uint32_t h,
          int64_t x, int64_t z)
{
    if (x < 0 || z < 0 || x >= int64_t(w) || z >= int64_t(h))
        return 0.0f;
    // Cells run row by row, lowest bit of each byte first. In a grid 10 wide, cell (3, 2) is bit
    // 23, so it is bit 7 of the third byte after the sizes.
    const uint64_t k = uint64_t(x) + uint64_t(z) * w;
    const uint64_t at = uint64_t(block->m_lData) + 4 + k / 8;
    if (!Fits(length, at, 1))
        return 0.0f;
    return (data[at] >> (k % 8)) & 1 ? 1.0f : 0.0f;
}

// A cell number from a float; false when it is not a finite number of sane size.
bool CellOf(float value, int64_t* cell)
{
    const float f = std::floor(value);
    // Written as a negated range test so that NaN fails too. The limit also keeps the conversion
    // to an integer defined.
    if (!(f > -1e9f && f < 1e9f))
        return false;
    *cell = int64_t(f);
    return true;
}

// The bilinear shadow M of the bit grid at the position.
float GridShadow(const unsigned char* data, unsigned length, const ZStaticShadowSample* block, const float* p)
{
    uint32_t w = 0, h = 0;
    if (!GridSize(data, length, block, &w, &h))
        return 0.0f;
    // The grid's origin is the box minimum rounded up to a multiple of 50. With a minimum of 120
    // the origin is 150; a position at 210 then falls in cell 1 with a fraction of 0.2, so cell 1
    // weighs 0.8 and cell 2 weighs 0.2.
    const float ox = std::ceil(block->m_afMin[0] * kCellScale) * 50.0f;
    const float oz = std::ceil(block->m_afMin[2] * kCellScale) * 50.0f;
    int64_t ix = 0, iz = 0;
    if (!CellOf((p[0] - ox) * kCellScale, &ix) || !CellOf((p[2] - oz) * kCellScale, &iz))
        return 0.0f;
    const float fx = (p[0] - (ox + 50.0f * float(ix))) * kCellScale;
    const float fz = (p[2] - (oz + 50.0f * float(iz))) * kCellScale;
    auto b = [&](int64_t x, int64_t z) { return Bit(data, length, block, w, h, x, z); };
    // Neighbours outside the grid count as 0 through Bit, so the shadow fades out across the
    // border cells instead of ending at a hard edge.
    return (1.0f - fz) * ((1.0f - fx) * b(ix, iz) + fx * b(ix + 1, iz)) +
           fz * ((1.0f - fx) * b(ix, iz + 1) + fx * b(ix + 1, iz + 1));
}

using FnRecordMet = void (*)(void* user, const unsigned char* record);

// Samples one box by number (when its record lies inside the data) and reports a record met.
void SampleNumbered(const unsigned char* data, unsigned length, uint64_t number, const float* p, float* intensity,
                    const unsigned char** record, FnRecordMet met, void* user)
{
    const uint64_t at = kBoxesAt + number * kBoxBytes;
    if (!Fits(length, at, kBoxBytes))
        return;
    const auto* inPlace = reinterpret_cast<const ZStaticShadowSample*>(data + at);
    // Both intensity and record carry over from one box to the next, so the order in which boxes
    // are sampled matters: SampleBlock compares with what earlier boxes left there.
    if (SampleBlock(data, length, inPlace, p, *intensity, record) && *record && met)
        met(user, *record);
}

// The boxes the position meets: those of its grid cell, or all without a grid index.
void SampleRoom(const unsigned char* data, unsigned length, const float* p, float* intensity, FnRecordMet met,
                void* user)
{
    uint32_t count = 0, gridAt = 0;
    *intensity = 0.0f;
    if (!data || !Read(data, length, 0, &count) || !Read(data, length, 4, &gridAt))
        return;
    // Must start as null, because SampleBlock reads it as the result of the boxes before.
    const unsigned char* record = nullptr;
    if (gridAt == 0) {
        // The stored count is capped by the number of whole records the data can hold, so a count
        // that is too large cannot lengthen the loop.
        const uint64_t fit = length >= kBoxesAt ? (uint64_t(length) - kBoxesAt) / kBoxBytes : 0;
        const uint64_t n = count < fit ? count : fit;
        for (uint64_t i = 0; i < n; ++i)
            SampleNumbered(data, length, i, p, intensity, &record, met, user);
        return;
    }
    float box[6];
    uint8_t nx = 0, nz = 0;
    if (!Fits(length, gridAt, kGridCellsAt))
        return;
    std::memcpy(box, data + gridAt, sizeof box);
    nx = data[gridAt + 24];
    nz = data[gridAt + 25];
    // The strict bounds also prove that the box has a width and depth above zero, which the
    // divisions below rely on. NaN positions fail here as well.
    if (!(p[0] > box[0] && p[0] < box[3] && p[2] > box[2] && p[2] < box[5]))
        return;
    if (!(p[1] >= box[1] - kHeightMargin && p[1] <= box[4] + kHeightMargin))
        return;
    int64_t ix = 0, iz = 0;
    // The position's share of the box, scaled to the cell count: with x from 0 to 400 and 8
    // columns, x = 130 gives 2.6 and so column 2.
    if (!CellOf((p[0] - box[0]) / (box[3] - box[0]) * float(nx), &ix) ||
        !CellOf((p[2] - box[2]) / (box[5] - box[2]) * float(nz), &iz))
        return;
    // Rounding in the division can still yield a number equal to the cell count, and a zero count
    // leaves no valid cell.
    if (ix < 0 || iz < 0 || ix >= nx || iz >= nz)
        return;
    // Each table entry is a 16-bit byte offset, counted from the table's start, to a list of
    // one-byte box numbers. An entry of 0 means that the cell has no list.
    const uint64_t table = uint64_t(gridAt) + kGridCellsAt;
    uint16_t cell = 0;
    if (!Read(data, length, table + 2 * uint64_t(ix + iz * nx), &cell) || cell == 0)
        return;
    // The list ends at 255, so a grid index can name boxes 0 to 254. The end of the data stops a
    // list that lacks its end mark.
    for (uint64_t at = table + cell; at < length && data[at] != kGridListEnd; ++at) {
        if (data[at] < count)
            SampleNumbered(data, length, data[at], p, intensity, &record, met, user);
    }
}

// ---- the eased state of the entries ----

struct SHeldProjection {
    // Serves as the record's identity in RecordMet and is compared, not read through; the contents
    // come from m_abCopy.
    const unsigned char* m_pAddress;   // in the room data
    float m_fFade;
    uint8_t m_bSeen;
    unsigned char m_abCopy[kStaticShadowProjectionBytes];
};

// The state of one draw entry between frames, kept in an open-addressed table keyed by the entry's
// address. m_lFrame is the frame of the last update and decides when the slot may be taken over.
struct SEasedSlot {
    const ZGeomDrawEntry* m_pEntry;
    const ZBaseGeom* m_pGeom;
    uint32_t m_lFrame;
    float m_fEased;
    float m_fSampled;
    uint32_t m_lCount;
    SHeldProjection m_aRecords[kStaticShadowProjectionsMax];
};

SEasedSlot s_aEased[kSlots];

uint32_t FirstSlot(const ZGeomDrawEntry* entry)
{
    // The multiplier is odd and the table size a power of two, so addresses that differ in bits 4
    // to 12 get different first slots.
    const uint64_t a = uint64_t(reinterpret_cast<uintptr_t>(entry)) >> 4;
    return uint32_t(a * 0x9E3779B1ull) % kSlots;
}

bool Recent(const SEasedSlot& s, uint32_t frame)
{
    // Unsigned subtraction stays right when the frame counter wraps: frame 1 against a stored
    // 0xFFFFFFFF gives 2, which is still recent.
    return frame - s.m_lFrame <= 2;
}

SEasedSlot* FindSlot(const ZGeomDrawEntry* entry, uint32_t frame)
{
    const uint32_t first = FirstSlot(entry);
    // An empty or expired slot does not end the search, because slots expire in any order and the
    // entry may lie behind one.
    for (uint32_t i = 0; i < kProbes; ++i) {
        SEasedSlot& s = s_aEased[(first + i) % kSlots];
        // The geom is compared as well, so an entry that now draws another geom does not inherit
        // the old one's easing and records.
        if (s.m_pEntry == entry && Recent(s, frame) && s.m_pGeom == entry->m_pGeom)
            return &s;
    }
    return nullptr;
}

SEasedSlot* TakeSlot(const ZGeomDrawEntry* entry, uint32_t frame, bool* isNew)
{
    *isNew = false;
    if (SEasedSlot* s = FindSlot(entry, frame))
        return s;
    const uint32_t first = FirstSlot(entry);
    // When all 16 probed slots are recent, the first one is taken from its present entry, which
    // then starts afresh at its next update.
    SEasedSlot* chosen = &s_aEased[first];
    for (uint32_t i = 0; i < kProbes; ++i) {
        SEasedSlot& s = s_aEased[(first + i) % kSlots];
        if (!s.m_pEntry || !Recent(s, frame)) {
            chosen = &s;
            break;
        }
    }
    std::memset(chosen, 0, sizeof *chosen);
    chosen->m_pEntry = entry;
    chosen->m_pGeom = entry->m_pGeom;
    // Dated one frame back so that ComputeStaticShadowMultiplier does not mistake the new slot for
    // one already updated this frame and return its zeroed value.
    chosen->m_lFrame = frame - 1;
    *isNew = true;
    return chosen;
}

// The result is held to 0..1, not to the target, so this suits targets of 0 and 1: 0.95 with a
// step of 0.1 ends at 1. A target in between could be overshot.
float Toward(float value, float target, float step)
{
    if (value == target)
        return value;
    const float next = target > value ? value + step : value - step;
    return next < 0.0f ? 0.0f : next > 1.0f ? 1.0f : next;
}

// What ComputeStaticShadowMultiplier hands to RecordMet through SampleRoom's user pointer.
struct SMetRecords {
    SEasedSlot* m_pSlot;
    float m_fStep;
    float m_fStartFade;
};

// Called while sampling, for each box that reports a record. A record already held moves towards
// full strength and is marked seen; a new one is copied into the slot at the starting fade.
void RecordMet(void* user, const unsigned char* record)
{
    auto* m = static_cast<SMetRecords*>(user);
    SEasedSlot* s = m->m_pSlot;
    for (uint32_t i = 0; i < s->m_lCount; ++i) {
        SHeldProjection& h = s->m_aRecords[i];
        if (h.m_pAddress == record) {
            h.m_fFade = Toward(h.m_fFade, 1.0f, m->m_fStep);
            h.m_bSeen = 1;
            return;
        }
    }
    // A full slot ignores further records; those held keep their places.
    if (s->m_lCount >= kStaticShadowProjectionsMax)
        return;
    SHeldProjection& h = s->m_aRecords[s->m_lCount++];
    h.m_pAddress = record;
    h.m_fFade = m->m_fStartFade;
    h.m_bSeen = 1;
    // The whole length is readable, because StaticShadowProjectionRecord returns a record only
    // when all its bytes lie inside the data.
    std::memcpy(h.m_abCopy, record, sizeof h.m_abCopy);
}

bool PcPathChosen()
{
    // Setting 1 forces the PC path and 2 the console path; other values follow whether PC data is
    // active.
    switch (Settings()->m_lPcLighting) {
    case 1: return true;
    case 2: return false;
    default: return PcDataActive();
    }
}

// The room sampled for the geom: the first of its dynamic parent's rooms, else the scene's root
// room (the room of everything not placed in one).
const ZROOM* SampleRoomOf(const ZBaseGeom* parent)
{
    const ZBaseGeomRoomList* list = parent->GetRoomListPtr();
    if (list && list->m_nCount > 0 && list->m_apRooms[0])
        return list->m_apRooms[0];
    return g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
}

const char* TraceFragment()
{
    // Looked up once, at the first call, so later changes to the environment have no effect. Null
    // turns the trace off.
    static const char* fragment = EnvSwitchValue("KELVANE_TRACE_STATIC_SHADOW");
    return fragment;
}

uint32_t TracePeriod()
{
    static const uint32_t period = [] {
        const long v = EnvSwitchInt("KELVANE_TRACE_STATIC_SHADOW_EVERY", 30);
        // Zero and negative values fall back to 30, which also keeps the modulo in Trace from
        // dividing by zero.
        return v > 0 ? uint32_t(v) : 30u;
    }();
    return period;
}

// A substring search that ignores case; an empty fragment matches every name.
bool NameHas(const char* name, const char* fragment)
{
    const size_t n = SDL_strlen(fragment);
    for (const char* p = name; *p; ++p) {
        if (SDL_strncasecmp(p, fragment, n) == 0)
            return true;
    }
    return n == 0;
}

void Trace(const ZGeomDrawEntry* entry, float sampled, float multiplier, uint8_t byte, bool pc, const SEasedSlot* s)
{
    const char* fragment = TraceFragment();
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    if (!fragment || frame % TracePeriod() != 0)
        return;
    const char* name = entry->m_pGeom ? entry->m_pGeom->GetName() : nullptr;
    if (!name || !name[0])
        name = "<NONAME>";
    if (!NameHas(name, fragment))
        return;
    char list[160] = "";
    size_t used = 0;
    const uint32_t count = s ? s->m_lCount : 0;
    // SDL_snprintf returns the length it wanted, so after a cut text used can pass the buffer
    // size. This test ends the loop before the remaining size would wrap.
    for (uint32_t i = 0; i < count && used < sizeof list; ++i) {
        uint32_t texture = 0;
        std::memcpy(&texture, s->m_aRecords[i].m_abCopy + 64, 4);
        const int n = SDL_snprintf(list + used, sizeof list - used, " [texture %u fade %.3f]", texture & 0xffffu,
                                   double(s->m_aRecords[i].m_fFade));
        if (n < 0)
            break;
        used += size_t(n);
    }
    SDL_Log("static shadow: %s (entry %p) at %.0f %.0f %.0f, sampled %.3f, multiplier %.3f (byte %u)%s, %u "
            "projections%s",
            name, static_cast<const void*>(entry), double(entry->m_Pos[0]), double(entry->m_Pos[1]),
            double(entry->m_Pos[2]), double(sampled), double(multiplier), unsigned(byte), pc ? ", PC lighting" : "",
            unsigned(count), list);
}

uint8_t ByteOf(float multiplier)
{
    // The fraction is dropped, not rounded: 0.5 gives 127. The limits are tested before the
    // conversion, which is undefined for values outside the byte's range.
    const float v = multiplier * 255.0f;
    return v <= 0.0f ? 0 : v >= 255.0f ? 255 : uint8_t(v);
}

}  // namespace

// Intensity is both input and output: the darkest value so far goes in, and a box replaces it when
// it is darker. True means that the box raised it or that a projection record stands in *record.
// Start a run of boxes with intensity 0 and a null record.
bool SampleBlock(const unsigned char* data, unsigned length, const ZStaticShadowSample* block, const float* position,
                 float& intensity, const unsigned char** record)
{
    uint64_t at = 0;
    if (!position || !record || !BoxOffset(data, length, block, &at))
        return false;
    ZStaticShadowSample b;
    std::memcpy(&b, block, sizeof b);
    const float x = position[0], y = position[1], z = position[2];
    if (!(x > b.m_afMin[0] && x < b.m_afMax[0] && z > b.m_afMin[2] && z < b.m_afMax[2]))
        return false;
    if (!(y >= b.m_afMin[1] - kHeightMargin && y <= b.m_afMax[1] + kHeightMargin))
        return false;
    // Beyond the margins, a position too far above the box's floor gets no shadow from it, however
    // tall the box is.
    if (!(y - b.m_afMin[1] < g_fStaticShadowSampleHeightLimit))
        return false;
    float m = 0.0f;
    if (b.m_bFlags & kFlagProjection) {
        *record = nullptr;
        // With either no-grid flag set, the second one decides. With neither, the record is taken
        // outright unless StaticShadowProjectionSamplesGrid asks for the grid, which must then be
        // above 0 at the position.
        if (b.m_bFlags & kFlagHasRecord) {
            bool take;
            if (b.m_bFlags & (kFlagNoGridA | kFlagNoGridB))
                take = (b.m_bFlags & kFlagNoGridB) != 0;
            else
                take = !StaticShadowProjectionSamplesGrid(data, length, block) || GridShadow(data, length, &b, position) > 0.0f;
            // Passes block rather than the copy b, because the offset is worked out from the
            // address inside the data.
            const unsigned char* found = take ? StaticShadowProjectionRecord(data, length, block) : nullptr;
            // A projection counts only where no earlier box has darkened the position.
            if (found && intensity == 0.0f)
                *record = found;
        }
        m = 0.0f;
    } else if (b.m_bFlags & kFlagNoGridA) {
        if (b.m_bFlags & kFlagNoGridB) {
            m = float(b.m_bIntensity);
            if (b.m_bIntensity != 0)
                *record = nullptr;
        }
    } else if (b.m_bFlags & kFlagNoGridB) {
        m = 1.0f;
        *record = nullptr;
    } else {
        // Without flags the bit grid gives the share of shadow. Where it is above 0 the plain
        // shadow wins and a record left by an earlier box is dropped.
        m = GridShadow(data, length, &b, position);
        if (m > 0.0f)
            *record = nullptr;
    }
    // The box's byte scales the share: 128 with a grid value of 0.5 gives about 0.25. That
    // replaces an earlier 0.1 but leaves an earlier 0.4 alone.
    const float n = float(b.m_bIntensity) / 255.0f * m;
    if (n > intensity || *record) {
        intensity = n < 1.0f ? n : 1.0f;
        return true;
    }
    return false;
}

// Finds the projection record behind a box's shadow data, or null when the flags rule one out or
// it does not lie wholly inside the data.
const unsigned char* StaticShadowProjectionRecord(const unsigned char* data, unsigned length,
                                                  const ZStaticShadowSample* block)
{
    uint64_t at = 0;
    if (!BoxOffset(data, length, block, &at))
        return nullptr;
    ZStaticShadowSample b;
    std::memcpy(&b, block, sizeof b);
    if ((b.m_bFlags & (kFlagProjection | kFlagHasRecord)) != (kFlagProjection | kFlagHasRecord))
        return nullptr;
    uint64_t record;
    if (b.m_bFlags & kFlagNoGridA)
        return nullptr;
    if (b.m_bFlags & kFlagNoGridB) {
        // Without a grid the record comes right after the 4 bytes of sizes.
        record = uint64_t(b.m_lData) + 4;
    } else {
        uint32_t w = 0, h = 0;
        if (!GridSize(data, length, &b, &w, &h))
            return nullptr;
        // The bits take whole 32-bit words, one more than the rounded-down quotient. A 10 by 10
        // grid has 100 / 32 = 3, so four words follow the sizes and the record starts at byte 20.
        record = uint64_t(b.m_lData) + 8 + 4 * ((uint64_t(w) * h) / 32);
    }
    return Fits(length, record, kStaticShadowProjectionBytes) ? data + record : nullptr;
}

// False is also the answer when the grid sizes or the word cannot be read; SampleBlock then takes
// the record without asking the grid.
bool StaticShadowProjectionSamplesGrid(const unsigned char* data, unsigned length, const ZStaticShadowSample* block)
{
    uint64_t at = 0;
    if (!BoxOffset(data, length, block, &at))
        return false;
    ZStaticShadowSample b;
    std::memcpy(&b, block, sizeof b);
    uint32_t w = 0, h = 0;
    if (!GridSize(data, length, &b, &w, &h))
        return false;
    uint32_t word = 0;
    if (!Read(data, length, at + 64 + 4 + 4 * ((uint64_t(w) * h) / 32), &word))
        return false;
    return (word & 0xc0000000u) != 0;
}

// Returns how many records were met, which can exceed capacity, so a caller must not read more
// than capacity entries. Null records just counts them, and a null intensity is skipped.
uint32_t StaticShadowSampleRoom(const unsigned char* data, unsigned length, const float* position, float* intensity,
                                const unsigned char** records, uint32_t capacity)
{
    struct SList {
        const unsigned char** m_ppOut;
        uint32_t m_lCapacity;
        uint32_t m_lCount;
    } list{records, capacity, 0};
    float value = 0.0f;
    SampleRoom(data, length, position, &value,
               [](void* user, const unsigned char* record) {
                   auto* l = static_cast<SList*>(user);
                   if (l->m_ppOut && l->m_lCount < l->m_lCapacity)
                       l->m_ppOut[l->m_lCount] = record;
                   // Counted even when there was no room to store it, so the caller can tell that
                   // the list was cut.
                   ++l->m_lCount;
               },
               &list);
    if (intensity)
        *intensity = value;
    return list.m_lCount;
}

void ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry, unsigned& /*unused*/)
{
    if (!entry)
        return;
    const ZBaseGeom* geom = entry->m_pGeom;
    const ZBaseGeom* parent = geom ? geom->GetDynamicParent() : nullptr;
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    // The console path keeps no state: the byte follows the sample at once, and a projection sets
    // it to fully lit. Without a dynamic parent the byte is 255.
    if (!PcPathChosen()) {
        float multiplier = 1.0f;
        if (parent) {
            int projected = 0;
            const float sampled = 1.0f - GetStaticShadowSampleIntensity(&projected, SampleRoomOf(parent), entry->m_Pos);
            multiplier = projected ? 1.0f : sampled;
            entry->m_nStaticShadow = ByteOf(multiplier);
            Trace(entry, sampled, multiplier, entry->m_nStaticShadow, false, nullptr);
            return;
        }
        entry->m_nStaticShadow = ByteOf(multiplier);
        return;
    }
    bool isNew = false;
    SEasedSlot* s = TakeSlot(entry, frame, &isNew);
    // A second call in the same frame reuses the result; otherwise the easing and the fades would
    // advance once per call instead of once per frame.
    if (s->m_lFrame == frame) {
        entry->m_nStaticShadow = ByteOf(s->m_fEased);
        return;
    }
    s->m_lFrame = frame;
    float target = 1.0f;
    if (parent) {
        const ZROOM* room = SampleRoomOf(parent);
        const unsigned char* data = room ? room->m_StaticShadowSamples.m_pData : nullptr;
        if (data) {
            // A fade from 0 to 1 takes steps of twice the frame time: a frame time of 1/60 gives
            // 1/30, so thirty frames.
            const float step = 2.0f * (g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f);
            // The marks must be cleared before sampling, because the loop after it fades out the
            // records that RecordMet left unmarked.
            for (uint32_t i = 0; i < s->m_lCount; ++i)
                s->m_aRecords[i].m_bSeen = 0;
            // Records met on a new slot's first update appear at full strength; later ones start
            // near zero and fade in.
            SMetRecords met{s, step, isNew ? 1.0f : 0.001f};
            float intensity = 0.0f;
            SampleRoom(data, room->m_StaticShadowSamples.m_lSize, entry->m_Pos, &intensity, RecordMet, &met);
            for (uint32_t i = 0; i < s->m_lCount; ++i) {
                if (!s->m_aRecords[i].m_bSeen)
                    s->m_aRecords[i].m_fFade = Toward(s->m_aRecords[i].m_fFade, 0.0f, step);
            }
            s->m_fSampled = 1.0f - intensity;
            // While the slot holds a record the byte heads for fully lit. Records that have faded
            // to 0 keep their place, so this lasts as long as the slot does.
            target = s->m_lCount ? 1.0f : s->m_fSampled;
        } else {
            s->m_fSampled = 1.0f;
        }
    }
    // A new slot takes the target at once, so an entry does not ease in from zero when first seen.
    // After that it closes part of the gap: from 1.0 towards 0.4, a factor of 0.15 gives 0.91.
    s->m_fEased = isNew ? target : s->m_fEased + (target - s->m_fEased) * PS2FrameLerp(0.15f);
    entry->m_nStaticShadow = ByteOf(s->m_fEased);
    if (parent)
        Trace(entry, s->m_fSampled, s->m_fEased, entry->m_nStaticShadow, true, s);
}

// Hands out the records that ComputeStaticShadowMultiplier gathered, so that must have run for the
// entry within the last two frames or in this one. The out array needs room for
// kStaticShadowProjectionsMax elements, as no capacity is passed.
uint32_t StaticShadowProjections(const ZGeomDrawEntry* entry, SStaticShadowProjectionSDL* out)
{
    if (!entry || !out || !PcPathChosen())
        return 0;
    const uint32_t frame = g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
    const SEasedSlot* s = FindSlot(entry, frame);
    if (!s)
        return 0;
    for (uint32_t i = 0; i < s->m_lCount; ++i) {
        const SHeldProjection& h = s->m_aRecords[i];
        SStaticShadowProjectionSDL& p = out[i];
        // This and m_pLight point into the slot's copy, not into the room data. They hold until
        // the slot is taken by another entry or reset.
        p.m_pRecord = h.m_abCopy;
        std::memcpy(&p.m_lTexture, h.m_abCopy + 64, 4);
        p.m_pLight = reinterpret_cast<const float*>(h.m_abCopy + 68);
        std::memcpy(&p.m_lColor, h.m_abCopy + 80, 4);
        p.m_fFade = h.m_fFade;
    }
    return s->m_lCount;
}

void StaticShadowSampleReset()
{
    // All zero means empty, as a null entry marks a free slot. The next update of each entry then
    // starts without easing, and pointers handed out earlier see cleared records.
    std::memset(s_aEased, 0, sizeof s_aEased);
}

void ZOldDrawSDL::ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry)
{
    // The free function wants a second argument that it ignores. The leading :: below is needed
    // because the member of the same name would otherwise hide it.
    unsigned unused = 0;
    ::ComputeStaticShadowMultiplier(entry, unused);
}
