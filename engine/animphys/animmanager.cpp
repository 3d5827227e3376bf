/*
 * Loads a scene's animation block in place, checks it, and answers lookups over its entries, name
 * lists and meta keys. LoadDataBlock empties the manager, measures the block, copies the entry
 * records into m_pEntries, has CheckEntry strip what does not fit, and only then lets
 * BuildQuatTables read the surviving streams and make the key cache. Streams, names and meta keys
 * stay pointers into the caller's memory, which must therefore outlive their use here. The free
 * functions and ZMetaKey::GetString work through the global manager, so entries held by another
 * Manager do not convert.
 */
#include "engine/animphys/animmanager.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>
#include <strings.h>

#include "engine/animphys/humanstate.h"
#include "engine/animphys/statecache.h"
#include "engine/animphys/streampacker.h"
#include "engine/scene/chunkfile.h"

namespace Animation {

Manager* manager = nullptr;

namespace {

constexpr uint32_t kHeaderBytes = 52;
constexpr uint32_t kEntryBytes = 64;
constexpr uint32_t kMaxBoneId = 1022;

// Copying the bytes lets the word sit at an unaligned address. They are taken in host order, so
// the little-endian block needs a little-endian host.
uint32_t Word(const uint8_t* p, unsigned index)
{
    uint32_t w;
    std::memcpy(&w, p + 4 * index, 4);
    return w;
}

}  // namespace

int ZNameList::GetId(const char* name, int def) const
{
    if (!m_pNames || m_lSize == 0 || !name)
        return def;
    size_t wanted = std::strlen(name);
    const char* p = m_pNames;
    const char* end = m_pNames + m_lSize;
    for (int index = 0; p < end; ++index) {
        // The scan is bounded by the list's end, so a last name without a terminator still ends
        // there. In "ab\0cd\0" (size 6), "CD" is found at offset 3 and gives id 1.
        size_t len = strnlen(p, size_t(end - p));
        if (len == wanted && strncasecmp(p, name, len) == 0)
            return index;
        p += len + 1;
    }
    return def;
}

const char* ZMetaKey::GetString() const
{
    Manager* m = manager;
    // Only keys with the string id carry a text offset; for other keys m_lText is not looked at.
    if (m_lId != kStringKey || !m || !m->m_pMetaStrings || m_lText >= m->m_lMetaStringsSize)
        return nullptr;
    const char* text = m->m_pMetaStrings + m_lText;
    // The text must end inside the string area, otherwise a caller's strcmp would run past it.
    return std::memchr(text, 0, m->m_lMetaStringsSize - m_lText) ? text : nullptr;
}

int Header::GetRef() const
{
    // Refs are indices plus one, which leaves 0 free to mean no entry: index 4 is ref 5, and a
    // header outside the table (index -1) gives ref 0. RefToPtr undoes this.
    return ToIndex(this) + 1;
}

Header* Header::RefToPtr(int ref)
{
    return ref ? FromIndex(ref - 1) : nullptr;
}

int ToIndex(const Header* header)
{
    if (!header || !manager || header < manager->m_pEntries || header >= manager->m_pEntries + manager->m_iCount)
        return -1;
    return int(header - manager->m_pEntries);
}

// Indices come from saved games and scripts: one that names no entry gives null.
Header* FromIndex(int index)
{
    if (index < 0 || !manager || index >= manager->m_iCount)
        return nullptr;
    return manager->m_pEntries + index;
}

Manager::Manager()
{
    // The newest manager takes over the global, so headers of an older one stop converting from
    // here on.
    manager = this;
    ZHumanState::InitStatics();
}

Manager::~Manager()
{
    Clear();
    // A newer manager may have replaced this one; its registration must survive this destructor.
    if (manager == this)
        manager = nullptr;
}

void Manager::Clear()
{
    delete[] m_pEntries;
    // LoadDataBlock points m_pData into the caller's block and leaves the flag false, so that
    // memory is not freed here.
    if (m_bOwnsData)
        delete[] m_pData;
    delete m_pStateCache;
    delete m_pKeyCache;
    m_pKeyCache = nullptr;
    delete[] m_pQuatTables;
    delete[] m_pTableChannels;
    delete[] m_pTableComponents;
    m_pQuatTables = nullptr;
    m_pTableChannels = nullptr;
    m_pTableComponents = nullptr;
    m_pEntries = nullptr;
    m_iCount = 0;
    m_pData = nullptr;
    m_lDataSize = 0;
    m_bOwnsData = false;
    m_BoneNames = ZNameList();
    m_AnimNames = ZNameList();
    m_PoseNames = ZNameList();
    m_pStateCache = nullptr;
    m_pMetaKeys = nullptr;
    m_pMetaStrings = nullptr;
    m_lMetaKeysSize = 0;
    m_lMetaStringsSize = 0;
}

int Manager::LoadDataBlock(void* data, int size, const CHUNKFILE* file)
{
    Clear();
    // A rejected block leaves this one zeroed entry with m_iCount at 0: m_pEntries is not null,
    // yet FromIndex gives null for every index.
    m_pEntries = new Header[1]();
    m_pStateCache = nullptr;
    const uint8_t* block = static_cast<const uint8_t*>(data);
    uint64_t available = size > 0 ? uint64_t(size) : 0;
    if (!block || available < kHeaderBytes) {
        SDL_Log("animation: the animation block is too short (%llu bytes); no animations",
                static_cast<unsigned long long>(available));
        return 0;
    }
    int32_t count = int32_t(Word(block, 0));
    uint32_t sizes[4] = {Word(block, 1), Word(block, 2), Word(block, 3), Word(block, 4)};
    // The sum is kept in 64 bits because a large count times 64 would wrap in 32 and pass the test
    // below. With 2 entries and areas of 100, 20, 30 and 10 bytes, need is 52 + 128 + 160 = 340.
    uint64_t need = kHeaderBytes + uint64_t(count < 0 ? 0 : count) * kEntryBytes;
    for (uint32_t s : sizes)
        need += s;
    if (count < 0 || need > available) {
        SDL_Log("animation: the animation block's %d entries and areas need %llu of its %llu bytes; no animations",
                count, static_cast<unsigned long long>(need), static_cast<unsigned long long>(available));
        return 0;
    }
    const uint8_t* area = block + kHeaderBytes + uint64_t(count) * kEntryBytes;
    const uint8_t* areas[4];
    for (int k = 0; k < 4; ++k) {
        // An empty area becomes null, but the running pointer still moves by its size, so the
        // areas after it keep their places.
        areas[k] = sizes[k] ? area : nullptr;
        area += sizes[k];
    }
    // One terminated name per entry in the animation-name list.
    const char* names = reinterpret_cast<const char*>(areas[2]);
    const char* namesEnd = names ? names + sizes[2] : nullptr;
    const char* p = names;
    for (int32_t k = 0; k < count; ++k) {
        // Checking all names before anything is stored means a short list rejects the block whole,
        // and the strlen walk further down cannot leave the list. A block with entries but an
        // empty name area fails at entry 0.
        const char* nul = p ? static_cast<const char*>(std::memchr(p, 0, size_t(namesEnd - p))) : nullptr;
        if (!nul) {
            SDL_Log("animation: the animation-name list ends before the name of entry %d; no animations", k);
            return 0;
        }
        p = nul + 1;
    }

    delete[] m_pEntries;
    // At least one entry is allocated even for a count of 0, as for a rejected block.
    m_pEntries = new Header[count > 1 ? count : 1]();
    m_iCount = count;
    m_lDataSize = sizes[0];
    m_pData = areas[0];
    m_bOwnsData = false;
    m_BoneNames = {reinterpret_cast<const char*>(areas[1]), sizes[1], Word(block, 5)};
    m_AnimNames = {names, sizes[2], Word(block, 6)};
    m_PoseNames = {reinterpret_cast<const char*>(areas[3]), sizes[3], Word(block, 7)};
    m_lKept32 = Word(block, 8);
    for (int k = 0; k < 4; ++k)
        m_alKept[k] = Word(block, 9 + k);

    // The meta areas must be in place before the entry loop, because CheckEntry tests each
    // meta-key list against them.
    if (file) {
        const CHUNKFILE* keys = file->FindChild(8);
        const CHUNKFILE* strings = file->FindChild(9);
        if (keys && keys->Data()) {
            // GetMetaKeyData hands out ZMetaKey pointers straight into this area, so its base
            // needs the alignment of a 32-bit word.
            if (reinterpret_cast<uintptr_t>(keys->Data()) % 4 == 0) {
                m_pMetaKeys = keys->Data();
                m_lMetaKeysSize = keys->DataSize();
            } else {
                SDL_Log("animation: the meta-key lists are not aligned to 4 bytes; no meta keys");
            }
        }
        if (strings && strings->Data()) {
            m_pMetaStrings = reinterpret_cast<const char*>(strings->Data());
            m_lMetaStringsSize = strings->DataSize();
        }
    }

    p = names;
    for (int32_t k = 0; k < count; ++k) {
        // The 60 bytes fill every field before m_pName; the record's last 4 bytes are not read.
        // The name comes from the list, whose order is the entry order.
        std::memcpy(&m_pEntries[k], block + kHeaderBytes + uint64_t(k) * kEntryBytes, 60);
        m_pEntries[k].m_pName = p;
        p += std::strlen(p) + 1;
        CheckEntry(k);
    }
    // This must follow the entry checks: it reads stream headers without testing them again.
    BuildQuatTables();
    return 0;
}

// The quaternion streams are decoded for every animated skeleton every frame: their channel
// headers are read once here. Without the memory the decoders read the headers as they go.
void Manager::BuildQuatTables()
{
    // Two passes: the first adds up channels and components over all entries, the second cuts each
    // entry's share out of the two shared arrays. Both use the same filter, so the shares add up
    // to what was allocated.
    uint64_t channels = 0, components = 0;
    // Uncompressed entries keep raw keys at the quaternion offset, not a packed stream, so they
    // have no table.
    auto stream = [&](const Header& h) -> const uint8_t* {
        if (!(h.m_lFlags & Header::kQuatStream) || (h.m_lFlags & Header::kUncompressed) || h.m_lQuatOffset < 0)
            return nullptr;
        return DataAvailable(h.m_lQuatOffset) ? DataAt(h.m_lQuatOffset) : nullptr;
    };
    for (int k = 0; k < m_iCount; ++k) {
        if (const uint8_t* s = stream(m_pEntries[k])) {
            unsigned n, c;
            StreamPacker::TableSize(s, n, c);
            channels += n;
            components += c;
        }
    }
    // With no channels the table pointers stay null and no key cache is made.
    if (m_iCount <= 0 || channels == 0)
        return;
    m_pQuatTables = new (std::nothrow) StreamPacker::Table[size_t(m_iCount)];
    m_pTableChannels = new (std::nothrow) StreamPacker::ChannelInfo[size_t(channels)];
    m_pTableComponents = new (std::nothrow) StreamPacker::ComponentInfo[size_t(components ? components : 1)];
    // The three arrays are kept or dropped together, so a non-null m_pQuatTables implies the other
    // two.
    if (!m_pQuatTables || !m_pTableChannels || !m_pTableComponents) {
        SDL_Log("animation: no memory for the quaternion stream tables; decoding reads their headers");
        delete[] m_pQuatTables;
        delete[] m_pTableChannels;
        delete[] m_pTableComponents;
        m_pQuatTables = nullptr;
        m_pTableChannels = nullptr;
        m_pTableComponents = nullptr;
        return;
    }
    StreamPacker::ChannelInfo* nextChannel = m_pTableChannels;
    StreamPacker::ComponentInfo* nextComponent = m_pTableComponents;
    for (int k = 0; k < m_iCount; ++k) {
        const uint8_t* s = stream(m_pEntries[k]);
        if (!s)
            continue;
        unsigned n, c;
        StreamPacker::TableSize(s, n, c);
        StreamPacker::BuildTable(s, m_pEntries[k].m_sFrames, m_pData + m_lDataSize, nextChannel, nextComponent,
                                 m_pQuatTables[k]);
        nextChannel += n;
        nextComponent += c;
    }
    CreateKeyCache(kKeyCacheBytes);
}

bool Manager::CreateKeyCache(uint32_t maxBytes)
{
    // The old cache goes first, so each failure below leaves none instead of one with outdated
    // sizes.
    delete m_pKeyCache;
    m_pKeyCache = nullptr;
    if (!m_pQuatTables)
        return false;
    // Entries of the largest block, as many as there are blocks at most.
    unsigned floats = 0;
    uint64_t blocks = 0;
    for (int k = 0; k < m_iCount; ++k) {
        const StreamPacker::Table& table = m_pQuatTables[k];
        if (!table.m_pStream)
            continue;
        const unsigned need = StreamPacker::KeyBlockFloats(table);
        floats = need > floats ? need : floats;
        blocks += table.m_nBlocks;
    }
    // No table has a block to cache, and the division below would be by zero.
    if (floats == 0)
        return false;
    // All slots have the size of the largest block. With 2 MiB and a largest block of 1024 floats
    // (4096 bytes), 512 slots fit; if the streams hold only 300 blocks together, 300 are made.
    uint64_t entries = maxBytes / (uint64_t(floats) * sizeof(float));
    entries = entries < blocks ? entries : blocks;
    if (entries == 0)
        return false;
    m_pKeyCache = new (std::nothrow) StateCache(unsigned(m_iCount), unsigned(entries), floats);
    if (!m_pKeyCache || !m_pKeyCache->IsValid()) {
        SDL_Log("animation: no memory for a key cache of %u blocks; quaternion decodes are uncached",
                unsigned(entries));
        delete m_pKeyCache;
        m_pKeyCache = nullptr;
        return false;
    }
    return true;
}

void Manager::UpdateCaches()
{
    if (m_pStateCache)
        m_pStateCache->Update();
    if (m_pKeyCache)
        m_pKeyCache->Update();
}

bool Manager::CheckMetaList(int32_t offset) const
{
    // A list opens with 16 bytes whose first word is the key count. The widened sum keeps a large
    // offset from wrapping, and passing this test keeps the subtraction below from going under
    // zero.
    if (!m_pMetaKeys || offset < 0 || offset % 4 != 0 || uint64_t(offset) + 16 > m_lMetaKeysSize)
        return false;
    uint32_t count = Word(m_pMetaKeys + offset, 0);
    // At offset 32 in a 112-byte area 64 bytes remain after the list's head, so a count of 4
    // passes and 5 fails.
    if (uint64_t(count) * 16 > m_lMetaKeysSize - uint32_t(offset) - 16)
        return false;
    const ZMetaKey* keys = reinterpret_cast<const ZMetaKey*>(m_pMetaKeys + offset + 16);
    // One string key without a readable text fails the whole list. Without a string area this
    // holds for every list that has a string key.
    for (uint32_t k = 0; k < count; ++k)
        if (keys[k].m_lId == ZMetaKey::kStringKey && !keys[k].GetString())
            return false;
    return true;
}

// Drops from entry `index` what does not lie whole inside the block: one line when anything
// goes. Nothing here is fatal: the entry stays, with fewer streams.
bool Manager::CheckEntry(int index)
{
    Header& h = m_pEntries[index];
    // Five is the most one entry can lose: quaternion, state, ground and pose streams and the
    // meta-key list. The frame-count and uncompressed cases replace some of these instead of
    // adding to them.
    const char* dropped[5];
    int nDropped = 0;
    // Stream checks and LastFrame need at least one frame. The entry survives with one frame and
    // no streams, and its meta keys are still checked below.
    if (h.m_sFrames < 1) {
        h.m_sFrames = 1;
        h.m_lFlags &= ~uint32_t(Header::kQuatStream | Header::kStateStream | Header::kUncompressed | Header::kPoseStream);
        h.m_lGroundOffset = -1;
        dropped[nDropped++] = "frame count (below 1) and every stream";
    }
    const int frames = h.m_sFrames;
    auto stream = [&](int32_t offset) {
        uint32_t available = DataAvailable(offset);
        return available && StreamPacker::Check(m_pData + offset, available, frames, nullptr);
    };
    // Uncompressed entries reuse the offsets: the state offset leads to a bone count and that many
    // bone ids, the quaternion offset to 28 bytes per bone per frame. For 20 bones and 30 frames
    // that is an 84-byte list and 16800 bytes of keys.
    if (h.m_lFlags & Header::kUncompressed) {
        bool ok = false;
        uint32_t listBytes = DataAvailable(h.m_lStateOffset);
        if (listBytes >= 4) {
            int32_t bones = int32_t(Word(m_pData + h.m_lStateOffset, 0));
            ok = bones >= 0 && 4 + uint64_t(bones) * 4 <= listBytes;
            for (int32_t b = 0; ok && b < bones; ++b)
                ok = Word(m_pData + h.m_lStateOffset, 1 + unsigned(b)) <= kMaxBoneId;
            if (ok && bones > 0)
                ok = uint64_t(bones) * uint64_t(frames) * 28 <= DataAvailable(h.m_lQuatOffset);
        }
        // The quaternion and state flags go as well, since their offsets pointed at raw keys and
        // would otherwise be read as packed streams.
        if (!ok) {
            h.m_lFlags &= ~uint32_t(Header::kUncompressed | Header::kQuatStream | Header::kStateStream);
            dropped[nDropped++] = "uncompressed keys";
        }
    }
    // The flag is tested afresh, so an entry that has just lost its uncompressed keys still gets
    // its ground stream checked.
    if (!(h.m_lFlags & Header::kUncompressed)) {
        if ((h.m_lFlags & Header::kQuatStream) && !stream(h.m_lQuatOffset)) {
            h.m_lFlags &= ~uint32_t(Header::kQuatStream);
            dropped[nDropped++] = "quaternion stream";
        }
        if ((h.m_lFlags & Header::kStateStream) && !stream(h.m_lStateOffset)) {
            h.m_lFlags &= ~uint32_t(Header::kStateStream);
            dropped[nDropped++] = "state stream";
        }
        if (h.m_lGroundOffset != -1 && !stream(h.m_lGroundOffset)) {
            h.m_lGroundOffset = -1;
            dropped[nDropped++] = "ground stream";
        }
    }
    if ((h.m_lFlags & Header::kPoseStream) && h.m_lPoseOffset != -1 && !stream(h.m_lPoseOffset)) {
        h.m_lPoseOffset = -1;
        dropped[nDropped++] = "pose stream";
    }
    if (h.m_lMetaKeyOffset != -1 && !CheckMetaList(h.m_lMetaKeyOffset)) {
        h.m_lMetaKeyOffset = -1;
        dropped[nDropped++] = "meta-key list";
    }
    if (nDropped == 0)
        return true;
    char what[160] = "";
    for (int k = 0; k < nDropped; ++k) {
        if (k)
            std::strncat(what, ", ", sizeof what - std::strlen(what) - 1);
        // Each append is limited to the room left less the terminator, so a long list of reasons
        // is cut short and does not overrun the buffer.
        std::strncat(what, dropped[k], sizeof what - std::strlen(what) - 1);
    }
    SDL_Log("animation: entry %d (%s) does not fit its block; dropped: %s", index, h.m_pName, what);
    return false;
}

uint32_t Manager::GetMetaKeyDataLength(int offset) const
{
    if (!m_pMetaKeys || offset < 0 || offset % 4 != 0 || uint64_t(offset) + 16 > m_lMetaKeysSize)
        return 0;
    uint32_t count = Word(m_pMetaKeys + offset, 0);
    // The count is cut to the whole keys that fit, because callers may pass an offset that
    // CheckMetaList has not seen.
    uint32_t room = (m_lMetaKeysSize - uint32_t(offset) - 16) / 16;
    return count < room ? count : room;
}

const ZMetaKey* Manager::GetMetaKeyData(int offset) const
{
    if (!m_pMetaKeys || offset < 0 || offset % 4 != 0 || uint64_t(offset) + 16 > m_lMetaKeysSize)
        return nullptr;
    return reinterpret_cast<const ZMetaKey*>(m_pMetaKeys + offset + 16);
}

uint32_t Manager::GetFrameFromMetaValue(int offset, uint32_t id, int* cursor) const
{
    uint32_t count = GetMetaKeyDataLength(offset);
    const ZMetaKey* keys = GetMetaKeyData(offset);
    // The cursor makes repeated searches resume. For ids 5, 9, 5 and a search for 5 from cursor 0,
    // the calls hit key 0 (cursor 1), then key 2 (cursor 3), then nothing (cursor -1). Passed in
    // again, -1 becomes the largest unsigned value, so the loop does not start.
    for (uint32_t i = cursor ? uint32_t(*cursor) : 0u; keys && i < count; ++i) {
        if (keys[i].m_lId == id) {
            if (cursor)
                *cursor = int(i + 1);
            return keys[i].m_lFrame;
        }
    }
    if (cursor)
        *cursor = -1;
    // All bits set means no such key; frame 0 is a valid answer and cannot serve for that.
    return 0xFFFFFFFFu;
}

uint32_t Manager::GetFrameFromMetaString(int offset, const char* text, int) const
{
    uint32_t count = GetMetaKeyDataLength(offset);
    const ZMetaKey* keys = GetMetaKeyData(offset);
    for (uint32_t i = 0; keys && text && i < count; ++i) {
        // Keys that are not string keys give null and are skipped. The comparison minds case,
        // unlike ZNameList::GetId, and the first match wins.
        const char* s = keys[i].GetString();
        if (s && std::strcmp(s, text) == 0)
            return keys[i].m_lFrame;
    }
    return 0xFFFFFFFFu;
}

bool Manager::CreateStateCache(unsigned entries)
{
    // Starting at 1 keeps the block size above zero when no entry has a state stream. The slots
    // are sized from the loaded entries, so this belongs after LoadDataBlock, which deletes any
    // earlier cache.
    unsigned floats = 1;
    for (int k = 0; k < m_iCount; ++k) {
        const Header& h = m_pEntries[k];
        if ((h.m_lFlags & Header::kStateStream) && !(h.m_lFlags & Header::kUncompressed)) {
            unsigned need = StreamPacker::BlockFloats(m_pData + h.m_lStateOffset);
            floats = need > floats ? need : floats;
        }
    }
    delete m_pStateCache;
    m_pStateCache = new StateCache(unsigned(m_iCount), entries, floats);
    if (!m_pStateCache->IsValid()) {
        SDL_Log("animation: no memory for a state cache of %u blocks", entries);
        delete m_pStateCache;
        m_pStateCache = nullptr;
        return false;
    }
    return true;
}

}  // namespace Animation
