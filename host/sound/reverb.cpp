// The algorithmic reverb: parameters converted from room effects, a smoothed target, and the
// per-sample network (pre-delay, eight early taps, four all-pass diffusers, eight damped
// feedback lines mixed by a Hadamard matrix).
#include "host/sound/reverb.h"

#include <cmath>
#include <cstring>

namespace {

// Turns room-effect records into the 32 numbers the network runs on and adds the resulting reverb
// to the mixer's accumulator. ReverbSetTarget converts one or two effects with ReverbConvert,
// blends them into s_Target and wakes an idle network. ReverbProcess then moves s_Current towards
// s_Target in blocks of at most 32 frames and runs the network with it. Once the target is silent
// and the gain has faded, ReverbProcess clears the signal memory and goes idle until the next
// audible target. The delay lines, their positions and both parameter sets are file-level state
// shared by these functions.
enum { kPreDelay = 32768, kDiffuser = 512, kLine = 4096, kLines = 8, kTaps = 8, kBlock = 32 };
// Slots of SReverbParameters::m_af. The last three are the first of eight per-line slots each, so
// line i uses eFeedback + i.
enum { eRoomGain, eInputLowPass, eReflectionsGain, eReflectionsDelay, eSizeScale, eReverbGain, eReverbDelay,
       eDiffusion, eFeedback = 8, eInput = 16, eDamping = 24 };

constexpr float kRate = 48000.0f;
constexpr float kInvSqrt8 = 0.35355338f;
// Share of the remaining gap closed per block: after 225 blocks of 32 frames (0.15 s) about 37% of
// a change is left.
constexpr float kSmoothing = 0.0044345856f;
constexpr float kDenormal = 1e-20f;

const SRoomEffectSDL s_DefaultIndoorRoom = {2,    7.5f, 1.0f,  -1000, -454, 0,     0.8f,  0.83f, 1.0f, -300,  0.012f,
                                            -380, 0.02f, 0.25f, 0,     0.25f, 0,    -5.0f, 5000,  250,  0,     0x3F};
// In samples. The lengths share no common factor, which keeps the echoes of different lines from
// coinciding, and each must stay below kLine or the masked read would wrap.
const int s_aLineLengths[kLines] = {997, 1181, 1399, 1657, 1973, 2333, 2767, 3271};
const float s_afEarlyTapTimes[kTaps] = {0, 0.0021f, 0.0047f, 0.0079f, 0.0113f, 0.0151f, 0.0197f, 0.0249f};
const float s_afEarlyLeft[kTaps] = {0.6805005f,  -0.26029146f, -0.51037538f, 0.20210865f,
                                    0.38788527f, -0.15005036f, -0.2858102f,  0.11024108f};
const float s_afEarlyRight[kTaps] = {0.30622521f, -0.57842547f, -0.22966892f, 0.44913036f,
                                     0.17454837f, -0.33344525f, -0.12861459f, 0.24498019f};
// Read offsets ahead of the write position in a 512-sample ring, so the real delays are 512 minus
// these: 156, 117, 413 and 302 samples.
const int s_aDiffuserAhead[4] = {356, 395, 99, 210};

SReverbParameters s_Target;
SReverbParameters s_Current;
bool s_bActive = false;
// Ring sizes must be powers of two, because positions wrap by masking. The longest read here is
// 0.4 s, 19200 samples, well inside 32768.
float s_afPreDelay[kPreDelay];
float s_aafDiffuser[4][kDiffuser];
float s_aafLines[kLines][kLine];
float s_afDamping[kLines];
float s_fInput;
// Holds the newest sample's position, whereas the diffuser and line positions name the slot to be
// written next.
int s_iPreDelayPos;
int s_aiDiffuserPos[4];
int s_iLinePos;

// Clamps, sending a value that is no number to the lower bound.
float Clamp(float v, float lo, float hi)
{
    // Written as a negated test because comparisons with NaN are false; a plain v < lo would let
    // it through.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

// Hundredths of a decibel to linear gain, capped at `top`: -1000 gives 10^-0.5, about 0.316.
float Level(int32_t mB, int32_t top)
{
    // Must be exactly zero, since a room gain above zero is what wakes the network and keeps it
    // running.
    if (mB < -9999)
        return 0.0f;
    return std::pow(10.0f, float(mB < top ? mB : top) / 2000.0f);
}

// Solves for the coefficient p of y = p*y + (1-p)*x that has gain g at the frequency whose cosine
// is c. With g = 0.593 and c = 0.793 (the default room's HF level at 5000 Hz), a = 0.721, b =
// 0.648 and p is about 0.626.
float LowPass(float g, float c)
{
    // Also keeps b away from zero in the division below; a coefficient of 0 passes the signal
    // unfiltered.
    if (g >= 0.9999f)
        return 0.0f;
    g = g > 0.0001f ? g : 0.0001f;
    const float a = 1 - c * g * g;
    const float b = 1 - g * g;
    const float d = a * a - b * b;
    // The two roots multiply to 1; the smaller one is taken because a pole must stay below 1 to
    // decay.
    return Clamp((a - std::sqrt(d > 0 ? d : 0)) / b, 0.0f, 0.999f);
}

void ClearState()
{
    std::memset(s_afPreDelay, 0, sizeof s_afPreDelay);
    std::memset(s_aafDiffuser, 0, sizeof s_aafDiffuser);
    std::memset(s_aafLines, 0, sizeof s_aafLines);
    std::memset(s_afDamping, 0, sizeof s_afDamping);
    s_fInput = 0;
    s_iPreDelayPos = 0;
    std::memset(s_aiDiffuserPos, 0, sizeof s_aiDiffuserPos);
    s_iLinePos = 0;
}

// Decaying feedback would otherwise linger in denormal numbers, which many processors handle
// slowly. NaN passes through and is caught at the output.
float Flush(float v)
{
    return std::fabs(v) < kDenormal ? 0.0f : v;
}

// The pre-delay ring `d` samples before the write position `w`, interpolated.
float ReadDelay(int w, float d)
{
    const int i = int(d);
    const float a = s_afPreDelay[(w - i) & (kPreDelay - 1)];
    const float b = s_afPreDelay[(w - i - 1) & (kPreDelay - 1)];
    return a + (b - a) * (d - float(i));
}

}  // namespace

const SRoomEffectSDL* ReverbDefaultIndoorRoom()
{
    return &s_DefaultIndoorRoom;
}

void ReverbConvert(const SRoomEffectSDL& e, SReverbParameters* out)
{
    float* p = out->m_af;
    p[eRoomGain] = Level(e.m_iRoom, 0);
    float f = e.m_fHFReference > 0 ? e.m_fHFReference : 5000.0f;
    f = f > 20000 ? 20000 : f;
    // 0.1308997 is the angle of 1000 Hz at 48 kHz, so lower reference frequencies are treated as
    // 1000 Hz.
    const float c = f < 1000 ? std::cos(0.1308997f) : std::cos(2 * 3.14159265f * f / kRate);
    p[eInputLowPass] = LowPass(Level(e.m_iRoomHF, 0), c);
    p[eReflectionsGain] = Level(e.m_iReflections, 1000);
    p[eReverbGain] = Level(e.m_iReverb, 2000);
    p[eReflectionsDelay] = Clamp(e.m_fReflectionsDelay, 0, 0.3f) * kRate;
    // The late reverb is timed from the first reflection: the default room gives 576 + 960 = 1536
    // samples.
    p[eReverbDelay] = p[eReflectionsDelay] + Clamp(e.m_fReverbDelay, 0, 0.1f) * kRate;
    p[eSizeScale] = Clamp(e.m_fEnvironmentSize / 7.5f, 0.3f, 3.0f);
    // Maps 0..1 to an all-pass gain of 0.15..0.70, which stays below 1 so the diffusers remain
    // stable.
    p[eDiffusion] = e.m_fEnvironmentDiffusion < 0 ? 0.15f
                                                   : Clamp(e.m_fEnvironmentDiffusion, 0, 1) * 0.55f + 0.15f;
    const float t = Clamp(e.m_fDecayTime, 0.1f, 20);
    const float th = t * Clamp(e.m_fDecayHFRatio, 0.1f, 2);
    for (int i = 0; i < kLines; ++i) {
        // A line must lose 60 dB, a factor of 10^-3, over the decay time. For 997 samples and 0.8
        // s the exponent is -0.0623 / 0.8 and the feedback about 0.836.
        const float g = -3.0f * float(s_aLineLengths[i]) / kRate;
        const float feedback = std::pow(10.0f, g / t);
        p[eFeedback + i] = feedback;
        // Lines that ring longer take less input, so a long decay does not also become much
        // louder.
        p[eInput + i] = std::sqrt(Clamp(1 - feedback * feedback, 0.01f, 1)) * kInvSqrt8;
        // Extra loss per pass that high frequencies need for their own decay time; a ratio of 1 or
        // more needs no damping.
        const float r = std::pow(10.0f, g / th) / feedback;
        p[eDamping + i] = r >= 0.9999f ? 0.0f : LowPass(r, c);
    }
}

void ReverbSetTarget(const SRoomEffectSDL* a, const SRoomEffectSDL* b, float blend)
{
    // Only the room gain drops; delays and feedback keep their values, so the tail fades out with
    // its own character.
    if (!a && !b) {
        s_Target.m_af[eRoomGain] = 0;
        return;
    }
    SReverbParameters pa, pb;
    if (a)
        ReverbConvert(*a, &pa);
    if (b)
        ReverbConvert(*b, &pb);
    // A missing side copies the other's parameters at zero gain, so the blend changes only
    // loudness and does not sweep delays.
    if (!a) {
        pa = pb;
        pa.m_af[eRoomGain] = 0;
    }
    if (!b) {
        pb = pa;
        pb.m_af[eRoomGain] = 0;
    }
    const float t = Clamp(blend, 0, 1);
    for (int i = 0; i < 32; ++i)
        s_Target.m_af[i] = pa.m_af[i] + (pb.m_af[i] - pa.m_af[i]) * t;
    // Waking from idle takes the new parameters at once, but the gain rises from zero over cleared
    // lines, so nothing clicks and no old tail returns.
    if (s_Target.m_af[eRoomGain] > 0 && !s_bActive) {
        s_Current = s_Target;
        s_Current.m_af[eRoomGain] = 0;
        ClearState();
        s_bActive = true;
    }
}

void ReverbProcess(const float* wet, int32_t* accumulator, unsigned frames)
{
    if (!s_bActive || !wet || !accumulator)
        return;
    float* cur = s_Current.m_af;
    const float* target = s_Target.m_af;
    for (unsigned start = 0; start < frames; start += kBlock) {
        const unsigned n = frames - start < kBlock ? frames - start : kBlock;
        const SReverbParameters old = s_Current;
        for (int i = 0; i < 32; ++i)
            cur[i] += (target[i] - cur[i]) * kSmoothing;
        // Delays may move by 0.2 samples per frame, 6.4 in a full block, which bounds the pitch
        // bend a moving delay causes.
        const float limit = 0.2f * float(n);
        const float* o = old.m_af;
        cur[eReverbDelay] = Clamp(cur[eReverbDelay], o[eReverbDelay] - limit, o[eReverbDelay] + limit);
        cur[eReflectionsDelay] =
            Clamp(cur[eReflectionsDelay], o[eReflectionsDelay] - limit, o[eReflectionsDelay] + limit);
        // 1195.2 samples is the last early tap at size 1 (0.0249 s), so a size change moves that
        // tap no faster than the limit.
        const float sizeLimit = limit / 1195.2001f;
        cur[eSizeScale] = Clamp(cur[eSizeScale], o[eSizeScale] - sizeLimit, o[eSizeScale] + sizeLimit);
        const float coefficient = cur[eInputLowPass];
        const float diffusion = cur[eDiffusion];
        // Starting at 1 makes t reach exactly 1 on the last frame, where the next block's ramp
        // begins.
        for (unsigned k = 1; k <= n; ++k) {
            const float t = float(k) / float(n);
            const float roomGain = o[eRoomGain] + t * (cur[eRoomGain] - o[eRoomGain]);
            const float reflGain = o[eReflectionsGain] + t * (cur[eReflectionsGain] - o[eReflectionsGain]);
            const float revGain = o[eReverbGain] + t * (cur[eReverbGain] - o[eReverbGain]);
            const float reflDelay = o[eReflectionsDelay] + t * (cur[eReflectionsDelay] - o[eReflectionsDelay]);
            const float size = o[eSizeScale] + t * (cur[eSizeScale] - o[eSizeScale]);
            const float revDelay = o[eReverbDelay] + t * (cur[eReverbDelay] - o[eReverbDelay]);
            const unsigned at = start + k - 1;
            const float x = (wet[2 * at] + wet[2 * at + 1]) * 0.5f;
            s_fInput = Flush(s_fInput * coefficient + (1 - coefficient) * x);
            s_iPreDelayPos = (s_iPreDelayPos + 1) & (kPreDelay - 1);
            s_afPreDelay[s_iPreDelayPos] = s_fInput;
            float earlyL = 0, earlyR = 0;
            for (int j = 0; j < kTaps; ++j) {
                const float v = ReadDelay(s_iPreDelayPos, reflDelay + size * s_afEarlyTapTimes[j] * kRate);
                earlyL += s_afEarlyLeft[j] * v;
                earlyR += s_afEarlyRight[j] * v;
            }
            float v = ReadDelay(s_iPreDelayPos, revDelay);
            for (int d = 0; d < 4; ++d) {
                float* ring = s_aafDiffuser[d];
                const int w = s_aiDiffuserPos[d];
                // All-pass step: the ring keeps v plus part of the output, which smears echoes in
                // time without colouring the spectrum.
                const float y = ring[(w + s_aDiffuserAhead[d]) & (kDiffuser - 1)] - diffusion * v;
                ring[w] = Flush(v + diffusion * y);
                v = y;
                s_aiDiffuserPos[d] = (w + 1) & (kDiffuser - 1);
            }
            float a[kLines], u[kLines];
            for (int i = 0; i < kLines; ++i) {
                a[i] = s_aafLines[i][(s_iLinePos - s_aLineLengths[i]) & (kLine - 1)];
                const float damp = cur[eDamping + i];
                s_afDamping[i] = Flush(s_afDamping[i] * damp + (1 - damp) * a[i]);
                u[i] = cur[eFeedback + i] * s_afDamping[i];
            }
            // Fast Hadamard transform in three passes (spans 1, 2, 4). Scaled by 1/sqrt(8) it
            // preserves energy, so only the feedback gains and damping make the loop decay.
            for (int len = 1; len < kLines; len <<= 1) {
                for (int i = 0; i < kLines; i += len << 1) {
                    for (int j = i; j < i + len; ++j) {
                        const float p = u[j], q = u[j + len];
                        u[j] = p + q;
                        u[j + len] = p - q;
                    }
                }
            }
            for (int i = 0; i < kLines; ++i) {
                const float in = v * cur[eInput + i];
                s_aafLines[i][s_iLinePos] = u[i] * kInvSqrt8 + (i < 4 ? in : -in);
            }
            s_iLinePos = (s_iLinePos + 1) & (kLine - 1);
            // The two sign patterns are orthogonal, which decorrelates left from right.
            const float lateL = a[0] - a[1] + a[2] - a[3] + a[4] - a[5] + a[6] - a[7];
            const float lateR = a[0] + a[1] - a[2] - a[3] + a[4] + a[5] - a[6] - a[7];
            const float outL = (earlyL * reflGain + lateL * revGain) * roomGain;
            const float outR = (earlyR * reflGain + lateR * revGain) * roomGain;
            if (std::isnan(outL) || std::isnan(outR)) {
                // A sample that is no number adds nothing, and would go round the loops for good:
                // the network starts afresh.
                ClearState();
                continue;
            }
            // The bounds keep the float-to-integer conversion defined.
            accumulator[2 * at] += int32_t(Clamp(outL, -65536.0f, 65536.0f));
            accumulator[2 * at + 1] += int32_t(Clamp(outR, -65536.0f, 65536.0f));
        }
    }
    // Smoothing only approaches zero, hence the threshold; from a gain of 0.316 it is reached
    // after about 1.55 s.
    if (!(target[eRoomGain] > 0) && cur[eRoomGain] < 0.00001f) {
        ClearState();
        s_bActive = false;
    }
}

void ReverbReset()
{
    if (s_bActive)
        ClearState();
    std::memset(&s_Current, 0, sizeof s_Current);
    std::memset(&s_Target, 0, sizeof s_Target);
    s_bActive = false;
}

bool ReverbIsIdle()
{
    return !s_bActive;
}

const SReverbParameters& ReverbCurrent()
{
    return s_Current;
}

const SReverbParameters& ReverbTarget()
{
    return s_Target;
}
