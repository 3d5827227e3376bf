// Material description blocks for projectile impact tests, laid out as scene files store them
// (see matdesc.h): seven impact properties over an ammunition enumeration of two values.
#pragma once

#include "engine/events/zprojectilebase.h"
#include "engine/scene/matdesc.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace projectileimpactkit {

// Per material: SoundEnter, DebrisEnter (two ammunition columns), DebrisExit, BulletHole (two),
// HoleSize (two), HoleSizeVariation (two), BloodSplatter.
struct SMaterial {
    int32_t sound = 0;
    uint32_t debrisEnter[2] = {0, 0};
    uint32_t debrisExit = 0;
    uint32_t hole[2] = {0, 0};
    float holeSize[2] = {0, 0};
    float variation[2] = {0, 0};
    uint32_t blood = 0;
};

// The block: header, descriptions, properties, one enumeration "Ammo" of two values, strings,
// then one 60-byte record per material (material n at index n - 1).
class SMaterialBlock {
public:
    explicit SMaterialBlock(const std::vector<SMaterial>& materials)
    {
        const std::vector<std::string> texts = {"SoundEnter", "DebrisEnter", "DebrisExit", "BulletHole", "HoleSize",
                                                "HoleSizeVariation", "BloodSplatter", "Ammo", "Pistol", "Rifle",
                                                "Stone", "Metal"};
        // Properties: name, type, offset, value list (-1 none).
        const int32_t props[7][4] = {{0, 1, 0, -1},  {1, 4, 4, 0},  {2, 4, 16, -1}, {3, 4, 20, 0},
                                     {4, 2, 32, 0},  {5, 2, 44, 0}, {6, 4, 56, -1}};
        const uint32_t descAt = 24, propAt = descAt + 4 + 8 * uint32_t(materials.size()), enumAt = propAt + 4 + 7 * 16,
                       listAt = enumAt + 12, stringAt = listAt + 4 + 2 * 8,
                       textAt = stringAt + 4 + 4 * uint32_t(texts.size());
        uint32_t recordsAt = textAt;
        for (const std::string& t : texts)
            recordsAt += uint32_t(t.size()) + 1;
        recordsAt = (recordsAt + 3) & ~3u;
        m_Block.assign(recordsAt + 60 * materials.size(), 0);
        const int32_t header[6] = {int32_t(descAt), int32_t(propAt), int32_t(enumAt), 60, int32_t(stringAt),
                                   int32_t(recordsAt)};
        std::memcpy(m_Block.data(), header, sizeof header);
        Put(descAt, int32_t(materials.size()));
        for (size_t i = 0; i < materials.size(); ++i) {
            Put(descAt + 4 + 8 * uint32_t(i), 10 + int32_t(i % 2));
            Put(descAt + 8 + 8 * uint32_t(i), int32_t(i + 1));
        }
        Put(propAt, 7);
        for (int p = 0; p < 7; ++p)
            for (int k = 0; k < 4; ++k)
                Put(propAt + 4 + 16 * p + 4 * k, props[p][k]);
        Put(enumAt, 1);
        Put(enumAt + 4, 7);
        Put(enumAt + 8, int32_t(listAt));
        Put(listAt, 2);
        Put(listAt + 4, 8);
        Put(listAt + 8, 0);
        Put(listAt + 12, 9);
        Put(listAt + 16, 1);
        Put(stringAt, int32_t(texts.size()));
        uint32_t at = textAt;
        for (size_t i = 0; i < texts.size(); ++i) {
            Put(stringAt + 4 + 4 * uint32_t(i), int32_t(at));
            std::memcpy(m_Block.data() + at, texts[i].c_str(), texts[i].size() + 1);
            at += uint32_t(texts[i].size()) + 1;
        }
        for (size_t i = 0; i < materials.size(); ++i) {
            const SMaterial& m = materials[i];
            const uint32_t r = recordsAt + 60 * uint32_t(i);
            Put(r, m.sound);
            PutList(r + 4, m.debrisEnter);
            Put(r + 16, m.debrisExit);
            PutList(r + 20, m.hole);
            PutList(r + 32, m.holeSize);
            PutList(r + 44, m.variation);
            Put(r + 56, m.blood);
        }
    }
    bool Install()
    {
        if (!m_Db.Init(m_Block.data(), uint32_t(m_Block.size())))
            return false;
        BS_Runtime::ZMaterialDescriptionDB::m_Instance = &m_Db;
        ZProjectileBase::RefreshClassValues();
        return true;
    }
    ~SMaterialBlock()
    {
        BS_Runtime::ZMaterialDescriptionDB::m_Instance = nullptr;
        ZProjectileBase::RefreshClassValues();
    }

private:
    template <class T>
    void Put(uint32_t at, T value)
    {
        std::memcpy(m_Block.data() + at, &value, 4);
    }
    template <class T>
    void PutList(uint32_t at, const T (&values)[2])
    {
        Put(at, int32_t(4));
        Put(at + 4, values[0]);
        Put(at + 8, values[1]);
    }

    std::vector<unsigned char> m_Block;
    BS_Runtime::ZMaterialDescriptionDB m_Db;
};

// The seed after which the system's next Rand gives `value`.
inline uint32_t SeedBefore(int value)
{
    uint32_t inverse = 69069u;  // Newton's iteration for the inverse of the multiplier mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 69069u * inverse;
    return ((uint32_t(value) << 8) - 1u) * inverse;
}

}  // namespace projectileimpactkit
