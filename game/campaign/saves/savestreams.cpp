/*
 * Carries engine save images through memory and finds stored ones by name. Writes gather in a heap
 * buffer that doubles as it fills, while reads walk a finished buffer that the stream owns and
 * frees. When a load asks for a stream, a name with the profile prefix is looked up in the JSON
 * document at s_szPendingLoadPath and its block is inflated into a memory stream; other names open
 * a memory-card file. That path must be filled in before CreateStream runs.
 */
#include "game/campaign/saves/savestreams.h"

#include "game/campaign/saves/profilefile.h"
#include "game/campaign/saves/profilevalues.h"
#include "host/memcardstream.h"

#include <SDL3/SDL_stdinc.h>

#include <new>

char s_szPendingLoadPath[1024];

ZMemOutputStream::~ZMemOutputStream()
{
    SDL_free(m_pData);
}

void ZMemOutputStream::Write(const void* src, unsigned long n)
{
    if (n == 0 || m_bFailed)
        return;
    if (m_uSize + n > m_uCapacity) {
        uint64_t capacity = m_uCapacity ? m_uCapacity : 32768;
        // 40,000 bytes into an empty buffer step the capacity from 32768 to 65536; one large write
        // may need several doublings.
        while (capacity < m_uSize + n)
            capacity *= 2;
        // When SDL_realloc fails the old block stays valid and m_pData still points at it, so the
        // destructor frees it.
        void* grown = capacity <= SIZE_MAX ? SDL_realloc(m_pData, size_t(capacity)) : nullptr;
        if (!grown) {
            m_bFailed = true;
            return;
        }
        m_pData = static_cast<unsigned char*>(grown);
        m_uCapacity = capacity;
    }
    SDL_memcpy(m_pData + m_uSize, src, n);
    m_uSize += n;
}

ZMemInputStream::~ZMemInputStream()
{
    SDL_free(m_pData);
}

long ZMemInputStream::Read(void* dst, unsigned long n)
{
    if (!m_pData || n == 0 || m_uPosition >= m_uSize)
        return 0;
    uint64_t count = m_uSize - m_uPosition;
    if (count > n)
        count = n;
    SDL_memcpy(dst, m_pData + m_uPosition, size_t(count));
    m_uPosition += count;
    return long(count);
}

namespace {

// The stored block a name selects, inflated; null when any step fails.
unsigned char* OpenBlock(const SModJson* doc, const char* rest, uint32_t* size)
{
    const SModJson* member = nullptr;
    const char* part = nullptr;
    if (SDL_strncmp(rest, "quicksave:", 10) == 0) {
        member = ModJsonGet(doc, "quicksave");
        part = rest + 10;
    } else if (SDL_strncmp(rest, "slot:", 5) == 0) {
        const char* digits = rest + 5;
        const char* colon = SDL_strchr(digits, ':');
        const SModJson* saves = ModJsonGet(doc, "saves");
        // One or two digits keep the slot sum below 100: "slot:1:data" gives slot 1 and part
        // "data".
        if (!colon || colon == digits || colon - digits > 2 || !saves || saves->m_uKind != MODJSON_ARRAY)
            return nullptr;
        int slot = 0;
        for (const char* c = digits; c < colon; ++c) {
            if (*c < '0' || *c > '9')
                return nullptr;
            slot = slot * 10 + (*c - '0');
        }
        if (slot > 2 || uint32_t(slot) >= saves->m_uCount)
            return nullptr;
        member = saves->m_ppItems[slot];
        part = colon + 1;
    } else {
        return nullptr;
    }
    if (!member || member->m_uKind != MODJSON_OBJECT)
        return nullptr;
    const bool data = SDL_strcmp(part, "data") == 0;
    *size = ProfileBlockSize(ModJsonGet(member, data ? "data_size" : "control_size"));
    if (*size == 0)
        return nullptr;
    unsigned char* block = nullptr;
    if (!DecodeProfileBlock(JsonReadText(ModJsonGet(member, data ? "data_zlib_b64" : "control_zlib_b64")), *size,
                            &block))
        return nullptr;
    return block;
}

}  // namespace

IInputStream* ZLoadGameInfoPS2::CreateStream(const char* name)
{
    const size_t prefix = SDL_strlen(kProfileStreamPrefix);
    if (!name || SDL_strncmp(name, kProfileStreamPrefix, prefix) != 0)
        return new ZMCInputStream(0, 0, name ? name : "");
    SModJson* doc = LoadProfileDocOrBackup(s_szPendingLoadPath);
    uint32_t size = 0;
    unsigned char* block = doc ? OpenBlock(doc, name + prefix, &size) : nullptr;
    // The inflated block has its own allocation, so the document can go first.
    ModJsonFree(doc);
    // A failed lookup gives an empty stream whose reads return 0, not a null pointer.
    return new ZMemInputStream(block, block ? size : 0);
}

ZLoadGameInfoPS2* SaveMakeLoadGameInfo(void* storage, const char* control, const char* data)
{
    // A provider still living in this storage has to end before placement new builds another over
    // it.
    if (ZLoadGameInfoBase::m_Instance == storage)
        ZLoadGameInfoBase::DestroyInstance();
    auto* info = ::new (storage) ZLoadGameInfoPS2();
    info->SetFilenames(control, data);
    return info;
}
