// Decoded waves written out as WAV files (KELVANE_WAVE_DUMP_DIR), and the scene key of the mods'
// replacement sound folders.
#include "host/sound/wavecache.h"

#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

namespace {

void Put32(uint8_t* p, uint32_t v)
{
    // Written byte by byte, so the header fields are little-endian on any host.
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

}  // namespace

// Does nothing unless the environment variable names a directory. Only the frames ready at the
// time of the call are written, and a file of the same id is replaced.
void WriteWaveDump(const SDecodedWave* wave)
{
    const char* dir = SDL_getenv("KELVANE_WAVE_DUMP_DIR");
    if (!dir || !wave)
        return;
    char path[1100];
    // SDL_snprintf returns the length it needed, so a path that would be cut short is skipped
    // instead of opened.
    if (SDL_snprintf(path, sizeof path, "%s/wave_%06x.wav", dir, wave->m_lId) >= int(sizeof path))
        return;
    SDL_IOStream* out = SDL_IOFromFile(path, "wb");
    if (!out)
        return;
    const uint32_t data = wave->m_lReady * wave->m_lChannels * 2;
    uint8_t head[44];
    SDL_memcpy(head, "RIFF", 4);
    // The RIFF size leaves out its own 8 bytes: 44 - 8 + data.
    Put32(head + 4, 36 + data);
    SDL_memcpy(head + 8, "WAVEfmt ", 8);
    Put32(head + 16, 16);
    head[20] = 1;
    head[21] = 0;
    head[22] = uint8_t(wave->m_lChannels);
    head[23] = 0;
    Put32(head + 24, wave->m_lRate);
    Put32(head + 28, wave->m_lRate * wave->m_lChannels * 2);
    head[32] = uint8_t(wave->m_lChannels * 2);
    head[33] = 0;
    // Fixed at 16 because cached samples are 16-bit, whatever m_lBits says about the source.
    head[34] = 16;
    head[35] = 0;
    SDL_memcpy(head + 36, "data", 4);
    Put32(head + 40, data);
    SDL_WriteIO(out, head, sizeof head);
    SDL_WriteIO(out, wave->m_pSamples, data);
    SDL_CloseIO(out);
}

void ModSoundSceneKey(char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    const char* scene = g_pEngineData ? g_pEngineData->GetSceneName() : nullptr;
    if (!scene || !scene[0])
        return;
    const char* base = scene;
    for (const char* c = scene; *c; ++c) {
        // Each separator moves the start on, so only the last path part remains:
        // "levels/Harbor.SCN;1" gives "harbor".
        if (*c == '/' || *c == '\\' || *c == ':')
            base = c + 1;
    }
    size_t n = 0;
    // Stops at 63 characters or one short of the buffer, leaving room for the terminator.
    while (base[n] && base[n] != '.' && base[n] != ';' && n < 63 && n + 1 < size) {
        out[n] = char(SDL_tolower(static_cast<unsigned char>(base[n])));
        ++n;
    }
    out[n] = '\0';
}
