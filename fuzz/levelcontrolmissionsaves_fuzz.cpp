// The saved state of the level controls of M06, M08, M09 and M10 read into a fresh one of the
// same class, then saved again. The first byte picks the class (its low two bits) and the road:
// with bit 4 clear the rest is a packed stream as a save file would hold it; with it set the rest
// fills the class's saved fields and statics, the level is saved with the packed writer and one
// byte of the stream is changed, so the restore sees well-formed streams with any values (M10's
// time stamps among them) as well as damaged ones.
#include "fuzz/scenefuzzsupport.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm08.h"
#include "game/campaign/tk3levelcontrolm09.h"
#include "game/campaign/tk3levelcontrolm10.h"
#include "tests/support/levelcontroltest.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SMissionSaveReader {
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
    float Float()
    {
        const uint32_t w = Word();
        float f;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
};

const char* const kMissionSaveRoutines[] = {"LevelControlM06", "LevelControlM08", "LevelControlM09",
                                            "LevelControlM10"};

void MissionSaveFill(ZTK3LevelControl& level, SMissionSaveReader& in)
{
    if (auto* m06 = dynamic_cast<ZTK3LevelControlM06*>(&level)) {
        m06->m_bTKInClub = in.Word() & 1;
        m06->m_tLastActivity = int32_t(in.Word());
        m06->m_bFloatsMoving = in.Word() & 1;
    } else if (dynamic_cast<ZTK3LevelControlM08*>(&level)) {
        ZTK3LevelControlM08::g_MusicControllerM08__Event__Cake = in.Word() & 1;
        ZTK3LevelControlM08::g_MusicControllerM08__Killed_GangMembers = int32_t(in.Word());
    } else if (auto* m09 = dynamic_cast<ZTK3LevelControlM09*>(&level)) {
        m09->m_fNextWaterPoll = in.Float();
        m09->m_fDanceTimer = in.Float();
        m09->m_rDancePartner = in.Word();
        m09->m_bTeskerDancing = in.Word() & 1;
    } else {
        ZTK3LevelControlM10::s_Music_BehindToilet = int32_t(in.Word());
        ZTK3LevelControlM10::s_Music_HasGotKeycardTimeOut = int32_t(in.Word());
        ZTK3LevelControlM10::s_Music_AmbZoneStartet = int32_t(in.Word());
        ZTK3LevelControlM10::s_Music_FakeCall = in.Word() & 1;
    }
}

std::string MissionSaveBytes(ZTK3LevelControl& level)
{
    kvnfuzz::SStringOut out;
    ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Object", level);
    writer.End();
    return out.m_Data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept to the end of the process (the string memory it uses ends before statics do).
    static const kvntest::SLevelControlWorld* const s_pWorld = new kvntest::SLevelControlWorld;
    (void)s_pWorld;
    if (size < 1 || size > (1u << 16))
        return 0;
    const char* routine = kMissionSaveRoutines[data[0] & 3];
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x10) {
        SMissionSaveReader in{data + 1, size - 1};
        kvntest::STestLevelControl<ZTK3LevelControl> saved(routine);
        if (!saved)
            __builtin_trap();
        MissionSaveFill(*saved, in);
        const uint32_t flip = in.Word();
        bytes = MissionSaveBytes(*saved);
        if (!bytes.empty() && (flip & 0x80000000u))
            bytes[(flip & 0xFFFFFF) % bytes.size()] ^= char(flip >> 24 | 1);
    }
    kvntest::STestLevelControl<ZTK3LevelControl> levelHolder(routine);
    if (!levelHolder)
        __builtin_trap();
    ZTK3LevelControl& level = *levelHolder;
    bool failed = false;
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", level);
        reader.End();
        failed = reader.IsFailed();
    }
    // A restore that was taken saves again and reads back the same.
    const std::string again = MissionSaveBytes(level);
    if (!failed) {
        kvntest::STestLevelControl<ZTK3LevelControl> check(routine);
        ZMemoryInputStream in(again.data(), static_cast<unsigned>(again.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", *check);
        reader.End();
        if (!reader.IsFailed() && MissionSaveBytes(*check) != again)
            __builtin_trap();
    }
    return 0;
}
