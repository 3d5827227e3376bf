// The load job: the archive's members, the pistol's prim, the PC prims and textures converted,
// the pistol decoded through the renderer's prim handle table (saved and put back around it),
// and the CPU model of two placed copies with decoded textures.
#include "engine/render/primhandles.h"
#include "host/gpu/primdecode.h"
#include "host/gpu/texturedecode.h"
#include "host/launcher/previewload.h"
#include "host/launcher/previewmodel.h"
#include "host/pcdata/pcdrawsetup.h"
#include "host/pcdata/pcprimconvert.h"
#include "host/pcdata/pctextures.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_endian.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// Runs the whole load from archive to CPU model, leaving its result in the job. RunLoadJob reads
// the members, finds the pistol's prim, converts prims and textures, lends the converted prims to
// the renderer's global handle tables while it decodes, and then decodes the textures the finished
// sub-meshes name. ResolveTextures must come before DecodeAndStoreTexture, which relies on its
// checked offsets. Converted buffers are temporary and released with free, while what the job
// keeps is released with SDL_free in FreeLoadJob. Read32 and Write32 handle little-endian words at
// any alignment.
uint32_t Read32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return SDL_Swap32LE(v);
}

void Write32(uint8_t* p, uint32_t v)
{
    v = SDL_Swap32LE(v);
    std::memcpy(p, &v, 4);
}

// The converted texture container with its indices turned into offsets, every one bounded.
struct STextureContainer {
    uint8_t* m_pData;
    size_t m_lSize;
    uint32_t m_lDirectory;   // 0 when it did not resolve
};

// Rewrites the container in place, so it must run only once: a second run would take offsets for
// indices. On failure m_lDirectory stays 0, which makes DecodeAndStoreTexture return at once, so a
// half-rewritten container is not read.
bool ResolveTextures(STextureContainer* c)
{
    uint8_t* d = c->m_pData;
    const size_t size = c->m_lSize;
    if (!d || size < 8)
        return false;
    const uint32_t table = Read32(d + 4);
    // Looks up a 16-byte table entry and returns its first word, an offset that must lie inside
    // the container. With the table at 64, index 3 is read at 112. The 64-bit sum keeps a huge
    // index from wrapping back into range.
    const auto entry = [&](uint32_t index, uint32_t* out) {
        const uint64_t at = uint64_t(table) + 16ull * index;
        if (at + 4 > size)
            return false;
        *out = Read32(d + at);
        return *out < size;
    };
    uint32_t directory = 0;
    if (!entry(Read32(d), &directory) || uint64_t(directory) + 4 > size)
        return false;
    const uint32_t count = Read32(d + directory);
    // The count comes from the data, so the whole slot list is checked against the size before the
    // loop touches it.
    if (uint64_t(directory) + 4 + 4ull * count > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* slot = d + directory + 4 + 4 * i;
        uint32_t record = Read32(slot);
        // An index of 0 marks an empty slot. It stays 0, and DecodeAndStoreTexture skips it by the
        // same value.
        if (record == 0)
            continue;
        if (!entry(record, &record) || uint64_t(record) + sizeof(STextureRecordPS2) > size)
            return false;
        Write32(slot, record);
        uint8_t* r = d + record;
        // These words sit at bytes 44, 72 and 76 of the record and hold table indices as well. A 0
        // means absent and is left as it is.
        for (int word : {11, 18, 19}) {
            uint32_t value = Read32(r + 4 * word);
            if (value == 0)
                continue;
            if (!entry(value, &value))
                return false;
            Write32(r + 4 * word, value);
        }
        Write32(r + 48, 0);
    }
    c->m_lDirectory = directory;
    return true;
}

// Skips id 0, ids already stored and anything beyond the texture limit. A texture that cannot be
// decoded is left out without an error, and UploadCpuModelToGpu later gives its users the slot -1.
void DecodeAndStoreTexture(uint16_t id, const STextureContainer& c, SCpuModelData* model)
{
    if (id == 0 || model->m_lTextureCount >= uint32_t(kPreviewMaxTextures) || !c.m_lDirectory)
        return;
    for (uint32_t i = 0; i < model->m_lTextureCount; ++i)
        if (model->m_aTextures[i].m_uId == id)
            return;
    const uint32_t count = Read32(c.m_pData + c.m_lDirectory);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Read32(c.m_pData + c.m_lDirectory + 4 + 4 * i);
        if (at == 0)
            continue;
        STextureRecordPS2 record;
        std::memcpy(&record, c.m_pData + at, sizeof record);
        if (record.nTextureNumber != id)
            continue;
        const uint32_t bytes = TextureDecodedSize(&record);
        if (bytes == 0)
            return;
        auto* pixels = static_cast<uint8_t*>(SDL_malloc(bytes));
        STextureDecoded decoded;
        SDL_zero(decoded);
        // The record's words are now offsets from the start of the container, so the decoder is
        // given the container's base and size along with the record.
        if (!pixels || !DecodeTexture(&record, reinterpret_cast<const char*>(c.m_pData), c.m_lSize, &decoded, pixels)) {
            SDL_free(pixels);
            return;
        }
        // The count goes up only after decoding has worked, so the list holds no half-filled
        // entry. The model now owns the pixels.
        SCpuTexture& t = model->m_aTextures[model->m_lTextureCount++];
        t.m_uId = id;
        t.m_lWidth = decoded.lWidth;
        t.m_lHeight = decoded.lHeight;
        // Levels beyond kPreviewMaxMips are dropped, as m_aMips has room for 12: a texture with 13
        // keeps its first 12.
        t.m_lMipCount = SDL_min(decoded.lLevels, uint32_t(kPreviewMaxMips));
        for (uint32_t m = 0; m < t.m_lMipCount; ++m) {
            t.m_aMips[m][0] = decoded.aLevels[m].lWidth;
            t.m_aMips[m][1] = decoded.aLevels[m].lHeight;
            t.m_aMips[m][2] = decoded.aLevels[m].lOffset;
        }
        t.m_pPixels = pixels;
        t.m_lSize = bytes;
        return;
    }
}

// The renderer's handle tables (pointers and block sizes) saved, filled from the converted prims,
// and put back on every path once taken.
struct SHandleTableSwap {
    unsigned char** m_ppSaved = nullptr;
    uint32_t* m_plSavedSizes = nullptr;
    // Returns false only when memory runs out, with the global tables untouched. Otherwise the
    // tables are replaced until this object is destroyed, and prims must stay allocated that long
    // because the entries point into it.
    bool Take(uint8_t* prims, size_t size)
    {
        m_ppSaved = static_cast<unsigned char**>(SDL_malloc(sizeof g_apPrimHandleToPointerTable));
        m_plSavedSizes = static_cast<uint32_t*>(SDL_malloc(sizeof g_alPrimHandleToSizeTable));
        if (!m_ppSaved || !m_plSavedSizes) {
            SDL_free(m_ppSaved);
            SDL_free(m_plSavedSizes);
            m_ppSaved = nullptr;
            m_plSavedSizes = nullptr;
            return false;
        }
        std::memcpy(m_ppSaved, g_apPrimHandleToPointerTable, sizeof g_apPrimHandleToPointerTable);
        std::memcpy(m_plSavedSizes, g_alPrimHandleToSizeTable, sizeof g_alPrimHandleToSizeTable);
        PrimHandlesClear();
        if (size < 8)
            return true;
        const uint32_t directory = Read32(prims), count = Read32(prims + 4);
        // Limits the count from the data to the size of the global tables. Handle 0 is skipped, as
        // a prim of 0 stands for none.
        const uint32_t last = SDL_min(count, kPrimHandleCount);
        for (uint32_t h = 1; h < last; ++h) {
            // Entries are 16 bytes, of which the first 12 are read: with the directory at 4096,
            // handle 5 is at 4176.
            const uint64_t at = uint64_t(directory) + 16ull * h;
            if (at + 12 > size)
                break;
            const uint32_t offset = Read32(prims + at), length = Read32(prims + at + 4), users = Read32(prims + at + 8);
            // An entry with no users, no length or a block reaching past the end is left cleared.
            if (users && length && uint64_t(offset) + length <= size) {
                g_apPrimHandleToPointerTable[h] = prims + offset;
                g_alPrimHandleToSizeTable[h] = length;
            }
        }
        return true;
    }
    ~SHandleTableSwap()
    {
        // The pointer is set only if both copies were made, so this one test decides whether there
        // is anything to put back.
        if (m_ppSaved) {
            std::memcpy(g_apPrimHandleToPointerTable, m_ppSaved, sizeof g_apPrimHandleToPointerTable);
            std::memcpy(g_alPrimHandleToSizeTable, m_plSavedSizes, sizeof g_alPrimHandleToSizeTable);
        }
        SDL_free(m_ppSaved);
        SDL_free(m_plSavedSizes);
    }
};

// SDL_free ignores null, so a zeroed or partly allocated mesh can be passed.
void FreeMesh(SPrimDecodeMesh* mesh)
{
    SDL_free(mesh->m_pSubMeshes);
    SDL_free(mesh->m_pVertices);
    SDL_free(mesh->m_pIndices);
    SDL_free(mesh->m_pVariantVertices);
}

}  // namespace

// The early returns come before the model is touched, so the job's ready flag keeps the value it
// came with.
void RunLoadJob(SLoadJob* job)
{
    if (!PreviewReadSceneMembers(job))
        return;
    const uint32_t prim = PreviewFindPistol(job->m_apMembers[PREVIEW_GMS], job->m_alMemberSizes[PREVIEW_GMS],
                                            job->m_apMembers[PREVIEW_BUF], job->m_alMemberSizes[PREVIEW_BUF]);
    if (!prim) {
        SDL_Log("launcher model: Custom_Pistol_PICKUP not found");
        return;
    }
    PcPrimsSetPcShading(true);
    uint8_t* prims = nullptr;
    size_t primsSize = 0;
    SPcPrimsReport primReport;
    SDL_zero(primReport);
    if (!PcConvertPrims(job->m_apMembers[PREVIEW_PRM], job->m_alMemberSizes[PREVIEW_PRM], job->m_apMembers[PREVIEW_MAT],
                        job->m_alMemberSizes[PREVIEW_MAT], nullptr, 0, &prims, &primsSize, &primReport)) {
        SDL_Log("launcher model: PcConvertPrims failed: %s", primReport.m_szMessage);
        return;
    }
    STextureContainer textures{};
    SPcTexturesReport textureReport;
    SDL_zero(textureReport);
    if (!PcConvertTextures(job->m_apMembers[PREVIEW_TEX], job->m_alMemberSizes[PREVIEW_TEX], &textures.m_pData,
                           &textures.m_lSize, &textureReport)) {
        SDL_Log("launcher model: PcConvertTextures failed: %s", textureReport.szError);
        free(prims);
        return;
    }
    // The result is not needed here: if it fails, the directory stays 0 and the model is built
    // without textures.
    ResolveTextures(&textures);
    {
        SHandleTableSwap swap;
        if (swap.Take(prims, primsSize)) {
            SPrimDecodeSizes sizes;
            SPrimDecodeMesh mesh;
            // Cleared first because FreeMesh runs on every path below, including those where
            // nothing was allocated.
            SDL_zero(mesh);
            if (!PrimDecodeQuery(prim, &sizes) || sizes.m_lSubMeshes == 0 || sizes.m_lVertices == 0 || sizes.m_lIndices == 0) {
                SDL_Log("launcher model: PrimDecodeQuery failed for 0x%x", unsigned(prim));
            } else if (PrimDecodeMeshAlloc(sizes, &mesh) && PrimDecode(prim, &mesh)) {
                SPreviewBones bones;
                PreviewAcceptedBones(prim, &bones);
                // The mesh is freed below while the model lives on, so the model must not keep
                // pointers into it.
                if (PreviewBuildModel(mesh, bones, prims, primsSize, &job->m_Model)) {
                    for (uint32_t i = 0; i < job->m_Model.m_lSubMeshCount; ++i) {
                        const SCpuSubMesh& sub = job->m_Model.m_aSubMeshes[i];
                        // Slot 1 is decoded only when the second texture is on. Ids shared between
                        // sub-meshes are decoded once, since DecodeAndStoreTexture ignores
                        // repeats.
                        for (int t = 0; t < 4; ++t)
                            if (t != 1 || sub.m_bSecondTextureOn)
                                DecodeAndStoreTexture(sub.m_auTextureIds[t], textures, &job->m_Model);
                    }
                    PreviewLogModel(job->m_Model);
                }
            }
            FreeMesh(&mesh);
        }
    }
    free(textures.m_pData);
    // Must stay after the block above, whose end puts the renderer's tables back; until then they
    // point into this buffer.
    free(prims);
}

// Handles a job that stopped at any stage, provided it was zeroed when created, because unfilled
// pointers are then null and the texture count covers only stored pixels.
void FreeLoadJob(SLoadJob* job)
{
    if (!job)
        return;
    for (uint8_t* member : job->m_apMembers)
        SDL_free(member);
    SDL_free(job->m_Model.m_pVertices);
    SDL_free(job->m_Model.m_pIndices);
    for (uint32_t i = 0; i < job->m_Model.m_lTextureCount; ++i)
        SDL_free(job->m_Model.m_aTextures[i].m_pPixels);
    SDL_free(job);
}
