/*
 * Decodes the PNG stored in the program to RGBA with libpng, directly into an SDL surface, and
 * hands that surface to SDL as the window's icon.
 */
#include "host/gpu/gpuicon.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_surface.h>

#include <png.h>

#include <cstring>

extern const unsigned char kvn_gpu_icon_png[];
extern const unsigned kvn_gpu_icon_png_size;

bool GpuSetWindowIcon(SDL_Window* window)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, kvn_gpu_icon_png, kvn_gpu_icon_png_size)) {
        SDL_Log("window icon: %s", image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* surface = SDL_CreateSurface(int(image.width), int(image.height), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        // Needed on this path only: png_image_finish_read frees libpng's state itself, whether it
        // succeeds or fails.
        png_image_free(&image);
        SDL_Log("window icon: %s", SDL_GetError());
        return false;
    }
    // The surface's pitch is passed as the row stride, so padded rows are filled correctly.
    const bool read = png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr) != 0;
    if (!read)
        SDL_Log("window icon: %s", image.message);
    const bool set = read && SDL_SetWindowIcon(window, surface);
    SDL_DestroySurface(surface);
    return set;
}
