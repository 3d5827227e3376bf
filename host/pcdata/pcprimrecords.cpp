// Empty records, bounds records, decal prims, lights and kind-2 records of the prim conversion.
#include "host/pcdata/pcprimrecords.h"

#include "engine/foundation/lebytes.h"
#include "host/pcdata/pcproperties.h"
#include "host/pcdata/primbuilder.h"

#include <cmath>
#include <cstring>

namespace {

// Very nearly 1000 / 32767, so the corner value 32767 stands for 1000 units, the box maximum used
// for the decal bounds.
constexpr float kDecalScale = 0.03051851f;

void RecPut32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void RecPut16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

void RecPutF(uint8_t* p, float v)
{
    std::memcpy(p, &v, 4);
}

// 1 / d, or 0 when the two values are equal (a light whose range or cone has no width).
float RecInverse(float d)
{
    return d == 0.0f ? 0.0f : 1.0f / d;
}

// One right triangle, which the decal blocks repeat for each group of three vertices.
const int32_t s_aCorner[3][2] = {{0, 32767}, {0, 0}, {32767, 0}};
const int32_t s_aCornerUV[3][2] = {{0, 512}, {0, 0}, {512, 0}};

// Sizes by light type. m_lPcBytes is both the least source length accepted and the number of bytes
// copied; the computed fields start right behind it. m_lBlock is the length handed to the builder,
// with zeros in whatever the fields leave unused.
struct SLightType {
    uint32_t m_lPcBytes;
    uint32_t m_lConsoleBytes;
    uint32_t m_lBlock;
};

const SLightType s_aLightTypes[5] = {{64, 80, 80}, {44, 64, 64}, {68, 88, 96}, {40, 64, 64}, {40, 64, 64}};

}  // namespace

// The caller's buffer must hold at least 56 bytes, as the minimum ends there. The maximum is
// stored ahead of the minimum, the reverse of the parameter order. One null corner is enough to
// leave both at zero.
void PcBoundsRecord(uint8_t* out, uint32_t length, const float* min, const float* max)
{
    std::memset(out, 0, length);
    RecPutF(out, 1e38f);
    RecPutF(out + 16, 1e38f);
    if (!min || !max)
        return;
    for (int c = 0; c < 3; ++c) {
        RecPutF(out + 32 + 4 * c, max[c]);
        RecPutF(out + 44 + 4 * c, min[c]);
    }
}

void PcEmptyRecord(uint8_t out[kEmptyRecordSize], uint32_t bounds)
{
    std::memset(out, 0, kEmptyRecordSize);
    out[0] = 0x81;
    out[12] = 255;
    RecPut32(out + 16, 0x00800010u);
    RecPut32(out + 20, 0xFFFFFFFFu);
    RecPut32(out + 24, bounds);
    out[66] = 0x80;
    RecPutF(out + 68, 1.0f);
}

bool PcAddDecalPrims(SBuilder* builder, const SPcDecalSystems& systems, uint32_t count)
{
    // The blocks are the same for every decal but the record's header byte E.
    int32_t positions[2][48][4], textures[48][4];
    // Each half has 48 vertices, which make 16 triangles stacked one unit apart: i / 3 runs from 0
    // to 15, so half 0 covers heights 31 down to 16 and half 1 covers 15 down to 0.
    for (uint32_t i = 0; i < 48; ++i) {
        for (int p = 0; p < 2; ++p) {
            const float top = p == 0 ? 31.0f : 15.0f;
            positions[p][i][0] = s_aCorner[i % 3][0];
            positions[p][i][1] = s_aCorner[i % 3][1];
            positions[p][i][2] = int32_t((top - float(i / 3)) / kDecalScale + 0.5f);
            positions[p][i][3] = 0;
        }
        textures[i][0] = s_aCornerUV[i % 3][0];
        textures[i][1] = s_aCornerUV[i % 3][1];
        textures[i][2] = textures[i][3] = 0;
    }
    SBytes position, texture;
    // Both halves use the same texture coordinates, so that packet is put twice, while the two
    // position packets differ.
    bool ok = PutPacket(&texture, textures, 48, 52, 0, true) && PutPacket(&texture, textures, 48, 52, 0, true) &&
              PutPacket(&position, positions[0], 48, 51, 0x05000002u, false) &&
              PutPacket(&position, positions[1], 48, 51, 0x05000002u, false);
    uint8_t strips[16];
    // Sixteen entries of 3 add up to the 48 vertices of one half.
    std::memset(strips, 3, sizeof strips);
    // The top is 31 as it comes back from quantising: 31 / kDecalScale + 0.5 truncates to 1016,
    // and 1016 * kDecalScale is about 31.0068. A plain 31 would leave the highest triangle just
    // outside the box.
    const float top[3] = {1000.0f, 1000.0f, 31.006805f}, bottom[3] = {0, 0, 0};
    uint8_t bounds[64];
    PcBoundsRecord(bounds, 64, bottom, top);
    uint32_t d = 0;
    for (uint32_t s = 0; s < systems.lCount && s < kPcMaxDecalSystems && ok; ++s) {
        for (uint32_t k = 0; k < systems.aSystems[s].lDecals && ok; ++k, ++d) {
            // The order of the seven Add calls fixes the handles: two strip lists, texture,
            // position, descriptor table, bounds, then the record last at base + 6. With count
            // 1000, decal 2 has base 1014 and its record at 1020.
            const uint32_t base = count + 7 * d;
            const uint32_t listA = builder->Add(strips, 16), listB = builder->Add(strips, 16);
            const uint32_t tex = builder->Add(texture.m_pData, texture.m_lLength);
            const uint32_t pos = builder->Add(position.m_pData, position.m_lLength);
            uint8_t descriptors[56] = {};
            for (int p = 0; p < 2; ++p) {
                uint8_t* e = descriptors + 28 * p;
                e[0] = uint8_t(position.m_lLength / 32);
                e[1] = uint8_t(texture.m_lLength / 32);
                e[2] = 16;
                e[3] = 48;
                RecPut32(e + 4, p == 0 ? listA : listB);
                RecPutF(e + 8, kDecalScale);
                RecPutF(e + 24, 1e38f);
            }
            const uint32_t table = builder->Add(descriptors, sizeof descriptors);
            const uint32_t box = builder->Add(bounds, sizeof bounds);
            uint8_t r[80] = {};
            r[0] = 1;
            RecPut16(r + 4, 1);
            r[12] = 255;
            // k restarts with each system while d keeps running, so this byte is 12 for the first
            // decal of every system and stays at 255 from k = 243 on.
            r[13] = uint8_t(k + 12 > 255 ? 255 : k + 12);
            RecPut32(r + 16, 16);
            RecPut32(r + 24, box);
            RecPut16(r + 28, 32);
            RecPut16(r + 30, 96);
            RecPut32(r + 32, pos);
            RecPut32(r + 56, tex);
            RecPut32(r + 60, table);
            r[67] = 2;
            RecPutF(r + 68, 1.0f / 512.0f);
            const uint32_t record = builder->Add(r, sizeof r);
            // PcConvertProperties computes the record handles on its own as count + 6 + 7d, so a
            // block that lands elsewhere would break those references. The first mismatch ends
            // both loops.
            ok = !builder->m_bFailed && listA == base && record == base + 6;
        }
    }
    position.Free();
    texture.Free();
    return ok;
}

// Builds the new block in a local buffer and only then replaces the entry under the same handle
// and user count. An entry that is already owned is refused, so a second call does not convert it
// again.
bool PcConvertLight(SBuilder* builder, uint32_t handle)
{
    const SBuilderEntry& e = builder->m_Entries[handle];
    const uint8_t* b = e.m_pBorrowed;
    const uint32_t length = e.m_lLength;
    if (!b || e.m_pOwned || length < 32 || (length != 48 && length != 64 && length != 80) || e.m_lUsers == 0 ||
        ReadLE16(b + 2) != 12 || b[0] != 0 || b[1] != 0 || b[12] > 4)
        return false;
    const uint32_t t = b[12];
    const SLightType& type = s_aLightTypes[t];
    // The general length test is not enough for each type: type 2 needs 68 bytes, so of the three
    // accepted lengths only 80 will do for it.
    if (length < type.m_lPcBytes)
        return false;
    uint8_t r[96] = {};
    std::memcpy(r, b, type.m_lPcBytes);
    if (t <= 2 && ReadLEF32(r + 20) < 0)
        RecPutF(r + 20, 0.0f);
    // Offset 32 is read both as a packed colour and as a float. Types 3 and 4 use the colour;
    // types 0 and 2 use the float.
    const uint32_t c1 = ReadLE32(r + 16), c2 = ReadLE32(r + 32);
    const uint32_t red = (c1 >> 16) & 255, green = (c1 >> 8) & 255, blue = c1 & 255;
    const float f32 = ReadLEF32(r + 32), f36 = ReadLEF32(r + 36);
    // With 10 at offset 32 and 30 at offset 36, k is 0.05 and f36 * k is 1.5, so f36 * k - x * k
    // falls from 1 at x = 10 to 0 at x = 30. Equal ends give k = 0 and no division by zero.
    const float k = RecInverse(f36 - f32);
    switch (t) {
    case 0: {
        const float cone = (ReadLEF32(r + 52) - 0.5f) * 255.0f;
        // Converting a NaN or an out-of-range float to int is undefined, hence the explicit cases.
        // Just the low 8 bits survive the shift below: 1.0 gives 127, and 0.0 gives -127, stored
        // as 0x81.
        const int32_t byte = std::isnan(cone) ? 0 : cone < -2e9f ? INT32_MIN : cone > 2e9f ? INT32_MAX : int32_t(cone);
        // Red and blue trade places against the source word, and each channel is halved, so 255
        // becomes 127.
        RecPut32(r + 64, uint32_t(byte) << 24 | (blue >> 1) << 16 | (green >> 1) << 8 | (red >> 1));
        RecPutF(r + 68, k);
        RecPutF(r + 72, f36 * k);
        RecPutF(r + 76, RecInverse(ReadLEF32(r + 56) - ReadLEF32(r + 52)));
        break;
    }
    case 1:
        RecPutF(r + 44, f36 * ReadLEF32(r + 40));
        RecPutF(r + 48, float(red) / 2);
        RecPutF(r + 52, float(green) / 2);
        RecPutF(r + 56, float(blue) / 2);
        break;
    case 2:
        RecPutF(r + 68, k);
        RecPutF(r + 72, f36 * k);
        RecPutF(r + 76, float(red) / 2);
        RecPutF(r + 80, float(green) / 2);
        RecPutF(r + 84, float(blue) / 2);
        break;
    // Types 3 and 4 carry two colours; the one from offset 32 is written ahead of the one from
    // offset 16.
    default:
        RecPutF(r + 40, float((c2 >> 16) & 255) / 2);
        RecPutF(r + 44, float((c2 >> 8) & 255) / 2);
        RecPutF(r + 48, float(c2 & 255) / 2);
        RecPutF(r + 52, float(red) / 2);
        RecPutF(r + 56, float(green) / 2);
        RecPutF(r + 60, float(blue) / 2);
        break;
    }
    return builder->Set(handle, r, type.m_lBlock, e.m_lUsers);
}

// Only byte 0 changes, from 0 to 0x81, the value an empty record also starts with. The block keeps
// its length, handle and user count, and is left alone when the word at 12 lies outside 1 to 7.
bool PcConvertKind2(SBuilder* builder, uint32_t handle)
{
    const SBuilderEntry& e = builder->m_Entries[handle];
    const uint8_t* b = e.m_pBorrowed;
    if (!b || e.m_pOwned || e.m_lLength != 32 || ReadLE16(b + 2) != 2 || b[0] != 0 || b[1] != 0)
        return false;
    const uint32_t word = ReadLE32(b + 12);
    if (word < 1 || word > 7)
        return false;
    uint8_t r[32];
    std::memcpy(r, b, 32);
    r[0] = 0x81;
    return builder->Set(handle, r, 32, e.m_lUsers);
}
