// The saved state of the level controls of M00 to M03 read into a fresh level control of the
// class the first byte picks (bits 0-1), then saved again. Bit 2 picks the road: clear, the rest
// is a packed stream as a save file would hold it; set, the rest fills a level control (tutorial
// names, counters, flags) that is saved with the packed writer and then has one byte of the
// stream changed, so the restore sees well-formed streams with impossible counts as well as
// damaged ones.
#include "fuzz/scenefuzzsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/campaign/tk3levelcontrolm01.h"
#include "game/campaign/tk3levelcontrolm02.h"
#include "game/campaign/tk3levelcontrolm03.h"
#include "tests/support/levelcontroltest.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct SMissionFuzzReader {
    const uint8_t* m_pData;
    size_t m_lSize;
    size_t m_lAt = 0;
    uint8_t Byte() { return m_lAt < m_lSize ? m_pData[m_lAt++] : 0u; }
    uint32_t Word()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | Byte();
        return v;
    }
};

using SMissionFuzzLevel = kvntest::STestLevelControl<ZTK3LevelControl>;

// Made by the routine factory, as a scene makes it.
std::unique_ptr<SMissionFuzzLevel> MissionFuzzMake(int kind)
{
    static const char* const kNames[] = {"LevelControlM00", "LevelControlM01", "LevelControlM02", "LevelControlM03"};
    auto level = std::make_unique<SMissionFuzzLevel>(kNames[kind & 3]);
    if (!*level)
        __builtin_trap();
    return level;
}

std::string MissionFuzzSave(ZTK3LevelControl& level)
{
    kvnfuzz::SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Object", level);
    writer.End();
    return out.m_Data;
}

std::string MissionFuzzSaved(int kind, const uint8_t* data, size_t size)
{
    SMissionFuzzReader in{data, size};
    const std::unique_ptr<SMissionFuzzLevel> made = MissionFuzzMake(kind);
    ZTK3LevelControl* level = made->get();
    if (auto* m00 = dynamic_cast<ZTK3LevelControlM00*>(level)) {
        for (uint32_t i = in.Byte() % 40; i > 0; --i) {
            char name[24];
            std::snprintf(name, sizeof name, "T%08x", unsigned(in.Word()));
            m00->Hint(name);
        }
        m00->State().m_iTesterBodies = int32_t(in.Word());
        m00->m_fBurnTickInterval = float(in.Word() % 1000) / 100.0f;
    } else if (auto* m01 = dynamic_cast<ZTK3LevelControlM01*>(level)) {
        m01->m_bDonKilled = in.Byte() & 1;
        g_MusicControllerM01__Event__BreakUtilBox = in.Byte() & 1;
    } else if (auto* m02 = dynamic_cast<ZTK3LevelControlM02*>(level)) {
        m02->m_bHasCassette = in.Byte() & 1;
        ZTK3LevelControlM02::s_Music_JacuzziCrash = in.Byte() & 1;
    } else if (auto* m03 = dynamic_cast<ZTK3LevelControlM03*>(level)) {
        m03->m_cBombCount = char(in.Byte());
        m03->m_bEasterActive = in.Byte() & 1;
    }
    for (ZGEOMREF& ref : level->m_arTargets)
        ref = in.Word() & 0xFF;
    const uint32_t flip = in.Word();
    std::string bytes = MissionFuzzSave(*level);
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
    const int kind = data[0];
    const std::string bytes = (kind & 4) ? MissionFuzzSaved(kind, data + 1, size - 1)
                                         : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::unique_ptr<SMissionFuzzLevel> made = MissionFuzzMake(kind);
    ZTK3LevelControl* level = made->get();
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", *level);
        reader.End();
    }
    // Whatever was restored stays within its bounds and saves again.
    if (auto* m00 = dynamic_cast<ZTK3LevelControlM00*>(level); m00 && size_t(m00->ShownCount()) > bytes.size())
        __builtin_trap();
    if (auto* m03 = dynamic_cast<ZTK3LevelControlM03*>(level); m03 && (m03->m_cBombCount < 0 || m03->m_cBombCount > 2))
        __builtin_trap();
    MissionFuzzSave(*level);
    return 0;
}
