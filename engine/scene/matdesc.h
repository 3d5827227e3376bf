// The material description database of the loaded scene: named records of typed properties
// (numbers, enumerations, object references) kept in one block of the scene's static buffer.
// The database is a view over that block; it copies nothing.
//
// Block layout (32-bit little-endian words, offsets from the block start):
//   header        six words: description table, property table, enumeration table, record
//                 size in bytes, string table, record data
//   descriptions  count, then {name, id} per description (ids count from 1)
//   properties    count, then {name, type, offset in a record, list index or -1} per property
//   enumerations  count, then {name, offset of its value list}; a value list is a count, then
//                 {name, value} per value
//   strings       see stringtable.h
//   records       one record per description, description id n at index n - 1
// Names are string ids. A property with a list index holds, at its offset, an element size in
// bytes and then as many elements as the value list at that index of the enumeration table
// has values. Type 4 properties hold object numbers (1-based, -1 none) until RemapGeoms turns
// them into refs.
//
// Init checks every table, offset, id and text against the block's size once; a block that
// does not hold together is refused whole and the database stays empty (every lookup fails).
#pragma once

#include "engine/scene/stringtable.h"

#include <cstdint>

namespace BS_Runtime {

class ZMaterialDescriptionDB {
public:
    enum : int32_t { kPropertyObjectRef = 4 };

    ZMaterialDescriptionDB() = default;
    ZMaterialDescriptionDB(const ZMaterialDescriptionDB&) = delete;
    ZMaterialDescriptionDB& operator=(const ZMaterialDescriptionDB&) = delete;

    // Takes the block of `size` bytes (to the end of the static buffer). False, with one log
    // line, when the block is damaged; the database is then empty.
    bool Init(unsigned char* block, uint32_t size);

    // Exact, case-sensitive names; the all-ones value (-1) when there is none.
    unsigned GetMaterialDescriptionId(const char* name) const;
    int GetPropertyId(const char* name) const;
    // The 32-bit value of property `property` in the record of description `id` (1-based; 0
    // reads the first record too); false when either lies outside the block.
    bool GetPropertyValue(unsigned id, int property, int32_t* value) const;
    // A property's first entry (its only value when it has no value list), and the entry of
    // index `entry` of a per-enumeration property (an entry outside its value list fails; a
    // property without a value list answers its one value for entry 0 only).
    bool GetPropertyFirstValue(unsigned id, int property, int32_t* value) const;
    bool GetPropertyEnumValue(unsigned id, int property, int entry, int32_t* value) const;
    unsigned GetEnumId(const char* enumeration, const char* value) const;

    // Turns the object numbers of every type 4 property of every description into refs:
    // number n becomes remap[n - 1], -1 becomes 0. A number outside 1..count also becomes 0.
    void RemapGeoms(const unsigned* remap, unsigned count);

    static ZMaterialDescriptionDB* m_Instance;  // the loaded scene's database, or null

    unsigned char* m_pData = nullptr;                // block start
    const unsigned char* m_pDescriptions = nullptr;  // description table
    const unsigned char* m_pProperties = nullptr;    // property table
    const unsigned char* m_pEnums = nullptr;         // enumeration table
    uint32_t m_lRecordSize = 0;
    const ZStringDB* m_pStrings = nullptr;
    unsigned char* m_pRecords = nullptr;

private:
    // Word `index` of a table (the count is word 0).
    static int32_t Word(const unsigned char* table, uint64_t index);
    bool NameIs(int32_t id, const char* name) const;
    void Clear();

    uint32_t m_lSize = 0;  // bytes of the block
};

}  // namespace BS_Runtime
