// The level control's saved state read into a fresh level control, then saved again. The first
// byte picks the road: even, the rest is a packed stream as a save file would hold it; odd, the
// rest fills a level control (counts, disguises, targets, weapon tables of any size) that is
// saved with the packed writer and then has one byte of the stream changed, so the restore sees
// well-formed streams with impossible counts as well as damaged ones.
#include "fuzz/scenefuzzsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "game/campaign/tk3levelcontrol.h"
#include "tests/support/levelcontroltest.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SLevelFuzzReader {
    const uint8_t* m_pData;
    size_t m_lSize;
    size_t m_lAt = 0;
    uint32_t Word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | (m_lAt < m_lSize ? m_pData[m_lAt++] : 0u);
        return v;
    }
};

std::string LevelFuzzSaved(const uint8_t* data, size_t size)
{
    SLevelFuzzReader in{data, size};
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    level.m_iNumDisguises = int32_t(in.Word());
    for (ZGEOMREF& ref : level.m_arDisguises)
        ref = in.Word() & 0xFF;
    level.m_iCustomWeaponsBrought = in.Word();
    for (ZGEOMREF& ref : level.m_arTargets)
        ref = in.Word();
    const uint32_t kills = in.Word() % 600, shots = in.Word() % 64;
    for (uint32_t i = 0; i < kills; ++i)
        level.m_WeaponsUsedToKill.Put(in.Word(), i, true);
    for (uint32_t i = 0; i < shots; ++i)
        level.m_WeaponsFired.Put(in.Word(), i, true);
    for (uint32_t i = in.Word() % 40; i > 0; --i)
        level.m_Witnesses.Add(in.Word());
    const uint32_t flip = in.Word();
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Object", level);
        writer.End();
    }
    std::string bytes = out.m_Data;
    if (!bytes.empty() && (flip & 0x80000000u))
        bytes[(flip & 0xFFFFFF) % bytes.size()] ^= char(flip >> 24 | 1);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept to the end of the process (the string memory it uses ends before statics do).
    static const kvntest::SLevelControlWorld* const s_pWorld = new kvntest::SLevelControlWorld;
    (void)s_pWorld;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string bytes = (data[0] & 1) ? LevelFuzzSaved(data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder;
    ZTK3LevelControl& level = *levelHolder;
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", level);
        reader.End();
    }
    // Whatever was restored stays within the record's bounds and saves again.
    if (level.m_iNumDisguises < 0 || level.m_iNumDisguises > ZTK3LevelControl::kMaxDisguises)
        __builtin_trap();
    if (level.m_WeaponsUsedToKill.Count() > bytes.size() || level.m_WeaponsFired.Count() > bytes.size())
        __builtin_trap();
    level.DisguiseUsed(0);
    kvnfuzz::SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Object", level);
    writer.End();
    return 0;
}
