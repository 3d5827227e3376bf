// ZTextureSDL: a texture of the installed texture file with what the GPU renderer adds: its
// console texture record, the buffer it lies in, its GPU texture and upload state.
#pragma once

#include "engine/render/texturebase.h"

#include <SDL3/SDL_gpu.h>

#include <cstdint>

constexpr uint32_t kTextureRecordBytes = 96;

class ZTextureSDL : public ZTextureBase {
public:
    // Copies the record's fields (the record lies at `record` inside a buffer of `size` bytes;
    // data offsets that do not lie inside the buffer become null) and remembers record and buffer.
    void Load(const uint8_t* record, const uint8_t* buffer, uint32_t size);

    const uint8_t* m_pRecord = nullptr;
    const uint8_t* m_pBuffer = nullptr;
    uint32_t m_lBufferSize = 0;
    SDL_GPUTexture* m_pGpuTexture = nullptr;   // null until uploaded
    uint8_t m_bUploadState = 0;                // 0 not uploaded, 1 uploaded, 2 failed
    uint8_t m_bFilter = 1;
};
