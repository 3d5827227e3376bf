// Particles: per draw the camera terms, then the particles in batches through ParticleCalc, each
// one placed, sized, turned, coloured and recorded as two triangles.
#include "host/gpu/particledraw.h"

#include "engine/foundation/particlekernel.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/particlecontroller.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/spritedraw.h"
#include "host/gpu/weatherdraw.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

// ParticleProject's result for a stretched particle without movement on screen. It is not null, so
// the caller leaves the particle out.
const char kParticleSkipped[] = "";

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

static_assert(sizeof(SParticleRecord) == 11 * sizeof(float), "ParticleCalc reads 11 floats a particle");

// ParticleCalc's output for one batch: draw records, the data pointer, the angles, padding.
constexpr size_t kBatchBytes = (size_t(kParticleBatch) * 32 + sizeof(void*) + size_t(kParticleBatch) * 2 + 15) / 16 * 16;

uint8_t KeyByte(float v)
{
    // Written as a negated comparison so that NaN also gives 0. Values inside the range are cut,
    // not rounded: 127.9 gives 127.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : uint8_t(v);
}

}  // namespace

// Blends between eight colour keys of four floats each, with u counted in keys. At u = 2.25 a
// channel that is 100 in key 2 and 200 in key 3 comes out as 125. From 7 upwards the last key
// holds.
void ParticleColour(const float* keys, float u, uint8_t out[4])
{
    int i;
    float f;
    // NaN and anything up to -1 take the first key. Between -1 and 0 the cast gives key 0 with a
    // negative fraction, so the colour runs on backwards: at -0.5, keys 100 and 200 give 50.
    // KeyByte clamps what leaves the byte range.
    if (!(u > -1.0f)) {
        i = 0;
        f = 0.0f;
    } else if (u >= 7.0f) {
        i = 7;
        f = 0.0f;
    } else {
        i = int(u);
        f = u - float(i);
    }
    const float* a = keys + i * 4;
    // At the last key both ends are key 7, which keeps the read inside the array.
    const float* b = keys + (i < 7 ? i + 1 : 7) * 4;
    for (int c = 0; c < 4; ++c)
        out[c] = KeyByte(a[c] + f * (b[c] - a[c]));
}

// Returns null once all six vertices are written. Otherwise it returns a reason and leaves the
// output untouched, so the caller must not use it.
const char* ParticleProject(const SParticleFrameSDL& frame, const float record[8], int16_t angle, SDrawVertexSDL out[6])
{
    const float t = frame.m_fNow - record[3];
    const float m = std::exp(-frame.m_fDrag * t);
    float position[3];
    // The place is the start, plus age times a steady velocity, plus an offset that fades with
    // drag. At age 0 the factor m is 1, so the particle stands at record[0..2] plus record[4..6];
    // with zero drag the offset never fades.
    for (int c = 0; c < 3; ++c)
        position[c] = record[c] + t * frame.m_vAcceleration[c] + m * record[4 + c];
    const float w = SpriteColumn(frame.m_Matrix, position, 3);
    if (!(w >= kParticleNearW && w <= kParticleFarW))
        return "particles: outside near or far";
    // Size is quadratic in age. A start size of 10, growth 2 and second growth 1 give 10 + 4 + 2 =
    // 16 at age 2, so half is 8 times the focal term.
    const float half = frame.m_fFocal * 0.5f * (frame.m_fSize + t * frame.m_fGrowth + t * t * frame.m_fGrowth2 * 0.5f);
    uint32_t rateBits;
    // The lowest bit of the rate's float pattern picks the spin direction. The same float is used
    // as a number for the colour below, so it must be carried bit for bit.
    std::memcpy(&rateBits, &record[7], 4);
    float a[2], b[2];
    if (frame.m_fStretch == 0.0f) {
        // Angles count 4096 to a full turn, so the spin terms are converted from radians to match
        // the stored angle; 1024 is a quarter turn.
        const float w0 = frame.m_fSpin * 4096.0f / kTwoPi;
        const float w1 = frame.m_fSpinAcceleration * 4096.0f / kTwoPi;
        const float w2 = frame.m_fSpinJerk * 4096.0f / (2.0f * kTwoPi);
        const float turn = t * (w0 + t * w1 + t * t * w2);
        const float theta = kTwoPi / 4096.0f * (float(angle) + ((rateBits & 1) ? -turn : turn));
        const float cs = std::cos(theta), sn = std::sin(theta);
        a[0] = half * cs, a[1] = frame.m_fAspect * half * sn;
        b[0] = -half * sn, b[1] = frame.m_fAspect * half * cs;
    } else {
        float v[3];
        // This is the derivative of the position above: the steady velocity minus the
        // drag-weighted rest of the offset. A change to the motion formula has to be made here
        // too.
        for (int c = 0; c < 3; ++c)
            v[c] = frame.m_vAcceleration[c] - frame.m_fDrag * m * record[4 + c];
        const float* r = frame.m_Rotation;
        const float vx = v[0] * r[0] + v[1] * r[3] + v[2] * r[6];
        const float vy = v[0] * r[1] + v[1] * r[4] + v[2] * r[7];
        const float speed2 = vx * vx + vy * vy;
        // Without movement on screen there is no direction to stretch along, and the division
        // below would be by zero.
        if (speed2 == 0.0f)
            return kParticleSkipped;
        const float length = std::sqrt(speed2);
        const float dx = vx / length, dy = vy / length;
        // Only the axis along the motion is lengthened. Stretch 0.5 at speed 4 gives 1 + 0.25 * 16
        // = 5 times the length, while the width stays the same.
        const float s = 1.0f + frame.m_fStretch * frame.m_fStretch * speed2;
        a[0] = half * dy, a[1] = half * frame.m_fAspect * dx;
        b[0] = half * s * dx, b[1] = -half * s * frame.m_fAspect * dy;
    }
    const float cx = SpriteColumn(frame.m_Matrix, position, 0), cy = SpriteColumn(frame.m_Matrix, position, 1);
    const float signs[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    float corner[4][2];
    for (int k = 0; k < 4; ++k) {
        corner[k][0] = (cx + signs[k][0] * a[0] + signs[k][1] * b[0]) / w;
        corner[k][1] = (cy + signs[k][0] * a[1] + signs[k][1] * b[1]) / w;
        for (float g : corner[k]) {
            // One corner out of range drops the whole particle, and the negated test drops NaN as
            // well.
            if (!(g >= 0.0f && g <= kParticleMaxCoordinate))
                return "particles: outside the GS coordinate range";
        }
    }
    uint8_t colour[4];
    // The rate is scaled by 4096 to give keys per unit of age: a rate of 1/4096 moves on one key
    // per unit and reaches the last key at age 7.
    ParticleColour(frame.m_pKeys, t * record[7] * 4096.0f, colour);
    const float depth = SpriteColumn(frame.m_Matrix, position, 2) / w;
    // The two triangles share the edge between corners 1 and 2.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    const float uv[4][2] = {{1, 1}, {0, 1}, {1, 0}, {0, 0}};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        out[i] = SDrawVertexSDL{corner[k][0], corner[k][1], depth,       1.0f,     uv[k][0], uv[k][1],
                                colour[0],    colour[1],    colour[2],   colour[3]};
    }
    return nullptr;
}

// The head is cast without a check, so only arrays laid out as SParticleSpriteArray may be passed
// in.
void ZOldViewSDL::DrawSpritesParticles(const SSpriteEntrySDL& entry, const SSpriteArrayHead* head)
{
    const auto* array = reinterpret_cast<const SParticleSpriteArray*>(head);
    if (!array->m_pColorKeys)
        return;
    SSpriteBatchSDL batch;
    if (!BeginSpriteBatch(this, entry, array->m_lDrawWord, &batch))
        return;
    const ZCameraViewEntrySDL* camera = entry.m_pCamera;
    SParticleFrameSDL frame{};
    const float* projection = camera->m_Projection;
    // Particles already in camera space need the projection alone; the others go through the view
    // as well.
    std::memcpy(frame.m_Matrix, entry.m_bCameraSpace ? projection : camera->m_ViewProjection, sizeof frame.m_Matrix);
    frame.m_fFocal = projection[0];
    frame.m_fAspect = frame.m_fFocal != 0.0f ? -projection[5] / frame.m_fFocal : 0.0f;
    // The clock counts 1024 to the unit, so 2048 becomes 2.0. Birth times in the records must be
    // in the same unit, because ParticleProject subtracts them from this.
    frame.m_fNow = g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) * (1.0f / 1024.0f) : 0.0f;
    frame.m_fSize = array->m_fStartSize;
    frame.m_fGrowth = array->m_fSizeSpeed;
    frame.m_fGrowth2 = array->m_fSizeAcceleration;
    frame.m_fSpin = array->m_fSpinSpeed;
    frame.m_fSpinAcceleration = array->m_fSpinAcceleration;
    frame.m_fSpinJerk = array->m_fSpinJerk;
    frame.m_fDrag = array->m_fDrag;
    frame.m_fStretch = array->m_fMotionStretch;
    std::memcpy(frame.m_vAcceleration, array->m_vTerminalVelocity, sizeof frame.m_vAcceleration);
    frame.m_pKeys = array->m_pColorKeys;
    // ParticleProject reads m_Rotation only when stretching, so it is left zero otherwise.
    if (frame.m_fStretch != 0.0f) {
        const float* model = entry.m_Model;
        const float* view = camera->m_ViewMatrix4;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                frame.m_Rotation[r * 3 + c] =
                    entry.m_bCameraSpace
                        ? model[r * 4 + c]
                        : model[r * 4] * view[c] + model[r * 4 + 1] * view[4 + c] + model[r * 4 + 2] * view[8 + c];
            }
        }
    }

    SDrawListSDL* list = DrawList();
    alignas(16) unsigned char records[kBatchBytes];
    const float* source = reinterpret_cast<const float*>(array->m_pRecords);
    uint32_t drawn = 0;
    for (uint32_t first = 0; first < array->m_lCount; first += kParticleBatch) {
        const int n = int(SDL_min(array->m_lCount - first, uint32_t(kParticleBatch)));
        // ParticleCalc returns where the next batch starts, so batches must be run in order and
        // none skipped.
        source = ParticleCalc(source, reinterpret_cast<float*>(records), n, array);
        // The offset depends on this batch's n, not on the full batch size: with 10 particles the
        // angles start after 320 bytes of records and one pointer.
        const unsigned char* angles = records + size_t(n) * 32 + sizeof(void*);
        for (int j = 0; j < n; ++j) {
            float record[8];
            std::memcpy(record, records + size_t(j) * 32, sizeof record);
            int16_t angle;
            std::memcpy(&angle, angles + size_t(j) * 2, 2);
            SDrawVertexSDL six[6];
            if (const char* reason = ParticleProject(frame, record, angle, six)) {
                if (*reason)
                    SpriteTraceReason(reason);
                continue;
            }
            SDrawVertexSDL* out = DrawListAddVertices(list, &batch.m_State, batch.m_pTexture, batch.m_lSampler,
                                                      batch.m_lUniform, batch.m_lBlendConstant, 6);
            // When the list gives no room, the rest of the particles are dropped; those already
            // added stay.
            if (!out)
                return;
            std::memcpy(out, six, sizeof six);
            ++drawn;
        }
    }
    static uint32_t s_lDraws = 0;
    // The counter moves only while tracing is on, so the first traced draw is logged and then
    // every 300th.
    if (WeatherTraceEnabled() && s_lDraws++ % 300 == 0)
        SDL_Log("weather: particles: sprites %u, drawn %u, scale %g, motion stretch %g", array->m_lCount, drawn,
                double(frame.m_fSize), double(frame.m_fStretch));
}
