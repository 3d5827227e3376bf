/*
 * Loads a mod's own fragment shader and builds the graphics pipeline for it, keeping one result in
 * a static cache. The file's bytes come from the mod file system; SPIR-V must then pass the
 * standard validator and a check that it uses just the resources the post filter binds, before the
 * driver sees it. Failures are cached like successes, so a bad shader is reported once rather than
 * on each call. PostCustomClose empties the cache and has to run while the cached device still
 * exists.
 */
#include "host/gpu/postfiltercustom.h"

#include "host/mods/modshader.h"
#include "host/mods/modvfs.h"

#include <SDL3/SDL.h>
#include <spirv-tools/libspirv.h>

#include <cstring>

namespace {

// SPIR-V numbers the check needs.
constexpr uint32_t kSpvMagic = 0x07230203u;
constexpr uint32_t kOpEntryPoint = 15;
constexpr uint32_t kOpTypeSampledImage = 27;
constexpr uint32_t kOpTypeStruct = 30;
constexpr uint32_t kOpTypePointer = 32;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kExecutionFragment = 4;
constexpr uint32_t kDecorationBlock = 2;
constexpr uint32_t kDecorationBinding = 33;
constexpr uint32_t kDecorationDescriptorSet = 34;
constexpr uint32_t kStorageUniformConstant = 0;
constexpr uint32_t kStorageInput = 1;
constexpr uint32_t kStorageUniform = 2;
constexpr uint32_t kStorageOutput = 3;
constexpr uint32_t kStoragePrivate = 6;
constexpr uint32_t kStorageFunction = 7;
// The post filter's fragment resources: samplers in set 2, uniform buffers in set 3.
constexpr uint32_t kSamplerSet = 2;
// This and kUniformBuffers must agree with the counts given to SDL in PostCustomPipeline.
constexpr uint32_t kSamplers = 4;
constexpr uint32_t kUniformSet = 3;
constexpr uint32_t kUniformBuffers = 1;
// Ids above this are refused rather than tracked (the validator allows up to 4,194,303).
constexpr uint32_t kIdLimit = 1u << 16;

// What PostInterface learns about one id, in a table indexed by id. The table starts zeroed, so
// opcode 0 marks an id that is of no interest, and the flags tell a set or binding decorated as 0
// from one that was not decorated.
struct SPostIdInfo {
    uint32_t m_lOpcode;   // of the instruction defining it
    uint32_t m_lA;        // pointer: storage class; variable: its type
    uint32_t m_lB;        // pointer: pointee; variable: storage class
    uint32_t m_lSet;
    uint32_t m_lBinding;
    uint8_t m_bSet, m_bBinding, m_bBlock;
};

void PostWhy(char* why, size_t size, const char* text)
{
    if (why && size)
        SDL_strlcpy(why, text, size);
}

bool PostValidate(const uint32_t* words, size_t count, char* why, size_t whySize)
{
    spv_context context = spvContextCreate(SPV_ENV_VULKAN_1_0);
    if (!context) {
        PostWhy(why, whySize, "no validator");
        return false;
    }
    spv_const_binary_t binary{words, count};
    spv_diagnostic diagnostic = nullptr;
    const spv_result_t result = spvValidate(context, &binary, &diagnostic);
    // The error text belongs to the diagnostic, so it is copied out before the diagnostic is
    // destroyed.
    if (result != SPV_SUCCESS)
        PostWhy(why, whySize, diagnostic && diagnostic->error ? diagnostic->error : "not valid SPIR-V");
    spvDiagnosticDestroy(diagnostic);
    spvContextDestroy(context);
    return result == SPV_SUCCESS;
}

// The string operand starting at word `at` of an instruction of `length` words equals `text`.
bool PostLiteralIs(const uint32_t* instruction, uint32_t at, uint32_t length, const char* text)
{
    // The caller ensures that length is greater than at; otherwise this subtraction would wrap.
    const size_t bytes = size_t(length - at) * 4;
    const char* s = reinterpret_cast<const char*>(instruction + at);
    const size_t n = SDL_strlen(text);
    // The terminator must lie inside the instruction too: "PSMain" needs 7 bytes, hence two words,
    // and "PSMain2" fails on the last test.
    return bytes > n && std::memcmp(s, text, n) == 0 && s[n] == 0;
}

// Checks a validated module against the post filter's bindings. One pass over the instructions
// records types, variables and decorations by id; a second goes over the ids and judges each
// variable through its pointer type. Decorations precede the types and variables they name, which
// is why nothing can be judged during the first pass.
bool PostInterface(const uint32_t* words, size_t count, char* why, size_t whySize)
{
    // Word 3 of the header is the id bound: ids in the module are below it, so it sizes the table.
    const uint32_t bound = words[3];
    if (bound == 0 || bound > kIdLimit) {
        PostWhy(why, whySize, "too many ids");
        return false;
    }
    SPostIdInfo* ids = static_cast<SPostIdInfo*>(SDL_calloc(bound, sizeof(SPostIdInfo)));
    if (!ids) {
        PostWhy(why, whySize, "out of memory");
        return false;
    }
    bool entry = false;
    // The instructions start after the five header words.
    for (size_t i = 5; i < count;) {
        // The high half of the first word is the length in words, the low half the opcode:
        // 0x0004003B is a variable (59) of 4 words. A length of 0 would keep the loop in place
        // forever.
        const uint32_t length = words[i] >> 16;
        const uint32_t opcode = words[i] & 0xFFFF;
        if (length == 0 || length > count - i)
            break;   // the validator has already refused such modules
        const uint32_t* in = words + i;
        if (opcode == kOpEntryPoint && length >= 4) {
            // The name follows the execution model and the function id, so it starts at word 3.
            if (in[1] == kExecutionFragment && PostLiteralIs(in, 3, length, "PSMain"))
                entry = true;
        } else if (opcode == kOpDecorate && length >= 3 && in[1] < bound) {
            SPostIdInfo& d = ids[in[1]];
            if (in[2] == kDecorationBlock)
                d.m_bBlock = 1;
            else if (in[2] == kDecorationDescriptorSet && length >= 4)
                d.m_lSet = in[3], d.m_bSet = 1;
            else if (in[2] == kDecorationBinding && length >= 4)
                d.m_lBinding = in[3], d.m_bBinding = 1;
        } else if ((opcode == kOpTypePointer && length >= 4 && in[1] < bound) ||
                   ((opcode == kOpTypeSampledImage || opcode == kOpTypeStruct) && length >= 2 && in[1] < bound)) {
            SPostIdInfo& d = ids[in[1]];
            d.m_lOpcode = opcode;
            if (opcode == kOpTypePointer)
                d.m_lA = in[2], d.m_lB = in[3];
        } else if (opcode == kOpVariable && length >= 4 && in[2] < bound) {
            // A variable has its type in word 1 and its own id in word 2, the other way round from
            // the type instructions, whose id is in word 1.
            SPostIdInfo& d = ids[in[2]];
            d.m_lOpcode = opcode;
            d.m_lA = in[1];
            d.m_lB = in[3];
        }
        i += length;
    }
    // The first refusal found ends the loop and is the one reported.
    const char* refusal = entry ? nullptr : "no fragment entry \"PSMain\"";
    for (uint32_t id = 0; id < bound && !refusal; ++id) {
        const SPostIdInfo& v = ids[id];
        if (v.m_lOpcode != kOpVariable)
            continue;
        const uint32_t storage = v.m_lB;
        // These storage classes need no binding from the host.
        if (storage == kStorageInput || storage == kStorageOutput || storage == kStoragePrivate ||
            storage == kStorageFunction)
            continue;
        // Follows variable to pointer type to pointee. A broken link leaves null, which both
        // resource cases below refuse.
        const SPostIdInfo* pointer = v.m_lA < bound ? &ids[v.m_lA] : nullptr;
        const SPostIdInfo* pointee =
            pointer && pointer->m_lOpcode == kOpTypePointer && pointer->m_lB < bound ? &ids[pointer->m_lB] : nullptr;
        if (storage == kStorageUniformConstant) {
            // An array of samplers fails here as well, since array types are not recorded and
            // their opcode stays 0.
            if (!pointee || pointee->m_lOpcode != kOpTypeSampledImage)
                refusal = "a texture resource other than a sampler";
            else if (!v.m_bSet || !v.m_bBinding || v.m_lSet != kSamplerSet || v.m_lBinding >= kSamplers)
                refusal = "a sampler outside set 2, bindings 0-3";
        } else if (storage == kStorageUniform) {
            if (!pointee || pointee->m_lOpcode != kOpTypeStruct || !pointee->m_bBlock)
                refusal = "a buffer other than a uniform block";
            else if (!v.m_bSet || !v.m_bBinding || v.m_lSet != kUniformSet || v.m_lBinding >= kUniformBuffers)
                refusal = "a uniform block outside set 3, binding 0";
        } else {
            // Push constants and storage buffers end up here, for example.
            refusal = "a resource the post filter does not bind";
        }
    }
    SDL_free(ids);
    if (refusal)
        PostWhy(why, whySize, refusal);
    return refusal == nullptr;
}

// The cached custom program.
struct SPostCustomSDL {
    char m_szKey[384];
    SDL_GPUDevice* m_pDevice;
    SDL_GPUShader* m_pShader;
    SDL_GPUGraphicsPipeline* m_pPipeline;
};
SPostCustomSDL s_PostCustom;

}  // namespace

// Decides whether SPIR-V bytes may go to the driver. On refusal the reason is written to why, cut
// to whySize; a null why is allowed.
bool PostCustomSpirvAccept(const uint8_t* code, size_t size, char* why, size_t whySize)
{
    // 20 bytes are the five header words, so PostInterface can read word 3.
    if (!code || size < 20 || size % 4 != 0) {
        PostWhy(why, whySize, "not a SPIR-V module");
        return false;
    }
    const size_t count = size / 4;
    uint32_t* words = static_cast<uint32_t*>(SDL_malloc(size));
    if (!words) {
        PostWhy(why, whySize, "out of memory");
        return false;
    }
    // The bytes may not be aligned for 32-bit access, so they are checked in a copy.
    std::memcpy(words, code, size);
    bool ok = words[0] == kSpvMagic;
    if (!ok)
        PostWhy(why, whySize, "not a SPIR-V module");
    // The order matters: PostInterface relies on the instruction stream having passed the
    // validator.
    ok = ok && PostValidate(words, count, why, whySize) && PostInterface(words, count, why, whySize);
    SDL_free(words);
    return ok;
}

// Releases the cached objects and clears the key, so the next PostCustomPipeline call builds
// afresh. Calling it twice is harmless, because the device is null after the first time.
void PostCustomClose()
{
    if (s_PostCustom.m_pDevice) {
        if (s_PostCustom.m_pPipeline)
            SDL_ReleaseGPUGraphicsPipeline(s_PostCustom.m_pDevice, s_PostCustom.m_pPipeline);
        if (s_PostCustom.m_pShader)
            SDL_ReleaseGPUShader(s_PostCustom.m_pDevice, s_PostCustom.m_pShader);
    }
    SDL_zero(s_PostCustom);
}

// Returns the pipeline for the configured shader, or null if there is none to use. The cache keeps
// ownership: the pointer is good until PostCustomClose or a call with other paths or another
// device.
SDL_GPUGraphicsPipeline* PostCustomPipeline(const SModShaderSDL& config, SDL_GPUDevice* device,
                                            SDL_GPUShader* vertexShader, SDL_GPUTextureFormat format)
{
    char key[sizeof(s_PostCustom.m_szKey)];
    SDL_snprintf(key, sizeof(key), "%s|%s", config.m_szSpirvPath, config.m_szMslPath);
    // A null pipeline is returned from here too. Changed file contents under the same paths are
    // not noticed.
    if (device == s_PostCustom.m_pDevice && SDL_strcmp(key, s_PostCustom.m_szKey) == 0)
        return s_PostCustom.m_pPipeline;
    PostCustomClose();
    // Key and device are stored before anything can fail; that is what makes a failure stick
    // instead of being tried and logged again.
    SDL_strlcpy(s_PostCustom.m_szKey, key, sizeof(s_PostCustom.m_szKey));
    s_PostCustom.m_pDevice = device;
    if (!device || !vertexShader)
        return nullptr;
    const bool spirv = (SDL_GetGPUShaderFormats(device) & SDL_GPU_SHADERFORMAT_SPIRV) != 0;
    const char* path = spirv ? config.m_szSpirvPath : config.m_szMslPath;
    size_t size = 0;
    // An empty path counts as an unreadable file.
    uint8_t* code = path[0] ? ModVfsReadFile(path, &size) : nullptr;
    if (!code) {
        SDL_Log("post filter: custom shader \"%s\" cannot be read", path);
        return nullptr;
    }
    char why[160] = "";
    // Metal source cannot be checked here; it goes to the driver as it is.
    if (spirv && !PostCustomSpirvAccept(code, size, why, sizeof(why))) {
        SDL_Log("post filter: custom shader \"%s\" refused: %s", path, why);
        SDL_free(code);
        return nullptr;
    }
    SDL_GPUShaderCreateInfo info{};
    // The same name that PostInterface looks for in the SPIR-V case.
    info.entrypoint = "PSMain";
    info.stage = SDL_GPU_SHADERSTAGE_FRAGMENT;
    info.num_samplers = 4;
    info.num_uniform_buffers = 1;
    info.format = spirv ? SDL_GPU_SHADERFORMAT_SPIRV : SDL_GPU_SHADERFORMAT_MSL;
    // The Metal text needs its terminator.
    uint8_t* text = code;
    if (!spirv) {
        // When realloc fails the old block is still allocated and is freed here; when it succeeds
        // only text may be used.
        text = static_cast<uint8_t*>(SDL_realloc(code, size + 1));
        if (!text) {
            SDL_free(code);
            return nullptr;
        }
        text[size] = 0;
    }
    info.code = text;
    // The size leaves out the added terminator.
    info.code_size = size;
    s_PostCustom.m_pShader = SDL_CreateGPUShader(device, &info);
    SDL_free(text);
    if (!s_PostCustom.m_pShader) {
        SDL_Log("post filter: custom shader \"%s\": %s", path, SDL_GetError());
        return nullptr;
    }
    SDL_GPUVertexBufferDescription buffer{};
    buffer.slot = 0;
    // A vertex is 20 bytes: two float pairs at 0 and 8, then four normalized bytes at 16. The
    // vertex shader and the vertex data must keep to this layout.
    buffer.pitch = 20;
    buffer.input_rate = SDL_GPU_VERTEXINPUTRATE_VERTEX;
    SDL_GPUVertexAttribute attributes[3] = {
        {0, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 0},
        {1, 0, SDL_GPU_VERTEXELEMENTFORMAT_FLOAT2, 8},
        {2, 0, SDL_GPU_VERTEXELEMENTFORMAT_UBYTE4_NORM, 16},
    };
    // The blend state stays zeroed, so blending is off and the output replaces the target's
    // pixels.
    SDL_GPUColorTargetDescription target{};
    target.format = format;
    SDL_GPUGraphicsPipelineCreateInfo pipeline{};
    pipeline.vertex_shader = vertexShader;
    pipeline.fragment_shader = s_PostCustom.m_pShader;
    pipeline.vertex_input_state.vertex_buffer_descriptions = &buffer;
    pipeline.vertex_input_state.num_vertex_buffers = 1;
    pipeline.vertex_input_state.vertex_attributes = attributes;
    pipeline.vertex_input_state.num_vertex_attributes = 3;
    pipeline.primitive_type = SDL_GPU_PRIMITIVETYPE_TRIANGLELIST;
    pipeline.target_info.color_target_descriptions = &target;
    pipeline.target_info.num_color_targets = 1;
    s_PostCustom.m_pPipeline = SDL_CreateGPUGraphicsPipeline(device, &pipeline);
    // The shader stays in the cache even if the pipeline fails, and PostCustomClose releases it.
    if (!s_PostCustom.m_pPipeline)
        SDL_Log("post filter: custom shader \"%s\": %s", path, SDL_GetError());
    return s_PostCustom.m_pPipeline;
}
