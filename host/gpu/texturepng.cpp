// Replacement images: a PNG held in memory decoded to RGBA8 with libpng's simplified reader.
#include "host/gpu/texturecache.h"

#include <SDL3/SDL_stdinc.h>

#include <png.h>

uint8_t* TexturePngDecode(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height, char* error,
                          size_t errorSize)
{
    if (error && errorSize)
        error[0] = '\0';
    *width = 0;
    *height = 0;
    png_image image;
    SDL_zero(image);
    image.version = PNG_IMAGE_VERSION;
    if (!data || size == 0) {
        if (error)
            SDL_strlcpy(error, "empty file", errorSize);
        return nullptr;
    }
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        if (error)
            SDL_strlcpy(error, image.message, errorSize);
        png_image_free(&image);
        return nullptr;
    }
    *width = image.width;
    *height = image.height;
    if (image.width == 0 || image.height == 0 || image.width > kTextureReplacementMaxSide ||
        image.height > kTextureReplacementMaxSide) {
        // The caller reports the size; nothing is decoded.
        if (error)
            SDL_snprintf(error, errorSize, "%u x %u is not between 1 and %u", image.width, image.height,
                         kTextureReplacementMaxSide);
        png_image_free(&image);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    // A 16-bit file without gamma information holds texel values like an 8-bit one (its high
    // bytes), not linear light to be re-encoded.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const size_t bytes = size_t(image.width) * image.height * 4;
    uint8_t* pixels = static_cast<uint8_t*>(SDL_malloc(bytes));
    if (!pixels) {
        if (error)
            SDL_strlcpy(error, "out of memory", errorSize);
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        if (error)
            SDL_strlcpy(error, image.message, errorSize);
        png_image_free(&image);
        SDL_free(pixels);
        return nullptr;
    }
    png_image_free(&image);
    return pixels;
}
