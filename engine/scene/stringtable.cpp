#include "engine/scene/stringtable.h"

#include <cstring>

namespace BS_Runtime {

int32_t ZStringDB::Count() const
{
    int32_t count;
    std::memcpy(&count, m_aCount, 4);
    return count;
}

int32_t ZStringDB::Offset(uint32_t id) const
{
    int32_t offset;
    std::memcpy(&offset, reinterpret_cast<const unsigned char*>(this) + 4 + 4 * static_cast<uint64_t>(id), 4);
    return offset;
}

const char* ZString::GetCStr(const unsigned char* data, const ZStringDB* db) const
{
    if (!data || !db || m_lId < 0 || m_lId >= db->Count())
        return nullptr;
    return reinterpret_cast<const char*>(data + db->Offset(static_cast<uint32_t>(m_lId)));
}

}  // namespace BS_Runtime
