/*
 * Builds draw records from source particles and, separately, moves the particles of a wrapping
 * box. Both movers add velocity times dt and pass each coordinate to WrapCoordinate, which on a
 * wrap pushes a three-bit code onto the particle's history and has SetCellMask rebuild the
 * element's mask from it. The history must therefore persist between calls, while the mask is
 * derived from it.
 */
#include "engine/foundation/particlekernel.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Double to float with truncation toward zero instead of rounding to nearest.
float TruncToFloat(double d)
{
    float f = float(d);
    if (std::isnan(d) || std::isinf(d))
        return f;
    // A finite double too large for a float turns into infinity in the cast; truncation gives the
    // largest float instead.
    if (std::isinf(f))
        return std::copysign(std::numeric_limits<float>::max(), f);
    // The cast may have rounded away from zero; one step back gives the truncated value.
    if (std::fabs(double(f)) > std::fabs(d))
        f = std::nextafter(f, 0.0f);
    return f;
}

// Integer part of a float, kept to 12 bits (two's complement for negative values).
uint16_t AngleIndex(float v)
{
    if (!std::isfinite(v))
        return 0;
    // Reducing first keeps the cast within int range; the mask then wraps negatives, so -1.5
    // becomes -1 and then 4095.
    float r = std::fmod(std::trunc(v), 4096.0f);  // exact, in (-4096, 4096)
    return uint16_t(int(r) & 4095);
}

constexpr uint32_t kOneBits = 0x3F800000u;  // 1.0f

// Retraces the wraps, newest first, from the centre of a 3x3x3 grid and sets one bit per cell
// entered, until a step leaves the grid. History 1 steps x down to 0 (bit 12); its higher digits
// are zero and read as +x steps, which add bits 13 and 14 before x reaches 3.
void SetCellMask(SSpriteArrayElementBox* element, uint32_t history)
{
    uint8_t cell[3] = {1, 1, 1};
    uint32_t mask = 0;
    for (int k = 0; k < 10; ++k) {
        unsigned code = history & 7u;
        history >>= 3;
        unsigned axis = code / 2;
        if (axis > 2)  // codes 6 and 7 name no axis
            break;
        cell[axis] = uint8_t(cell[axis] + ((code & 1u) ? -1 : 1));
        // The cells are unsigned bytes, so a step below 0 shows up as 255.
        if (cell[0] == 255 || cell[1] == 255 || cell[2] == 255 || cell[0] == 3 || cell[1] == 3 || cell[2] == 3)
            break;
        mask |= 1u << (cell[0] + 3 * cell[1] + 9 * cell[2]);
    }
    if (mask == 0)
        mask = 2147483647u;
    element->m_uCellMask = mask;
    element->m_uCellMaskHigh = mask >> 16;
}

}  // namespace

const float* ParticleCalc(const float* src, float* out, int n, const void* data)
{
    unsigned char* bytes = reinterpret_cast<unsigned char*>(out);
    // With n = 3 and 8-byte pointers, the records fill bytes 0 to 95, the pointer starts at 96 and
    // the indices at 104; they end at 110, and one 16-bit zero pads to 112.
    size_t indexOffset = size_t(n) * 32 + sizeof data;
    for (int j = 0; j < n; ++j) {
        const float* s = src + j * 11;
        float* o = out + j * 8;
        o[0] = s[0];
        o[1] = s[1];
        o[2] = s[2];
        o[3] = s[6];
        o[4] = s[3];
        o[5] = s[4];
        o[6] = s[5];
        float life = TruncToFloat(double(s[7]) - double(s[6]));
        o[7] = TruncToFloat(7.0 / (double(life) * 4096.0));
        uint16_t angle = AngleIndex(TruncToFloat(double(s[8]) * 651.8986206054688));
        std::memcpy(bytes + indexOffset + size_t(j) * 2, &angle, 2);
    }
    std::memcpy(bytes + size_t(n) * 32, &data, sizeof data);
    for (size_t off = indexOffset + size_t(n) * 2; off % 16 != 0; off += 2)
        std::memset(bytes + off, 0, 2);
    return src + size_t(n) * 11;
}

float WrapCoordinate(SSpriteArrayElementBox* element, ZParticle* particle, int code, float v)
{
    // Compared on the bit pattern: -0.0 counts as below 0.
    int32_t bits;
    std::memcpy(&bits, &v, 4);
    unsigned wrap;
    float result;
    if (bits < 0) {
        wrap = unsigned(code);
        result = v + 1.0f;
    } else if (uint32_t(bits) > kOneBits) {
        wrap = unsigned(code) + 1;
        result = v - 1.0f;
    } else {
        return v;
    }
    // Multiplying by 8 moves older codes up and lets the oldest bits fall off the top. This must
    // precede SetCellMask, which reads the newest code first.
    particle->m_uWrapHistory = particle->m_uWrapHistory * 8u + wrap;
    SetCellMask(element, particle->m_uWrapHistory);
    return result;
}

void ZParticleBox_UpdateParticlePositions(SSpriteArrayElementBox* elements, ZParticle* particles, int count,
                                          float dt)
{
    for (int i = 0; i < count; ++i) {
        SSpriteArrayElementBox* e = elements + i;
        ZParticle* p = particles + i;
        float x = e->m_vPos[0] + p->m_vVel[0] * dt;
        float y = e->m_vPos[1] + p->m_vVel[1] * dt;
        float z = e->m_vPos[2] + p->m_vVel[2] * dt;
        // When several axes wrap in one step, x is recorded first and z ends up newest in the
        // history.
        e->m_vPos[0] = WrapCoordinate(e, p, 0, x);
        e->m_vPos[1] = WrapCoordinate(e, p, 2, y);
        e->m_vPos[2] = WrapCoordinate(e, p, 4, z);
    }
}

void ZParticleBox_UpdateParticlePositionsDirScale(SSpriteArrayElementBoxDir* elements, ZParticle* particles,
                                                  int count, float dt, float dirScale)
{
    for (int i = 0; i < count; ++i) {
        SSpriteArrayElementBoxDir* e = elements + i;
        ZParticle* p = particles + i;
        // The direction depends on velocity and dirScale only, not on dt or on wrapping.
        for (int a = 0; a < 3; ++a)
            e->m_vDir[a] = p->m_vVel[a] * dirScale;
        float x = e->m_Elem.m_vPos[0] + p->m_vVel[0] * dt;
        float y = e->m_Elem.m_vPos[1] + p->m_vVel[1] * dt;
        float z = e->m_Elem.m_vPos[2] + p->m_vVel[2] * dt;
        e->m_Elem.m_vPos[0] = WrapCoordinate(&e->m_Elem, p, 0, x);
        e->m_Elem.m_vPos[1] = WrapCoordinate(&e->m_Elem, p, 2, y);
        e->m_Elem.m_vPos[2] = WrapCoordinate(&e->m_Elem, p, 4, z);
    }
}
