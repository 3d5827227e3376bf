/*
 * Does the draw database's small calculations as free functions that keep no state and touch no
 * GPU object. Each takes plain values and returns its result or writes it to the caller's array,
 * so they can be called in any order. Only the camera parser can fail.
 */
#include "host/gpu/drawdatabaseframe.h"

#include "engine/render/lightrecord.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstdlib>

// Any single character separates two numbers, and strtod skips blanks before the next. Text that
// ends early, as "1,2,3" does, gives false with the first values already written to out. Whatever
// follows the sixth number is ignored.
bool DrawDebugCameraParse(const char* text, float out[6])
{
    if (!text)
        return false;
    const char* at = text;
    for (int i = 0; i < 6; ++i) {
        char* end = nullptr;
        const double value = std::strtod(at, &end);
        if (end == at || !std::isfinite(value))
            return false;
        out[i] = float(value);
        at = end;
        if (*at == '\0') {
            if (i != 5)
                return false;
            break;
        }
        ++at;
    }
    return true;
}

uint16_t DrawAnimatedTextureFrame(double seconds, uint32_t frames)
{
    // The modulus is the frame count less one; with a single frame it would be 0.
    if (frames < 2)
        return 0;
    // With 5 frames the cycle is 4 long: 0.25 seconds is 6.25 frames, which leaves 2.25 and shows
    // frame 2. A negative time is wrapped upwards below.
    const double x = seconds * 25.0;
    const double m = double(frames - 1);
    double r = std::fmod(x, m);
    if (r < 0.0)
        r += m;
    return uint16_t(std::trunc(r));
}

float DrawTextureScrollOffset(float base, float speed, int64_t ticks)
{
    if (speed == 0.0f)
        return base;
    // Counts in 1024ths: base 0.25 (256) at speed 0.5 (512) after 3072 ticks gives 256 + 1536 =
    // 1792, or 1.75, which wraps to 0.75. A speed smaller than 1/1024 truncates to no movement.
    const int64_t fixed = int64_t(std::trunc(base * 1024.0f)) + ((ticks * int64_t(std::trunc(speed * 1024.0f))) >> 10);
    const double offset = double(fixed) / 1024.0;
    return float(offset - std::floor(offset));
}

bool DrawBoneBoundsFromGeom(float nearestVisibleDistance)
{
    return nearestVisibleDistance > 300.0f;
}

void DrawBoneGroups(const SBoneGroupItemSDL* items, uint32_t count, uint8_t* groups, uint32_t counts[3])
{
    counts[0] = counts[1] = counts[2] = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const SBoneGroupItemSDL& item = items[i];
        // A player with state goes to the player group even if it would also qualify for the IK
        // group; a player without state counts as plain.
        uint8_t group = kBoneGroupPlain;
        if (item.m_bHasState && item.m_bPlayer)
            group = kBoneGroupPlayers;
        else if (item.m_bHasState && item.m_bDoAnimations && item.m_bTwoStage)
            group = kBoneGroupIK;
        const uint32_t limit = group == kBoneGroupPlayers ? kBoneGroupPlayersMax : kBoneGroupMax;
        // Groups are numbered from 1, hence the index less one. An item past the limit is not
        // moved to another group and is not counted.
        if (counts[group - 1] >= limit) {
            groups[i] = kBoneGroupNone;
            continue;
        }
        ++counts[group - 1];
        groups[i] = group;
    }
}

void DrawLightTraceLine(char* out, size_t size, const char* name, const SLightRecord& r, uint32_t geomControl,
                        const float position[3], const float matrix[9])
{
    // Fields that do not apply to the light's kind are printed as 0: kinds 0 to 2 have a range,
    // kinds 0 and 2 a cone.
    const bool ranged = r.m_bKind < 3;
    const bool coned = r.m_bKind == 0 || r.m_bKind == 2;
    SDL_snprintf(out, size,
                 "light: %s type %u control 0x%x geom 0x%x colour %06x x %.2f range %.0f..%.0f cone %.3f..%.3f at "
                 "%.0f %.0f %.0f axis %.2f %.2f %.2f",
                 name && *name ? name : "<NONAME>", unsigned(r.m_bKind), unsigned(r.m_nFlags14), unsigned(geomControl),
                 unsigned(r.m_lColor & 0xffffffu), double(r.m_fMultiplier), ranged ? double(r.m_fNear) : 0.0,
                 ranged ? double(r.m_fFar) : 0.0, coned ? double(r.m_fHotSpot) : 0.0, coned ? double(r.m_fFallOff) : 0.0,
                 double(position[0]), double(position[1]), double(position[2]), double(matrix[0]), double(matrix[1]),
                 double(matrix[2]));
}

void DrawBoneEnvironmentTarget(float intensity, uint32_t colour, uint8_t lightScale, bool fixed, float out[3])
{
    // Intensity 2 with light scale 51 gives 0.4; when fixed it stays 2.
    const float i = fixed && intensity != 0.0f ? intensity : intensity * float(lightScale) / 255.0f;
    UnpackLightColor(colour, out);
    for (int k = 0; k < 3; ++k)
        out[k] *= i;
}
