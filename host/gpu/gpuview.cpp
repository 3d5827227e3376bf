// The picture geometry and the conversions between logical, picture and clip coordinates.
#include "host/gpu/gpudevice.h"

#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

constexpr float kLogicalHeight = 448.0f;
constexpr float kDefaultAspect = 16.0f / 9.0f;

// GpuViewCompute replaces this as a whole, so a reference handed out earlier by GpuView shows the
// new values after a recompute.
SGpuViewSDL s_View;
bool s_bViewComputed = false;

}  // namespace

// Derives every field from one aspect ratio. For a 1920 x 1080 window at scale 1 the aspect is
// 1.778, the logical width 512 * 1.778 / 1.333 = 682.67, the left edge -85.33, the picture 1920 x
// 1080 and the scales 2.8125 and 2.411.
void GpuViewCompute(int windowWidth, int windowHeight, int configuredWidth, int configuredHeight,
                    int resolutionScale)
{
    int w = windowWidth;
    int h = windowHeight;
    // Width and height fall back as a pair, so the aspect never mixes a window size with a
    // configured one. If the configured pair is unusable too, the view is 16:9 and 448 rows high
    // before scaling.
    if (w < 1 || h < 1) {
        w = configuredWidth;
        h = configuredHeight;
    }
    const bool available = w >= 1 && h >= 1;
    SGpuViewSDL v{};
    v.m_fAspect = available ? SDL_clamp(float(w) / float(h), 0.5f, 4.0f) : kDefaultAspect;
    v.m_bWidescreen = v.m_fAspect > 1.45f;
    // 512 units span a 4:3 picture; a wider one grows evenly on both sides, which makes the left
    // edge negative. A picture narrower than 4:3 gets a positive left edge.
    v.m_fWidth = 512.0f * v.m_fAspect / (4.0f / 3.0f);
    v.m_fLeft = (512.0f - v.m_fWidth) / 2.0f;
    // The height the picture really has in the window once the aspect is clamped. A 5000 x 1000
    // window is held to aspect 4 and keeps 1000 rows; a 500 x 2000 one is held to 0.5 and gets 500
    // / 0.5 = 1000.
    const float base = available ? SDL_min(float(h), float(w) / v.m_fAspect) : kLogicalHeight;
    const uint32_t scale = uint32_t(SDL_clamp(resolutionScale, 1, 4));
    uint64_t height = uint64_t(scale) * uint64_t(std::floor(SDL_max(base, kLogicalHeight) + 0.5f));
    // The limit comes before the width is derived, so a limited picture keeps its aspect: 2160
    // rows at scale 4 would be 8640, becomes 8192, and the width follows from 8192.
    if (height > 8192)
        height = 8192;
    v.m_lPictureHeight = uint32_t(height);
    v.m_lPictureWidth = uint32_t(std::floor(double(v.m_fAspect) * double(height) + 0.5));
    v.m_fScaleX = float(v.m_lPictureWidth) / v.m_fWidth;
    v.m_fScaleY = float(v.m_lPictureHeight) / kLogicalHeight;
    s_View = v;
    s_bViewComputed = true;
}

const SGpuViewSDL& GpuView()
{
    // The zero window size makes GpuViewCompute take the configured size, so callers get a usable
    // view before any window size has been reported.
    if (!s_bViewComputed) {
        const SSettingsSDL* s = Settings();
        GpuViewCompute(0, 0, s->m_lWindowWidth, s->m_lWindowHeight, s->m_lResolutionScale);
    }
    return s_View;
}

// Centres the picture in the window as x, y, width, height in pixels. The aspect is that of the
// stored view, not of the size passed in, so bars appear when the two differ: a 16:9 view in 1600
// x 1200 needs 2133 columns at full height, so it becomes 1600 x 900 at (0, 150).
void GpuPictureRect(float windowWidth, float windowHeight, int rect[4])
{
    const float aspect = GpuView().m_fAspect;
    const int W = int(std::lround(windowWidth));
    const int H = int(std::lround(windowHeight));
    int w = W;
    int h = H;
    const int fullHeightWidth = int(std::floor(aspect * float(H) + 0.5f));
    if (fullHeightWidth <= W)
        w = fullHeightWidth;
    else
        h = int(std::floor(float(W) / aspect + 0.5f));
    rect[0] = (W - w) / 2;
    rect[1] = (H - h) / 2;
    rect[2] = w;
    rect[3] = h;
}

// The same fit as GpuPictureRect for an aspect the caller chooses: 4:3 in 1920 x 1080 gives 1440 x
// 1080 at (240, 0). The sizes are unsigned, so both are limited to the target before the
// subtraction, which would otherwise wrap.
void GpuFitRect(float aspect, uint32_t width, uint32_t height, int rect[4])
{
    const uint32_t fullHeightWidth = uint32_t(std::floor(aspect * float(height) + 0.5f));
    const uint32_t w = SDL_min(width, fullHeightWidth);
    const uint32_t h = fullHeightWidth <= width ? height : uint32_t(std::floor(float(width) / aspect + 0.5f));
    rect[0] = int((width - w) / 2);
    rect[1] = int((height - SDL_min(h, height)) / 2);
    rect[2] = int(w);
    rect[3] = int(SDL_min(h, height));
}

// Builds a matrix with its translation in elements 12 and 13. The offsets are subtracted from the
// point: with none, x runs from the left edge at -1 to the right edge at 1, and y from 0 at 1 down
// to 448 at -1.
void GpuScreenToClip(float matrix[16], float offsetX, float offsetY)
{
    const SGpuViewSDL& v = GpuView();
    for (int i = 0; i < 16; ++i)
        matrix[i] = 0.0f;
    matrix[0] = 2.0f / v.m_fWidth;
    matrix[5] = -2.0f / kLogicalHeight;
    matrix[10] = 1.0f;
    matrix[12] = -1.0f - 2.0f * (v.m_fLeft + offsetX) / v.m_fWidth;
    matrix[13] = 1.0f + 2.0f * offsetY / kLogicalHeight;
    matrix[15] = 1.0f;
}

// Moves only edges that reach the border of the 512-unit screen, so full-width elements cover the
// wide picture and others stay put. On a 16:9 view 0 becomes -85.33 and 512 becomes 597.33. Either
// pointer may be null.
void GpuWidenScreenEdges(float* x0, float* x1)
{
    const SGpuViewSDL& v = GpuView();
    if (!v.m_bWidescreen)
        return;
    if (x0 && *x0 <= 0.0f)
        *x0 = v.m_fLeft;
    if (x1 && *x1 >= 512.0f)
        *x1 = v.m_fLeft + v.m_fWidth;
}

// Converts logical edges to picture pixels, each edge on its own, so rectangles that share a
// logical edge share the pixel edge too. On a 1920 x 1080 picture, x 0 to 512 gives columns 240 to
// 1680, or 0 to 1920 when widened. Reversed edges give a size of 0.
void GpuScissorRect(float x0, float y0, float x1, float y1, bool widen, int rect[4])
{
    const SGpuViewSDL& v = GpuView();
    if (widen && v.m_bWidescreen) {
        // One unit of tolerance, so an edge just inside the screen border still counts as full
        // width.
        if (x0 < 1.0f)
            x0 = v.m_fLeft;
        if (x1 > 511.0f)
            x1 = v.m_fLeft + v.m_fWidth;
    }
    auto px = [&v](float x) {
        const double p = std::floor(double(x - v.m_fLeft) * double(v.m_fScaleX) + 0.5);
        return int(SDL_clamp(p, 0.0, double(v.m_lPictureWidth)));
    };
    auto py = [&v](float y) {
        // From the picture height itself: the single-precision scale puts the logical bottom
        // (448) just below the last row, which then never takes a clear or a draw.
        const double p = std::trunc(double(y) * double(v.m_lPictureHeight) / double(kLogicalHeight));
        return int(SDL_clamp(p, 0.0, double(v.m_lPictureHeight)));
    };
    const int left = px(x0);
    const int top = py(y0);
    const int right = px(x1);
    const int bottom = py(y1);
    rect[0] = left;
    rect[1] = top;
    rect[2] = SDL_max(right - left, 0);
    rect[3] = SDL_max(bottom - top, 0);
}

float PortHudEdgeShift()
{
    const SGpuViewSDL& v = GpuView();
    return Settings()->m_bHudToEdges && v.m_bWidescreen ? -v.m_fLeft : 0.0f;
}

// Gives the HUD's logical span and its size in points. With the edge shift the span equals the
// view width and the points cover the whole picture; without it a 16:9 view gives 512 / 682.67, or
// three quarters. At 1920 x 1080 pixels and density 2 that is 720 x 540 points, against 960 x 540
// with the shift.
bool GpuHudAreaFor(float pixelWidth, float pixelHeight, float density, float* x, float* width, float* pointWidth,
                   float* pointHeight)
{
    if (pixelWidth <= 0.0f || pixelHeight <= 0.0f)
        return false;
    const float s = PortHudEdgeShift();
    if (density <= 0.0f)
        density = 1.0f;
    int rect[4];
    GpuPictureRect(pixelWidth, pixelHeight, rect);
    const SGpuViewSDL& v = GpuView();
    *x = -s;
    *width = 512.0f + 2.0f * s;
    *pointWidth = std::floor(float(rect[2]) / density * (512.0f + 2.0f * s) / v.m_fWidth + 0.5f);
    *pointHeight = std::floor(float(rect[3]) / density + 0.5f);
    return true;
}

bool GpuHudArea(float* x, float* width, float* pointWidth, float* pointHeight)
{
    SDL_Window* window = GpuWindow();
    int w = 0;
    int h = 0;
    float density = 1.0f;
    if (window) {
        SDL_GetWindowSizeInPixels(window, &w, &h);
        density = SDL_GetWindowPixelDensity(window);
    }
    // Covers both a null window and a size that could not be read, since w and h start at 0.
    if (w <= 0 || h <= 0) {
        w = Settings()->m_lWindowWidth;
        h = Settings()->m_lWindowHeight;
    }
    return GpuHudAreaFor(float(w), float(h), density, x, width, pointWidth, pointHeight);
}

int GetRenderRightEdge()
{
    const SGpuViewSDL& v = GpuView();
    // Rounded up so that a fractional last unit is still covered: 597.33 gives 598.
    return int(std::ceil(v.m_fLeft + v.m_fWidth));
}

// Goes from points to pixels, then to a fraction of the picture rectangle, then to logical units.
// The picture's borders count as inside, and the outputs are written only on success.
bool GpuPointToLogical(float pointWidth, float pointHeight, float pixelWidth, float pixelHeight, float x, float y,
                       float* lx, float* ly)
{
    if (pointWidth <= 0.0f || pointHeight <= 0.0f || pixelWidth <= 0.0f || pixelHeight <= 0.0f)
        return false;
    int rect[4];
    GpuPictureRect(pixelWidth, pixelHeight, rect);
    // A very narrow window can round the picture to nothing: at aspect 4 and one pixel wide, the
    // height is floor(0.25 + 0.5) = 0, which must not reach the divisions below.
    if (rect[2] <= 0 || rect[3] <= 0)
        return false;
    const float px = x * pixelWidth / pointWidth;
    const float py = y * pixelHeight / pointHeight;
    const float fx = (px - float(rect[0])) / float(rect[2]);
    const float fy = (py - float(rect[1])) / float(rect[3]);
    if (fx < 0.0f || fx > 1.0f || fy < 0.0f || fy > 1.0f)
        return false;
    const SGpuViewSDL& v = GpuView();
    *lx = v.m_fLeft + fx * v.m_fWidth;
    *ly = fy * kLogicalHeight;
    return true;
}

// Runs the steps of GpuPointToLogical backwards but does not test the bounds, so a logical point
// outside the view yields a point in the bars or beyond the window.
bool GpuLogicalToPoint(float pointWidth, float pointHeight, float pixelWidth, float pixelHeight, float lx, float ly,
                       float* x, float* y)
{
    const SGpuViewSDL& v = GpuView();
    if (pointWidth <= 0.0f || pointHeight <= 0.0f || pixelWidth <= 0.0f || pixelHeight <= 0.0f || v.m_fWidth <= 0.0f)
        return false;
    int rect[4];
    GpuPictureRect(pixelWidth, pixelHeight, rect);
    const float fx = (lx - v.m_fLeft) / v.m_fWidth;
    const float fy = ly / kLogicalHeight;
    const float px = float(rect[0]) + fx * float(rect[2]);
    const float py = float(rect[1]) + fy * float(rect[3]);
    *x = px * pointWidth / pixelWidth;
    *y = py * pointHeight / pixelHeight;
    return true;
}

// Expresses the picture's edges and the size of one picture pixel in a render space whose width
// stands for 512 logical units. For 640 x 480 and a 1920 x 1080 picture the edges are -106.67 and
// 746.67, and a pixel is 0.444 each way.
bool GpuPictureInRender(float renderWidth, float renderHeight, float* left, float* right, float* pixelX,
                        float* pixelY)
{
    const SGpuViewSDL& v = GpuView();
    // Written as a negated test so that a NaN size is refused as well.
    if (!(renderWidth > 0.0f && renderHeight > 0.0f) || v.m_lPictureWidth == 0 || v.m_lPictureHeight == 0)
        return false;
    const float kx = renderWidth / 512.0f;
    *left = v.m_fLeft * kx;
    *right = (v.m_fLeft + v.m_fWidth) * kx;
    *pixelX = v.m_fWidth * kx / float(v.m_lPictureWidth);
    *pixelY = renderHeight / float(v.m_lPictureHeight);
    return true;
}
