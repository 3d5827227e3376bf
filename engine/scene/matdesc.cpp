/*
 * Reads material descriptions straight out of one caller-supplied block of 32-bit words, without
 * copying it. Init checks the tables, texts and record bounds once and publishes its pointers at
 * the end, and the lookups then rely on those checks. Names lead to ids or row numbers, which
 * GetPropertyValue turns into a place in the records. RemapGeoms is the one step that writes: it
 * replaces object numbers in the records with refs, which is why Init insists that the records
 * stay clear of the tables.
 */
#include "engine/scene/matdesc.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace BS_Runtime {

ZMaterialDescriptionDB* ZMaterialDescriptionDB::m_Instance = nullptr;

namespace {

int32_t Load32(const unsigned char* at)
{
    // Copied bytewise because nothing requires the offsets in the block to be aligned.
    int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// A table at `offset`: a count word and `count` rows of `rowWords` words, all inside the block;
// `end` is set past its last row. A negative count is an empty table.
bool TableFits(int32_t offset, uint32_t rowWords, const unsigned char* block, uint32_t size, uint64_t& end)
{
    if (offset < 0 || uint64_t(offset) + 4 > size)
        return false;
    const int32_t count = Load32(block + offset);
    const uint64_t rows = count > 0 ? uint64_t(count) : 0;
    // Worked out in 64 bits so that a huge count cannot wrap. A table at 100 with 3 rows of 2
    // words ends at 100 + 4 + 24 = 128.
    end = uint64_t(offset) + 4 + rows * rowWords * 4;
    return end <= size;
}

bool Overlap(uint64_t start, uint64_t end, uint64_t otherStart, uint64_t otherEnd)
{
    // The ends are exclusive, so ranges that merely touch, such as 24 to 64 and 64 to 80, do not
    // overlap.
    return start < otherEnd && otherStart < end;
}

bool Fail(const char* what)
{
    SDL_Log("scene: material descriptions refused: %s", what);
    return false;
}

}  // namespace

// Word 0 of a table is its count, so column c of row i is word 1 + i * rowWords + c; that is where
// the 1 + 2 * i and 3 + 4 * i below come from.
int32_t ZMaterialDescriptionDB::Word(const unsigned char* table, uint64_t index)
{
    return Load32(table + 4 * index);
}

void ZMaterialDescriptionDB::Clear()
{
    // The block is not freed: it belongs to the caller and must stay in place while this database
    // points into it.
    m_pData = nullptr;
    m_pDescriptions = m_pProperties = m_pEnums = nullptr;
    m_lRecordSize = 0;
    m_pStrings = nullptr;
    m_pRecords = nullptr;
    m_lSize = 0;
}

// Everything is checked through local variables first, so a refused block leaves the database
// cleared and the lookups answer "not found".
bool ZMaterialDescriptionDB::Init(unsigned char* block, uint32_t size)
{
    Clear();
    if (!block || size < 24)
        return Fail("header cut short");
    // The six words are the offsets of the descriptions, properties and enumerations, the record
    // size, then the offsets of the strings and the records.
    int32_t header[6];
    std::memcpy(header, block, sizeof header);
    const uint32_t recordSize = static_cast<uint32_t>(header[3]);
    // Where the header and the tables end: the records (which the remap rewrites) must not
    // reach into any of them.
    uint64_t tableEnds[4];
    if (!TableFits(header[0], 2, block, size, tableEnds[0]) || !TableFits(header[1], 4, block, size, tableEnds[1]) ||
        !TableFits(header[2], 2, block, size, tableEnds[2]) || !TableFits(header[4], 1, block, size, tableEnds[3]))
        return Fail("a table lies outside the block");
    if (header[5] < 0 || uint32_t(header[5]) > size)
        return Fail("records outside the block");

    const unsigned char* descriptions = block + header[0];
    const unsigned char* properties = block + header[1];
    const unsigned char* enums = block + header[2];
    const unsigned char* strings = block + header[4];

    // Every text must end inside the block: its offset must not lie past the last zero byte.
    const int32_t stringCount = Word(strings, 0);
    if (stringCount > 0) {
        const unsigned char* lastZero = nullptr;
        // One scan from the back finds the last zero; a text that starts at or before it must end
        // inside the block, so the texts need not be scanned one by one.
        for (uint32_t i = size; i-- > 0;) {
            if (block[i] == 0) {
                lastZero = block + i;
                break;
            }
        }
        for (int32_t i = 0; i < stringCount; ++i) {
            const int32_t offset = Word(strings, 1 + uint64_t(i));
            if (offset < 0 || !lastZero || block + offset > lastZero)
                return Fail("a text runs past the block");
        }
    }

    const int32_t descriptionCount = Word(descriptions, 0);
    uint64_t recordsEnd = uint64_t(header[5]);
    for (int32_t i = 0; i < descriptionCount; ++i) {
        const int32_t id = Word(descriptions, 2 + 2 * uint64_t(i));
        // Ids count from 1, so record `id` ends at start + size * id. With records at 200 and a
        // size of 16, id 3 covers 232 to 248.
        const uint64_t end = uint64_t(header[5]) + uint64_t(recordSize) * uint32_t(id);
        if (id < 1 || end > size)
            return Fail("a description's record lies outside the block");
        // The highest end marks the whole range that the remap might write to, whatever order the
        // ids come in.
        if (end > recordsEnd)
            recordsEnd = end;
    }
    const int32_t tableStarts[4] = {header[0], header[1], header[2], header[4]};
    bool overlap = Overlap(header[5], recordsEnd, 0, 24);
    for (int t = 0; t < 4; ++t)
        overlap = overlap || Overlap(header[5], recordsEnd, uint64_t(tableStarts[t]), tableEnds[t]);

    const int32_t enumCount = Word(enums, 0);
    for (int32_t i = 0; i < enumCount; ++i) {
        const int32_t list = Word(enums, 2 + 2 * uint64_t(i));
        uint64_t listEnd;
        if (!TableFits(list, 2, block, size, listEnd))
            return Fail("a value list lies outside the block");
        // The value lists count too: the remap reads their lengths while it is rewriting records.
        overlap = overlap || Overlap(header[5], recordsEnd, uint64_t(list), listEnd);
    }
    if (overlap)
        return Fail("the records overlap the tables");

    const int32_t propertyCount = Word(properties, 0);
    for (int32_t i = 0; i < propertyCount; ++i) {
        const int32_t offset = Word(properties, 3 + 4 * uint64_t(i));
        const int32_t list = Word(properties, 4 + 4 * uint64_t(i));
        // Each property needs at least one whole word inside the record, which later reads take
        // for granted.
        if (offset < 0 || uint64_t(offset) + 4 > recordSize)
            return Fail("a property lies outside the record");
        // A list of -1 marks a property with a single value; any other number must be a row of the
        // enumeration table.
        if (list != -1 && (list < 0 || list >= enumCount))
            return Fail("a property names a missing value list");
    }

    // All checks have passed. The lookups take a set m_pData to mean that the tables are usable.
    m_pData = block;
    m_pDescriptions = descriptions;
    m_pProperties = properties;
    m_pEnums = enums;
    m_lRecordSize = recordSize;
    m_pStrings = reinterpret_cast<const ZStringDB*>(strings);
    m_pRecords = block + header[5];
    m_lSize = size;
    return true;
}

bool ZMaterialDescriptionDB::NameIs(int32_t id, const char* name) const
{
    // The texts were checked when the block was taken, but the remap may since have written
    // over one that shares bytes with a record: compare within the block only.
    const char* text = ZString(id).GetCStr(m_pData, m_pStrings);
    const char* end = reinterpret_cast<const char*>(m_pData) + m_lSize;
    if (!text || text < reinterpret_cast<const char*>(m_pData) || text >= end)
        return false;
    // The end is tested before each byte is read, so a text that lost its zero compares as
    // different instead of being read past the block.
    for (;; ++text, ++name) {
        if (text == end || *text != *name)
            return false;
        if (*name == '\0')
            return true;
    }
}

unsigned ZMaterialDescriptionDB::GetMaterialDescriptionId(const char* name) const
{
    if (!m_pData || !name)
        return ~0u;
    const int32_t count = Word(m_pDescriptions, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (NameIs(Word(m_pDescriptions, 1 + 2 * uint64_t(i)), name))
            return static_cast<unsigned>(Word(m_pDescriptions, 2 + 2 * uint64_t(i)));
    }
    return ~0u;
}

int ZMaterialDescriptionDB::GetPropertyId(const char* name) const
{
    if (!m_pData || !name)
        return -1;
    const int32_t count = Word(m_pProperties, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (NameIs(Word(m_pProperties, 1 + 4 * uint64_t(i)), name))
            return i;
    }
    return -1;
}

unsigned ZMaterialDescriptionDB::GetEnumId(const char* enumeration, const char* value) const
{
    if (!m_pData || !enumeration || !value)
        return ~0u;
    const int32_t count = Word(m_pEnums, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (!NameIs(Word(m_pEnums, 1 + 2 * uint64_t(i)), enumeration))
            continue;
        // Only the first enumeration of that name is searched.
        const unsigned char* values = m_pData + Word(m_pEnums, 2 + 2 * uint64_t(i));
        const int32_t valueCount = Word(values, 0);
        for (int32_t v = 0; v < valueCount; ++v) {
            if (NameIs(Word(values, 1 + 2 * uint64_t(v)), value))
                return static_cast<unsigned>(Word(values, 2 + 2 * uint64_t(v)));
        }
        return ~0u;
    }
    return ~0u;
}

// Turns the object numbers in the records into refs, in place. Run it once for a block: a second
// run would take the refs for numbers and convert them again.
void ZMaterialDescriptionDB::RemapGeoms(const unsigned* remap, unsigned count)
{
    if (!m_pData)
        return;
    bool outside = false;
    bool damaged = false;
    auto convert = [&](unsigned char* at) {
        // Numbers count from 1, so 3 takes remap[2]. A -1 quietly becomes 0, while 0, a number
        // above `count`, or a valid number with no remap table becomes 0 and is reported.
        const int32_t number = Load32(at);
        unsigned ref = 0;
        if (number >= 1 && uint32_t(number) <= count && remap)
            ref = remap[number - 1];
        else if (number != -1)
            outside = true;
        std::memcpy(at, &ref, 4);
    };

    const int32_t propertyCount = Word(m_pProperties, 0);
    const int32_t descriptionCount = Word(m_pDescriptions, 0);
    for (int32_t p = 0; p < propertyCount; ++p) {
        if (Word(m_pProperties, 2 + 4 * uint64_t(p)) != kPropertyObjectRef)
            continue;
        const uint32_t offset = static_cast<uint32_t>(Word(m_pProperties, 3 + 4 * uint64_t(p)));
        const int32_t list = Word(m_pProperties, 4 + 4 * uint64_t(p));
        uint32_t elements = 0;
        if (list != -1) {
            // The length of a list property is the number of rows in its value list, not something
            // stored in the record.
            const int32_t n = Word(m_pData + Word(m_pEnums, 2 + 2 * uint64_t(list)), 0);
            elements = n > 0 ? uint32_t(n) : 0;
        }
        for (int32_t d = 0; d < descriptionCount; ++d) {
            const uint32_t id = static_cast<uint32_t>(Word(m_pDescriptions, 2 + 2 * uint64_t(d)));
            unsigned char* at = m_pRecords + uint64_t(m_lRecordSize) * (id - 1) + offset;
            if (list == -1) {
                convert(at);
                continue;
            }
            // A list: the element size, then the elements; each must lie inside the record.
            const uint32_t elementSize = static_cast<uint32_t>(Load32(at));
            const uint64_t end = uint64_t(offset) + 4 + uint64_t(elementSize) * elements;
            // An element must hold a whole ref, and the last must end inside the record: offset 8
            // with 3 elements of 4 bytes needs 8 + 4 + 12 = 24 bytes. A list that fails is
            // skipped, and the other records are still converted.
            if (elements && (elementSize < 4 || end > m_lRecordSize)) {
                damaged = true;
                continue;
            }
            for (uint32_t e = 0; e < elements; ++e)
                convert(at + 4 + uint64_t(elementSize) * e);
        }
    }
    // Reported once after the loops, however many numbers were cleared.
    if (outside)
        SDL_Log("scene: material descriptions: object numbers outside the scene's %u objects were cleared", count);
    if (damaged)
        SDL_Log("scene: material descriptions: reference lists that do not fit their records were left alone");
}

// On failure `value` is left untouched, so the caller must look at the result first.
bool ZMaterialDescriptionDB::GetPropertyValue(unsigned id, int property, int32_t* value) const
{
    if (!m_pData || !m_pRecords || !m_pProperties || property < 0 || property >= Word(m_pProperties, 0))
        return false;
    const int32_t offset = Word(m_pProperties, 3 + 4 * uint64_t(property));
    // Ids 0 and 1 both read the first record.
    const uint64_t row = id > 0 ? uint64_t(id) - 1 : 0;
    // The position is counted from the start of the block, so it can be held against the block's
    // size. With records at 200, a size of 16 and offset 4, id 3 reads at 200 + 32 + 4 = 236.
    const uint64_t at = uint64_t(m_pRecords - m_pData) + row * m_lRecordSize + uint64_t(offset);
    if (offset < 0 || at + 4 > m_lSize)
        return false;
    *value = Load32(m_pData + at);
    return true;
}

}  // namespace BS_Runtime
