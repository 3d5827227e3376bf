// The renderer's 25 GPU programs, compiled into the program: each has a vertex and a fragment
// stage, stored as SPIR-V and as Metal shading language text. The draw list creates all of them
// at open; other modules create the ones they need by name.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SShaderStageSDL {
    const char* m_pEntry;
    const unsigned char* m_pSpirv;
    uint32_t m_lSpirvSize;
    const char* m_pMsl;            // zero-terminated
    uint32_t m_lSamplers;
    uint32_t m_lStorageTextures;
    uint32_t m_lStorageBuffers;
    uint32_t m_lUniformBuffers;
};

struct SShaderBlobSDL {
    const char* m_pName;
    SShaderStageSDL m_Vertex;
    SShaderStageSDL m_Fragment;
};

enum EShaderStageSDL { eShaderVertex = 0, eShaderFragment = 1 };

constexpr int32_t kShaderBlobCount = 25;
extern const SShaderBlobSDL g_aShaderBlobs[kShaderBlobCount];
extern const int32_t g_lNrShaderBlobs;

// The row of that name, or null.
const SShaderBlobSDL* ShaderBlobSDL(const char* name);
// The row's index; 0 (general) when no row has the name.
int32_t ShaderIndexSDL(const char* name);
// The stage as a GPU shader: from SPIR-V when the device takes it, else from the MSL text. Null
// when the device rejects the code (the caller logs).
SDL_GPUShader* ShaderCreateSDL(SDL_GPUDevice* device, const SShaderBlobSDL* row, EShaderStageSDL stage);
