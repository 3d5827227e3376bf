// What the weather routines share: box points, the element filter, the box space of a draw,
// fades and colours, the two switches and the trace line.
#include "host/gpu/weatherdraw.h"

#include "engine/foundation/envswitch.h"
#include "engine/objects/weatherbox.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/gpudevice.h"
#include "host/pcdata/pcdata.h"

#include <SDL3/SDL_log.h>

#include <cstring>

// Supplies the box geometry, element filter, colours and switches that the snow and rain drawing
// relies on. BoxSpaceFrom runs once for a draw and fills the space the builders read, while
// BoxPoint, WeatherElementPasses and the colour functions run for single elements. WeatherTrace
// comes last and holds this code's only static state, a call counter for each kind.
void BoxPoint(const SWeatherBoxRecord* box, const float coords[3], float out[3])
{
    // The first coordinate moves along the four edges, the third blends within the pairs 0-1 and
    // 2-3, and the second blends between the pairs. Coordinates (0.5, 0, 1) give the middle of
    // edge 1.
    float q[4][3];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            q[k][c] = box->m_aPoints[k][c] + coords[0] * box->m_aEdges[k][c];
    for (int c = 0; c < 3; ++c) {
        const float r0 = q[0][c] + coords[2] * (q[1][c] - q[0][c]);
        const float r1 = q[2][c] + coords[2] * (q[3][c] - q[2][c]);
        out[c] = r0 + coords[1] * (r1 - r0);
    }
}

bool WeatherElementPasses(uint32_t state, uint16_t lowMask, uint32_t highMask)
{
    // Every bit of both masks must be set in its half of the state word. State 0x00030005 passes
    // low 4 with high 1 but fails high 4; two zero masks pass in any box.
    return (state & lowMask) == lowMask && ((~state >> 16) & highMask) == 0;
}

void BoxSpaceFrom(const float model[16], bool cameraSpace, const float projection[16], const float view[16],
                  const float viewProjection[16], const uint32_t viewport[4], SBoxSpaceSDL* out)
{
    CameraMul44(out->m_ModelToScreen, model, cameraSpace ? projection : viewProjection);
    if (cameraSpace)
        std::memcpy(out->m_ModelToCamera, model, sizeof out->m_ModelToCamera);
    else
        CameraMul44(out->m_ModelToCamera, model, view);
    // Only the pointer is kept, so the projection must outlive the space.
    out->m_pProjection = projection;
    float* axes[3] = {out->m_vRight, out->m_vUp, out->m_vDepth};
    for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < 3; ++i) {
            const float* row = model + i * 4;
            // Takes column a of the model-to-camera rotation, which is that camera axis in model
            // space; any scale in the model stays in it.
            axes[a][i] = cameraSpace ? row[a] : row[0] * view[a] + row[1] * view[4 + a] + row[2] * view[8 + a];
        }
    }
    const uint32_t left = viewport[0], top = viewport[1], right = viewport[2], bottom = viewport[3];
    const float hw = float((right - left) >> 1), hh = float((bottom - top) >> 1);
    const float cx = projection[8], cy = projection[9];
    float wideLeft = float(left), wideRight = float(right);
    GpuWidenScreenEdges(&wideLeft, &wideRight);
    // Only the distance the edge moved is added. A 512 wide viewport from 0 with centre 256 and no
    // widening clips from 0 to 511, the last column.
    out->m_fClipLeft = cx - hw + (wideLeft - float(left));
    out->m_fClipTop = cy - hh;
    out->m_fClipRight = cx + hw - 1.0f + (wideRight - float(right));
    out->m_fClipBottom = cy + hh - 1.0f;
    out->m_fHalfHeight = float(bottom - top) * 0.5f;
    out->m_fAspect = projection[5] != 0.0f ? projection[0] / -projection[5] : 1.0f;
    out->m_fFocal = -projection[5];
}

float WeatherFade(float far, float w)
{
    const float f = (far - w) / (far * 0.1f);
    // With far 1000 the fade is 1 up to 900, 0.5 at 950 and 0 from 1000 on. The negated test also
    // turns NaN into 0.
    if (!(f > 0.0f))
        return 0.0f;
    return f < 1.0f ? f : 1.0f;
}

void WeatherColourFaded(uint32_t colour, float fade, uint8_t out[4])
{
    // The clamp is needed because a full channel scales to about 256, which does not fit a byte.
    // Full alpha at fade 1 ends at 129.
    const auto byte = [](float v) { return v >= 255.0f ? uint8_t(255) : uint8_t(v + 0.5f); };
    out[0] = byte(fade * float((colour >> 16) & 0xff) * 1.0039216f);
    out[1] = byte(fade * float((colour >> 8) & 0xff) * 1.0039216f);
    out[2] = byte(fade * float(colour & 0xff) * 1.0039216f);
    out[3] = byte(fade * float(colour >> 24) * 0.50392926f);
}

void WeatherColourHalved(uint32_t colour, uint8_t out[4])
{
    out[0] = uint8_t(((colour >> 16) & 0xff) >> 1);
    out[1] = uint8_t(((colour >> 8) & 0xff) >> 1);
    out[2] = uint8_t((colour & 0xff) >> 1);
    // Alpha is quartered where the colours are halved: 255 gives 63 against 127.
    out[3] = uint8_t((colour >> 24) >> 2);
}

bool PcWeatherActive()
{
    const long value = EnvSwitchInt("KELVANE_PC_WEATHER", -1);
    if (value < 0)
        return PcDataActive();
    return value != 0;
}

int WeatherTraceEnabled()
{
    return int(EnvSwitchInt("KELVANE_TRACE_WEATHER", 0));
}

void WeatherTrace(bool pc, bool rain, const SWeatherSpriteArray* array, const SBoxSpaceSDL& space, const void* prim,
                  uint32_t drawn)
{
    static uint32_t s_alCalls[2] = {};
    // The counter moves only while tracing is on, and rain and snow count apart.
    if (!WeatherTraceEnabled() || s_alCalls[rain ? 1 : 0]++ % 600 != 0)
        return;
    float size = 0.0f;
    if (array->m_lCount && array->m_pElements)
        std::memcpy(&size, static_cast<const SSpriteArrayElementBox*>(array->m_pElements)->m_Reserved, sizeof size);
    uint16_t texture = 0;
    uint32_t flags = 0;
    if (prim) {
        std::memcpy(&texture, static_cast<const unsigned char*>(prim) + 4, sizeof texture);
        std::memcpy(&flags, static_cast<const unsigned char*>(prim) + 16, sizeof flags);
    }
    const double focal = space.m_fHalfHeight != 0.0f ? double(space.m_fFocal / space.m_fHalfHeight) : 0.0;
    SDL_Log("weather: %s (%s) boxes %u, sprites %u, drawn %u, colour %08x, near %g, far %g, scale %g, direction scale "
            "%g, focal y / half height %g, texture %u, draw mode %08x",
            rain ? "rain" : "snow", pc ? "PC" : "PS2", array->m_lNumBoxes, array->m_lCount, drawn, array->m_lColor,
            double(array->m_fNear), double(array->m_fFar), double(size), double(array->m_fDirectionScale), focal,
            unsigned(texture), flags);
}
