/*
 * Buffer writes travel through the SBufferUploadsSDL that hangs off the draw list. MeshUploadData
 * either updates a buffer in place or has MeshQueueUpload create a new one; both end in
 * MeshQueueUpdate, which copies the bytes to staging and appends an item. Once per frame
 * MeshPreparePending has to run before MeshUploadPending, because the latter empties the queue
 * whether or not the bytes were prepared. Retired buffers wait in a separate array until
 * MeshReleaseRetired.
 */
#include "host/gpu/meshuploads.h"

#include "engine/foundation/sysmem.h"
#include "host/gpu/drawlist.h"

#include <SDL3/SDL.h>

namespace {

SBufferUploadsSDL* UploadQueue(const SDrawListSDL* list)
{
    return list ? static_cast<SBufferUploadsSDL*>(list->m_pMeshUploads) : nullptr;
}

SDL_GPUDevice* UploadDevice(const SDrawListSDL* list)
{
    return list && list->m_pGpu ? list->m_pGpu->m_pDevice : nullptr;
}

SDL_GPUBuffer* CreateMeshBuffer(SDL_GPUDevice* device, EMeshUsageSDL usage, uint32_t size)
{
    SDL_GPUBufferCreateInfo info{};
    info.usage = usage == eMeshUsageIndex ? SDL_GPU_BUFFERUSAGE_INDEX : SDL_GPU_BUFFERUSAGE_VERTEX;
    info.size = size;
    return SDL_CreateGPUBuffer(device, &info);
}

// Drops everything staged (a failed transfer buffer or map).
void DropStagedUploads(SBufferUploadsSDL* q)
{
    // Only the counters are reset; the arrays keep their memory for the next frame's uploads.
    q->m_lItemCount = 0;
    q->m_lStagingUsed = 0;
    q->m_bPrepared = 0;
}

}  // namespace

bool MeshQueueUpdate(SDrawListSDL* list, SDL_GPUBuffer* buffer, const void* data, uint32_t size, bool cycle)
{
    SBufferUploadsSDL* q = UploadQueue(list);
    if (!q || !buffer || !data || size == 0)
        return false;
    // The item array doubles when full, 1024 to 2048 and so on. If the doubling wrapped around,
    // the capacity would not be larger than before and the call would fail like an allocation
    // failure.
    if (q->m_lItemCount == q->m_lItemCapacity) {
        const uint32_t capacity = q->m_lItemCapacity ? q->m_lItemCapacity * 2 : kMeshUploadItemsFirst;
        void* items = capacity > q->m_lItemCapacity
                          ? SDL_realloc(q->m_pItems, size_t(capacity) * sizeof(SBufferUploadItemSDL))
                          : nullptr;
        if (!items) {
            DrawTraceReason("mesh: upload queue full");
            return false;
        }
        q->m_pItems = static_cast<SBufferUploadItemSDL*>(items);
        q->m_lItemCapacity = capacity;
    }
    // Rounds up to the next multiple of 16 in 64 bits, so the sum cannot wrap. With 20 bytes used
    // the offset is 32; a 28-byte write then ends at 60 and the next one starts at 64.
    const uint64_t offset = (uint64_t(q->m_lStagingUsed) + 15u) & ~uint64_t(15);
    const uint64_t end = offset + size;
    // The limit of 2^31 bytes keeps the offsets, and a block size doubled up from 2^18, within 32
    // bits.
    if (end > 0x80000000u) {
        DrawTraceReason("mesh: staging full");
        return false;
    }
    // Grows by doubling until the write fits: an end of 600000 takes an empty block to 1048576
    // bytes. On failure the old block and the items already queued stay intact.
    if (end > q->m_lStagingSize) {
        uint64_t grown = q->m_lStagingSize ? q->m_lStagingSize : kMeshStagingFirst;
        while (grown < end)
            grown *= 2;
        void* block = SDL_realloc(q->m_pStaging, size_t(grown));
        if (!block) {
            DrawTraceReason("mesh: staging full");
            return false;
        }
        q->m_pStaging = static_cast<uint8_t*>(block);
        q->m_lStagingSize = uint32_t(grown);
    }
    SDL_memcpy(q->m_pStaging + offset, data, size);
    q->m_lStagingUsed = uint32_t(end);
    // The item holds an offset, not a pointer, since a later realloc may move the staging block.
    q->m_pItems[q->m_lItemCount++] = SBufferUploadItemSDL{buffer, uint32_t(offset), size, uint8_t(cycle ? 1 : 0)};
    // An earlier copy in the transfer buffer lacks these bytes, so the next MeshPreparePending has
    // to copy the block again.
    q->m_bPrepared = 0;
    return true;
}

void MeshRetireBuffer(SDrawListSDL* list, SDL_GPUBuffer* buffer)
{
    SBufferUploadsSDL* q = UploadQueue(list);
    // A null buffer is accepted: MeshUploadData passes one when the caller had no buffer yet.
    if (!q || !buffer)
        return;
    if (q->m_lRetiredCount == q->m_lRetiredCapacity) {
        const uint32_t capacity = q->m_lRetiredCapacity ? q->m_lRetiredCapacity * 2 : 64;
        void* grown = SDL_realloc(q->m_ppRetired, size_t(capacity) * sizeof(SDL_GPUBuffer*));
        if (!grown) {
            // Nowhere to keep it until the submit: wait for the GPU and release it now.
            if (SDL_GPUDevice* device = UploadDevice(list)) {
                SDL_WaitForGPUIdle(device);
                SDL_ReleaseGPUBuffer(device, buffer);
            }
            return;
        }
        q->m_ppRetired = static_cast<SDL_GPUBuffer**>(grown);
        q->m_lRetiredCapacity = capacity;
    }
    q->m_ppRetired[q->m_lRetiredCount++] = buffer;
}

bool MeshQueueUpload(SDrawListSDL* list, EMeshUsageSDL usage, const void* data, uint32_t size, SDL_GPUBuffer** out)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!out)
        return false;
    *out = nullptr;
    SDL_GPUDevice* device = UploadDevice(list);
    if (!device || !data || size == 0)
        return false;
    SDL_GPUBuffer* buffer = CreateMeshBuffer(device, usage, size);
    if (!buffer) {
        DrawTraceReason("mesh: buffer creation failed");
        return false;
    }
    // No cycling, as nothing can be using a buffer that was just created. If staging fails, no
    // queued item refers to the buffer, so it can be released at once.
    if (!MeshQueueUpdate(list, buffer, data, size, false)) {
        SDL_ReleaseGPUBuffer(device, buffer);
        return false;
    }
    *out = buffer;
    return true;
}

bool MeshUploadData(SDrawListSDL* list, EMeshUsageSDL usage, const void* data, uint32_t size,
                    SDL_GPUBuffer** buffer, uint32_t* capacity, bool usedThisFrame)
{
    if (!buffer || !capacity)
        return false;
    // With a capacity of 400, a write of 300 bytes goes into the same buffer and the capacity
    // stays 400; a write of 500 takes the path below. Cycling lets SDL supply other storage while
    // the GPU still reads the old contents for an earlier frame.
    if (*buffer && !usedThisFrame && *capacity >= size)
        return MeshQueueUpdate(list, *buffer, data, size, true);
    SDL_GPUBuffer* fresh = nullptr;
    if (!MeshQueueUpload(list, usage, data, size, &fresh))
        return false;
    // Retired only after the replacement is staged, so a failure above leaves the caller's buffer
    // and capacity as they were.
    MeshRetireBuffer(list, *buffer);
    *buffer = fresh;
    *capacity = size;
    return true;
}

bool MeshPreparePending(SDrawListSDL* list)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    SBufferUploadsSDL* q = UploadQueue(list);
    SDL_GPUDevice* device = UploadDevice(list);
    if (!q || q->m_lItemCount == 0 || q->m_lStagingUsed == 0)
        return false;
    if (!device) {
        DropStagedUploads(q);
        return false;
    }
    // Nothing was staged since the last successful call, so the transfer buffer is still current.
    if (q->m_bPrepared)
        return true;
    if (!q->m_pTransfer || q->m_lTransferSize < q->m_lStagingUsed) {
        // The pointer and size are cleared before the new buffer is created, so a failed creation
        // leaves no reference to the released one. For 300000 staged bytes the new size is 524288.
        if (q->m_pTransfer)
            SDL_ReleaseGPUTransferBuffer(device, q->m_pTransfer);
        q->m_pTransfer = nullptr;
        q->m_lTransferSize = 0;
        uint64_t size = kMeshTransferFirst;
        while (size < q->m_lStagingUsed)
            size *= 2;
        SDL_GPUTransferBufferCreateInfo info{};
        info.usage = SDL_GPU_TRANSFERBUFFERUSAGE_UPLOAD;
        info.size = uint32_t(size);
        q->m_pTransfer = SDL_CreateGPUTransferBuffer(device, &info);
        if (!q->m_pTransfer) {
            SDL_Log("mesh: transfer buffer (%u bytes): %s", unsigned(size), SDL_GetError());
            DropStagedUploads(q);
            return false;
        }
        q->m_lTransferSize = uint32_t(size);
    }
    // Mapping with cycling keeps this write from overwriting bytes that an earlier frame's copy
    // may still be reading.
    void* p = SDL_MapGPUTransferBuffer(device, q->m_pTransfer, true);
    if (!p) {
        DropStagedUploads(q);
        return false;
    }
    // The block is copied whole from its start, so each item's staging offset is also its offset
    // in the transfer buffer.
    SDL_memcpy(p, q->m_pStaging, q->m_lStagingUsed);
    SDL_UnmapGPUTransferBuffer(device, q->m_pTransfer);
    q->m_bPrepared = 1;
    return true;
}

void MeshUploadPending(SDrawListSDL* list, SDL_GPUCopyPass* copyPass)
{
    SBufferUploadsSDL* q = UploadQueue(list);
    if (!q)
        return;
    // Without a copy pass, or with unprepared bytes, nothing is recorded, yet the queue is still
    // emptied below.
    if (copyPass && q->m_bPrepared) {
        for (uint32_t i = 0; i < q->m_lItemCount; ++i) {
            const SBufferUploadItemSDL& item = q->m_pItems[i];
            SDL_GPUTransferBufferLocation source{q->m_pTransfer, item.m_lOffset};
            SDL_GPUBufferRegion region{item.m_pBuffer, 0, item.m_lLength};
            SDL_UploadToGPUBuffer(copyPass, &source, &region, item.m_bCycle != 0);
        }
    }
    DropStagedUploads(q);
}

void MeshReleaseRetired(SDL_GPUDevice* device, SBufferUploadsSDL* uploads)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!uploads)
        return;
    for (uint32_t i = 0; i < uploads->m_lRetiredCount; ++i) {
        SDL_GPUBuffer* buffer = uploads->m_ppRetired[i];
        // Uploads of a frame that was never submitted stay queued; none may outlive its buffer.
        uint32_t kept = 0;
        // Compacts the items in place and in order: with A, B, A, C queued and A retired, B and C
        // remain. Their offsets still match the staged bytes, so the prepared flag can stay as it
        // is.
        for (uint32_t j = 0; j < uploads->m_lItemCount; ++j) {
            if (uploads->m_pItems[j].m_pBuffer != buffer)
                uploads->m_pItems[kept++] = uploads->m_pItems[j];
        }
        uploads->m_lItemCount = kept;
        // With a null device the pointers are only forgotten.
        if (device)
            SDL_ReleaseGPUBuffer(device, buffer);
    }
    uploads->m_lRetiredCount = 0;
}

void MeshUploadsFree(SDL_GPUDevice* device, SBufferUploadsSDL* uploads)
{
    ZSysMemHostScope hostMemory;   // the driver's memory outlives engine runs
    if (!uploads)
        return;
    // Has to come first, as it reads the item and retired arrays freed below.
    MeshReleaseRetired(device, uploads);
    if (device && uploads->m_pTransfer)
        SDL_ReleaseGPUTransferBuffer(device, uploads->m_pTransfer);
    SDL_free(uploads->m_ppRetired);
    SDL_free(uploads->m_pItems);
    SDL_free(uploads->m_pStaging);
    // Leaves an empty queue that can grow again from nothing; a second call finds nothing to free.
    SDL_zerop(uploads);
}

uint32_t MeshStagedBytes(const SDrawListSDL* list)
{
    const SBufferUploadsSDL* q = UploadQueue(list);
    return q ? q->m_lStagingUsed : 0;
}

uint32_t MeshQueuedItems(const SDrawListSDL* list)
{
    const SBufferUploadsSDL* q = UploadQueue(list);
    return q ? q->m_lItemCount : 0;
}
