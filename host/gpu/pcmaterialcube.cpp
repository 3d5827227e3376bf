// Environment cubes of PC materials: a cube texture's six faces (its PC texture block names them
// by texture number) decoded and uploaded as one cube, cached per texture number; a failed cube
// stays cached empty and the draw takes the white cube.
#include "host/gpu/pcmaterial.h"

#include "engine/render/oldview.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturedecode.h"
#include "host/gpu/texturesdl.h"
#include "host/pcdata/pctextures.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstring>

namespace {

// One cached answer per texture number. A null cube is an answer too, so a texture that failed is
// not decoded and logged again on each draw.
struct SCubeEntry {
    uint16_t m_uNumber;
    SDL_GPUTexture* m_pCube;   // null: failed
};

SCubeEntry s_aCubes[kPcCubeCacheMax];
// Entries 0 to s_lCubes - 1 are in use; they are only appended until PcCubesRelease empties the
// table.
uint32_t s_lCubes = 0;
SDL_GPUTexture* s_pWhiteCube = nullptr;
// The device the cubes were made on, kept so that the release functions can be called with a null
// device.
SDL_GPUDevice* s_pCubeDevice = nullptr;

// Byte position in the block header of a 32-bit offset, itself counted from the start of the
// block, to the six face numbers.
constexpr uint32_t kPcBlockFaceTable = 28;

// The PC texture block of a texture of the installed texture file and its length.
const uint8_t* PcBlockOf(const ZTextureSDL* texture, uint32_t* length)
{
    if (!texture || !texture->m_pRecord || !texture->m_pBuffer)
        return nullptr;
    STextureRecordPS2 record;
    std::memcpy(&record, texture->m_pRecord, sizeof record);
    const uint32_t size = texture->m_lBufferSize;
    // The pixel offset must lie inside the buffer, which also keeps the subtraction below from
    // wrapping.
    if (record.lPixels >= size)
        return nullptr;
    const uint32_t rest = size - record.lPixels;
    // A block length of 0 means that the block runs to the end of the buffer.
    const uint32_t n = record.lBlockLength ? record.lBlockLength : rest;
    if (n > rest)
        return nullptr;
    const uint8_t* block = texture->m_pBuffer + record.lPixels;
    if (!PcTextureBlock(record.lPcFormat, block, n))
        return nullptr;
    *length = n;
    return block;
}

// Copying the bytes allows a read from any address, aligned or not; they are taken in the host's
// byte order.
uint32_t Le32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The six face numbers of a cube texture, false when it is none.
bool CubeFaces(uint16_t number, uint32_t faces[6])
{
    auto* texture = static_cast<ZTextureSDL*>(ZOldViewBase::GetTexture(number));
    uint32_t length = 0;
    const uint8_t* block = PcBlockOf(texture, &length);
    if (!block || !(Le32(block + 16) & kPcTexFlagCubeMap))
        return false;
    const uint32_t table = Le32(block + kPcBlockFaceTable);
    // Testing table > length first keeps length - table from wrapping. The 24 bytes are six 4-byte
    // numbers: with a length of 100, a table at 76 just fits and one at 77 is refused.
    if (table == 0 || table > length || length - table < 24)
        return false;
    for (int i = 0; i < 6; ++i)
        faces[i] = Le32(block + table + 4 * i);
    return true;
}

// Decodes the six faces, checks that they match and uploads them as one cube. The decoded pixels
// belong to this function and are freed on success and failure alike; the caller owns the returned
// texture.
SDL_GPUTexture* BuildCube(SDL_GPUDevice* device, uint16_t number)
{
    uint32_t faces[6];
    if (!CubeFaces(number, faces)) {
        SDL_Log("pc material: texture %u is not a cube map", unsigned(number));
        return nullptr;
    }
    uint32_t layers[6];
    PcCubeLayerFaces(faces, layers);
    // Cleared so that the frees at the end may run over all six, even when the loop stopped early.
    uint8_t* pixels[6] = {};
    STextureImageSDL images[6] = {};
    bool ok = true;
    for (int i = 0; i < 6 && ok; ++i) {
        // The table holds 32-bit numbers, but texture numbers have 16 bits; a larger value counts
        // as a missing face instead of being cut down to some other texture's number.
        ZTextureBase* face = layers[i] < 0x10000 ? ZOldViewBase::GetTexture(layers[i]) : nullptr;
        pixels[i] = face ? TextureDecodeImage(face, &images[i]) : nullptr;
        ok = pixels[i] != nullptr;
    }
    // The sizes are compared only once all six faces are decoded, since images of faces not
    // reached are still zero.
    ok = ok && PcCubeFacesFit(images);
    SDL_GPUTexture* cube = nullptr;
    if (!ok) {
        SDL_Log("pc material: cube map %u: faces missing or of different sizes", unsigned(number));
    } else {
        uint32_t levels[6];
        for (int i = 0; i < 6; ++i)
            levels[i] = images[i].lLevels;
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_CUBE;
        info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
        info.width = images[0].lWidth;
        info.height = images[0].lWidth;
        info.layer_count_or_depth = 6;
        // Every layer must supply each level, so the face with the fewest levels decides;
        // PcCubeFacesFit has made sure that this is at least 1.
        info.num_levels = PcCubeLevels(levels);
        cube = device ? SDL_CreateGPUTexture(device, &info) : nullptr;
        if (cube)
            UploadCube(device, cube, pixels, images, info.num_levels);
        else
            SDL_Log("pc material: cube map %u: %s", unsigned(number), SDL_GetError());
    }
    for (uint8_t* p : pixels)
        SDL_free(p);
    return cube;
}

}  // namespace

// SDL's cube layers run +X, -X, +Y, -Y, +Z, -Z, so f3 becomes +X and f0 becomes -Z. Face numbers
// 10 to 15 come out as 13, 12, 14, 15, 11, 10.
void PcCubeLayerFaces(const uint32_t faces[6], uint32_t layers[6])
{
    static const int kOrder[6] = {3, 2, 4, 5, 1, 0};
    for (int i = 0; i < 6; ++i)
        layers[i] = faces[kOrder[i]];
}

// Counts of 9, 9, 8, 9, 9, 9 give 8. The ceiling of 12 matches the columns of the offset table in
// UploadCube.
uint32_t PcCubeLevels(const uint32_t levels[6])
{
    uint32_t n = 12;
    for (int i = 0; i < 6; ++i)
        n = std::min(n, levels[i]);
    return n;
}

// Comparing both width and height with the first width demands square faces as well as equal ones;
// an empty face or one without levels is refused.
bool PcCubeFacesFit(const STextureImageSDL faces[6])
{
    const uint32_t side = faces[0].lWidth;
    if (side == 0)
        return false;
    for (int i = 0; i < 6; ++i) {
        if (faces[i].lWidth != side || faces[i].lHeight != side || faces[i].lLevels == 0)
            return false;
    }
    return true;
}

// Packs all levels of all faces into one transfer buffer, then records one copy per face and level
// in a single pass. The face pixels stay the caller's and are no longer needed on return.
void UploadCube(SDL_GPUDevice* device, SDL_GPUTexture* cube, uint8_t* const faces[6],
                const STextureImageSDL faceImages[6], uint32_t levels)
{
    if (!device || !cube || levels == 0)
        return;
    levels = std::min<uint32_t>(levels, 12);
    // Summed in 64 bits so that the test against UINT32_MAX is reliable; once it passes, the
    // 32-bit sizes and offsets below cannot overflow. Six 256 x 256 faces with 9 levels need
    // 2097144 bytes.
    uint64_t total = 0;
    for (int f = 0; f < 6; ++f) {
        for (uint32_t l = 0; l < levels; ++l)
            total += uint64_t(faceImages[f].alWidths[l]) * faceImages[f].alHeights[l] * 4;
    }
    if (total == 0 || total > UINT32_MAX)
        return;
    SDL_GPUTransferBufferCreateInfo tinfo{};
    tinfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
    tinfo.size = uint32_t(total);
    SDL_GPUTransferBuffer* transfer = SDL_CreateGPUTransferBuffer(device, &tinfo);
    if (!transfer)
        return;
    auto* mapped = static_cast<uint8_t*>(SDL_MapGPUTransferBuffer(device, transfer, false));
    if (!mapped) {
        SDL_ReleaseGPUTransferBuffer(device, transfer);
        return;
    }
    uint32_t offsets[6][12] = {};
    uint32_t at = 0;
    for (int f = 0; f < 6; ++f) {
        for (uint32_t l = 0; l < levels; ++l) {
            const uint32_t bytes = faceImages[f].alWidths[l] * faceImages[f].alHeights[l] * 4;
            offsets[f][l] = at;
            std::memcpy(mapped + at, faces[f] + faceImages[f].alOffsets[l], bytes);
            at += bytes;
        }
    }
    // The copies read this buffer on the GPU, so all writing ends before they are recorded.
    SDL_UnmapGPUTransferBuffer(device, transfer);
    SDL_GPUCommandBuffer* commands = SDL_AcquireGPUCommandBuffer(device);
    if (commands) {
        SDL_GPUCopyPass* copy = SDL_BeginGPUCopyPass(commands);
        for (int f = 0; f < 6; ++f) {
            for (uint32_t l = 0; l < levels; ++l) {
                SDL_GPUTextureTransferInfo source{};
                source.transfer_buffer = transfer;
                source.offset = offsets[f][l];
                SDL_GPUTextureRegion region{};
                region.texture = cube;
                region.mip_level = l;
                region.layer = uint32_t(f);
                region.w = faceImages[f].alWidths[l];
                region.h = faceImages[f].alHeights[l];
                region.d = 1;
                // No cycling: it could swap in a new texture behind the handle and lose the faces
                // and levels uploaded before this one.
                SDL_UploadToGPUTexture(copy, &source, &region, false);
            }
        }
        SDL_EndGPUCopyPass(copy);
        SDL_SubmitGPUCommandBuffer(commands);
    }
    // SDL holds back the actual release until the submitted copies have finished with the buffer.
    SDL_ReleaseGPUTransferBuffer(device, transfer);
}

// Made once and then shared. A failure is not remembered, so the next call tries again.
SDL_GPUTexture* PcWhiteCube(SDL_GPUDevice* device)
{
    if (s_pWhiteCube || !device)
        return s_pWhiteCube;
    SDL_GPUTextureCreateInfo info{};
    info.type = SDL_GPU_TEXTURETYPE_CUBE;
    info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
    info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
    info.width = info.height = 1;
    info.layer_count_or_depth = 6;
    info.num_levels = 1;
    s_pWhiteCube = SDL_CreateGPUTexture(device, &info);
    if (!s_pWhiteCube) {
        SDL_Log("pc material: white cube: %s", SDL_GetError());
        return nullptr;
    }
    s_pCubeDevice = device;
    uint8_t white[6][4];
    std::memset(white, 0xff, sizeof white);
    uint8_t* faces[6];
    STextureImageSDL images[6] = {};
    for (int f = 0; f < 6; ++f) {
        faces[f] = white[f];
        images[f].lWidth = images[f].lHeight = images[f].lLevels = 1;
        images[f].alWidths[0] = images[f].alHeights[0] = 1;
    }
    UploadCube(device, s_pWhiteCube, faces, images, 1);
    return s_pWhiteCube;
}

// Texture number 0 gets null without taking an entry. Other numbers are searched for linearly and
// built when not found.
SDL_GPUTexture* PcCubeForTexture(SDrawListSDL* list, uint16_t number)
{
    if (number == 0 || !list || !list->m_pGpu)
        return nullptr;
    for (uint32_t i = 0; i < s_lCubes; ++i) {
        if (s_aCubes[i].m_uNumber == number)
            return s_aCubes[i].m_pCube;
    }
    // With the table full, cubes already cached are still found, but new numbers get null without
    // being decoded.
    if (s_lCubes >= kPcCubeCacheMax)
        return nullptr;
    SDL_GPUDevice* device = list->m_pGpu->m_pDevice;
    s_pCubeDevice = device;
    // The entry is taken before the build, so a failed build is remembered as well.
    SCubeEntry& e = s_aCubes[s_lCubes++];
    e.m_uNumber = number;
    e.m_pCube = BuildCube(device, number);
    return e.m_pCube;
}

// Includes the entries whose cube failed.
uint32_t PcCubeCount()
{
    return s_lCubes;
}

// Failed entries are dropped too, so their textures get a new attempt on the next request.
void PcCubesRelease(SDL_GPUDevice* device)
{
    if (!device)
        device = s_pCubeDevice;
    for (uint32_t i = 0; i < s_lCubes; ++i) {
        if (s_aCubes[i].m_pCube && device)
            SDL_ReleaseGPUTexture(device, s_aCubes[i].m_pCube);
        s_aCubes[i] = SCubeEntry{};
    }
    s_lCubes = 0;
}

// Separate from PcCubesRelease, so the white cube outlives a mere emptying of the cache.
void PcWhiteCubeRelease(SDL_GPUDevice* device)
{
    if (!device)
        device = s_pCubeDevice;
    if (s_pWhiteCube && device)
        SDL_ReleaseGPUTexture(device, s_pWhiteCube);
    s_pWhiteCube = nullptr;
}
