// Reading and installing a loading sequence: the members of its archive, the set-up object's
// script, the key frames, the tiles of every picture and their textures.
#include "host/gpu/loadersequence.h"

#include "engine/foundation/envswitch.h"
#include "engine/foundation/fszip.h"
#include "engine/scene/loadseq.h"
#include "host/gpu/gpudevice.h"
#include "host/gpu/loadertables.h"
#include "host/gpu/renderdllsdl.h"
#include "host/gpu/texturedecode.h"
#include "host/pcdata/pcdata.h"
#include "host/pcdata/pcprimconvert.h"
#include "host/pcdata/pctextures.h"
#include "host/sound/pcscenezip.h"

#include <SDL3/SDL.h>

#include <cstdlib>

namespace {

bool LoaderLog()
{
    return EnvSwitchValue("KELVANE_LOADER_LOG") != nullptr;
}

// A copy of `size` bytes in a buffer rounded up to 16 bytes (zeroed when `data` is null).
uint8_t* Copy16(const void* data, size_t size)
{
    // 20 bytes take a block of 32, and 0 bytes still take 16, so null means only that memory ran
    // out. The padding is zero, and the caller frees the block with SDL_free.
    uint8_t* copy = static_cast<uint8_t*>(SDL_calloc(((size + 15) & ~size_t(15)) + (size ? 0 : 16), 1));
    if (copy && data && size)
        SDL_memcpy(copy, data, size);
    return copy;
}

// Reads a member from a PC scene zip and converts it by its extension: .TEX and .PRM go through
// their converters, anything else is copied as it is. The result belongs to the caller; null means
// there is no extension, no such member, a rejected conversion or no memory.
uint8_t* FromPcZip(const char* zip, const char* name, size_t* length)
{
    const char* dot = SDL_strrchr(name, '.');
    if (!dot)
        return nullptr;
    uint32_t size = 0;
    uint8_t* member = PcSceneZipMember(zip, name, &size);
    if (!member)
        return nullptr;
    uint8_t* result = nullptr;
    if (SDL_strcasecmp(dot, ".TEX") == 0) {
        SPcTexturesReport report{};
        uint8_t* out = nullptr;
        size_t outSize = 0;
        if (PcConvertTextures(member, size, &out, &outSize, &report)) {
            // The converter's output is released with free, so it is copied into an SDL block;
            // callers can then release every result of this function the same way.
            result = Copy16(out, outSize);
            *length = outSize;
        } else {
            SDL_Log("loader: PC textures of %s rejected: %s", zip, report.szError);
        }
        free(out);
    } else if (SDL_strcasecmp(dot, ".PRM") == 0) {
        const int stem = int(dot - name);
        char sibling[80];
        uint32_t matSize = 0, octSize = 0, prpSize = 0;
        uint8_t* mat = nullptr;
        uint8_t* oct = nullptr;
        uint8_t* prp = nullptr;
        // A stem of up to 64 characters plus a four-character extension and the terminator fits
        // the 80 bytes. A longer one leaves the siblings null and is rejected below.
        if (stem <= 64) {
            SDL_snprintf(sibling, sizeof sibling, "%.*s.MAT", stem, name);
            mat = PcSceneZipMember(zip, sibling, &matSize);
            SDL_snprintf(sibling, sizeof sibling, "%.*s.OCT", stem, name);
            oct = PcSceneZipMember(zip, sibling, &octSize);
            SDL_snprintf(sibling, sizeof sibling, "%.*s.PRP", stem, name);
            prp = PcSceneZipMember(zip, sibling, &prpSize);
        }
        // .MAT and .OCT are required, while a missing .PRP is passed on as null with size 0.
        if (!mat || !oct) {
            SDL_Log("loader: PC prims of %s rejected: %s", zip, "no .MAT or .OCT");
        } else {
            SPcPrimsReport report{};
            uint8_t* out = nullptr;
            size_t outSize = 0;
            if (PcConvertPrims(member, size, mat, matSize, oct, octSize, prp, prp ? prpSize : 0, &out, &outSize,
                               &report)) {
                result = Copy16(out, outSize);
                *length = outSize;
            } else {
                SDL_Log("loader: PC prims of %s rejected: %s", zip, report.m_szMessage);
            }
            free(out);
        }
        SDL_free(mat);
        SDL_free(oct);
        SDL_free(prp);
    } else {
        result = Copy16(member, size);
        *length = size;
    }
    SDL_free(member);
    return result;
}

}  // namespace

// Loads one member into a padded block that the caller frees with SDL_free. Without an open
// archive it reads the PC zip by path; with one it prefers the converted PC data and falls back to
// the archive's own member.
uint8_t* LoaderLoadZipMember(const SLoaderArchive& archive, const char* name, size_t* length)
{
    *length = 0;
    if (!archive.m_pFs) {
        if (!archive.m_pZipPath)
            return nullptr;
        // The leading '*' of the names used here is meant for the archive lookup, so it is dropped
        // for the zip.
        return FromPcZip(archive.m_pZipPath, name[0] == '*' ? name + 1 : name, length);
    }
    FsZip_t* fs = archive.m_pFs;
    size_t size = 0;
    if (const uint8_t* converted = PcDataMember(fs, name, &size)) {
        // The copy is made first because the converted member is released right after.
        uint8_t* copy = Copy16(converted, size);
        PcDataReleaseMember(fs, name);
        *length = copy ? size : 0;
        return copy;
    }
    const int32_t bytes = fs->GetSize(name);
    if (bytes <= 0)
        return nullptr;
    uint8_t* copy = Copy16(nullptr, size_t(bytes));
    if (!copy)
        return nullptr;
    // A read of any other length than announced counts as a failure, so no half-filled block gets
    // out.
    if (fs->Load(name, copy, bytes, 0) != bytes) {
        SDL_free(copy);
        return nullptr;
    }
    *length = size_t(bytes);
    return copy;
}

// Returns the texture of an id, creating it on first use. Id 0, ids beyond the slots and textures
// that could not be made give null, and the caller leaves out such tiles.
SDL_GPUTexture* ZLoader_Sequence_SDL::TextureForId(uint32_t id, const uint8_t* textures, size_t size)
{
    if (id == 0 || id >= kLoaderTextureSlots)
        return nullptr;
    if (m_abTextureTried[id])
        return m_apTextures[id];
    // Set before the work starts, so a texture that fails is not decoded again for every tile that
    // names it.
    m_abTextureTried[id] = true;
    STextureRecordPS2 record;
    if (!LoaderTextureRecord(textures, size, uint16_t(id), &record))
        return nullptr;
    const uint32_t bytes = TextureDecodedSize(&record);
    uint8_t* pixels = bytes ? static_cast<uint8_t*>(SDL_malloc(bytes)) : nullptr;
    STextureDecoded decoded{};
    if (!pixels || !DecodeTexture(&record, reinterpret_cast<const char*>(textures), size, &decoded, pixels)) {
        SDL_free(pixels);
        return nullptr;
    }
    const uint32_t w = decoded.aLevels[0].lWidth;
    const uint32_t h = decoded.aLevels[0].lHeight;
    const uint8_t* level = pixels + decoded.aLevels[0].lOffset;
    // A texture whose alpha is zero throughout would draw nothing, so none is created and its
    // tiles drop out.
    bool seen = false;
    for (uint64_t i = 0; i < uint64_t(w) * h && !seen; ++i)
        seen = level[i * 4 + 3] > 0;
    SDL_GPUDevice* device = RenderDeviceSDL();
    SDL_GPUTexture* texture = nullptr;
    // m_pInstallCopy is set only while Install has its copy pass open, so textures can be created
    // only during an install.
    if (seen && device && m_pInstallCopy && w && h && uint64_t(decoded.aLevels[0].lOffset) + 4ull * w * h <= bytes) {
        SDL_GPUTextureCreateInfo info{};
        info.type = SDL_GPU_TEXTURETYPE_2D;
        info.format = SDL_GPU_TEXTUREFORMAT_R8G8B8A8_UNORM;
        info.usage = SDL_GPU_TEXTUREUSAGE_SAMPLER;
        info.width = w;
        info.height = h;
        info.layer_count_or_depth = 1;
        info.num_levels = 1;
        texture = SDL_CreateGPUTexture(device, &info);
        SDL_GPUTransferBufferCreateInfo transferInfo{};
        transferInfo.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
        transferInfo.size = 4 * w * h;
        SDL_GPUTransferBuffer* transfer = texture ? SDL_CreateGPUTransferBuffer(device, &transferInfo) : nullptr;
        void* map = transfer ? SDL_MapGPUTransferBuffer(device, transfer, false) : nullptr;
        if (map) {
            SDL_memcpy(map, level, 4ull * w * h);
            SDL_UnmapGPUTransferBuffer(device, transfer);
            SDL_GPUTextureTransferInfo source{};
            source.transfer_buffer = transfer;
            SDL_GPUTextureRegion region{};
            region.texture = texture;
            region.w = w;
            region.h = h;
            region.d = 1;
            // This only records the copy; the pixels reach the texture once Install submits the
            // command buffer.
            SDL_UploadToGPUTexture(m_pInstallCopy, &source, &region, false);
        } else if (texture) {
            SDL_Log("loader: texture %u not uploaded: %s", id, SDL_GetError());
            // Without its pixels the texture is of no use, so it goes and the slot stays null.
            SDL_ReleaseGPUTexture(device, texture);
            texture = nullptr;
        }
        // SDL delays the actual release until the recorded upload no longer needs the buffer.
        if (transfer)
            SDL_ReleaseGPUTransferBuffer(device, transfer);
    }
    SDL_free(pixels);
    m_apTextures[id] = texture;
    return texture;
}

// Replaces the current sequence with the one in the archive: unpack the scene objects, find the
// script through them, check the picture table, parse the script and hand everything to Install.
// m_bActive becomes true only when all of it worked, and it is also the result.
bool ZLoader_Sequence_SDL::Open(const SLoaderArchive& archive, const char* zipPath)
{
    // The old sequence goes first, so after a failed open nothing of it is left to play.
    Release();
    m_bActive = false;
    size_t gmsSize = 0, prmSize = 0;
    uint8_t* packed = LoaderLoadZipMember(archive, "*Loader_Sequence.GMS", &gmsSize);
    uint8_t* prm = LoaderLoadZipMember(archive, "*Loader_Sequence.PRM", &prmSize);
    uint8_t* gms = nullptr;
    size_t unpackedSize = 0;
    bool ok = false;
    const char* error = nullptr;
    // If a member is missing, the open fails without a message, since error stays null. The first
    // four bytes of the packed data give the unpacked size.
    if (packed && prm && gmsSize >= 4) {
        uint32_t size;
        SDL_memcpy(&size, packed, 4);
        ZPackedDataChunk chunk;
        if (size == 0 || size > kLoaderUnpackedMax || !chunk.Set(packed, uint32_t(gmsSize), false)) {
            error = "packed scene objects damaged";
        } else {
            unpackedSize = size;
            // The block is rounded up to 16 bytes, so 100 bytes take 112, but unzip gets the exact
            // size.
            gms = static_cast<uint8_t*>(SDL_calloc((size + 15) & ~15u, 1));
            if (gms && !chunk.unzip(gms, size))
                error = "packed scene objects do not unpack";
            else if (gms)
                ok = true;
        }
    }
    uint32_t scriptOffset = 0;
    SLoaderScript script{};
    uint32_t entries = 0;
    uint64_t tiles = 0;
    // Each step needs the result of the one before: the script offset comes from the unpacked
    // objects, and the table position from the script. The chain stops at the first failure, which
    // leaves its reason in error.
    ok = ok && LoaderSetupScriptOffset(gms, unpackedSize, &scriptOffset, &error) &&
         LoaderScriptText(prm, prmSize, scriptOffset, &script, &error) &&
         LoaderPictureTableCheck(prm, prmSize, script.m_lTable, &entries, &tiles, &error);
    if (error)
        SDL_Log("loader: %s: %s", zipPath, error);
    if (ok) {
        ZLoader_Sequence_Script_Reader reader;
        ZLoader_Sequence_Script_Reader::ZLoader_Sequence_Info info;
        reader.Load_Script(&info, reinterpret_cast<const char*>(prm + script.m_lText), script.m_lLength);
        float total = 0.0f;
        // The total is the latest key time, found without relying on the keys being in order.
        for (uint32_t k = 0; k < info.m_nKeys; ++k)
            total = SDL_max(total, info.m_pKeyTimes[k]);
        // A negative full-progress time falls back to the total.
        const float hold = reader.GetFullProgressTime() >= 0.0f ? reader.GetFullProgressTime() : total;
        // The tile limit of 0x100000 (1048576) also bounds the arrays Install allocates from the
        // same count.
        if (info.m_nPictures && info.m_nKeys && tiles <= 0x100000 &&
            Install(archive, prm, prmSize, script.m_lTable, &info)) {
            m_fTotalTime = total;
            m_fHoldTime = hold;
            m_fTime = 0.0f;
            m_fProgress = 0.0f;
            // The clock starts after the install, so the time spent loading is not counted as
            // playing time.
            m_lLastStep = LoaderSequenceNow();
            m_bActive = true;
            SDL_Log("loader: %s, %u pictures, %u tiles, %.1f s", zipPath, m_lPictures, m_lTileCount, double(total));
        }
    }
    // Freed only now, because Install reads the picture table and tiles straight from prm.
    SDL_free(packed);
    SDL_free(prm);
    SDL_free(gms);
    return m_bActive;
}

// Builds the keys, tiles and textures from data Open has already checked. infoData must point to
// the info Open filled, as the cast is not checked. It returns true only if no picture was damaged
// and at least one tile can be drawn.
bool ZLoader_Sequence_SDL::Install(const SLoaderArchive& archive, const uint8_t* prm, size_t prmSize, uint32_t table,
                                   void* infoData)
{
    auto& info = *static_cast<ZLoader_Sequence_Script_Reader::ZLoader_Sequence_Info*>(infoData);
    size_t texSize = 0;
    uint8_t* tex = LoaderLoadZipMember(archive, "*Loader_Sequence.TEX", &texSize);
    const char* error = nullptr;
    if (tex && !LoaderTextureOffsets(tex, texSize, &error)) {
        SDL_Log("loader: textures: %s", error);
        SDL_free(tex);
        return false;
    }
    SDL_GPUDevice* device = RenderDeviceSDL();
    m_pInstallCommands = device ? SDL_AcquireGPUCommandBuffer(device) : nullptr;
    m_pInstallCopy = m_pInstallCommands ? SDL_BeginGPUCopyPass(m_pInstallCommands) : nullptr;
    // Nothing has been recorded yet, so the command buffer can still be cancelled instead of
    // submitted.
    if (!m_pInstallCopy) {
        if (m_pInstallCommands)
            SDL_CancelGPUCommandBuffer(m_pInstallCommands);
        m_pInstallCommands = nullptr;
        SDL_free(tex);
        return false;
    }
    m_lPictures = info.m_nPictures;
    m_lKeys = info.m_nKeys;
    // The keys lie picture by picture: with 3 keys, key 1 of picture 2 is at 2 * 3 + 1 = 7. Draw
    // relies on this when it passes one picture's row to LoaderPictureLook.
    m_pKeys = static_cast<SLoaderKeySDL*>(SDL_calloc(size_t(m_lPictures) * m_lKeys, sizeof(SLoaderKeySDL)));
    m_pPictureTiles = static_cast<uint32_t*>(SDL_calloc(size_t(m_lPictures) * 2, sizeof(uint32_t)));
    uint32_t entries = 0;
    uint64_t total = 0;
    // Run a second time just for the tile total, which sizes both arrays below.
    LoaderPictureTableCheck(prm, prmSize, table, &entries, &total, nullptr);
    m_pTiles = total ? static_cast<SLoaderTileSDL*>(SDL_calloc(size_t(total), sizeof(SLoaderTileSDL))) : nullptr;
    SLoaderTileSource* sources =
        total ? static_cast<SLoaderTileSource*>(SDL_calloc(size_t(total), sizeof(SLoaderTileSource))) : nullptr;
    bool damaged = false;
    if (m_pKeys && m_pPictureTiles && (!total || (m_pTiles && sources))) {
        static const char* const kModes[3] = {"time", "progress", "fixed"};
        for (uint32_t p = 0; p < m_lPictures; ++p) {
            for (uint32_t k = 0; k < m_lKeys; ++k) {
                const auto& s = info.At(k, p);
                SLoaderKeySDL& key = m_pKeys[size_t(p) * m_lKeys + k];
                key.m_fTime = info.m_pKeyTimes[k];
                // Modes other than 0 and 1 set neither flag; the log calls them fixed.
                key.m_bTimeInterpolated = s.m_iMode == 0;
                key.m_bProgressInterpolated = s.m_iMode == 1;
                key.m_fX = s.m_fX;
                key.m_fY = s.m_fY;
                key.m_fMultiply = s.m_fMultiply;
                key.m_fOpacity = s.m_fOpacity;
                if (LoaderLog())
                    SDL_Log("loader: picture %u key %u: time %.2f pos %.1f,%.1f (%s) multiply %.2f opacity %.2f", p, k,
                            double(key.m_fTime), double(key.m_fX), double(key.m_fY),
                            kModes[s.m_iMode == 0 ? 0 : s.m_iMode == 1 ? 1 : 2], double(key.m_fMultiply),
                            double(key.m_fOpacity));
            }
            // The first index is written before the picture's tiles are added, the count after
            // them: 5 tiles so far and 3 new ones give the pair 5, 3.
            m_pPictureTiles[2 * p] = m_lTileCount;
            SLoaderPictureEntry entry;
            uint32_t found = 0;
            // A picture not in the table is no error; it gets a count of 0 and Draw skips it.
            if (LoaderFindPicture(prm, prmSize, table, info.PictureName(p), &entry)) {
                // sources is scratch space that each picture fills from its start. The room passed
                // on is what is left of the total, so m_pTiles cannot overflow.
                if (!LoaderPictureTiles(prm, prmSize, entry, sources, uint32_t(total - m_lTileCount), &found,
                                        &error)) {
                    SDL_Log("loader: picture %s: %s", info.PictureName(p), error);
                    // The loop ends but not the function, so the clean-up and the submit below
                    // still run.
                    damaged = true;
                    break;
                }
            }
            for (uint32_t i = 0; i < found; ++i) {
                // Only tiles with a texture are stored, so m_lTileCount can end up below the
                // total.
                SDL_GPUTexture* texture = TextureForId(sources[i].m_nTextureId, tex, texSize);
                if (!texture)
                    continue;
                m_pTiles[m_lTileCount++] = {texture, sources[i].m_fX, sources[i].m_fY, sources[i].m_fWidth,
                                            sources[i].m_fHeight};
                if (LoaderLog())
                    SDL_Log("loader: picture %u %s tile %u: %.1f,%.1f %.1fx%.1f texture %u", p, info.PictureName(p),
                            sources[i].m_lIndex, double(sources[i].m_fX), double(sources[i].m_fY),
                            double(sources[i].m_fWidth), double(sources[i].m_fHeight), sources[i].m_nTextureId);
            }
            m_pPictureTiles[2 * p + 1] = m_lTileCount - m_pPictureTiles[2 * p];
        }
    }
    SDL_free(sources);
    SDL_free(tex);
    // The pass has to end before the submit, and the submit is what carries out the recorded
    // uploads. Both happen after a damaged picture too, so the command buffer is not left open.
    SDL_EndGPUCopyPass(m_pInstallCopy);
    SDL_SubmitGPUCommandBuffer(m_pInstallCommands);
    m_pInstallCopy = nullptr;
    m_pInstallCommands = nullptr;
    return !damaged && m_lTileCount > 0;
}
