// The preview's built-in pictures: the grey lighting ramp and the procedural studio environment
// (a light sky, a dark floor, a soft box overhead, a darker horizon band, a red side accent).
#include "host/launcher/previewdraw.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>

namespace {

// Computes the preview's built-in pixels on the CPU and writes them as opaque RGBA bytes into
// buffers the caller owns, keeping no state. For the environment, each texel becomes a direction
// through FaceDirection, is normalised, and is then painted in layers whose order matters: sky or
// floor, soft box or horizon band, and the red accent blended over the result. ColourByte turns
// the final colour into bytes. The blur radius is a separate calculation from the output height.
const uint8_t s_aRamp[kPreviewRampWidth] = {
    81,  81,  81,  81,  81,  81,  81,  81,  81,  82,  82,  82,  82,  83,  83,  83,  84,  84,  85,  86,  86,  87,
    88,  89,  90,  91,  92,  94,  95,  97,  98,  100, 102, 104, 106, 109, 111, 114, 116, 119, 122, 125, 129, 132,
    136, 140, 144, 148, 152, 157, 161, 166, 171, 177, 182, 188, 194, 200, 206, 213, 220, 227, 234, 242};

// The direction of a face texel in the usual cube-map orientation.
void FaceDirection(int face, float s, float t, float d[3])
{
    // Faces 0 to 5 are +X, -X, +Y, -Y, +Z and -Z. One component is 1 or -1 and the others reach at
    // most 1 in size, so the result is not yet of unit length.
    switch (face) {
    case 0: d[0] = 1, d[1] = -t, d[2] = -s; break;
    case 1: d[0] = -1, d[1] = -t, d[2] = s; break;
    case 2: d[0] = s, d[1] = 1, d[2] = t; break;
    case 3: d[0] = s, d[1] = -1, d[2] = -t; break;
    case 4: d[0] = s, d[1] = -t, d[2] = 1; break;
    default: d[0] = -s, d[1] = -t, d[2] = -1; break;
    }
}

// Clamps before the cast, since a value outside 0 to 255 would not fit the byte, and drops the
// fraction: 0.5 gives 127.5 and so 127.
uint8_t ColourByte(float c)
{
    const float v = c * 255.0f;
    return uint8_t(v <= 0.0f ? 0 : v >= 255.0f ? 255 : int(v));
}

}  // namespace

void PreviewLightingRamp(uint8_t out[kPreviewRampWidth * 4 * 4])
{
    // The four rows are identical, so the vertical texture coordinate has no effect on the shade.
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < kPreviewRampWidth; ++i) {
            uint8_t* p = out + 4 * (row * kPreviewRampWidth + i);
            p[0] = p[1] = p[2] = s_aRamp[i];
            p[3] = 255;
        }
}

void PreviewEnvironmentCube(uint8_t out[6 * kPreviewCubeSize * kPreviewCubeSize * 4])
{
    for (int face = 0; face < 6; ++face)
        for (int j = 0; j < kPreviewCubeSize; ++j)
            for (int i = 0; i < kPreviewCubeSize; ++i) {
                float d[3];
                // Samples at texel centres. Dividing by 32 fits a face of 64 texels: index 0 gives
                // -0.984 and index 63 gives 0.984, so a change of kPreviewCubeSize needs a change
                // here.
                FaceDirection(face, (float(i) + 0.5f) / 32.0f - 1.0f, (float(j) + 0.5f) / 32.0f - 1.0f, d);
                // The length is at least 1, because one component is 1 or -1, so the division
                // cannot be by zero.
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                const float x = d[0] / length, y = d[1] / length;
                float c[3];
                // The sky runs from (0.78, 0.77, 0.75) at the horizon to (1.0, 1.0, 0.99)
                // overhead, and the floor from (0.50, 0.49, 0.48) to (0.16, 0.15, 0.15) straight
                // down. A y of exactly 0 counts as floor.
                if (y > 0) {
                    const float a = SDL_min(y, 1.0f);
                    c[0] = 0.78f + 0.22f * a, c[1] = 0.77f + 0.23f * a, c[2] = 0.75f + 0.24f * a;
                } else {
                    const float a = SDL_min(-y, 1.0f);
                    c[0] = 0.50f - 0.34f * a, c[1] = 0.49f - 0.34f * a, c[2] = 0.48f - 0.33f * a;
                }
                if (std::fabs(x) < 0.55f && y > 0.48f) {
                    c[0] = 1.0f, c[1] = 0.99f, c[2] = 0.97f;
                } else if (y > -0.18f && y < 0.08f) {
                    // The weight is 1 at y = -0.05 and falls to 0 at -0.18 and 0.08, so the band
                    // fades out at its edges. At its centre the colour is multiplied by 0.38.
                    const float w = 1.0f - std::fabs((y + 0.05f) / 0.13f);
                    for (float& v : c)
                        v *= 1.0f - 0.62f * w * w;
                }
                if (y < 0.05f && y > -0.35f && x < -0.55f) {
                    // The blend starts at 0 where x is -0.55 and reaches 0.2475 at x = -1, so at
                    // least three quarters of the colour beneath remains.
                    const float k = 0.25f * SDL_clamp((-0.55f - x) * 2.2f, 0.0f, 1.0f);
                    const float target[3] = {0.81f, 0.05f, 0.14f};
                    for (int n = 0; n < 3; ++n)
                        c[n] = k * target[n] + (1.0f - k) * c[n];
                }
                uint8_t* p = out + 4 * ((face * kPreviewCubeSize + j) * kPreviewCubeSize + i);
                p[0] = ColourByte(c[0]), p[1] = ColourByte(c[1]), p[2] = ColourByte(c[2]), p[3] = 255;
            }
}

// Scales with the height from 16 at 1080 lines: 720 gives about 10.7, and 2160 reaches the upper
// limit of 32. From 540 lines down, zero included, the result is 8.
float PreviewBlurRadius(int height)
{
    return SDL_clamp(float(height) / 1080.0f * 16.0f, 8.0f, 32.0f);
}
