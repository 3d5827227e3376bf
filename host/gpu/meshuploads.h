// Staged GPU buffer uploads: every buffer write of a frame is copied into one CPU staging block,
// moved into a transfer buffer before the frame's copy pass and uploaded inside it, before any
// render pass reads the buffers. A buffer that a draw of the frame may already use is never
// written again in that frame: it is replaced by a new one and the old one is retired, to be
// released once the frame has been submitted.
#pragma once

#include <SDL3/SDL_gpu.h>

#include <cstdint>

struct SDrawListSDL;

constexpr uint32_t kMeshUploadItemsFirst = 1024;
constexpr uint32_t kMeshStagingFirst = 262144;
constexpr uint32_t kMeshTransferFirst = 262144;

struct SBufferUploadItemSDL {
    SDL_GPUBuffer* m_pBuffer;
    uint32_t m_lOffset;      // in the staging block (16-byte aligned)
    uint32_t m_lLength;
    uint8_t m_bCycle;
};

// The draw list's upload queue (SDrawListSDL::m_pMeshUploads).
struct SBufferUploadsSDL {
    SDL_GPUBuffer** m_ppRetired;
    uint32_t m_lRetiredCount;
    uint32_t m_lRetiredCapacity;
    SBufferUploadItemSDL* m_pItems;
    uint32_t m_lItemCount;
    uint32_t m_lItemCapacity;
    uint8_t* m_pStaging;
    uint32_t m_lStagingSize;
    uint32_t m_lStagingUsed;
    SDL_GPUTransferBuffer* m_pTransfer;
    uint32_t m_lTransferSize;
    uint8_t m_bPrepared;     // the staged bytes are in the transfer buffer
};

enum EMeshUsageSDL : uint8_t { eMeshUsageVertex = 0, eMeshUsageIndex = 1 };

// Writes `size` bytes into *buffer: an existing buffer of enough capacity that no draw of this
// frame uses is updated in place (cycled); otherwise a new buffer of exactly `size` bytes takes
// its place and the old one is retired. False (buffer unchanged) when nothing could be staged.
bool MeshUploadData(SDrawListSDL* list, EMeshUsageSDL usage, const void* data, uint32_t size,
                    SDL_GPUBuffer** buffer, uint32_t* capacity, bool usedThisFrame);
// Creates a buffer of the usage and size and stages its contents; false (and *out null) on failure.
bool MeshQueueUpload(SDrawListSDL* list, EMeshUsageSDL usage, const void* data, uint32_t size, SDL_GPUBuffer** out);
// Stages one upload to offset 0 of `buffer`.
bool MeshQueueUpdate(SDrawListSDL* list, SDL_GPUBuffer* buffer, const void* data, uint32_t size, bool cycle);
// Puts the buffer on the retired list (released after the frame's submission).
void MeshRetireBuffer(SDrawListSDL* list, SDL_GPUBuffer* buffer);
// Before the copy pass: the staged bytes into the transfer buffer (everything staged is dropped
// when that fails). True when uploads wait for MeshUploadPending.
bool MeshPreparePending(SDrawListSDL* list);
// Inside the copy pass: records every prepared upload and empties the queue.
void MeshUploadPending(SDrawListSDL* list, SDL_GPUCopyPass* copyPass);
// After the frame's submission: releases the retired buffers.
void MeshReleaseRetired(SDL_GPUDevice* device, SBufferUploadsSDL* uploads);
// Draw-list teardown: releases everything the queue holds (the record itself stays).
void MeshUploadsFree(SDL_GPUDevice* device, SBufferUploadsSDL* uploads);
// Bytes staged and items waiting (tests and the statistics overlay).
uint32_t MeshStagedBytes(const SDrawListSDL* list);
uint32_t MeshQueuedItems(const SDrawListSDL* list);
