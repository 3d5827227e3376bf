// The saved state of the mission level controls read into a fresh level control of the class the
// first byte picks (bits 0-1 and bit 4: M00 to M03 with bit 4 clear, M06, M08, M09 and M10 with it
// set; with bit 3 set, bits 0-1 alone pick M04, M05, M07 or M04), then saved again. Bit 2 picks
// the road: clear, the rest is a packed stream as a save file would hold it; set, the rest fills
// a level control (tutorial names, counters, flags, statics, M10's time stamps; M04's states,
// obstacle and bed cursor; M05's garage and burning clock) that is saved with the packed writer
// and then has one byte of the stream changed, so the restore sees well-formed streams with
// impossible counts, states and numbers as well as damaged ones.
// A restore that is taken saves again, and that image reads back into the same image.
#include "fuzz/scenefuzzsupport.h"
#include "engine/actors/pathfinder.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "game/campaign/tk3levelcontrolm00.h"
#include "game/campaign/tk3levelcontrolm01.h"
#include "game/campaign/tk3levelcontrolm02.h"
#include "game/campaign/tk3levelcontrolm03.h"
#include "game/campaign/tk3levelcontrolm04.h"
#include "game/campaign/tk3levelcontrolm05.h"
#include "game/campaign/tk3levelcontrolm06.h"
#include "game/campaign/tk3levelcontrolm07.h"
#include "game/campaign/tk3levelcontrolm08.h"
#include "game/campaign/tk3levelcontrolm09.h"
#include "game/campaign/tk3levelcontrolm10.h"
#include "tests/support/levelcontroltest.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using SMissionFuzzReader = kvnfuzz::SFieldReader;

using SMissionFuzzLevel = kvntest::STestLevelControl<ZTK3LevelControl>;

// Made by the routine factory, as a scene makes it.
std::unique_ptr<SMissionFuzzLevel> MissionFuzzMake(int kind)
{
    static const char* const kNames[] = {"LevelControlM00", "LevelControlM01", "LevelControlM02", "LevelControlM03",
                                         "LevelControlM06", "LevelControlM08", "LevelControlM09", "LevelControlM10",
                                         "LevelControlM04", "LevelControlM05", "LevelControlM07", "LevelControlM04"};
    const int index = (kind & 8) ? 8 | (kind & 3) : (kind & 3) | (kind >> 2 & 4);
    auto level = std::make_unique<SMissionFuzzLevel>(kNames[index]);
    if (!*level)
        __builtin_trap();
    return level;
}

// M06, M08, M09 or M10: bit 4 without bit 3.
bool MissionFuzzLater(int kind)
{
    return (kind & 0x18) == 0x10;
}

std::string MissionFuzzSave(ZTK3LevelControl& level)
{
    return kvnfuzz::SaveGameImage(level);
}

std::string MissionFuzzSaved(int kind, const uint8_t* data, size_t size, bool& flipped)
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
    } else if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level)) {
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
    } else if (auto* m06 = dynamic_cast<ZTK3LevelControlM06*>(level)) {
        m06->m_bTKInClub = in.Word() & 1;
        m06->m_tLastActivity = int32_t(in.Word());
        m06->m_bFloatsMoving = in.Word() & 1;
    } else if (dynamic_cast<ZTK3LevelControlM08*>(level)) {
        ZTK3LevelControlM08::g_MusicControllerM08__Event__Cake = in.Word() & 1;
        ZTK3LevelControlM08::g_MusicControllerM08__Killed_GangMembers = int32_t(in.Word());
    } else if (auto* m09 = dynamic_cast<ZTK3LevelControlM09*>(level)) {
        m09->m_fNextWaterPoll = in.Float();
        m09->m_fDanceTimer = in.Float();
        m09->m_rDancePartner = in.Word();
        m09->m_bTeskerDancing = in.Word() & 1;
    } else if (dynamic_cast<ZTK3LevelControlM10*>(level)) {
        ZTK3LevelControlM10::s_Music_BehindToilet = int32_t(in.Word());
        ZTK3LevelControlM10::s_Music_HasGotKeycardTimeOut = int32_t(in.Word());
        ZTK3LevelControlM10::s_Music_AmbZoneStartet = int32_t(in.Word());
        ZTK3LevelControlM10::s_Music_FakeCall = in.Word() & 1;
    }
    // The later missions' seeds go straight from their fields to the flip.
    if (!MissionFuzzLater(kind))
        for (ZGEOMREF& ref : level->m_arTargets)
            ref = in.Word() & 0xFF;
    const uint32_t flip = in.Word();
    std::string bytes = MissionFuzzSave(*level);
    flipped = !bytes.empty() && (flip & 0x80000000u);
    if (flipped)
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
    bool flipped = false;
    const std::string bytes = (kind & 4) ? MissionFuzzSaved(kind, data + 1, size - 1, flipped)
                                         : std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::unique_ptr<SMissionFuzzLevel> made = MissionFuzzMake(kind);
    ZTK3LevelControl* level = made->get();
    bool failed = false;
    {
        ZMemoryInputStream in(bytes.data(), static_cast<unsigned>(bytes.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", *level);
        reader.End();
        failed = reader.IsFailed();
    }
    // Whatever was restored stays within its bounds and saves again.
    if (auto* m00 = dynamic_cast<ZTK3LevelControlM00*>(level); m00 && size_t(m00->ShownCount()) > bytes.size())
        __builtin_trap();
    if (auto* m03 = dynamic_cast<ZTK3LevelControlM03*>(level); m03 && (m03->m_cBombCount < 0 || m03->m_cBombCount > 2))
        __builtin_trap();
    // M04 and M05 taken hold only states of their enumerations and finite numbers.
    if (auto* m04 = dynamic_cast<ZTK3LevelControlM04*>(level); m04 && !failed) {
        if (m04->m_eAgentState < 0 || m04->m_eAgentState > ZTK3LevelControlM04::eADead || m04->eGlobeLidState < 0 ||
            m04->eGlobeLidState > ZTK3LevelControlM04::eClosing || m04->m_BedMover.iCurve < -1 ||
            !(m04->m_BedMover.t >= 0.0f && m04->m_BedMover.t <= 1.0f))
            __builtin_trap();
        if (m04->m_pObstacle && !(std::isfinite(m04->m_pObstacle->m_fCos) && std::isfinite(m04->m_pObstacle->m_fSin)))
            __builtin_trap();
    }
    if (auto* m05 = dynamic_cast<ZTK3LevelControlM05*>(level); m05 && !failed)
        if (m05->m_eGarageState < 0 || m05->m_eGarageState > ZTK3LevelControlM05::eGClosing ||
            !std::isfinite(m05->m_fBurnEnd) || !std::isfinite(m05->m_fBurnTickInterval))
            __builtin_trap();
    // The later missions' fields take any value of their type: a level's own image always reads back.
    if ((kind & 4) && MissionFuzzLater(kind) && !flipped && failed)
        __builtin_trap();
    const std::string again = MissionFuzzSave(*level);
    if (!failed) {
        const std::unique_ptr<SMissionFuzzLevel> check = MissionFuzzMake(kind);
        ZMemoryInputStream in(again.data(), static_cast<unsigned>(again.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", *check->get());
        reader.End();
        if (reader.IsFailed() || MissionFuzzSave(*check->get()) != again)
            __builtin_trap();
    }
    return 0;
}
