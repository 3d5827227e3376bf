// Mip layout, box-filtered mip building with alpha-coverage preservation, and the cut-out test.
#include "host/gpu/texturedecode.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Lays out and fills RGBA8 mip chains, each level averaged from the one above it. TextureMipLayout
// fixes the sizes and offsets that TextureBuildMips needs; TextureGenerateMips joins the two for a
// one-level image and asks TextureIsCutout whether alpha coverage must be kept. Coverage counts
// the texels whose scaled alpha reaches 128, and the builder searches for a scale that restores
// the first level's share.
uint32_t Coverage(const uint8_t* pixels, size_t texels, float scale)
{
    uint32_t n = 0;
    for (size_t i = 0; i < texels; ++i)
        n += (scale * pixels[4 * i + 3] >= 128.0f) ? 1 : 0;
    return n;
}

}  // namespace

uint32_t TextureMipLayout(uint32_t width, uint32_t height, STextureImageSDL* image)
{
    SDL_memset(image, 0, sizeof *image);
    image->lWidth = width;
    image->lHeight = height;
    uint32_t w = width, h = height, offset = 0, levels = 0;
    // Ends at 1 x 1 or after the 12 levels the arrays hold. An 8 x 2 image gives 8 x 2, 4 x 1, 2 x
    // 1 and 1 x 1 at offsets 0, 64, 80 and 88, 92 bytes in all.
    while (levels < 12) {
        image->alWidths[levels] = w;
        image->alHeights[levels] = h;
        image->alOffsets[levels] = offset;
        offset += w * h * 4;
        ++levels;
        if (w == 1 && h == 1)
            break;
        w = w > 3 ? w / 2 : 1;
        h = h > 3 ? h / 2 : 1;
    }
    image->lLevels = levels;
    image->lBytes = offset;
    return offset;
}

void TextureBuildMips(uint8_t* pixels, const STextureImageSDL* image, bool keepCoverage)
{
    const size_t texels0 = size_t(image->alWidths[0]) * image->alHeights[0];
    const float target = keepCoverage && texels0 ? float(Coverage(pixels, texels0, 1.0f)) / float(texels0) : 0;
    for (uint32_t k = 1; k < image->lLevels; ++k) {
        const uint32_t sw = image->alWidths[k - 1], sh = image->alHeights[k - 1];
        const uint32_t dw = image->alWidths[k], dh = image->alHeights[k];
        const uint8_t* src = pixels + image->alOffsets[k - 1];
        uint8_t* dst = pixels + image->alOffsets[k];
        for (uint32_t y = 0; y < dh; ++y) {
            // A source side of 1 has no second row or column, so the clamp reads the same one
            // twice.
            const uint32_t y0 = SDL_min(2 * y, sh - 1), y1 = SDL_min(2 * y + 1, sh - 1);
            for (uint32_t x = 0; x < dw; ++x) {
                const uint32_t x0 = SDL_min(2 * x, sw - 1), x1 = SDL_min(2 * x + 1, sw - 1);
                for (int c = 0; c < 4; ++c) {
                    const unsigned sum = src[(size_t(y0) * sw + x0) * 4 + c] + src[(size_t(y0) * sw + x1) * 4 + c] +
                                         src[(size_t(y1) * sw + x0) * 4 + c] + src[(size_t(y1) * sw + x1) * 4 + c];
                    dst[(size_t(y) * dw + x) * 4 + c] = static_cast<uint8_t>((sum + 2) >> 2);
                }
            }
        }
        if (!keepCoverage)
            continue;
        const size_t texels = size_t(dw) * dh;
        float low = 0, high = 8;
        // Ten halvings of the range 0 to 8 leave a gap of 1/128. `high` is the end that reached
        // the target, or stays 8 if no tried scale did. The next level is averaged from the alpha
        // scaled here.
        for (int step = 0; step < 10; ++step) {
            const float mid = (low + high) / 2;
            if (float(Coverage(dst, texels, mid)) / float(texels) < target)
                low = mid;
            else
                high = mid;
        }
        for (size_t i = 0; i < texels; ++i) {
            const float a = high * dst[4 * i + 3];
            dst[4 * i + 3] = static_cast<uint8_t>(a > 255 ? 255 : a);
        }
    }
}

bool TextureIsCutout(const uint8_t* pixels, uint32_t width, uint32_t height)
{
    const size_t texels = size_t(width) * height;
    size_t clear = 0, solid = 0;
    for (size_t i = 0; i < texels; ++i) {
        clear += pixels[4 * i + 3] < 16 ? 1 : 0;
        solid += pixels[4 * i + 3] > 239 ? 1 : 0;
    }
    // Both kinds must be present, so a fully opaque image fails. Of 100 texels, 60 clear and 30
    // solid just pass, 900 against 900.
    return clear && solid && 10 * (clear + solid) >= 9 * texels;
}

uint8_t* TextureGenerateMips(uint8_t* pixels, STextureImageSDL* image)
{
    if (image->lLevels != 1 || (image->lWidth == 1 && image->lHeight == 1))
        return pixels;
    STextureImageSDL chain;
    const uint32_t bytes = TextureMipLayout(image->lWidth, image->lHeight, &chain);
    uint8_t* grown = static_cast<uint8_t*>(SDL_malloc(bytes));
    if (!grown)
        return pixels;
    SDL_memcpy(grown, pixels, size_t(image->lWidth) * image->lHeight * 4);
    TextureBuildMips(grown, &chain, TextureIsCutout(grown, image->lWidth, image->lHeight));
    SDL_free(pixels);
    // TextureMipLayout zeroed this flag, so it is carried over before the old description is
    // overwritten.
    chain.bMagLinear = image->bMagLinear;
    *image = chain;
    return grown;
}
