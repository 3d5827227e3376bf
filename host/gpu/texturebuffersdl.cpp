// The installed texture file: compaction (freed textures' data released, the rest packed, handles
// turned into offsets) and installation (one ZTextureSDL per record of the texture list).
//
// The file: a 16-byte header {u32 texture list handle, u32 handle table offset, u32 size, u32
// handle count}, the parts, and the handle table of 16-byte entries {u32 offset, u32 length, i32
// reference count, u32 unused}. The texture list is a u32 count and that many record handles;
// a record is 96 bytes and names the handles of its image (44), frame list (48), palette (72)
// and pixels (76). After compaction every handle is an offset and the header's first word is
// the list's offset.
#include "host/gpu/renderdllsdl.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturesdl.h"

#include <SDL3/SDL.h>

namespace {

constexpr uint32_t kHandleMax = 0x100000;
constexpr uint32_t kListMax = 0x100000;
constexpr uint32_t kRecordHandleFields[4] = {44, 48, 72, 76};

uint32_t Get(const uint8_t* p, uint64_t offset)
{
    uint32_t v;
    SDL_memcpy(&v, p + offset, 4);
    return v;
}

void Put(uint8_t* p, uint64_t offset, uint32_t v)
{
    SDL_memcpy(p + offset, &v, 4);
}

struct SHandles {
    uint8_t* m_pBuffer;
    uint32_t m_lSize;
    uint64_t m_lTable;
    uint32_t m_lCount;

    uint32_t Offset(uint32_t h) const { return Get(m_pBuffer, m_lTable + 16ull * h); }
    uint32_t Length(uint32_t h) const { return Get(m_pBuffer, m_lTable + 16ull * h + 4); }
    int32_t Refs(uint32_t h) const { return int32_t(Get(m_pBuffer, m_lTable + 16ull * h + 8)); }
    void SetRefs(uint32_t h, int32_t n) { Put(m_pBuffer, m_lTable + 16ull * h + 8, uint32_t(n)); }
    // A part of at least `bytes` bytes inside the buffer, or null.
    uint8_t* Part(uint32_t h, uint32_t bytes) const
    {
        if (h >= m_lCount || Length(h) < bytes)
            return nullptr;
        const uint64_t offset = Offset(h);
        return offset + Length(h) <= m_lSize ? m_pBuffer + offset : nullptr;
    }
};

// The texture list part: its count, clipped to what the part holds.
uint32_t ListCount(const SHandles& t, uint32_t listHandle)
{
    const uint8_t* list = t.Part(listHandle, 4);
    if (!list)
        return 0;
    const uint32_t count = Get(list, 0);
    const uint32_t room = (t.Length(listHandle) - 4) / 4;
    return SDL_min(SDL_min(count, room), kListMax);
}

// Lowers a handle's count (0 means none, and the header is never released), unless a texture
// that stays still uses it.
void Release(SHandles& t, uint32_t h, const uint8_t* kept)
{
    if (h == 0 || h >= t.m_lCount || kept[h])
        return;
    const int32_t refs = t.Refs(h);
    if (refs > 0)
        t.SetRefs(h, refs - 1);
}

}  // namespace

unsigned ZRenderDllSDL::CompactTextureBuffer(void* buffer, unsigned length)
{
    uint8_t* b = static_cast<uint8_t*>(buffer);
    const uint32_t freed = m_lFreedTextureCount;
    m_lFreedTextureCount = 0;
    if (!b || length < 16) {
        SDL_Log("render: texture file of %u bytes has no header", length);
        return 0;
    }
    SHandles t{b, length, Get(b, 4), Get(b, 12)};
    const uint32_t listHandle = Get(b, 0);
    // A file without handles holds no textures: there is nothing to pack.
    if (t.m_lCount == 0)
        return length;
    if (t.m_lCount > kHandleMax || t.m_lTable < 16 ||
        t.m_lTable + 16ull * t.m_lCount > length || listHandle == 0 || listHandle >= t.m_lCount ||
        !t.Part(listHandle, 4)) {
        SDL_Log("render: texture file's handle table or texture list lies outside its %u bytes", length);
        return 0;
    }
    // The header is part 0, kept, at offset 0; the list is kept; every kept part lies inside the
    // data before the handle table, after the part kept before it.
    if (t.Offset(0) != 0 || t.Length(0) < 16 || t.Refs(0) == 0 || t.Refs(listHandle) == 0) {
        SDL_Log("render: texture file's header or texture list is not a kept part");
        return 0;
    }
    // The list's count is what installation reads later: it must fit the list's part.
    if (Get(t.Part(listHandle, 4), 0) > (t.Length(listHandle) - 4) / 4) {
        SDL_Log("render: texture list counts %u entries; its part holds %u", Get(t.Part(listHandle, 4), 0),
                (t.Length(listHandle) - 4) / 4);
        return 0;
    }
    uint64_t previousEnd = 0;
    for (uint32_t h = 0; h < t.m_lCount; ++h) {
        if (t.Refs(h) == 0)
            continue;
        const uint64_t end = uint64_t(t.Offset(h)) + t.Length(h);
        if (t.Offset(h) < previousEnd || end > t.m_lTable) {
            SDL_Log("render: texture file part %u lies outside its data or over the part before it", h);
            return 0;
        }
        previousEnd = end;
    }
    uint8_t* kept = static_cast<uint8_t*>(SDL_calloc(t.m_lCount, 1));
    if (!kept)
        return 0;
    const uint8_t* listPart = t.Part(listHandle, 4);
    const uint32_t listCount = ListCount(t, listHandle);
    // 1. Freed textures: their record, image, frame list, palette and pixels are released unless
    // a texture that stays uses them. Frame lists hold texture ids, which are released only when
    // those textures themselves are freed.
    if (freed) {
        int32_t byId[2048];
        for (int32_t& i : byId)
            i = -1;
        for (uint32_t i = 0; i < listCount; ++i) {
            if (const uint8_t* record = t.Part(Get(listPart, 4 + 4ull * i), kTextureRecordBytes)) {
                uint16_t id;
                SDL_memcpy(&id, record + 64, 2);
                if (id < 2048 && byId[id] < 0)
                    byId[id] = int32_t(i);
            }
        }
        bool isFreed[2048] = {};
        for (uint32_t i = 0; i < freed; ++i) {
            if (m_alFreedTextures[i] < 2048)
                isFreed[m_alFreedTextures[i]] = true;
        }
        kept[0] = 1;
        kept[listHandle] = 1;
        for (uint32_t i = 0; i < listCount; ++i) {
            const uint32_t rh = Get(listPart, 4 + 4ull * i);
            const uint8_t* record = t.Part(rh, kTextureRecordBytes);
            if (!record)
                continue;
            uint16_t id;
            SDL_memcpy(&id, record + 64, 2);
            if (id < 2048 && isFreed[id] && byId[id] == int32_t(i))
                continue;
            kept[rh] = 1;
            for (uint32_t f : kRecordHandleFields) {
                const uint32_t h = Get(record, f);
                if (h < t.m_lCount)
                    kept[h] = 1;
            }
        }
        for (uint32_t i = 0; i < freed; ++i) {
            const uint32_t id = m_alFreedTextures[i];
            if (id >= 2048 || byId[id] < 0)
                continue;
            const uint32_t rh = Get(listPart, 4 + 4ull * uint32_t(byId[id]));
            const uint8_t* record = t.Part(rh, kTextureRecordBytes);
            if (!record)
                continue;
            for (uint32_t f : kRecordHandleFields) {
                if (f != 44)
                    Release(t, Get(record, f), kept);
            }
            Release(t, rh, kept);
        }
    }
    SDL_free(kept);
    // 2. Kept parts move down to the running total, in handle order (they never overlap, so each
    // moves into room already vacated).
    // The new offsets, and which records have had their handles rewritten.
    uint32_t* offsets = static_cast<uint32_t*>(SDL_malloc(size_t(t.m_lCount) * 4));
    uint8_t* rewritten = static_cast<uint8_t*>(SDL_calloc(t.m_lCount, 1));
    if (!offsets || !rewritten) {
        SDL_free(offsets);
        SDL_free(rewritten);
        return 0;
    }
    uint64_t running = 0;
    for (uint32_t h = 0; h < t.m_lCount; ++h) {
        const uint32_t offset = t.Offset(h);
        const uint32_t len = t.Length(h);
        if (t.Refs(h) == 0) {
            offsets[h] = 0;
            continue;
        }
        if (running != offset)
            SDL_memmove(b + running, b + offset, len);
        offsets[h] = uint32_t(running);
        running += len;
    }
    // 3. Handles become offsets: the list's entries (0 for dropped records), the records' fields
    // and the header.
    const uint32_t newSize = uint32_t(running);
    const uint32_t listOffset = offsets[listHandle];
    for (uint32_t i = 0; i < listCount; ++i) {
        const uint64_t entry = listOffset + 4 + 4ull * i;
        const uint32_t rh = Get(b, entry);
        const bool record = rh != 0 && rh != listHandle && rh < t.m_lCount && t.Refs(rh) != 0 &&
                            t.Length(rh) >= kTextureRecordBytes;
        Put(b, entry, record ? offsets[rh] : 0);
        if (!record || rewritten[rh])
            continue;
        rewritten[rh] = 1;
        for (uint32_t f : kRecordHandleFields) {
            const uint32_t h = Get(b, offsets[rh] + f);
            Put(b, offsets[rh] + f, h < t.m_lCount && t.Refs(h) != 0 ? offsets[h] : 0);
        }
    }
    SDL_free(rewritten);
    SDL_free(offsets);
    Put(b, 0, listOffset);
    Put(b, 8, newSize);
    return newSize;
}

void ZRenderDllSDL::InstallTextureBuffer(void* buffer, unsigned length)
{
    ZRenderBaseDll::InstallTextureBuffer(buffer, length);
    ReleaseInstalledTextures();
    TexturePackBeginScene(g_pEngineData ? g_pEngineData->GetSceneName() : "");
    const uint8_t* b = m_pTextureBuffer;
    if (!b || length < 4)
        return;
    const uint32_t listOffset = Get(b, 0);
    if (uint64_t(listOffset) + 4 > length) {
        SDL_Log("render: texture list at %u lies outside the %u-byte texture file", listOffset, length);
        return;
    }
    const uint32_t count = SDL_min(Get(b, listOffset), uint32_t((length - listOffset - 4) / 4));
    if (count == 0)
        return;
    m_pInstalledTextures = new ZTextureSDL[count];
    m_lInstalledTextureCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Get(b, listOffset + 4 + 4ull * i);
        if (offset == 0 || uint64_t(offset) + kTextureRecordBytes > length)
            continue;
        ZTextureSDL& texture = m_pInstalledTextures[i];
        texture.Load(b + offset, b, length);
        if (texture.m_nTextureNumber >= kTextureIdLimit) {
            SDL_Log("render: texture %s has id %u, past the last slot", texture.m_szName, texture.m_nTextureNumber);
            continue;
        }
        m_apTextureSlots[texture.m_nTextureNumber % kTextureSlotCount] = &texture;
    }
}
