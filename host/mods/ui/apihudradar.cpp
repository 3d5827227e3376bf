/*
 * Turns the navigation polygons around the player into flat screen polygons that fit a radar disc,
 * and draws them. ModHudFloorplanDraw checks the view and compares it with the key of the last
 * build; on a difference Build places each polygon, cuts the disc down to it with ClipByEdge and
 * stores what is left. The stored plan is then drawn in the caller's colour, which is not part of
 * the key. Plan, key and build counter are shared by all callers without a lock, so calls must
 * come from one thread, and a second view in the same frame replaces the first one's polygons.
 */
#include "host/mods/ui/apihudradar.h"

#include "engine/actors/pf4data.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Refers to its points by index, not by pointer, because the point array may move when it grows.
// The box serves the visibility test in Draw.
struct SRadarPolygon {
    int32_t m_iFirst;
    int32_t m_iCount;
    float m_fMinX, m_fMinY, m_fMaxX, m_fMaxY;
};

constexpr int kClipSides = 32;
constexpr int kMaxCorners = 255;                        // a floor polygon's edge count is a byte
// Clipping starts with 32 points and gains at most one for each of up to 255 edges, which makes
// 287; one more is spare.
constexpr int kClipPoints = kClipSides + kMaxCorners + 1;
// Must equal the number of values listed in KeyOf: six for the disc, three for the player and two
// for each axis.
constexpr int kKeyValues = 13;
// How far above or below a piece of floor the player may be, in world units, for it still to be
// shown.
constexpr float kHeightReach = 150.0f;

class RadarFloorplan {
public:
    // ImVector keeps its memory on resize(0), so the rebuild in each new frame can reuse the
    // arrays.
    void Clear()
    {
        m_Points.resize(0);
        m_Polygons.resize(0);
    }
    // Appends a polygon of `count` points with their bounding box.
    void Add(const ImVec2* points, int count)
    {
        // Needs at least one point, since the box starts from points[0]. The size read below,
        // before anything is pushed, is the index of the polygon's first point.
        Reserve(m_Points, count);
        SRadarPolygon polygon{m_Points.Size, count, points[0].x, points[0].y, points[0].x, points[0].y};
        for (int i = 0; i < count; ++i) {
            m_Points.push_back(points[i]);
            polygon.m_fMinX = SDL_min(polygon.m_fMinX, points[i].x);
            polygon.m_fMinY = SDL_min(polygon.m_fMinY, points[i].y);
            polygon.m_fMaxX = SDL_max(polygon.m_fMaxX, points[i].x);
            polygon.m_fMaxY = SDL_max(polygon.m_fMaxY, points[i].y);
        }
        Reserve(m_Polygons, 1);
        m_Polygons.push_back(polygon);
    }
    void Draw(ImDrawList* list, ImU32 colour) const
    {
        const ImVec2 lo = list->GetClipRectMin(), hi = list->GetClipRectMax();
        for (const SRadarPolygon& p : m_Polygons) {
            // Polygons wholly outside the current clip rectangle are skipped; one that just
            // touches it is drawn.
            if (p.m_fMaxX < lo.x || p.m_fMinX > hi.x || p.m_fMaxY < lo.y || p.m_fMinY > hi.y)
                continue;
            list->AddConvexPolyFilled(m_Points.Data + p.m_iFirst, p.m_iCount, colour);
        }
    }
    int PolygonCount() const { return m_Polygons.Size; }

private:
    // Arrays grow by half their capacity, at least 8 records.
    template <class T>
    static void Reserve(ImVector<T>& v, int more)
    {
        if (v.Size + more <= v.Capacity)
            return;
        // An empty array asked for 20 records steps through 8 and 16 to 24, and then reserves
        // once.
        int capacity = v.Capacity + SDL_max(v.Capacity / 2, 8);
        while (capacity < v.Size + more)
            capacity += SDL_max(capacity / 2, 8);
        v.reserve(capacity);
    }

    ImVector<ImVec2> m_Points;
    ImVector<SRadarPolygon> m_Polygons;
};

RadarFloorplan& Floorplan()
{
    static RadarFloorplan floorplan;
    return floorplan;
}

struct SRadarKey {
    // ImGui's frame count is never negative, so -1 makes the first call build.
    int m_iFrame = -1;
    const PF4RunTime::ZData* m_pData = nullptr;
    float m_afValues[kKeyValues] = {};
};

SRadarKey s_Key;
uint32_t s_uBuilds = 0;

void KeyOf(const SRadarView& v, float* out)
{
    const float values[kKeyValues] = {v.m_fCx,        v.m_fCy,         v.m_fRadius,      v.m_fRange,      v.m_fOffsetX,
                                      v.m_fOffsetY,   v.m_afPlayer[0], v.m_afPlayer[1],  v.m_afPlayer[2], v.m_afForward[0],
                                      v.m_afForward[1], v.m_afRight[0], v.m_afRight[1]};
    for (int i = 0; i < kKeyValues; ++i)
        out[i] = values[i];
}

// Keeps the part of `in` on the inner side of the edge a-b (sign gives the side); the count out,
// or -1 when it would not fit in `capacity` points.
int ClipByEdge(const ImVec2* in, int count, ImVec2 a, ImVec2 b, float sign, ImVec2* out, int capacity)
{
    // The cross product tells on which side of the line a-b the point lies; sign flips it so that
    // inside is never negative for either winding.
    auto side = [&](ImVec2 p) { return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ImVec2 p = in[i], q = in[(i + 1) % count];
        // Each step looks at the edge from p to q: p is kept when inside or on the line, and a
        // crossing point is added when the two lie on different sides.
        const float sp = side(p), sq = side(q);
        if (sp >= 0.0f) {
            if (n == capacity)
                return -1;
            out[n++] = p;
        }
        if ((sp >= 0.0f) != (sq >= 0.0f)) {
            if (n == capacity)
                return -1;
            // The sides differ here, so the divisor cannot be zero. With sp = 3 and sq = -1, t is
            // 0.75 and the crossing lies three quarters of the way to q.
            const float t = sp / (sp - sq);
            out[n++] = ImVec2(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
        }
    }
    return n;
}

void Build(PF4RunTime::ZData* data, const SRadarView& v)
{
    RadarFloorplan& plan = Floorplan();
    // Cleared before the player is located, so a player off the navigation floor leaves an empty
    // plan instead of the previous one.
    plan.Clear();
    ++s_uBuilds;
    PF4::ZLocation location;
    if (!data->MapLocation(v.m_afPlayer, location) || location.m_iGraph < 0 || location.m_iGraph >= data->GraphCount())
        return;
    // Draw units per world unit: a radius of 60 and a range of 30 give 2. The caller has already
    // refused a range below 1 and axes too short to divide by.
    const float scale = v.m_fRadius / v.m_fRange;
    const float fl = std::sqrt(v.m_afForward[0] * v.m_afForward[0] + v.m_afForward[1] * v.m_afForward[1]);
    const float rl = std::sqrt(v.m_afRight[0] * v.m_afRight[0] + v.m_afRight[1] * v.m_afRight[1]);
    ImVec2 circle[kClipSides];
    for (int k = 0; k < kClipSides; ++k) {
        const float a = float(k) * 2.0f * float(M_PI) / float(kClipSides);
        circle[k] = ImVec2(v.m_fCx + std::cos(a) * v.m_fRadius, v.m_fCy + std::sin(a) * v.m_fRadius);
    }
    const PF4RunTime::ZGraph& graph = data->Graph(location.m_iGraph);
    for (int c = graph.m_iFirstComponent; c < graph.m_iFirstComponent + graph.m_iComponents; ++c) {
        const PF4RunTime::ZComponent& component = data->Component(c);
        const int count = component.m_bEdges;
        // Fewer than three edges enclose no area.
        if (count < 3)
            continue;
        ImVec2 polygon[kMaxCorners];
        float minA = 1e30f, maxA = -1e30f, minB = 1e30f, maxB = -1e30f, low = 1e30f, high = -1e30f;
        for (int k = 0; k < count; ++k) {
            const PF4RunTime::ZCorner& corner = data->EdgeCorner(c, k);
            const float dx = corner.m_fX - v.m_afPlayer[0], dz = corner.m_fZ - v.m_afPlayer[2];
            // a runs to the right and b downwards, both measured from the disc's centre. Forward
            // is subtracted because screen y grows downwards: at scale 2 a corner 10 units ahead
            // lands 20 above the centre, before the offset.
            const float a = scale * (dx * v.m_afRight[0] + dz * v.m_afRight[1]) / rl + v.m_fOffsetX;
            const float b = v.m_fOffsetY - scale * (dx * v.m_afForward[0] + dz * v.m_afForward[1]) / fl;
            polygon[k] = ImVec2(v.m_fCx + a, v.m_fCy + b);
            minA = SDL_min(minA, a);
            maxA = SDL_max(maxA, a);
            minB = SDL_min(minB, b);
            maxB = SDL_max(maxB, b);
            low = SDL_min(low, corner.m_fY);
            high = SDL_max(high, corner.m_fY);
        }
        // Hides other storeys: a floor between heights 0 and 20 shows while the player's height is
        // between -150 and 170.
        if (v.m_afPlayer[1] < low - kHeightReach || v.m_afPlayer[1] > high + kHeightReach)
            continue;
        // a and b leave out the centre, so they compare directly with the radius. This drops far
        // pieces before the costly clipping.
        if (maxA < -v.m_fRadius || minA > v.m_fRadius || maxB < -v.m_fRadius || minB > v.m_fRadius)
            continue;
        // Sums to twice the signed area. Its sign gives the winding used for clipping, and pieces
        // of almost no area are dropped since their winding is unreliable.
        float area = 0.0f;
        for (int k = 0; k < count; ++k) {
            const ImVec2 p = polygon[k], q = polygon[(k + 1) % count];
            area += p.x * q.y - q.x * p.y;
        }
        if (std::fabs(area * 0.5f) < 0.01f)
            continue;
        // Each clip of a convex outline by an edge adds at most one point; rounding at nearly
        // straight corners of outside data could add more, and such a polygon is dropped.
        ImVec2 bufferA[kClipPoints], bufferB[kClipPoints];
        // The circle is what gets clipped, by each floor edge in turn. The result is the overlap
        // of two convex shapes and so convex, as the filled drawing in Draw requires.
        int n = kClipSides;
        for (int k = 0; k < kClipSides; ++k)
            bufferA[k] = circle[k];
        ImVec2* in = bufferA;
        ImVec2* out = bufferB;
        const float sign = area > 0.0f ? 1.0f : -1.0f;
        // Ends early once nothing with an area is left; the -1 for a full buffer fails the same
        // test.
        for (int k = 0; k < count && n >= 3; ++k) {
            n = ClipByEdge(in, n, polygon[k], polygon[(k + 1) % count], sign, out, kClipPoints);
            // After the swap, in holds the newest result, which is why it is the one added at the
            // end.
            ImVec2* t = in;
            in = out;
            out = t;
        }
        if (n >= 3)
            plan.Add(in, n);
    }
}

}  // namespace

bool ModHudFloorplanDraw(ImDrawList* list, PF4RunTime::ZData* data, const SRadarView& view, ImU32 colour)
{
    // The range tests are written as negations so that not-a-number is refused too.
    if (!list || !data || !(view.m_fRadius >= 1.0f && view.m_fRadius <= 512.0f) || !(view.m_fRange >= 1.0f))
        return false;
    const float fl = std::sqrt(view.m_afForward[0] * view.m_afForward[0] + view.m_afForward[1] * view.m_afForward[1]);
    const float rl = std::sqrt(view.m_afRight[0] * view.m_afRight[0] + view.m_afRight[1] * view.m_afRight[1]);
    if (!(fl >= 0.0001f) || !(rl >= 0.0001f))
        return false;
    float key[kKeyValues];
    KeyOf(view, key);
    const int frame = ImGui::GetFrameCount();
    bool same = s_Key.m_iFrame == frame && s_Key.m_pData == data;
    // Exact comparison is enough: the key only has to recognise the same view asked for again
    // within a frame.
    for (int i = 0; same && i < kKeyValues; ++i)
        same = s_Key.m_afValues[i] == key[i];
    if (!same) {
        s_Key.m_iFrame = frame;
        s_Key.m_pData = data;
        for (int i = 0; i < kKeyValues; ++i)
            s_Key.m_afValues[i] = key[i];
        Build(data, view);
    }
    Floorplan().Draw(list, colour);
    // True means the view was accepted; the plan may still be empty, for instance with the player
    // off the navigation floor.
    return true;
}

uint32_t ModHudFloorplanBuilds()
{
    return s_uBuilds;
}

// Counts the stored polygons, including those Draw skips as outside the clip rectangle.
int ModHudFloorplanPolygons()
{
    return Floorplan().PolygonCount();
}
