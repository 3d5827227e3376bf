// The pipeline cache of the draw list (one SDL GPU graphics pipeline per draw state, made on
// first use) and the 18 samplers.
#include "host/gpu/drawlist.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/shaderblobs.h"
#include "host/settings.h"

#include <SDL3/SDL.h>

namespace {

// Greater depth counts as nearer, so the usual code 2 passes equal or larger values. GsToDrawState
// takes its code from two bits and so yields 0 to 3; code 4 has to be set elsewhere. Code 1 and
// unknown codes land on ALWAYS.
SDL_GPUCompareOp DepthCompare(uint8_t code)
{
    switch (code) {
    case 0: return SDL_GPU_COMPAREOP_NEVER;
    case 2: return SDL_GPU_COMPAREOP_GREATER_OR_EQUAL;
    case 3: return SDL_GPU_COMPAREOP_GREATER;
    case 4: return SDL_GPU_COMPAREOP_LESS;
    default: return SDL_GPU_COMPAREOP_ALWAYS;
    }
}

// A colour's blend code from where it stands in (A - B) x C + D (see DrawBlendFactors).
int BlendCode(uint8_t who, const SDrawStateSDL& s)
{
    const bool inA = s.blendA == who;
    const bool inB = s.blendB == who;
    const bool inD = s.blendD == who;
    // Standing in both A and B cancels out, and standing in neither adds nothing, so only D
    // counts: 2 is a factor of one, 0 a factor of zero.
    if (inA == inB)
        return inD ? 2 : 0;
    // With A alone the factor is C (1). With A and D the sum is 1 + C, which no blend factor
    // expresses, so it becomes one (2).
    if (inA)
        return inD ? 2 : 1;
    // With B alone the factor is C (3) and the minus sign has to come from the blend operation.
    // With B and D the colour gets 1 - C (4), which a plain add handles.
    return inD ? 4 : 3;
}

// c is the blendC selector: 0 source alpha, 1 destination alpha, anything else the blend constant.
// Codes 1 and 3 share a factor because the sign is settled in DrawBlendFactors.
SDL_GPUBlendFactor FactorOfCode(int code, uint8_t c)
{
    switch (code) {
    case 0: return SDL_GPU_BLENDFACTOR_ZERO;
    case 2: return SDL_GPU_BLENDFACTOR_ONE;
    case 1:
    case 3:
        return c == 0 ? SDL_GPU_BLENDFACTOR_SRC_ALPHA
               : c == 1 ? SDL_GPU_BLENDFACTOR_DST_ALPHA
                        : SDL_GPU_BLENDFACTOR_CONSTANT_COLOR;
    default:
        return c == 0 ? SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA
               : c == 1 ? SDL_GPU_BLENDFACTOR_ONE_MINUS_DST_ALPHA
                        : SDL_GPU_BLENDFACTOR_ONE_MINUS_CONSTANT_COLOR;
    }
}

// Bakes a draw state into a pipeline, or returns null when a shader is absent or SDL refuses. The
// colour and depth formats come from the device and are not part of the state, so cached pipelines
// fit only the formats in force when they were made.
SDL_GPUGraphicsPipeline* CreatePipeline(SDrawListSDL* list, const SDrawStateSDL& s)
{
    const SGpuSDL* gpu = list->m_pGpu;
    const uint32_t program = s.program < kShaderBlobCount ? s.program : 0;
    SDL_GPUGraphicsPipelineCreateInfo info{};
    info.vertex_shader = list->m_apVertexShaders[program];
    info.fragment_shader = list->m_apFragmentShaders[program];
    if (!info.vertex_shader || !info.fragment_shader)
        return nullptr;

    SDL_GPUVertexBufferDescription buffer{};
    buffer.slot = 0;
    // The plain vertex is 16 + 8 + 4 = 28 bytes. The extended one adds four FLOAT3 (48) and two
    // packed colours (8), giving 84. Pitch and offsets must match the vertex data and the shader's
    // locations.
    buffer.pitch = s.extVertex == 1 ? 84 : 28;
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    SDL_GPUVertexAttribute attributes[9]{};
    uint32_t n = 0;
    attributes[n++] = {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT4, 0};
    attributes[n++] = {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 16};
    attributes[n++] = {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 24};
    if (s.extVertex == 1) {
        for (uint32_t i = 0; i < 4; ++i)
            attributes[n++] = {3 + i, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT3, 28 + 12 * i};
        attributes[n++] = {7, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 76};
        attributes[n++] = {8, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 80};
    }
    info.vertex_input_state.vertex_buffer_descriptions = &buffer;
    info.vertex_input_state.num_vertex_buffers = 1;
    info.vertex_input_state.vertex_attributes = attributes;
    info.vertex_input_state.num_vertex_attributes = n;
    info.primitive_type = s.lines == 1 ? SDL_GPU_PRIMITIVETYPE_LINELIST : SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;

    info.rasterizer_state.fill_mode = SDL_GPU_FILLMODE_FILL;
    info.rasterizer_state.cull_mode = s.cull == 1   ? SDL_GPU_CULLMODE_FRONT
                                      : s.cull == 2 ? SDL_GPU_CULLMODE_BACK
                                                    : SDL_GPU_CULLMODE_NONE;
    info.rasterizer_state.front_face = SDL_GPU_FRONTFACE_COUNTER_CLOCKWISE;

    // The test stays on even for draws that pass everywhere, because graphics APIs drop depth
    // writes when it is disabled. ALWAYS does the job of no test.
    info.depth_stencil_state.enable_depth_test = true;
    info.depth_stencil_state.compare_op = DepthCompare(s.depthTest);
    info.depth_stencil_state.enable_depth_write = s.depthWrite != 0;
    // Mode 1 marks pixels with the stencil reference, 2 draws only where the reference is found,
    // and any other nonzero mode draws there and clears the mark. Without stencil bits in the
    // depth format the mode is ignored and the draw goes ahead unstencilled.
    if (s.stencil != 0 && gpu->m_bDepthHasStencil) {
        SDL_GPUStencilOpState op{};
        op.fail_op = SDL_GPU_STENCILOP_KEEP;
        op.depth_fail_op = SDL_GPU_STENCILOP_KEEP;
        if (s.stencil == 1) {
            op.pass_op = SDL_GPU_STENCILOP_REPLACE;
            op.compare_op = SDL_GPU_COMPAREOP_ALWAYS;
        } else if (s.stencil == 2) {
            op.pass_op = SDL_GPU_STENCILOP_KEEP;
            op.compare_op = SDL_GPU_COMPAREOP_EQUAL;
        } else {
            op.pass_op = SDL_GPU_STENCILOP_ZERO;
            op.compare_op = SDL_GPU_COMPAREOP_EQUAL;
        }
        info.depth_stencil_state.enable_stencil_test = true;
        info.depth_stencil_state.front_stencil_state = op;
        info.depth_stencil_state.back_stencil_state = op;
        info.depth_stencil_state.compare_mask = 0xff;
        info.depth_stencil_state.write_mask = 0xff;
    }

    SDL_GPUColorTargetDescription target{};
    target.format = gpu->m_eColorFormat;
    // SDL ignores the mask unless this is set and would then write all four channels. Bits 1, 2, 4
    // and 8 are red, green, blue and alpha.
    target.blend_state.enable_color_write_mask = true;
    target.blend_state.color_write_mask = s.colorMask & 15;
    if (s.blend) {
        DrawBlendFactors(s, &target.blend_state);
    }
    info.target_info.color_target_descriptions = &target;
    info.target_info.num_color_targets = 1;
    info.target_info.depth_stencil_format = gpu->m_eDepthFormat;
    info.target_info.has_depth_stencil_target = true;
    return SDL_CreateGPUGraphicsPipeline(gpu->m_pDevice, &info);
}

}  // namespace

// Fills in a complete blend setup: a preset from 1 to 4 returns early and ignores blendA to
// blendD, while other values derive the factors from them. For A=0, B=1, C=0, D=1 the source gets
// code 1 (source alpha) and the destination code 4 (one minus source alpha), added together.
void DrawBlendFactors(const SDrawStateSDL& s, SDL_GPUColorTargetBlendState* blend)
{
    blend->enable_blend = true;
    // Alpha is never blended: the fragment's alpha replaces the target's whenever the colour mask
    // lets alpha through.
    blend->src_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
    blend->dst_alpha_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
    blend->alpha_blend_op = SDL_GPU_BLENDOP_ADD;
    blend->color_blend_op = SDL_GPU_BLENDOP_ADD;
    switch (s.blendPreset) {
    case 1:
        blend->src_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        blend->dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        return;
    case 2:
        blend->src_color_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        blend->dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
        return;
    case 3:
        blend->src_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        blend->dst_color_blendfactor = SDL_GPU_BLENDFACTOR_ONE;
        // MAX compares the two colours directly and takes no account of the factors.
        blend->color_blend_op = SDL_GPU_BLENDOP_MAX;
        return;
    case 4:
        blend->src_color_blendfactor = SDL_GPU_BLENDFACTOR_ZERO;
        blend->dst_color_blendfactor = SDL_GPU_BLENDFACTOR_SRC_COLOR;
        return;
    default:
        break;
    }
    // (A - B) x C + D: each colour's factor from where it stands (0 source, 1 destination).
    blend->src_color_blendfactor = FactorOfCode(BlendCode(0, s), s.blendC);
    blend->dst_color_blendfactor = FactorOfCode(BlendCode(1, s), s.blendC);
    // A colour that stands in B but not in D must be subtracted. With A=1, B=0, C=2, D=2 both
    // factors are the constant, and REVERSE_SUBTRACT gives destination minus source. If D holds
    // the same colour, 1 - C already covers the sign.
    if (s.blendB == 0 && s.blendA != 0 && s.blendD != 0)
        blend->color_blend_op = SDL_GPU_BLENDOP_REVERSE_SUBTRACT;
    else if (s.blendB == 1 && s.blendA != 1 && s.blendD != 1)
        blend->color_blend_op = SDL_GPU_BLENDOP_SUBTRACT;
}

// Open addressing with linear probing over 1024 slots, a power of two so that the mask wraps 1023
// round to 0. At most 256 are ever filled, so a probe always meets an empty slot, and that slot is
// where a new entry goes.
SDL_GPUGraphicsPipeline* FindPipeline(SDrawListSDL* list, const SDrawStateSDL* state)
{
    uint32_t slot = DrawStateHashInline(state) & (kPipelineSlots - 1);
    for (uint32_t probes = 0; probes < kPipelineSlots; ++probes) {
        const uint16_t entry = list->m_aPipelineSlots[slot];
        if (entry == 0)
            break;
        if (DrawStateEqual(&list->m_aPipelineKeys[entry - 1], state))
            return list->m_apPipelines[entry - 1];
        slot = (slot + 1) & (kPipelineSlots - 1);
    }
    // A full cache still serves the states it knows; only new ones get null, and nothing is
    // evicted.
    if (list->m_lPipelineCount >= kPipelineMax)
        return nullptr;
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SDL_GPUGraphicsPipeline* pipeline = list->m_pGpu && list->m_pGpu->m_pDevice ? CreatePipeline(list, *state) : nullptr;
    // A failure is stored like a success, so the state returns null from then on without another
    // attempt or log line. It uses up one of the 256 entries.
    if (!pipeline) {
        const uint32_t program = state->program < kShaderBlobCount ? state->program : 0;
        SDL_Log("pipeline %s: %s", g_aShaderBlobs[program].m_pName, SDL_GetError());
    }
    const uint32_t index = list->m_lPipelineCount++;
    list->m_aPipelineKeys[index] = *state;
    list->m_apPipelines[index] = pipeline;
    // Slots hold the index plus one, which leaves 0 to mean empty and lets a zeroed table start
    // out valid.
    list->m_aPipelineSlots[slot] = uint16_t(index + 1);
    return pipeline;
}

void DrawPipelinesRelease(SDrawListSDL* list)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SDL_GPUDevice* device = list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr;
    for (uint32_t i = 0; i < list->m_lPipelineCount; ++i) {
        if (list->m_apPipelines[i] && device)
            SDL_ReleaseGPUGraphicsPipeline(device, list->m_apPipelines[i]);
        list->m_apPipelines[i] = nullptr;
    }
    list->m_lPipelineCount = 0;
    // The slots must be cleared along with the count; a stale slot would still match its old key
    // and hand back a null pipeline.
    SDL_zero(list->m_aPipelineSlots);
}

// Needs a valid device in the list. The mipmap and anisotropy settings are read here only, so
// later changes do not reach samplers already made.
bool DrawSamplersCreate(SDrawListSDL* list)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    static const SDL_GPUSamplerAddressMode kModes[3] = {SDL_GPU_SAMPLERADDRESSMODE_REPEAT,
                                                        SDL_GPU_SAMPLERADDRESSMODE_CLAMP_TO_EDGE,
                                                        SDL_GPU_SAMPLERADDRESSMODE_MIRRORED_REPEAT};
    // U and V modes of each pair.
    static const uint8_t kPairs[9][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const SSettingsSDL* settings = Settings();
    bool ok = true;
    for (uint32_t i = 0; i < kDrawSamplerCount; ++i) {
        // Odd indices are linear, and half the index picks the pair, the same numbering
        // DrawSampler and DrawSamplerMode compute. Index 13 is linear with pair 6: repeat in U,
        // mirror in V.
        const bool linear = (i & 1) != 0;
        const uint8_t* pair = kPairs[i / 2];
        SDL_GPUSamplerCreateInfo info{};
        info.min_filter = linear ? SDL_GPU_FILTER_LINEAR : SDL_GPU_FILTER_NEAREST;
        info.mag_filter = info.min_filter;
        info.mipmap_mode = settings->m_bMipmaps ? SDL_GPU_SAMPLERMIPMAPMODE_LINEAR : SDL_GPU_SAMPLERMIPMAPMODE_NEAREST;
        info.address_mode_u = kModes[pair[0]];
        info.address_mode_v = kModes[pair[1]];
        info.address_mode_w = kModes[pair[0]];
        info.min_lod = 0.0f;
        info.max_lod = 16.0f;
        if (linear && settings->m_lAnisotropy > 1) {
            info.enable_anisotropy = true;
            info.max_anisotropy = float(settings->m_lAnisotropy);
        }
        list->m_apSamplers[i] = SDL_CreateGPUSampler(list->m_pGpu->m_pDevice, &info);
        // One failure does not stop the loop; each slot ends up as a sampler or null, which
        // DrawSamplersRelease can take as it is.
        ok = ok && list->m_apSamplers[i];
    }
    return ok;
}

void DrawSamplersRelease(SDrawListSDL* list)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    // Taken by reference so that the null is written back to the list and a second call releases
    // nothing twice.
    for (SDL_GPUSampler*& sampler : list->m_apSamplers) {
        if (sampler && list->m_pGpu && list->m_pGpu->m_pDevice)
            SDL_ReleaseGPUSampler(list->m_pGpu->m_pDevice, sampler);
        sampler = nullptr;
    }
}
