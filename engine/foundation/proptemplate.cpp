/*
 * Loads and saves ref tables, raw data blocks and animation variation handles as properties on a
 * stream. Ref tables have two forms: saved games hold whole entries as raw words, other streams
 * hold object names that are looked up in the scene on loading. A table or raw block starts with a
 * count from the stream; the old contents are dropped and entries are read only while the stream
 * is sound. Saving these types outside a saved game ends in a fatal trap, and raw data can't be
 * saved at all.
 */
#include "engine/foundation/proptemplate.h"

#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_log.h>

namespace RTP {

namespace {

// Limits on sizes read from a stream before anything is allocated for them.
constexpr uint32_t kMaxItemWords = 256;              // words of one ref-table entry
constexpr uint64_t kMaxBlockBytes = 1u << 20;        // bytes of one ref-table block
constexpr uint32_t kMaxNamedEntriesPerBlock = 1024;  // entries per block of a table of names
constexpr uint32_t kMaxRawData = 16u << 20;          // bytes of one raw data block

bool SavedGame(ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// The geom ref a scene property names (0 without a scene).
REF RefByName(const char* name)
{
    return g_pEngineData ? g_pEngineData->GetREFByName(name) : 0;
}

// Each entry whole, ref word and extra words (Add answers the extra words).
void LoadRawEntries(ISerializerStream& stream, REFTAB& table, unsigned count)
{
    // GetEleSize counts 8-byte words including the ref word: an entry with two extra words has
    // size 3 and takes 24 bytes.
    const unsigned bytes = static_cast<unsigned>(table.GetEleSize()) * 8;
    for (unsigned i = 0; i < count && StreamSound(stream); ++i) {
        REF* extra = table.Add(0);
        if (!extra)
            break;
        // One word back from the extra words is the ref word, so the raw read replaces the 0 given
        // to Add along with the extras.
        stream.ExchangeRaw(ZToken::Void, extra - 1, bytes);
    }
}

void LoadNamedEntries(ISerializerStream& stream, REFTAB& table, unsigned count)
{
    for (unsigned i = 0; i < count && StreamSound(stream); ++i) {
        const char* name = nullptr;
        stream.Exchange(ZToken(ZToken::Void), name);
        if (!StreamSound(stream))
            break;
        // A missing or empty name still adds an entry, with ref 0, so the table gets one entry for
        // each name read.
        table.Add(name && *name ? RefByName(name) : 0);
    }
}

void SaveRawEntries(ISerializerStream& stream, REFTAB& table)
{
    const unsigned bytes = static_cast<unsigned>(table.GetEleSize()) * 8;
    RefRun run;
    table.RunInitNxtRef(run);
    while (REF* entry = table.RunNxtRefPtr(run))
        stream.ExchangeRaw(ZToken::Void, entry, bytes);
}

}  // namespace

void ImpossibleSave(const char* what, ISerializerStream& stream)
{
    ZFatalTrap("properties: %s cannot be saved in a stream of content kind %u", what, unsigned(stream.GetContent()));
}

bool StreamSound(ISerializerStream& stream)
{
    // The order of the test matters: only a loading stream may be cast to the input class.
    return stream.IsSaving() || !static_cast<IInputSerializerStream&>(stream).IsFailed();
}

void ReportCapacity(const char* what, unsigned count, unsigned capacity)
{
    SDL_Log("properties: a %s of %u elements was kept to its %u slots", what, count, capacity);
}

void Exchanger<REFTAB>::Load(ISerializerStream& stream, const char* name, REFTAB& table)
{
    unsigned count = 0;
    stream.ExchangeContainer(stream.GetToken(name), count);
    table.Clear();
    // This form stores no entry size, so the table must have as many extra words as the one that
    // was saved.
    if (SavedGame(stream))
        LoadRawEntries(stream, table, count);
    else
        LoadNamedEntries(stream, table, count);
}

void Exchanger<REFTAB>::Save(ISerializerStream& stream, const char* name, REFTAB& table)
{
    if (!SavedGame(stream))
        ImpossibleSave("a ref table", stream);
    unsigned count = static_cast<unsigned>(table.Count());
    stream.ExchangeContainer(stream.GetToken(name), count);
    SaveRawEntries(stream, table);
}

void Exchanger<REFTAB*>::Load(ISerializerStream& stream, const char* name, REFTAB*& table)
{
    unsigned count = 0;
    stream.ExchangeContainer(stream.GetToken(name), count);
    // The old table goes before any check, so a load that stops at the checks below leaves null
    // rather than stale entries.
    delete table;
    table = nullptr;
    if (count == 0 || !StreamSound(stream))
        return;
    if (!SavedGame(stream)) {
        const unsigned perBlock = count < kMaxNamedEntriesPerBlock ? count : kMaxNamedEntriesPerBlock;
        table = new REFTAB(static_cast<int>(perBlock), 0);
        LoadNamedEntries(stream, *table, count);
        return;
    }
    unsigned poolSize = 0, itemSize = 0;
    stream.Exchange("PoolSize", poolSize);
    stream.Exchange("ItemSize", itemSize);
    if (!StreamSound(stream))
        return;
    // The product is taken in 64 bits so that large 32-bit sizes can't wrap round to pass the
    // limit. With 256 words an entry takes 2048 bytes, and 512 entries a block are the most
    // allowed.
    if (poolSize < 1 || itemSize < 1 || itemSize > kMaxItemWords || uint64_t(poolSize) * itemSize * 8 > kMaxBlockBytes) {
        SDL_Log("properties: a saved ref table with %u entries of %u words a block was refused", poolSize, itemSize);
        return;
    }
    // ItemSize includes the ref word, whereas the constructor takes only the extra words.
    table = new REFTAB(static_cast<int>(poolSize), static_cast<int>(itemSize - 1));
    LoadRawEntries(stream, *table, count);
}

void Exchanger<REFTAB*>::Save(ISerializerStream& stream, const char* name, REFTAB*& table)
{
    if (!SavedGame(stream))
        ImpossibleSave("a ref table", stream);
    // A null table is saved as count 0, and so is an empty one; both come back as null. The two
    // sizes are left out then, as Load returns before it would read them.
    unsigned count = table ? static_cast<unsigned>(table->Count()) : 0;
    stream.ExchangeContainer(stream.GetToken(name), count);
    if (count == 0)
        return;
    unsigned poolSize = static_cast<unsigned>(table->PoolSize());
    unsigned itemSize = static_cast<unsigned>(table->GetEleSize());
    stream.Exchange("PoolSize", poolSize);
    stream.Exchange("ItemSize", itemSize);
    SaveRawEntries(stream, *table);
}

void Exchanger<ZRawData>::Load(ISerializerStream& stream, const char* name, ZRawData& value)
{
    unsigned size = 0;
    stream.ExchangeContainer(stream.GetToken(name), size);
    delete[] value.m_pData;  // a record loaded twice keeps only the new block
    value.m_pData = nullptr;
    value.m_lSize = 0;
    if (size == 0 || !StreamSound(stream))
        return;
    if (size > kMaxRawData) {
        SDL_Log("properties: a raw data block of %u bytes was refused", size);
        return;
    }
    value.m_pData = new unsigned char[size];
    value.m_lSize = size;
    stream.ExchangeRaw(ZToken::Void, value.m_pData, size);
}

void Exchanger<ZRawData>::Save(ISerializerStream& stream, const char* /*name*/, ZRawData& /*value*/)
{
    ImpossibleSave("raw data", stream);
}

void Exchanger<ZAnimVariationHandle>::Load(ISerializerStream& stream, const char* name, ZAnimVariationHandle& value)
{
    // Starts from the current handle, which stays if the stream leaves the field untouched. The 16
    // bits are then taken as signed: 65535 becomes -1.
    unsigned short handle = static_cast<unsigned short>(value.m_iHandle);
    stream.Exchange(name, handle);
    value.m_iHandle = static_cast<int16_t>(handle);
}

void Exchanger<ZAnimVariationHandle>::Save(ISerializerStream& stream, const char* name, ZAnimVariationHandle& value)
{
    if (!SavedGame(stream))
        ImpossibleSave("an animation variation handle", stream);
    unsigned short handle = static_cast<unsigned short>(value.m_iHandle);
    stream.Exchange(name, handle);
}

}  // namespace RTP
