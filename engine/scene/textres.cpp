/*
 * Looks up scene texts and sound ids by walking a packed tree held in one owned byte buffer.
 * SetTable and LoadFile replace that buffer; Find then descends one key part per level, with
 * EntryAt and NameEnd keeping each step inside the data. The texts, names and Resource data handed
 * out point into the buffer, so they stay valid only until the next successful load or the
 * collection's destruction.
 */
#include "engine/scene/textres.h"

#include "engine/foundation/lebytes.h"
#include "engine/foundation/sysfile.h"
#include "host/pcdata/pcloc.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

// Copies `path` into `out` (capacity `size`) with runs of '/' collapsed and leading ones
// removed.
void CollapseKey(const char* path, char* out, unsigned size)
{
    // A '/' is written only after another character, so "//Menu//Title" becomes "Menu/Title"; one
    // trailing slash stays. A longer path is cut at size - 1 characters, and null gives an empty
    // key.
    unsigned n = 0;
    bool slash = true;   // drops leading slashes
    for (const char* p = path ? path : ""; *p && n + 1 < size; ++p) {
        if (*p == '/') {
            if (slash)
                continue;
            slash = true;
        } else {
            slash = false;
        }
        out[n++] = *p;
    }
    out[n] = '\0';
}

int FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Compares the first `length` characters of `name` with `part` without regard to case (ASCII);
// a shorter name compares below.
int CompareOver(const char* name, const char* part, unsigned length)
{
    // Equal over `length` does not mean equal names: "Title2" matches "Title" over 5 characters,
    // so Find checks the length as well. A shorter name returns at its NUL, before anything past
    // it is read.
    for (unsigned i = 0; i < length; ++i) {
        int a = FoldAscii(static_cast<unsigned char>(name[i]));
        int b = FoldAscii(static_cast<unsigned char>(part[i]));
        if (a != b)
            return a < b ? -1 : 1;
        if (a == 0)
            return 0;
    }
    return 0;
}

}  // namespace

// Resource

void Resource::SetKey(const char* path)
{
    CollapseKey(path, m_szKey, kKeySize);
    SDL_snprintf(m_szSoundFile, sizeof(m_szSoundFile), "%s.wav", m_szKey);
}

const char* Resource::GetText() const
{
    if (!m_pData || !(m_pData[0] & kFlagText))
        return "";
    return m_pData + 1;
}

// The collection keeps zero padding after its table, so the texts and the id that follows the
// last of them always lie inside memory.
uint32_t Resource::GetSoundResourceId() const
{
    if (!m_pData || !(m_pData[0] & kFlagSound))
        return 0;
    const char* p = m_pData + 1;
    // With flags 0x23 and the texts "Hi" and "Yo", the id is read at m_pData + 7: one flags byte
    // and two texts of 3 bytes each.
    if (m_pData[0] & kFlagText)
        p += std::strlen(p) + 1;
    if (m_pData[0] & kFlagText2)
        p += std::strlen(p) + 1;
    return ReadLE32(p);
}

// ResourceCollection

ResourceCollection::~ResourceCollection()
{
    delete[] m_pTable;
}

bool ResourceCollection::SetTable(const void* data, uint32_t size)
{
    if (!data || size < 1 || size > 0x7FFFFFFF - kPadding)
        return false;
    // The parentheses zero the whole buffer, which gives the padding its zero bytes. The old table
    // is freed only after the copy, so `data` may point into it.
    char* table = new char[size + kPadding]();
    std::memcpy(table, data, size);
    delete[] m_pTable;
    m_pTable = table;
    m_lSize = size;
    return true;
}

bool ResourceCollection::LoadFile(const char* name)
{
    if (!g_pSysFile || !name)
        return false;
    int32_t size = g_pSysFile->GetSize(name, false);
    if (size < 1)
        return false;
    // The file goes into a new buffer, so a short read leaves the current table in use.
    char* table = new char[static_cast<uint32_t>(size) + kPadding]();
    int32_t read = g_pSysFile->Load(name, table, size, 0, false);
    if (read != size) {
        SDL_Log("texts: %s read short (%d of %d bytes)", name, read, size);
        delete[] table;
        return false;
    }
    // On the console disc with a PC installation set, the PC edition's texts are merged in.
    size_t mergedSize = 0;
    if (uint8_t* merged = PcLocSceneTable(name, reinterpret_cast<const uint8_t*>(table), static_cast<size_t>(size),
                                          &mergedSize)) {
        // A merged size of zero or beyond the signed 32-bit range is passed over and the file's
        // own table is kept; the merged block is freed either way.
        if (mergedSize > 0 && mergedSize <= 0x7FFFFFFF) {
            delete[] table;
            table = new char[mergedSize + kPadding]();
            std::memcpy(table, merged, mergedSize);
            size = static_cast<int32_t>(mergedSize);
        }
        std::free(merged);
    }
    delete[] m_pTable;
    m_pTable = table;
    m_lSize = static_cast<uint32_t>(size);
    return true;
}

bool ResourceCollection::NameEnd(uint32_t at, uint32_t* end) const
{
    if (at >= m_lSize)
        return false;
    // The search stops at m_lSize, so a name must end inside the data and not in the padding. The
    // resulting end may equal m_lSize; callers test for that before they read the flags byte.
    const void* nul = std::memchr(m_pTable + at, 0, m_lSize - at);
    if (!nul)
        return false;
    *end = static_cast<uint32_t>(static_cast<const char*>(nul) - m_pTable) + 1;
    return true;
}

bool ResourceCollection::EntryAt(uint32_t node, unsigned n, uint32_t* name) const
{
    unsigned count = static_cast<unsigned char>(m_pTable[node]);
    // For a node at 0 with 3 entries, the offsets lie at 1 and 5 and the names start at 9; entry 2
    // adds the offset read at 5, entry 0 has none stored. The sums are 64-bit because 32-bit ones
    // could wrap and pass the range tests.
    uint64_t names = static_cast<uint64_t>(node) + 1 + 4ull * (count ? count - 1 : 0);
    if (n >= count || names > m_lSize)
        return false;
    uint64_t offset = n == 0 ? 0 : ReadLE32(m_pTable + node + 1 + 4 * (n - 1));
    if (names + offset >= m_lSize)
        return false;
    *name = static_cast<uint32_t>(names + offset);
    return true;
}

char* ResourceCollection::Find(const char* key)
{
    if (!m_pTable || !key)
        return nullptr;
    uint32_t node = 0;
    const char* p = key;
    for (;;) {
        while (*p == '/')
            ++p;
        if (!*p)
            return nullptr;
        const char* part = p;
        while (*p && *p != '/')
            ++p;
        unsigned length = static_cast<unsigned>(p - part);
        // Skipping the slashes here shows whether another part follows, and makes "Menu/Title/"
        // name the same entry as "Menu/Title".
        while (*p == '/')
            ++p;
        bool last = *p == '\0';

        if (node >= m_lSize)
            return nullptr;
        unsigned count = static_cast<unsigned char>(m_pTable[node]);
        unsigned lo = 0;
        unsigned hi = count;
        // Finds the first entry not below `part`. Looking for "C" among A, B, C: mid 1 is below,
        // so lo becomes 2; mid 2 is not, so hi becomes 2 and entry 2 is the candidate. This relies
        // on names sorted with CompareOver's case folding.
        while (lo < hi) {
            unsigned mid = (lo + hi) / 2;
            uint32_t at = 0;
            uint32_t end = 0;
            if (!EntryAt(node, mid, &at) || !NameEnd(at, &end))
                return nullptr;
            if (CompareOver(m_pTable + at, part, length) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        uint32_t at = 0;
        uint32_t end = 0;
        if (lo >= count || !EntryAt(node, lo, &at) || !NameEnd(at, &end))
            return nullptr;
        // Rejects a longer name that only begins with `part`; an exact name sorts before those, so
        // the search reaches it first.
        if (end - 1 - at != length || CompareOver(m_pTable + at, part, length) != 0)
            return nullptr;
        if (end >= m_lSize)
            return nullptr;   // no flags byte
        if (last)
            return m_pTable + end;
        if (!(m_pTable[end] & Resource::kFlagChildren))
            return nullptr;
        node = end + 1;
    }
}

bool ResourceCollection::HasResource(const char* key)
{
    return Find(key) != nullptr;
}

Resource* ResourceCollection::GetResource(const char* key, Resource* out)
{
    // An empty key clears the data of `out`, while a failed lookup leaves `out` as it was, so only
    // the return value tells whether it was filled.
    if (!key || !*key) {
        if (out)
            out->SetData(nullptr);
        return nullptr;
    }
    char* data = Find(key);
    if (!data || !out)
        return nullptr;
    out->SetKey(key);
    out->SetData(data);
    return out;
}

const char* ResourceCollection::GetResourceText(const char* key)
{
    if (!key || !*key)
        return nullptr;
    char* data = Find(key);
    if (!data)
        return nullptr;
    Resource r;
    r.SetData(data);
    return r.GetText();
}

const char* ResourceCollection::GetResourceText(const char* prefix, const char* key)
{
    char joined[200];
    const char* k = key ? key : "";
    int n;
    if (prefix && *prefix && *k)
        n = SDL_snprintf(joined, sizeof(joined), "%s/%s", prefix, k);
    else
        n = SDL_snprintf(joined, sizeof(joined), "%s", *k ? k : (prefix ? prefix : ""));
    // A key that does not fit is never looked up: its cut form may name another resource.
    if (n < 0 || size_t(n) >= sizeof(joined))
        return key;
    // Only a missing entry falls back to `key`; an entry without a text gives the empty text. With
    // a null `key` the prefix alone is looked up and the fallback is null.
    const char* text = GetResourceText(joined);
    return text ? text : key;
}

int ResourceCollection::GetNumElements(const char* key)
{
    char* data = Find(key);
    if (!data)
        return 0;
    if (!(data[0] & Resource::kFlagChildren))
        return -1;
    uint32_t node = static_cast<uint32_t>(data - m_pTable) + 1;
    if (node >= m_lSize)
        return 0;
    return static_cast<unsigned char>(m_pTable[node]);
}

char* ResourceCollection::LookupElementFrom(const char* list, int n, char** name)
{
    // `list` must point into the current table, as its distance from m_pTable gives the node
    // position.
    if (!m_pTable || !list || list < m_pTable || list >= m_pTable + m_lSize)
        return nullptr;
    if (!(list[0] & Resource::kFlagChildren))
        return nullptr;
    uint32_t node = static_cast<uint32_t>(list - m_pTable) + 1;
    if (node >= m_lSize || n < 0)
        return nullptr;
    uint32_t at = 0;
    uint32_t end = 0;
    if (!EntryAt(node, static_cast<unsigned>(n), &at) || !NameEnd(at, &end) || end >= m_lSize)
        return nullptr;
    if (name)
        *name = m_pTable + at;
    return m_pTable + end;
}

char* ResourceCollection::LookupElement(const char* key, char** name, int n)
{
    return LookupElementFrom(Find(key), n, name);
}

Resource* ResourceCollection::GetElementResource(const char* key, int n, Resource* out)
{
    char* name = nullptr;
    char* data = LookupElement(key, &name, n);
    if (!data || !out)
        return nullptr;
    char joined[Resource::kKeySize * 2];
    SDL_snprintf(joined, sizeof(joined), "%s/%s", key ? key : "", name);
    out->SetKey(joined);
    out->SetData(data);
    return out;
}

const char* ResourceCollection::GetElementText(const char* key, int n)
{
    Resource r;
    if (!GetElementResource(key, n, &r))
        return nullptr;
    return r.GetText();
}
