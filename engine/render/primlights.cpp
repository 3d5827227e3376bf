// Light prims (kind 12): created at run time or read from the prim file, read and changed
// through the store. The console layer clamps negative multipliers and keeps a precomputed
// part behind the base fields.
#include "engine/render/primcontrolps2.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/fasttrig.h"
#include "engine/render/primhandles.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

// Copies the bytes out instead of casting the pointer, so the offset needs no alignment. Nothing
// is bounds-checked here; the caller must already know that the record reaches offset + sizeof(T).
template <class T>
T Get(const unsigned char* record, uint32_t offset)
{
    T v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

// T decides how many bytes are overwritten, which is why callers name it explicitly: a uint16_t at
// byte 2 leaves bytes 4 and up untouched.
template <class T>
void Put(unsigned char* record, uint32_t offset, T v)
{
    std::memcpy(record + offset, &v, sizeof v);
}

// The record of a light prim when its block holds `bytes`; null otherwise.
unsigned char* LightRecord(uint32_t prim, uint32_t bytes)
{
    uint32_t size = 0;
    unsigned char* record = PrimBlock(prim, &size);
    return (record && size >= bytes) ? record : nullptr;
}

// Red, green and blue of a packed colour as floats, each halved, at `offset`.
void PutHalfColour(unsigned char* record, uint32_t offset, uint32_t colour)
{
    Put<float>(record, offset, float((colour >> 16) & 0xFF) / 2.0f);
    Put<float>(record, offset + 4, float((colour >> 8) & 0xFF) / 2.0f);
    Put<float>(record, offset + 8, float(colour & 0xFF) / 2.0f);
}

// Works on the multiplier already stored in the record, so it has to run after the base layer's
// writer.
void ClampMultiplier(unsigned char* record)
{
    if (Get<float>(record, kLightMultiplier) < 0.0f)
        Put<float>(record, kLightMultiplier, 0.0f);
}

// Writes the part that omni, spot and square spot records share, bytes 16-23 and 28-43. The
// caller's m_fInvRange is ignored and worked out anew, so it agrees with the near range that is
// really stored.
void ModifyRange(unsigned char* record, const SPrimLightOmni& in)
{
    Put<uint32_t>(record, kLightColor, in.m_lColor);
    Put<float>(record, kLightMultiplier, in.m_fMultiplier);
    Put<uint32_t>(record, kLightField28, in.m_lField28);
    // Near is kept at least one unit below far, which bounds the divisor used for the inverse
    // range. Far 10 with near 9.5 stores near 9 and an inverse range of 1; far 10 with near 2
    // stores 0.125.
    const float nearRange = in.m_fNear > in.m_fFar - 1.0f ? in.m_fFar - 1.0f : in.m_fNear;
    Put<float>(record, kLightNear, nearRange);
    Put<float>(record, kLightFar, in.m_fFar);
    Put<float>(record, kLightInvRange, 1.0f / (in.m_fFar - nearRange));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// By handle

uint32_t ZPrimControlBase::CreateUserLight(int kind)
{
    unsigned size = 0;
    switch (kind) {
    case LIGHT_SPOT:
        size = GetSizeOfLightSpot();
        break;
    case LIGHT_OMNI:
        size = GetSizeOfLightOmni();
        break;
    case LIGHT_SPOTSQUARE:
        size = GetSizeOfLightSpotSquare();
        break;
    case LIGHT_ENVIRONMENT:
    case LIGHT_ENVIRONMENT2:
        ZFatalTrap("prims: environment lights are not made at run time");
    default:
        break;
    }
    // At least 16 bytes are allocated so that the writes at bytes 2 and 12 stay inside the vector
    // even when the kind left size at 0. The vector starts zeroed, so colour, multiplier and
    // ranges are 0 until one of the Modify methods fills them.
    std::vector<unsigned char> record(size < 16 ? 16 : size);
    Put<uint16_t>(record.data(), 2, 12);
    record[kLightKind] = static_cast<uint8_t>(kind);
    return AddPrimDataUnique(record.data(), size, true);
}

bool ZPrimControlBase::GetOmniLightData(uint32_t prim, SPrimLightOmni& out)
{
    // The required size is the end of the last field the reader touches, here 40 + 4 = 44 bytes.
    // The spot form needs 64 and the square form 68 in the same way. On failure `out` is left
    // unchanged.
    const unsigned char* record = LightRecord(prim, kLightInvRange + 4);
    if (!record)
        return false;
    GetLightOmniData(out, record);
    return true;
}

bool ZPrimControlBase::GetSpotLightData(uint32_t prim, SPrimLightSpot& out)
{
    const unsigned char* record = LightRecord(prim, kLightConeFactor + 4);
    if (!record)
        return false;
    GetLightSpotData(out, record);
    return true;
}

bool ZPrimControlBase::GetSpotLightSquareData(uint32_t prim, SPrimLightSpotSquare& out)
{
    const unsigned char* record = LightRecord(prim, kLightField64 + 4);
    if (!record)
        return false;
    GetLightSpotSquareData(out, record);
    return true;
}

bool ZPrimControlBase::GetEnvironmentLightData(uint32_t prim, SPrimLightEnvironment& out)
{
    const unsigned char* record = LightRecord(prim, kLightTwoColors + 1);
    if (!record)
        return false;
    // The two-colour byte and the kind byte must agree: a value of 1 at byte 36 calls for kind 4,
    // any other value for kind 3. A record of kind 3 with a 1 there is logged and refused.
    const uint8_t expected = record[kLightTwoColors] == 1 ? LIGHT_ENVIRONMENT2 : LIGHT_ENVIRONMENT;
    if (record[kLightKind] != expected) {
        SDL_Log("prims: light prim %u is not an environment light of its colour count", prim);
        return false;
    }
    GetLightEnvironmentData(out, record);
    return true;
}

void ZPrimControlBase::ModifyOmniLight(uint32_t prim, const SPrimLightOmni& in)
{
    // The block must hold the larger of the layer's own record size and the 44 bytes the base
    // writer fills. The record form called next is virtual, and the console one writes up to byte
    // 59, so checking 44 alone would let it run past a short block. The other handle forms below
    // follow the same pattern. A record that is too small is silently left as it is.
    if (unsigned char* record = LightRecord(prim, GetSizeOfLightOmni() > 44 ? GetSizeOfLightOmni() : 44))
        ModifyOmniLight(record, in);
}

void ZPrimControlBase::ModifySpotLight(uint32_t prim, const SPrimLightSpot& in)
{
    if (unsigned char* record = LightRecord(prim, GetSizeOfLightSpot() > 64 ? GetSizeOfLightSpot() : 64))
        ModifySpotLight(record, in);
}

void ZPrimControlBase::ModifySpotLightSquare(uint32_t prim, const SPrimLightSpotSquare& in)
{
    if (unsigned char* record = LightRecord(prim, GetSizeOfLightSpotSquare() > 68 ? GetSizeOfLightSpotSquare() : 68))
        ModifySpotLightSquare(record, in);
}

void ZPrimControlBase::ModifyEnvironment(uint32_t prim, const SPrimLightEnvironment& in)
{
    if (unsigned char* record = LightRecord(prim, GetSizeOfLightEnvironment() > 40 ? GetSizeOfLightEnvironment() : 40))
        ModifyEnvironmentLight(record, in);
}

// Multiplier times linear range falloff times the sum of the three colour bytes; the top colour
// byte doesn't count. With near 2, far 10, multiplier 2, colour 0x00FF8000 and distance 6, the
// falloff is (10 - 6) * 0.125 = 0.5 and the result 2 * 0.5 * (255 + 128 + 0) = 383.
float ZPrimControlBase::GetLightIntensity(uint32_t prim, float distance)
{
    const unsigned char* record = LightRecord(prim, kLightInvRange + 4);
    if (!record)
        return 0.0f;
    const uint8_t kind = record[kLightKind];
    float intensity = Get<float>(record, kLightMultiplier);
    if (kind <= LIGHT_SPOTSQUARE) {
        float t = (Get<float>(record, kLightFar) - distance) * Get<float>(record, kLightInvRange);
        // Inside the near range the product exceeds 1 and is cut to full strength; beyond far it
        // is negative and becomes 0. Environment kinds skip this step and don't depend on
        // distance.
        t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
        intensity *= t;
    }
    const uint32_t c = Get<uint32_t>(record, kLightColor);
    return intensity * float(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF));
}

// Ranged lights get their far range on each axis around a zero centre, whatever the cone of a spot
// is; environment lights get size 0. The record comes in without a size, so the caller must make
// sure it reaches byte 39.
bool ZPrimControlBase::CalcLightCenSize(const unsigned char* record, float* centre, float* size)
{
    centre[0] = centre[1] = centre[2] = 0.0f;
    const float r = record[kLightKind] <= LIGHT_SPOTSQUARE ? Get<float>(record, kLightFar) : 0.0f;
    size[0] = size[1] = size[2] = r;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Record forms, base layer

void ZPrimControlBase::GetLightData(SPrimLight& out, const unsigned char* record)
{
    out.m_bKind = record[kLightKind];
    out.m_nField14 = Get<uint16_t>(record, kLightField14);
    out.m_lColor = Get<uint32_t>(record, kLightColor);
    out.m_fMultiplier = Get<float>(record, kLightMultiplier);
    out.m_lField28 = Get<uint32_t>(record, kLightField28);
}

void ZPrimControlBase::GetLightOmniData(SPrimLightOmni& out, const unsigned char* record)
{
    // Each wider record begins with the narrower one's fields at the same offsets, so the readers
    // chain: square spot calls spot, spot calls omni, omni calls the common part.
    GetLightData(out, record);
    out.m_fNear = Get<float>(record, kLightNear);
    out.m_fFar = Get<float>(record, kLightFar);
    out.m_fInvRange = Get<float>(record, kLightInvRange);
}

void ZPrimControlBase::GetLightSpotData(SPrimLightSpot& out, const unsigned char* record)
{
    GetLightOmniData(out, record);
    out.m_fFallOff = Get<float>(record, kLightFallOff);
    out.m_fHotSpot = Get<float>(record, kLightHotSpot);
    out.m_fCosFallOff = Get<float>(record, kLightCosFallOff);
    out.m_fCosHotSpot = Get<float>(record, kLightCosHotSpot);
    out.m_fConeFactor = Get<float>(record, kLightConeFactor);
}

void ZPrimControlBase::GetLightSpotSquareData(SPrimLightSpotSquare& out, const unsigned char* record)
{
    GetLightSpotData(out, record);
    out.m_lField64 = Get<uint32_t>(record, kLightField64);
}

void ZPrimControlBase::GetLightEnvironmentData(SPrimLightEnvironment& out, const unsigned char* record)
{
    GetLightData(out, record);
    // Byte 32 holds a colour here but the near range in the ranged kinds, so this reader must only
    // see environment records.
    out.m_lColor2 = Get<uint32_t>(record, kLightColor2);
    out.m_bTwoColors = record[kLightTwoColors];
}

// Changes just these two fields; the kind and both copied-only fields keep their stored values.
void ZPrimControlBase::ModifyLight(unsigned char* record, const SPrimLight& in)
{
    Put<uint32_t>(record, kLightColor, in.m_lColor);
    Put<float>(record, kLightMultiplier, in.m_fMultiplier);
}

void ZPrimControlBase::ModifyOmniLight(unsigned char* record, const SPrimLightOmni& in)
{
    ModifyRange(record, in);
}

void ZPrimControlBase::ModifySpotLight(unsigned char* record, const SPrimLightSpot& in)
{
    ModifyRange(record, in);
    Put<float>(record, kLightFallOff, in.m_fFallOff);
    Put<float>(record, kLightHotSpot, in.m_fHotSpot);
    // The cosines come from the two angles; the cosine and cone factor members of `in` are not
    // used, so callers need not fill them.
    const float cosFallOff = fast_cos(in.m_fFallOff), cosHotSpot = fast_cos(in.m_fHotSpot);
    Put<float>(record, kLightCosFallOff, cosFallOff);
    Put<float>(record, kLightCosHotSpot, cosHotSpot);
    // Equal angles would make the divisor zero, so the factor is then 1. Otherwise it is the
    // inverse of the cosine span: a hot spot of 0 and a fall-off of pi/3 give about 1 / (1 - 0.5)
    // = 2.
    Put<float>(record, kLightConeFactor,
               in.m_fFallOff == in.m_fHotSpot ? 1.0f : 1.0f / (cosHotSpot - cosFallOff));
}

void ZPrimControlBase::ModifySpotLightSquare(unsigned char* record, const SPrimLightSpotSquare& in)
{
    // The qualified name keeps this call in the base layer. A virtual call would reach the
    // console's spot writer, which puts its own data in bytes 64-79, a layout that square records
    // don't share.
    ZPrimControlBase::ModifySpotLight(record, in);
    Put<uint32_t>(record, kLightField64, in.m_lField64);
}

void ZPrimControlBase::ModifyEnvironmentLight(unsigned char* record, const SPrimLightEnvironment& in)
{
    Put<uint32_t>(record, kLightColor, in.m_lColor);
    Put<uint32_t>(record, kLightField28, in.m_lField28);
    Put<float>(record, kLightMultiplier, in.m_fMultiplier);
    // The kind byte is not adjusted to this value, so it must suit the record's kind, or
    // GetEnvironmentLightData will refuse the record afterwards.
    record[kLightTwoColors] = in.m_bTwoColors;
    Put<uint32_t>(record, kLightColor2, in.m_lColor2);
}

// ---------------------------------------------------------------------------------------------
// Record forms, console layer

void ZPrimControlPS2::ModifyOmniLight(unsigned char* record, const SPrimLightOmni& in)
{
    // The base writer has to go first, because the lines after it read the far range, inverse
    // range and colour back from the record.
    ZPrimControlBase::ModifyOmniLight(record, in);
    ClampMultiplier(record);
    // Far times inverse range lets the falloff be computed as this value minus distance * inverse
    // range. Near 2 and far 10 give 1.25, and at distance 6 that is 1.25 - 0.75 = 0.5, as in
    // GetLightIntensity.
    Put<float>(record, 44, Get<float>(record, kLightFar) * Get<float>(record, kLightInvRange));
    PutHalfColour(record, 48, Get<uint32_t>(record, kLightColor));
}

namespace {

// Fills bytes 64-79 of a spot record from fields the base writer has just stored, so it must not
// run before it.
void SpotConsolePart(unsigned char* record)
{
    const uint32_t colour = Get<uint32_t>(record, kLightColor);
    const float cosFallOff = Get<float>(record, kLightCosFallOff), cosHotSpot = Get<float>(record, kLightCosHotSpot);
    const float cone = (cosFallOff - 0.5f) * 255.0f;
    // The range test comes before the cast because converting a float that doesn't fit an int32_t
    // is undefined; a NaN fails both comparisons and gives 0 too. A cosine of 0.75 gives 63.75,
    // stored as 0x3F, while a cosine of 0 gives -127, whose low byte is 0x81.
    const uint32_t top = static_cast<uint32_t>(static_cast<int32_t>(cone > -2e9f && cone < 2e9f ? cone : 0.0f)) & 0xFF;
    const uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    // Red and blue change places against the source colour, and the halves are whole numbers,
    // unlike those of PutHalfColour. Colour 0x00FF8040 with a top byte of 0x3F becomes 0x3F20407F.
    Put<uint32_t>(record, 64, (top << 24) | ((blue / 2) << 16) | ((green / 2) << 8) | (red / 2));
    const float inv = Get<float>(record, kLightInvRange);
    Put<float>(record, 68, inv);
    Put<float>(record, 72, Get<float>(record, kLightFar) * inv);
    Put<float>(record, 76, 1.0f / (cosHotSpot - cosFallOff));
}

}  // namespace

void ZPrimControlPS2::ModifySpotLight(unsigned char* record, const SPrimLightSpot& in)
{
    ZPrimControlBase::ModifySpotLight(record, in);
    ClampMultiplier(record);
    SpotConsolePart(record);
}

void ZPrimControlPS2::ModifySpotLightSquare(unsigned char* record, const SPrimLightSpotSquare& in)
{
    ZPrimControlBase::ModifySpotLightSquare(record, in);
    ClampMultiplier(record);
    // Bytes 68-75 match the spot layout, but byte 64 keeps the copied field and bytes 76-87 take
    // the halved colour, so SpotConsolePart can't be reused here.
    const float inv = Get<float>(record, kLightInvRange);
    Put<float>(record, 68, inv);
    Put<float>(record, 72, Get<float>(record, kLightFar) * inv);
    PutHalfColour(record, 76, Get<uint32_t>(record, kLightColor));
}

void ZPrimControlPS2::ModifyEnvironmentLight(unsigned char* record, const SPrimLightEnvironment& in)
{
    ZPrimControlBase::ModifyEnvironmentLight(record, in);
    // The second colour comes first, at bytes 40-51, and the main colour follows at 52-63, which
    // ends exactly at the 64-byte record size.
    PutHalfColour(record, 40, Get<uint32_t>(record, kLightColor2));
    PutHalfColour(record, 52, Get<uint32_t>(record, kLightColor));
}
