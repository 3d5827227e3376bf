// Footstep tests: a material description block of three descriptors whose "SoundMaterial"
// the test reads back, installed as the scene's database while it lives.
#pragma once

#include "engine/scene/matdesc.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kvntest {

// A material description block of three descriptors with properties "Pad" (0) and
// "SoundMaterial" (1): descriptor n holds the sound material 11 * n. Another name for the second
// property and another first value (descriptor n holds n times it) serve other properties.
class SFootMaterials {
public:
    explicit SFootMaterials(const char* property = "SoundMaterial", int32_t first = 11)
    {
        const std::vector<std::string> texts = {"Pad", property, "Stone", "Wood", "Metal"};
        const uint32_t descAt = 24, propAt = descAt + 4 + 3 * 8, enumAt = propAt + 4 + 2 * 16, stringAt = enumAt + 4,
                       textAt = stringAt + 4 + 4 * uint32_t(texts.size());
        uint32_t recordsAt = textAt;
        for (const std::string& t : texts)
            recordsAt += uint32_t(t.size()) + 1;
        recordsAt = (recordsAt + 3) & ~3u;
        m_Block.assign(recordsAt + 3 * 8, 0);
        const int32_t header[6] = {int32_t(descAt), int32_t(propAt), int32_t(enumAt), 8, int32_t(stringAt),
                                   int32_t(recordsAt)};
        std::memcpy(m_Block.data(), header, sizeof header);
        Put(descAt, 3);
        for (int i = 0; i < 3; ++i) {
            Put(descAt + 4 + 8 * i, 2 + i);
            Put(descAt + 8 + 8 * i, i + 1);
            Put(recordsAt + 8 * i + 4, int32_t(uint32_t(first) * uint32_t(i + 1)));
        }
        Put(propAt, 2);
        const int32_t props[2][4] = {{0, 1, 0, -1}, {1, 1, 4, -1}};
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < 4; ++k)
                Put(propAt + 4 + 16 * p + 4 * k, props[p][k]);
        Put(enumAt, 0);
        Put(stringAt, int32_t(texts.size()));
        uint32_t at = textAt;
        for (size_t i = 0; i < texts.size(); ++i) {
            Put(stringAt + 4 + 4 * uint32_t(i), int32_t(at));
            std::memcpy(m_Block.data() + at, texts[i].c_str(), texts[i].size() + 1);
            at += uint32_t(texts[i].size()) + 1;
        }
    }
    ~SFootMaterials() { BS_Runtime::ZMaterialDescriptionDB::m_Instance = nullptr; }
    bool Install()
    {
        if (!m_Db.Init(m_Block.data(), uint32_t(m_Block.size())))
            return false;
        BS_Runtime::ZMaterialDescriptionDB::m_Instance = &m_Db;
        return true;
    }

private:
    void Put(uint32_t at, int32_t value) { std::memcpy(m_Block.data() + at, &value, 4); }
    std::vector<unsigned char> m_Block;
    BS_Runtime::ZMaterialDescriptionDB m_Db;
};

}  // namespace kvntest
