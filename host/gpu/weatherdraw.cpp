// Snow squares and rain streaks under the PC and the PS2 rules, and the view's two weather
// routines that run them over every box and element.
#include "host/gpu/weatherdraw.h"

#include "engine/foundation/particlekernel.h"
#include "engine/objects/weatherbox.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/olddrawsdl.h"
#include "host/gpu/spritedraw.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Turns weather elements into quads of two triangles, once for each box that lets them through.
// DrawSpritesWeather prepares the batch and the box space, maps each element into the box and
// hands it to one of four builders, for snow or rain under the PC or PS2 rules. A builder rejects
// by depth and clip rectangle, works out the colour and fills six vertices, which are added to the
// draw list only when it returns true. Snow leaves here already divided by w, while streaks keep
// their homogeneous corners.
constexpr float kAlong[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
// Paired with kAlong by corner: 0 and 1 are the two sides of the start, 2 and 3 those of the end,
// the order StreakVertices expects.
constexpr float kSide[4] = {-1.0f, 1.0f, -1.0f, 1.0f};

// Parallel or zero inputs give a zero vector, which both callers catch by testing its length
// before they divide by it.
void Cross(const float a[3], const float b[3], float out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Length(const float v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Whether the rectangle misses the clip rectangle (touching counts as overlapping).
bool MissesClip(const SBoxSpaceSDL& s, float x0, float y0, float x1, float y1)
{
    // Written as a negated overlap, so a NaN coordinate counts as a miss.
    return !(x1 >= s.m_fClipLeft && y1 >= s.m_fClipTop && x0 <= s.m_fClipRight && y0 <= s.m_fClipBottom);
}

// The six vertices of a snow square between corners A and B (u at A's column first).
void SnowVertices(float ax, float ay, float bx, float by, float z, float uA, float uB, const uint8_t c[4],
                  SDrawVertexSDL out[6])
{
    // Both triangles share the diagonal from B's column in A's row to A's column in B's row; v is
    // 0 along A's row.
    const bool columnA[6] = {true, false, true, false, false, true};
    const bool rowA[6] = {true, true, false, true, false, false};
    for (int i = 0; i < 6; ++i)
        out[i] = SDrawVertexSDL{columnA[i] ? ax : bx, rowA[i] ? ay : by, z,    1.0f, columnA[i] ? uA : uB,
                                rowA[i] ? 0.0f : 1.0f,  c[0],            c[1], c[2], c[3]};
}

// The six vertices of a streak from its four homogeneous corners (0, 1 at its start).
void StreakVertices(const float corner[4][4], float ua, float ub, const uint8_t colour[4][4], SDrawVertexSDL out[6])
{
    // The triangles 0-1-2 and 1-3-2 share the edge 1-2 and wind the same way. u runs across the
    // streak and v along it.
    const int order[6] = {0, 1, 2, 1, 3, 2};
    const float u[4] = {ua, ub, ua, ub};
    const float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        const uint8_t* c = colour[k];
        out[i] = SDrawVertexSDL{corner[k][0], corner[k][1], corner[k][2], corner[k][3], u[k], v[k], c[0], c[1], c[2], c[3]};
    }
}

// The rectangle of the divided corners.
void CornerRect(const float corner[4][4], float rect[4])
{
    // Starts inside out so that the first corner sets all four edges. The division needs a usable
    // w, so callers test the corners' depth first.
    rect[0] = rect[1] = HUGE_VALF;
    rect[2] = rect[3] = -HUGE_VALF;
    for (int k = 0; k < 4; ++k) {
        const float x = corner[k][0] / corner[k][3], y = corner[k][1] / corner[k][3];
        rect[0] = std::fmin(rect[0], x);
        rect[1] = std::fmin(rect[1], y);
        rect[2] = std::fmax(rect[2], x);
        rect[3] = std::fmax(rect[3], y);
    }
}

}  // namespace

// Projects only the centre and grows the square on screen, so it faces the camera whatever the
// model matrix.
bool WeatherSnowPc(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float point[3], float size, float ua,
                   float ub, SDrawVertexSDL out[6])
{
    const float w = SpriteColumn(space.m_ModelToScreen, point, 3);
    if (!(w > draw.m_fNear && w < draw.m_fFar))
        return false;
    const float x = SpriteColumn(space.m_ModelToScreen, point, 0) / w;
    const float y = SpriteColumn(space.m_ModelToScreen, point, 1) / w;
    // This is half the side: size 10, half height 224 and w 448 give 2 * 10 * 224 / 448 = 10, a
    // square 20 high.
    const float hs = 2.0f * size * space.m_fHalfHeight / w;
    const float hw = space.m_fAspect * hs;
    // A square partly inside the clip rectangle is kept here, unlike under the PS2 rules.
    if (MissesClip(space, x - hw, y - hs, x + hw, y + hs))
        return false;
    uint8_t colour[4];
    WeatherColourFaded(draw.m_lColour, WeatherFade(draw.m_fFar, w), colour);
    // Close to the far distance the faded alpha rounds to 0, and the square is skipped.
    if (colour[3] == 0)
        return false;
    const float z = SpriteColumn(space.m_ModelToScreen, point, 2) / w;
    // Corner A is the right column here, so ub goes first to keep ua on the left.
    SnowVertices(x + hw, y - hs, x - hw, y + hs, z, ub, ua, colour, out);
    return true;
}

// Builds the square in model space from two opposite corners, the point plus and minus size times
// the camera's right and up axes, then projects both.
bool WeatherSnowPs2(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float point[3], float size, float ua,
                    float ub, SDrawVertexSDL out[6])
{
    float c1[3], c0[3];
    for (int i = 0; i < 3; ++i) {
        const float o = size * (space.m_vRight[i] + space.m_vUp[i]);
        c1[i] = point[i] + o;
        c0[i] = point[i] - o;
    }
    // The w of c1 divides both corners; that is exact while the right and up axes are at right
    // angles to the view depth. The far distance itself still passes here, but not under the PC
    // rules.
    const float w = SpriteColumn(space.m_ModelToScreen, c1, 3);
    if (!(w > draw.m_fNear && w <= draw.m_fFar))
        return false;
    const float ax = SpriteColumn(space.m_ModelToScreen, c1, 0) / w, ay = SpriteColumn(space.m_ModelToScreen, c1, 1) / w;
    const float bx = SpriteColumn(space.m_ModelToScreen, c0, 0) / w, by = SpriteColumn(space.m_ModelToScreen, c0, 1) / w;
    // Each edge is tested against its own side, so a square that crosses the border is dropped
    // whole.
    if (!(bx > space.m_fClipLeft && ay > space.m_fClipTop && ax <= space.m_fClipRight && by <= space.m_fClipBottom))
        return false;
    uint8_t colour[4];
    WeatherColourHalved(draw.m_lColour, colour);
    SnowVertices(ax, ay, bx, by, SpriteColumn(space.m_ModelToScreen, c0, 2) / w, ua, ub, colour, out);
    return true;
}

// Works in camera space, where the eye is the origin: the cross product of the point and the step
// is at right angles to both, so widening along it turns the streak's flat side to the eye.
bool StreakCornersPc(const SBoxSpaceSDL& space, const float p[3], const float q[3], float size, float out[4][3])
{
    const float* m = space.m_ModelToCamera;
    float at[3], d[3];
    const float step[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    for (int c = 0; c < 3; ++c) {
        at[c] = SpriteColumn(m, p, c);
        // The step is a direction, so the matrix's translation row is left out.
        d[c] = step[0] * m[c] + step[1] * m[4 + c] + step[2] * m[8 + c];
    }
    float n[3];
    Cross(at, d, n);
    const float length = Length(n);
    if (!(length > 0.0f))
        return false;
    // Brings n to a length of 2 * size on each side: size 3 and length 12 give k = 0.5, an offset
    // of 6 and a full width of 12.
    const float k = 2.0f * size / length;
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c)
            out[i][c] = at[c] + kAlong[i] * d[c] + kSide[i] * n[c] * k;
    return true;
}

bool WeatherRainPc(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float p[3], const float q[3],
                   float size, float ua, float ub, SDrawVertexSDL out[6])
{
    float camera[4][3];
    if (!StreakCornersPc(space, p, q, size, camera))
        return false;
    float corner[4][4];
    for (int k = 0; k < 4; ++k) {
        // The corners are already in camera space, so only the projection is applied.
        for (int c = 0; c < 4; ++c)
            corner[k][c] = SpriteColumn(space.m_pProjection, camera[k], c);
        // One corner at or before the near distance drops the whole streak. There is no far test,
        // because the fade reaches 0 there.
        if (!(corner[k][3] > draw.m_fNear))
            return false;
    }
    float rect[4];
    CornerRect(corner, rect);
    if (MissesClip(space, rect[0], rect[1], rect[2], rect[3]))
        return false;
    uint8_t colour[4][4];
    bool visible = false;
    for (int k = 0; k < 4; ++k) {
        // Each corner fades by its own depth, so a long streak can thin out along its length; it
        // is skipped only when all four alphas are 0.
        WeatherColourFaded(draw.m_lColour, WeatherFade(draw.m_fFar, corner[k][3]), colour[k]);
        visible |= colour[k][3] != 0;
    }
    if (!visible)
        return false;
    StreakVertices(corner, ua, ub, colour, out);
    return true;
}

// Widens the streak in model space, at right angles to the step and the camera's depth axis, and
// runs it from p to q in full. A step along that axis has no width direction and is skipped.
bool WeatherRainPs2(const SBoxSpaceSDL& space, const SWeatherDrawSDL& draw, const float p[3], const float q[3],
                    float size, float ua, float ub, SDrawVertexSDL out[6])
{
    const float d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    float n[3];
    Cross(d, space.m_vDepth, n);
    const float length = Length(n);
    if (!(length > 0.0f))
        return false;
    // The offset is size on each side, half of what the PC rules use.
    const float k = size / length;
    float corner[4][4];
    float nearest = HUGE_VALF;
    for (int i = 0; i < 4; ++i) {
        const float* base = i < 2 ? p : q;
        const float sign = (i & 1) ? 1.0f : -1.0f;
        const float at[3] = {base[0] + sign * n[0] * k, base[1] + sign * n[1] * k, base[2] + sign * n[2] * k};
        for (int c = 0; c < 4; ++c)
            corner[i][c] = SpriteColumn(space.m_ModelToScreen, at, c);
        nearest = std::fmin(nearest, corner[i][3]);
    }
    // draw.m_fNear is not used here; kRainPs2MinW takes its place. Only the nearest corner is held
    // against the far distance, so a streak that crosses it is still drawn.
    if (!(nearest > kRainPs2MinW && nearest <= draw.m_fFar))
        return false;
    float rect[4];
    CornerRect(corner, rect);
    if (MissesClip(space, rect[0], rect[1], rect[2], rect[3]))
        return false;
    uint8_t colour[4][4];
    WeatherColourHalved(draw.m_lColour, colour[0]);
    for (int i = 1; i < 4; ++i)
        std::memcpy(colour[i], colour[0], 4);
    StreakVertices(corner, ua, ub, colour, out);
    return true;
}

void ZOldViewSDL::DrawSpritesWeather(const SSpriteEntrySDL& entry, const SSpriteArrayHead* head, bool rain)
{
    const auto* array = reinterpret_cast<const SWeatherSpriteArray*>(head);
    SSpriteBatchSDL batch;
    if (!BeginSpriteBatch(this, entry, array->m_lDrawWord, &batch))
        return;
    const ZCameraViewEntrySDL* camera = entry.m_pCamera;
    SBoxSpaceSDL space;
    BoxSpaceFrom(entry.m_Model, entry.m_bCameraSpace, camera->m_Projection, camera->m_ViewMatrix4,
                 camera->m_ViewProjection, Viewport(), &space);
    // Read once, so all elements of a draw follow the same rules.
    const bool pc = PcWeatherActive();
    const SWeatherDrawSDL draw = {array->m_fNear, array->m_fFar, array->m_lColor};
    SDrawListSDL* list = DrawList();
    // The box list holds at most kMaxBoxes pointers, whatever the count says.
    const uint32_t boxes = SDL_min(array->m_lNumBoxes, uint32_t(SWeatherSpriteArray::kMaxBoxes));
    // Rain elements carry a direction and have their own size. Position, masks and m_Reserved are
    // read through SSpriteArrayElementBox for both kinds, so the two must begin alike.
    const size_t stride = rain ? sizeof(SSpriteArrayElementBoxDir) : sizeof(SSpriteArrayElementBox);
    const auto* bytes = static_cast<const unsigned char*>(array->m_pElements);
    uint32_t drawn = 0;
    for (uint32_t b = 0; b < boxes && bytes; ++b) {
        const SWeatherBoxRecord* box = array->m_apBoxes[b];
        if (!box)
            continue;
        for (uint32_t i = 0; i < array->m_lCount; ++i) {
            const unsigned char* record = bytes + stride * i;
            const auto* e = reinterpret_cast<const SSpriteArrayElementBox*>(record);
            if (!WeatherElementPasses(box->m_lCellMask, uint16_t(e->m_uCellMask), e->m_uCellMaskHigh))
                continue;
            float extra[3];   // size, ua, ub
            std::memcpy(extra, e->m_Reserved, sizeof extra);
            float p[3];
            BoxPoint(box, e->m_vPos, p);
            SDrawVertexSDL six[6];
            bool ok;
            if (rain) {
                const auto* streak = reinterpret_cast<const SSpriteArrayElementBoxDir*>(record);
                const float to[3] = {e->m_vPos[0] + streak->m_vDir[0], e->m_vPos[1] + streak->m_vDir[1],
                                     e->m_vPos[2] + streak->m_vDir[2]};
                // The end is formed in box coordinates and mapped like the start, so the step
                // takes on the box's size and slant.
                float q[3];
                BoxPoint(box, to, q);
                ok = pc ? WeatherRainPc(space, draw, p, q, extra[0], extra[1], extra[2], six)
                        : WeatherRainPs2(space, draw, p, q, extra[0], extra[1], extra[2], six);
            } else {
                ok = pc ? WeatherSnowPc(space, draw, p, extra[0], extra[1], extra[2], six)
                        : WeatherSnowPs2(space, draw, p, extra[0], extra[1], extra[2], six);
            }
            if (!ok)
                continue;
            SDrawVertexSDL* out = DrawListAddVertices(list, &batch.m_State, batch.m_pTexture, batch.m_lSampler,
                                                      batch.m_lUniform, batch.m_lBlendConstant, 6);
            // Without room for six vertices the whole draw ends, trace line included; quads added
            // earlier stay in the list.
            if (!out)
                return;
            std::memcpy(out, six, sizeof six);
            ++drawn;
        }
    }
    WeatherTrace(pc, rain, array, space, entry.m_pPrim, drawn);
}

void ZOldViewSDL::DrawSpritesBox(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array)
{
    DrawSpritesWeather(entry, array, false);
}

// Draws as rain, so the array must hold SSpriteArrayElementBoxDir elements.
void ZOldViewSDL::DrawSpritesBoxScale(const SSpriteEntrySDL& entry, const SSpriteArrayHead* array)
{
    DrawSpritesWeather(entry, array, true);
}
