// Sprite, raw-quad, particle and weather records of any bit pattern through the CPU projection:
// nothing may crash or reach undefined behaviour, and whatever is accepted keeps to its limits.
#include "engine/objects/weatherbox.h"
#include "host/gpu/particledraw.h"
#include "host/gpu/spritequads.h"
#include "host/gpu/weatherdraw.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// x = 2048 + 256 x / z, y = 2048 - 256 y / z, w = z, depth 1 / z.
const float kProjection[16] = {256, 0, 0, 0, 0, -256, 0, 0, 2048, 2048, 0, 1, 0, 0, 1, 0};
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Takes `size` bytes from the input, zero-filled past its end.
void Take(const uint8_t*& data, size_t& left, void* out, size_t size)
{
    // Zeroing first gives every output defined bytes. The cursor moves by what was copied, so left
    // cannot wrap: with 6 bytes left and 20 wanted, 6 are copied, 14 stay zero and left becomes 0.
    std::memset(out, 0, size);
    const size_t n = left < size ? left : size;
    std::memcpy(out, data, n);
    data += n;
    left -= n;
}

}  // namespace

// The order of the Take calls fixes the input's layout, so moving one changes what a saved input
// means. Short inputs still run the steps, on zeros.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    size_t left = size;

    float quad[5];
    Take(p, left, quad, sizeof quad);
    const float right[3] = {1, 0, 0}, up[3] = {0, 1, 0};
    SSpriteQuadSDL q;
    // Zero means the quad was accepted; only then is q checked and widened.
    if (!SpriteQuadProject(kProjection, right, up, quad, quad[3], quad[4], &q)) {
        // Written as a negated comparison so that a NaN extent aborts too; a plain greater-than
        // test would let it through.
        if (!(q.m_fXPlus - q.m_fXMinus <= kSpriteMaxExtent))
            std::abort();
        SpriteQuadWiden(&q);
    }

    SSpriteRawElement raw;
    Take(p, left, &raw, sizeof raw);
    SDrawVertexSDL six[6];
    SpriteRawProject(kProjection, raw, nullptr, six);

    SParticleFrameSDL frame{};
    std::memcpy(frame.m_Matrix, kProjection, sizeof kProjection);
    float terms[13];
    Take(p, left, terms, sizeof terms);
    frame.m_fFocal = 256.0f;
    frame.m_fAspect = 1.0f;
    frame.m_fNow = terms[0];
    frame.m_fSize = terms[1], frame.m_fGrowth = terms[2], frame.m_fGrowth2 = terms[3];
    frame.m_fSpin = terms[4], frame.m_fSpinAcceleration = terms[5], frame.m_fSpinJerk = terms[6];
    frame.m_fDrag = terms[7], frame.m_fStretch = terms[8];
    // Terms 9 to 11 go here; term 12 is kept for ParticleColour below.
    std::memcpy(frame.m_vAcceleration, terms + 9, 3 * sizeof(float));
    // Only the first row can be copied, because the rotation's rows are three floats apart and
    // kIdentity's are four. The other two ones go to elements 4 and 8, and the rest are zero from
    // the frame's initialiser.
    std::memcpy(frame.m_Rotation, kIdentity, 3 * sizeof(float));
    frame.m_Rotation[4] = frame.m_Rotation[8] = 1.0f;
    float keys[32];
    Take(p, left, keys, sizeof keys);
    frame.m_pKeys = keys;
    float record[8];
    int16_t angle;
    Take(p, left, record, sizeof record);
    Take(p, left, &angle, sizeof angle);
    if (!ParticleProject(frame, record, angle, six)) {
        for (const SDrawVertexSDL& v : six) {
            // Checked on accepted particles only. As above, the negation makes a NaN coordinate
            // fail.
            if (!(v.x >= 0.0f && v.x <= kParticleMaxCoordinate && v.y >= 0.0f && v.y <= kParticleMaxCoordinate))
                std::abort();
        }
    }
    uint8_t colour[4];
    ParticleColour(keys, terms[12], colour);

    SWeatherBoxRecord box;
    Take(p, left, &box, sizeof box);
    SSpriteArrayElementBoxDir element;
    Take(p, left, &element, sizeof element);
    SWeatherDrawSDL draw;
    Take(p, left, &draw, sizeof draw);
    static const uint32_t kViewport[4] = {0, 0, 512, 448};
    SBoxSpaceSDL space;
    // Built from fixed matrices and a fixed viewport, so the arbitrary values in the weather calls
    // come from the box, element and draw records.
    BoxSpaceFrom(kIdentity, true, kProjection, kIdentity, kProjection, kViewport, &space);
    float at[3], to[3], extra[3];
    std::memcpy(extra, element.m_Elem.m_Reserved, sizeof extra);
    BoxPoint(&box, element.m_Elem.m_vPos, at);
    // The streak's far end is position plus direction, before the box is applied: position (1, 2,
    // 3) and direction (0, -4, 0) give (1, -2, 3).
    const float coords[3] = {element.m_Elem.m_vPos[0] + element.m_vDir[0], element.m_Elem.m_vPos[1] + element.m_vDir[1],
                             element.m_Elem.m_vPos[2] + element.m_vDir[2]};
    BoxPoint(&box, coords, to);
    WeatherElementPasses(box.m_lCellMask, uint16_t(element.m_Elem.m_uCellMask), element.m_Elem.m_uCellMaskHigh);
    // The four weather calls share six as output and nothing checks it; they are run only to show
    // up crashes and undefined behaviour.
    WeatherSnowPc(space, draw, at, extra[0], extra[1], extra[2], six);
    WeatherSnowPs2(space, draw, at, extra[0], extra[1], extra[2], six);
    WeatherRainPc(space, draw, at, to, extra[0], extra[1], extra[2], six);
    WeatherRainPs2(space, draw, at, to, extra[0], extra[1], extra[2], six);
    return 0;
}
