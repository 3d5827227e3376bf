/*
 * Holds the table of embedded shader pairs and turns its rows into SDL GPU shaders. Each row names
 * a pair and carries, for the vertex and the fragment stage, the SPIR-V bytes, the MSL text and
 * the resource counts. A caller finds a row by name with ShaderBlobSDL, or its position with
 * ShaderIndexSDL, and passes the row to ShaderCreateSDL once per stage. The device's supported
 * formats decide there which of the two encodings is used. The table is constant, so lookups share
 * no changing state.
 */
#include "host/gpu/shaderblobs.h"

#include "engine/foundation/sysmem.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

// The stages, embedded at build time from host/gpu/shaders.
extern const unsigned char kvn_spv_general_vert[];
// The arrays are declared without a bound, so sizeof cannot be applied to them here; the byte
// count of each SPIR-V module has to come from its own symbol.
extern const unsigned kvn_spv_general_vert_size;
// The MSL form has no size symbol because it is handled as text: ShaderCreateSDL measures it with
// SDL_strlen, so the embedded array must end in a zero byte.
extern const unsigned char kvn_msl_general_vert[];
extern const unsigned char kvn_spv_general_frag[];
extern const unsigned kvn_spv_general_frag_size;
extern const unsigned char kvn_msl_general_frag[];
// A stage takes three symbols and a pair takes six. Their names must follow this pattern exactly,
// because KVN_STAGE pastes them together from the row name and the stage suffix.
extern const unsigned char kvn_spv_shadow_vert[];
extern const unsigned kvn_spv_shadow_vert_size;
extern const unsigned char kvn_msl_shadow_vert[];
extern const unsigned char kvn_spv_shadow_frag[];
extern const unsigned kvn_spv_shadow_frag_size;
extern const unsigned char kvn_msl_shadow_frag[];
extern const unsigned char kvn_spv_shadowmerge_vert[];
extern const unsigned kvn_spv_shadowmerge_vert_size;
extern const unsigned char kvn_msl_shadowmerge_vert[];
extern const unsigned char kvn_spv_shadowmerge_frag[];
extern const unsigned kvn_spv_shadowmerge_frag_size;
extern const unsigned char kvn_msl_shadowmerge_frag[];
extern const unsigned char kvn_spv_dot3_vert[];
extern const unsigned kvn_spv_dot3_vert_size;
extern const unsigned char kvn_msl_dot3_vert[];
extern const unsigned char kvn_spv_dot3_frag[];
extern const unsigned kvn_spv_dot3_frag_size;
extern const unsigned char kvn_msl_dot3_frag[];
// The vertex stage of this pair takes no uniform buffer, while its fragment stage reads four
// samplers.
extern const unsigned char kvn_spv_postfilter_vert[];
extern const unsigned kvn_spv_postfilter_vert_size;
extern const unsigned char kvn_msl_postfilter_vert[];
extern const unsigned char kvn_spv_postfilter_frag[];
extern const unsigned kvn_spv_postfilter_frag_size;
extern const unsigned char kvn_msl_postfilter_frag[];
extern const unsigned char kvn_spv_water_vert[];
extern const unsigned kvn_spv_water_vert_size;
extern const unsigned char kvn_msl_water_vert[];
extern const unsigned char kvn_spv_water_frag[];
extern const unsigned kvn_spv_water_frag_size;
extern const unsigned char kvn_msl_water_frag[];
// From here to the gamma pair the rows have one shape: a vertex stage without samplers or
// uniforms, and a fragment stage with two samplers and one uniform buffer.
extern const unsigned char kvn_spv_enhanceao_vert[];
extern const unsigned kvn_spv_enhanceao_vert_size;
extern const unsigned char kvn_msl_enhanceao_vert[];
extern const unsigned char kvn_spv_enhanceao_frag[];
extern const unsigned kvn_spv_enhanceao_frag_size;
extern const unsigned char kvn_msl_enhanceao_frag[];
extern const unsigned char kvn_spv_enhanceblur_vert[];
extern const unsigned kvn_spv_enhanceblur_vert_size;
extern const unsigned char kvn_msl_enhanceblur_vert[];
extern const unsigned char kvn_spv_enhanceblur_frag[];
extern const unsigned kvn_spv_enhanceblur_frag_size;
extern const unsigned char kvn_msl_enhanceblur_frag[];
extern const unsigned char kvn_spv_enhanceapply_vert[];
extern const unsigned kvn_spv_enhanceapply_vert_size;
extern const unsigned char kvn_msl_enhanceapply_vert[];
extern const unsigned char kvn_spv_enhanceapply_frag[];
extern const unsigned kvn_spv_enhanceapply_frag_size;
extern const unsigned char kvn_msl_enhanceapply_frag[];
extern const unsigned char kvn_spv_fxaa_vert[];
extern const unsigned kvn_spv_fxaa_vert_size;
extern const unsigned char kvn_msl_fxaa_vert[];
extern const unsigned char kvn_spv_fxaa_frag[];
extern const unsigned kvn_spv_fxaa_frag_size;
extern const unsigned char kvn_msl_fxaa_frag[];
extern const unsigned char kvn_spv_gamma_vert[];
extern const unsigned kvn_spv_gamma_vert_size;
extern const unsigned char kvn_msl_gamma_vert[];
extern const unsigned char kvn_spv_gamma_frag[];
extern const unsigned kvn_spv_gamma_frag_size;
extern const unsigned char kvn_msl_gamma_frag[];
// The fragment stage of this pair is the only one declared with neither samplers nor uniform
// buffers; its vertex stage still needs one uniform buffer.
extern const unsigned char kvn_spv_shadowcaster_vert[];
extern const unsigned kvn_spv_shadowcaster_vert_size;
extern const unsigned char kvn_msl_shadowcaster_vert[];
extern const unsigned char kvn_spv_shadowcaster_frag[];
extern const unsigned kvn_spv_shadowcaster_frag_size;
extern const unsigned char kvn_msl_shadowcaster_frag[];
extern const unsigned char kvn_spv_shadowmask_vert[];
extern const unsigned kvn_spv_shadowmask_vert_size;
extern const unsigned char kvn_msl_shadowmask_vert[];
extern const unsigned char kvn_spv_shadowmask_frag[];
extern const unsigned kvn_spv_shadowmask_frag_size;
extern const unsigned char kvn_msl_shadowmask_frag[];
// The fragment stage here samples one texture and takes no uniform buffer, so a uniform push for
// it would have no declared buffer to land in.
extern const unsigned char kvn_spv_shadowapply_vert[];
extern const unsigned kvn_spv_shadowapply_vert_size;
extern const unsigned char kvn_msl_shadowapply_vert[];
extern const unsigned char kvn_spv_shadowapply_frag[];
extern const unsigned kvn_spv_shadowapply_frag_size;
extern const unsigned char kvn_msl_shadowapply_frag[];
extern const unsigned char kvn_spv_bonepixel_vert[];
extern const unsigned kvn_spv_bonepixel_vert_size;
extern const unsigned char kvn_msl_bonepixel_vert[];
extern const unsigned char kvn_spv_bonepixel_frag[];
extern const unsigned kvn_spv_bonepixel_frag_size;
extern const unsigned char kvn_msl_bonepixel_frag[];
extern const unsigned char kvn_spv_highlightmask_vert[];
extern const unsigned kvn_spv_highlightmask_vert_size;
extern const unsigned char kvn_msl_highlightmask_vert[];
extern const unsigned char kvn_spv_highlightmask_frag[];
extern const unsigned kvn_spv_highlightmask_frag_size;
extern const unsigned char kvn_msl_highlightmask_frag[];
extern const unsigned char kvn_spv_highlightapply_vert[];
extern const unsigned kvn_spv_highlightapply_vert_size;
extern const unsigned char kvn_msl_highlightapply_vert[];
extern const unsigned char kvn_spv_highlightapply_frag[];
extern const unsigned kvn_spv_highlightapply_frag_size;
extern const unsigned char kvn_msl_highlightapply_frag[];
extern const unsigned char kvn_spv_highlighttint_vert[];
extern const unsigned kvn_spv_highlighttint_vert_size;
extern const unsigned char kvn_msl_highlighttint_vert[];
extern const unsigned char kvn_spv_highlighttint_frag[];
extern const unsigned kvn_spv_highlighttint_frag_size;
extern const unsigned char kvn_msl_highlighttint_frag[];
extern const unsigned char kvn_spv_waterpc_vert[];
extern const unsigned kvn_spv_waterpc_vert_size;
extern const unsigned char kvn_msl_waterpc_vert[];
extern const unsigned char kvn_spv_waterpc_frag[];
extern const unsigned kvn_spv_waterpc_frag_size;
extern const unsigned char kvn_msl_waterpc_frag[];
// This pair and the pcskin pair below have the largest sampler count in the table, nine in the
// fragment stage; a draw with them must have all nine bound.
extern const unsigned char kvn_spv_pcmaterial_vert[];
extern const unsigned kvn_spv_pcmaterial_vert_size;
extern const unsigned char kvn_msl_pcmaterial_vert[];
extern const unsigned char kvn_spv_pcmaterial_frag[];
extern const unsigned kvn_spv_pcmaterial_frag_size;
extern const unsigned char kvn_msl_pcmaterial_frag[];
extern const unsigned char kvn_spv_pcskin_vert[];
extern const unsigned kvn_spv_pcskin_vert_size;
extern const unsigned char kvn_msl_pcskin_vert[];
extern const unsigned char kvn_spv_pcskin_frag[];
extern const unsigned kvn_spv_pcskin_frag_size;
extern const unsigned char kvn_msl_pcskin_frag[];
extern const unsigned char kvn_spv_staticprojection_vert[];
extern const unsigned kvn_spv_staticprojection_vert_size;
extern const unsigned char kvn_msl_staticprojection_vert[];
extern const unsigned char kvn_spv_staticprojection_frag[];
extern const unsigned kvn_spv_staticprojection_frag_size;
extern const unsigned char kvn_msl_staticprojection_frag[];
// The only pair with two uniform buffers in each stage, so a draw with it has to supply slots 0
// and 1 on both sides.
extern const unsigned char kvn_spv_surfacelight_vert[];
extern const unsigned kvn_spv_surfacelight_vert_size;
extern const unsigned char kvn_msl_surfacelight_vert[];
extern const unsigned char kvn_spv_surfacelight_frag[];
extern const unsigned kvn_spv_surfacelight_frag_size;
extern const unsigned char kvn_msl_surfacelight_frag[];
extern const unsigned char kvn_spv_launcherdof_vert[];
extern const unsigned kvn_spv_launcherdof_vert_size;
extern const unsigned char kvn_msl_launcherdof_vert[];
extern const unsigned char kvn_spv_launcherdof_frag[];
extern const unsigned kvn_spv_launcherdof_frag_size;
extern const unsigned char kvn_msl_launcherdof_frag[];
extern const unsigned char kvn_spv_launcherdoffinish_vert[];
extern const unsigned kvn_spv_launcherdoffinish_vert_size;
extern const unsigned char kvn_msl_launcherdoffinish_vert[];
extern const unsigned char kvn_spv_launcherdoffinish_frag[];
extern const unsigned kvn_spv_launcherdoffinish_frag_size;
extern const unsigned char kvn_msl_launcherdoffinish_frag[];

namespace {

// Changes the pointer type only and copies nothing, so the result points into the embedded array
// and stays valid for the whole run.
const char* Text(const unsigned char* bytes) { return reinterpret_cast<const char*>(bytes); }

}  // namespace

// Builds one stage record from the pasted symbol names. KVN_STAGE(dot3, frag, "PSDot3", 1, 1)
// becomes {"PSDot3", kvn_spv_dot3_frag, kvn_spv_dot3_frag_size, Text(kvn_msl_dot3_frag), 1, 0, 0,
// 1}. The two fixed zeros are the storage texture and storage buffer counts, so a shader that uses
// either needs the macro extended. The values are positional and must keep the order of the stage
// structure's fields.
#define KVN_STAGE(name, stage, entry, samplers, uniforms) \
    {entry, kvn_spv_##name##_##stage, kvn_spv_##name##_##stage##_size, Text(kvn_msl_##name##_##stage), samplers, 0, 0, uniforms}

// Row order matters, since ShaderIndexSDL returns positions and falls back to the first row. The
// count must equal the number of rows: too many rows do not compile, and too few leave rows with a
// null name at the end. Entry names repeat between rows, PSApply for instance in three of them, so
// only the row name identifies a pair. The sizes come from other translation units, so the table
// may be filled during start-up and must not be read from another file's static initialiser.
const SShaderBlobSDL g_aShaderBlobs[kShaderBlobCount] = {
    {"general", KVN_STAGE(general, vert, "VSMain", 0, 1), KVN_STAGE(general, frag, "PSMain", 1, 1)},
    {"shadow", KVN_STAGE(shadow, vert, "VSShadow", 0, 1), KVN_STAGE(shadow, frag, "PSShadow", 1, 1)},
    {"shadowmerge", KVN_STAGE(shadowmerge, vert, "VSShadowMerge", 0, 1), KVN_STAGE(shadowmerge, frag, "PSShadowMerge", 1, 1)},
    {"dot3", KVN_STAGE(dot3, vert, "VSDot3", 0, 1), KVN_STAGE(dot3, frag, "PSDot3", 1, 1)},
    {"postfilter", KVN_STAGE(postfilter, vert, "VSMain", 0, 0), KVN_STAGE(postfilter, frag, "PSMain", 4, 1)},
    {"water", KVN_STAGE(water, vert, "VSWater", 0, 1), KVN_STAGE(water, frag, "PSWater", 1, 1)},
    {"enhanceao", KVN_STAGE(enhanceao, vert, "VSFull", 0, 0), KVN_STAGE(enhanceao, frag, "PSOcclusion", 2, 1)},
    {"enhanceblur", KVN_STAGE(enhanceblur, vert, "VSFull", 0, 0), KVN_STAGE(enhanceblur, frag, "PSBlur", 2, 1)},
    {"enhanceapply", KVN_STAGE(enhanceapply, vert, "VSFull", 0, 0), KVN_STAGE(enhanceapply, frag, "PSApply", 2, 1)},
    {"fxaa", KVN_STAGE(fxaa, vert, "VSFull", 0, 0), KVN_STAGE(fxaa, frag, "PSFxaa", 2, 1)},
    {"gamma", KVN_STAGE(gamma, vert, "VSFull", 0, 0), KVN_STAGE(gamma, frag, "PSGamma", 2, 1)},
    {"shadowcaster", KVN_STAGE(shadowcaster, vert, "VSCaster", 0, 1), KVN_STAGE(shadowcaster, frag, "PSCaster", 0, 0)},
    {"shadowmask", KVN_STAGE(shadowmask, vert, "VSFull", 0, 0), KVN_STAGE(shadowmask, frag, "PSMask", 3, 1)},
    {"shadowapply", KVN_STAGE(shadowapply, vert, "VSFull", 0, 0), KVN_STAGE(shadowapply, frag, "PSApply", 1, 0)},
    {"bonepixel", KVN_STAGE(bonepixel, vert, "VSMain", 0, 1), KVN_STAGE(bonepixel, frag, "PSBonePixel", 1, 1)},
    {"highlightmask", KVN_STAGE(highlightmask, vert, "VSMesh", 0, 1), KVN_STAGE(highlightmask, frag, "PSMask", 1, 1)},
    {"highlightapply", KVN_STAGE(highlightapply, vert, "VSFull", 0, 0), KVN_STAGE(highlightapply, frag, "PSApply", 1, 1)},
    {"highlighttint", KVN_STAGE(highlighttint, vert, "VSFull", 0, 0), KVN_STAGE(highlighttint, frag, "PSTint", 1, 1)},
    {"waterpc", KVN_STAGE(waterpc, vert, "VSWaterPc", 0, 1), KVN_STAGE(waterpc, frag, "PSWaterPc", 3, 1)},
    {"pcmaterial", KVN_STAGE(pcmaterial, vert, "VSPcMaterial", 0, 1), KVN_STAGE(pcmaterial, frag, "PSPcMaterial", 9, 1)},
    {"pcskin", KVN_STAGE(pcskin, vert, "VSPcSkin", 0, 1), KVN_STAGE(pcskin, frag, "PSPcSkin", 9, 1)},
    {"staticprojection", KVN_STAGE(staticprojection, vert, "VSProject", 0, 1), KVN_STAGE(staticprojection, frag, "PSProject", 2, 1)},
    {"surfacelight", KVN_STAGE(surfacelight, vert, "VSSurface", 0, 2), KVN_STAGE(surfacelight, frag, "PSSurface", 1, 2)},
    {"launcherdof", KVN_STAGE(launcherdof, vert, "VSFull", 0, 0), KVN_STAGE(launcherdof, frag, "PSLauncherDof", 2, 1)},
    {"launcherdoffinish", KVN_STAGE(launcherdoffinish, vert, "VSFull", 0, 0), KVN_STAGE(launcherdoffinish, frag, "PSLauncherDofFinish", 2, 1)},
};
#undef KVN_STAGE

const int32_t g_lNrShaderBlobs = kShaderBlobCount;

// A linear search with an exact, case-sensitive match. Null comes back for a null name as well as
// for an unknown one, and ShaderCreateSDL accepts that null, so the two calls can be chained. The
// row belongs to the table and must not be freed.
const SShaderBlobSDL* ShaderBlobSDL(const char* name)
{
    if (!name)
        return nullptr;
    for (const SShaderBlobSDL& row : g_aShaderBlobs) {
        if (SDL_strcmp(row.m_pName, name) == 0)
            return &row;
    }
    return nullptr;
}

// The position comes from pointer subtraction within the table: "general" gives 0, "shadow" 1 and
// "water" 5. An unknown or null name also gives 0, which draws with the general pair instead of
// failing. A caller that has to tell a missing name from "general" must use ShaderBlobSDL.
int32_t ShaderIndexSDL(const char* name)
{
    const SShaderBlobSDL* row = ShaderBlobSDL(name);
    return row ? int32_t(row - g_aShaderBlobs) : 0;
}

// Creates one stage of a pair, so a pipeline needs two calls with the same row. Null means a
// missing device, a missing row or a refusal by SDL. The caller owns the returned shader and
// releases it through SDL on the same device.
SDL_GPUShader* ShaderCreateSDL(SDL_GPUDevice* device, const SShaderBlobSDL* row, EShaderStageSDL stage)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!device || !row)
        return nullptr;
    // Any stage value other than eShaderVertex selects the fragment record, here and in the stage
    // field below, so the two choices always agree.
    const SShaderStageSDL& s = stage == eShaderVertex ? row->m_Vertex : row->m_Fragment;
    SDL_GPUShaderCreateInfo info{};
    info.entrypoint = s.m_pEntry;
    info.stage = stage == eShaderVertex ? SDL_GPU_SHADERSTAGE_VERTEX : SDL_GPU_SHADERSTAGE_FRAGMENT;
    // SDL lays out the shader's bindings from these counts and does not read them from the code.
    // When a shader source gains or loses a texture or a uniform buffer, its table row has to
    // change with it.
    info.num_samplers = s.m_lSamplers;
    info.num_storage_textures = s.m_lStorageTextures;
    info.num_storage_buffers = s.m_lStorageBuffers;
    info.num_uniform_buffers = s.m_lUniformBuffers;
    // The result is a bit mask, so a device may report several formats; SPIR-V is taken whenever
    // it is among them. Any other device is handed MSL. The entry name is the same in both
    // branches, so both encodings of a stage must export it.
    if (SDL_GetGPUShaderFormats(device) & SDL_GPU_SHADERFORMAT_SPIRV) {
        info.format = SDL_GPU_SHADERFORMAT_SPIRV;
        info.code = s.m_pSpirv;
        info.code_size = s.m_lSpirvSize;
    } else {
        info.format = SDL_GPU_SHADERFORMAT_MSL;
        info.code = reinterpret_cast<const Uint8*>(s.m_pMsl);
        // Counts the text without its terminating zero, unlike the SPIR-V branch, which passes the
        // stored byte count.
        info.code_size = SDL_strlen(s.m_pMsl);
    }
    return SDL_CreateGPUShader(device, &info);
}
