// How deep in a room's baked shadow a moving object stands, the PC way: the room's sample boxes
// (each a bit grid of 50 x 50 cells, or a flat value, or a projection) are sampled at the
// object's position, the result eased over frames per draw entry, and the projection records of
// the boxes the object stands in collected (up to four, each fading in and out); while an entry
// holds projections it is not darkened (the projected shadows draw on it instead).
//
// Room data (little-endian, offsets from its start): box count (u32), grid index offset (u32, 0
// none), then the 32-byte boxes (ZStaticShadowSample). A box's data: width and height (u16 each)
// and the bits, cell (x, z) at bit x + z x width. Every read is checked against the length the
// room gives; what does not fit is not used.
#pragma once

#include <cstdint>

struct ZGeomDrawEntry;

struct ZStaticShadowSample {
    float m_afMin[3];
    float m_afMax[3];
    uint32_t m_lData;      // offset of the box's data in the room data
    uint8_t m_abUnused[2];
    uint8_t m_bFlags;      // 0x02, 0x04 no bit grid; 0x08 projection box; 0x10 has a projection record
    uint8_t m_bIntensity;  // 255: full darkness
};
static_assert(sizeof(ZStaticShadowSample) == 32);

constexpr uint32_t kStaticShadowProjectionBytes = 84;
constexpr uint32_t kStaticShadowProjectionsMax = 4;

// One projection of a draw entry: the copied 84-byte record and its fields.
struct SStaticShadowProjectionSDL {
    const unsigned char* m_pRecord;
    uint32_t m_lTexture;         // bits 0-15 texture id, 29 additive, 30-31 sampler
    const float* m_pLight;       // light point in root space
    uint32_t m_lColor;           // 0xRRGGBB
    float m_fFade;
};

// Samples one box at the position: false when the position is not in the box or the box adds
// nothing; otherwise `intensity` (0-1) is raised and `record` set to the box's projection or
// cleared. A box that does not lie inside the data answers false.
bool SampleBlock(const unsigned char* data, unsigned length, const ZStaticShadowSample* block, const float* position,
                 float& intensity, const unsigned char** record);
// The box's 84-byte projection record inside the data; null without one or when it does not fit.
const unsigned char* StaticShadowProjectionRecord(const unsigned char* data, unsigned length,
                                                  const ZStaticShadowSample* block);
// Whether the box's projection is drawn only where its bit grid is set: either top bit of the
// word 68 + 4 x floor(w x h / 32) bytes past the box record; false when that word is not inside
// the data.
bool StaticShadowProjectionSamplesGrid(const unsigned char* data, unsigned length, const ZStaticShadowSample* block);
// The PC sampler over a room's data at a position (boxes of the grid index's cell, or all boxes
// without an index): the darkness I (0-1) and the projection records met, in order, at most
// `capacity` (the caller dedups). Returns how many records were met.
uint32_t StaticShadowSampleRoom(const unsigned char* data, unsigned length, const float* position, float* intensity,
                                const unsigned char** records, uint32_t capacity);

// The entry's static shadow byte (255 no darkening): the console sampler or the PC sampler by
// the pc_lighting setting (automatic: PC data decides).
void ComputeStaticShadowMultiplier(ZGeomDrawEntry* entry, unsigned& unused);
// The entry's current projections (0-4) when its state is held and PC lighting is chosen.
uint32_t StaticShadowProjections(const ZGeomDrawEntry* entry, SStaticShadowProjectionSDL* out);
// Forgets every eased state (tests, scene change).
void StaticShadowSampleReset();
