// Entries of per-enumeration material properties: an element size, then one element per value
// of the property's value list.
#include "engine/scene/matdesc.h"

#include <cstring>

namespace BS_Runtime {

bool ZMaterialDescriptionDB::GetPropertyFirstValue(unsigned id, int property, int32_t* value) const
{
    return GetPropertyEnumValue(id, property, 0, value);
}

bool ZMaterialDescriptionDB::GetPropertyEnumValue(unsigned id, int property, int entry, int32_t* value) const
{
    if (!m_pData || !m_pRecords || !m_pProperties || !m_pEnums || property < 0 || entry < 0 ||
        property >= Word(m_pProperties, 0))
        return false;
    // Each property row takes four words behind the count word, so property 2 has its list index
    // in word 12 and its record offset in word 11.
    const int32_t list = Word(m_pProperties, 4 + 4 * uint64_t(property));
    if (list < 0)
        return entry == 0 && GetPropertyValue(id, property, value);
    if (list >= Word(m_pEnums, 0))
        return false;
    const int32_t values = Word(m_pData + Word(m_pEnums, 2 + 2 * uint64_t(list)), 0);
    if (entry >= values)
        return false;
    // With a value list, the word GetPropertyValue reads is the element size, not a value. An
    // element under four bytes could not hold the 32-bit value copied below.
    int32_t elementSize = 0;
    if (!GetPropertyValue(id, property, &elementSize) || elementSize < 4)
        return false;
    const int32_t offset = Word(m_pProperties, 3 + 4 * uint64_t(property));
    const uint64_t row = id > 0 ? uint64_t(id) - 1 : 0;
    // Id 3, record size 40, offset 8, element size 4 and entry 2 give 80 + 8 + 4 + 8 = 100 bytes
    // past the start of the record data.
    const uint64_t at = uint64_t(m_pRecords - m_pData) + row * m_lRecordSize + uint64_t(offset) + 4 +
                        uint64_t(entry) * uint64_t(elementSize);
    if (at + 4 > m_lSize)
        return false;
    std::memcpy(value, m_pData + at, 4);
    return true;
}

}  // namespace BS_Runtime
