// The saved state of the level controls of M04, M05 and M07 read into a fresh level control of
// the class the first byte picks (bits 0-1: M04, M05, M07, M04), then saved again. Bit 2 picks
// the road: clear, the rest is a packed stream as a save file would hold it; set, the rest fills
// a level control (M04's states, flags, statics, obstacle and bed cursor; M05's garage and burning
// clock) that is saved with the packed writer and then has one byte of the stream changed, so the
// restore sees well-formed streams with impossible states and numbers as well as damaged ones.
#include "fuzz/scenefuzzsupport.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/campaign/tk3levelcontrolm07.h"
#include "tests/support/levelcontroltest.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct SFuzz144Reader {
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
    // Any float, the non-finite ones too.
    float Float()
    {
        const uint32_t bits = Word();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

using SFuzz144Level = kvntest::STestLevelControl<ZTK3LevelControl>;

std::unique_ptr<SFuzz144Level> Fuzz144Make(int kind)
{
    static const char* const kNames[] = {"LevelControlM04", "LevelControlM05", "LevelControlM07", "LevelControlM04"};
    auto level = std::make_unique<SFuzz144Level>(kNames[kind & 3]);
    if (!*level)
        __builtin_trap();
    return level;
}

std::string Fuzz144Save(ZTK3LevelControl& level)
{
    kvnfuzz::SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Object", level);
    writer.End();
    return out.m_Data;
}

std::string Fuzz144Saved(int kind, const uint8_t* data, size_t size)
{
    SFuzz144Reader in{data, size};
    const std::unique_ptr<SFuzz144Level> made = Fuzz144Make(kind);
    ZTK3LevelControl* level = made->get();
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
        m04->m_eAgentState = ZTK3LevelControlM04::EAgentSmithState(int8_t(in.Byte()) % 7);
        m04->eGlobeLidState = ZTK3LevelControlM04::EGlobeLidState(int8_t(in.Byte()) % 6);
        m04->m_cTalkFlags = in.Byte();
        m04->m_cDisguiseFlags = in.Byte() & 0x3F;
        m04->m_iBoxCount = int32_t(in.Word());
        ZTK3LevelControlM04::s_Music_M04_TargetsKilled = in.Byte();
        ZTK3LevelControlM04::s_Music_M04_DruggedAgent = in.Byte() & 1;
        m04->m_BedMover.iCurve = int32_t(in.Word()) % 8;
        m04->m_BedMover.t = in.Float();
        if (in.Byte() & 1) {
            const float half[3] = {50.0f, 10.0f, 70.0f};
            m04->m_pObstacle = new PF4::ZDynamicObstacle(half, 1);
            m04->m_pObstacle->m_fCos = in.Float();
            m04->m_pObstacle->m_fSin = in.Float();
        }
    } else if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level)) {
        m05->m_eGarageState = ZTK3LevelControlM05::EGarageState(int8_t(in.Byte()) % 6);
        m05->m_bBurning = in.Byte() & 1;
        m05->m_fBurnEnd = in.Float();
        m05->m_fNextBurnTick = in.Float();
        m05->m_fBurnTickInterval = in.Float();
        m05->m_bNecklaceTaken = in.Byte() & 1;
    }
    for (ZGEOMREF& ref : level->m_arTargets)
        ref = in.Word() & 0xFF;
    const uint32_t flip = in.Word();
    std::string bytes = Fuzz144Save(*level);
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
    const std::string bytes = (kind & 4) ? Fuzz144Saved(kind, data + 1, size - 1)
                                         : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::unique_ptr<SFuzz144Level> made = Fuzz144Make(kind);
    ZTK3LevelControl* level = made->get();
    bool restored = false;
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", *level);
        reader.End();
        restored = !reader.IsFailed();
    }
    // A restore that succeeded holds only states of the enumerations and a finite obstacle.
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level); m04 && restored) {
        if (m04->m_eAgentState < 0 || m04->m_eAgentState > ZTK3LevelControlM04::eADead || m04->eGlobeLidState < 0 ||
            m04->eGlobeLidState > ZTK3LevelControlM04::eClosing || m04->m_BedMover.iCurve < -1 ||
            !std::isfinite(m04->m_BedMover.t))
            __builtin_trap();
        if (m04->m_pObstacle && !(std::isfinite(m04->m_pObstacle->m_fCos) && std::isfinite(m04->m_pObstacle->m_fSin)))
            __builtin_trap();
    }
    if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level); m05 && restored)
        if (m05->m_eGarageState < 0 || m05->m_eGarageState > ZTK3LevelControlM05::eGClosing ||
            !std::isfinite(m05->m_fBurnEnd) || !std::isfinite(m05->m_fBurnTickInterval))
            __builtin_trap();
    Fuzz144Save(*level);
    return 0;
}
