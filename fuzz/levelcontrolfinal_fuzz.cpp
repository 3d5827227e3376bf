// The saved state of the last missions' level controls read into a fresh level control of the
// class the first byte picks (bit 1 set: M13; else bit 0: M11 clear, M12 set), then saved again. Bit 2 picks the road:
// clear, the rest is a packed stream as a save file would hold it; set, the rest fills a level
// control (M11's slots, clocks, karaoke and spare word; M12's move and high-noon flags; M13's
// struggle, kill count and podium) that is
// saved with the packed writer and then has one byte of the stream changed, so the restore sees
// well-formed streams with any numbers as well as damaged ones. A restore that is taken saves
// again, and that image reads back into the same image; a level's own unchanged image always
// reads; a taken restore then runs one frame.
#include "fuzz/scenefuzzsupport.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolm12.h"
#include "game/campaign/tk3levelcontrolm13.h"
#include "tests/support/levelcontroltest.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

using SFinalFuzzLevel = kvntest::STestLevelControl<ZTK3LevelControl>;

std::unique_ptr<SFinalFuzzLevel> FinalFuzzMake(int kind)
{
    const char* name = (kind & 2) ? "LevelControlM13" : (kind & 1) ? "LevelControlM12" : "LevelControlM11";
    auto level = std::make_unique<SFinalFuzzLevel>(name);
    if (!*level)
        __builtin_trap();
    return level;
}

std::string FinalFuzzFilled(int kind, const uint8_t* data, size_t size, bool& flipped)
{
    kvnfuzz::SFieldReader in{data, size};
    const std::unique_ptr<SFinalFuzzLevel> made = FinalFuzzMake(kind);
    if (auto* m11 = dynamic_cast<ZTK3LevelControlM11*>(made->get())) {
        for (int i = 0; i < ZTK3LevelControlM11::kColiChecks; ++i) {
            m11->m_apColiItems[i] = in.Word() & 0xFF;
            m11->m_afColiRadius[i] = in.Float();
        }
        m11->m_fNextColiCheck = in.Float();
        m11->m_fNextWaterPoll = in.Float();
        m11->m_fKaraokeStartTime = in.Float();
        m11->m_iSpare = in.Word();
        m11->m_bKaraokePlaying = in.Byte() & 1;
        m11->m_rKaraokeSinger = in.Word() & 0xFF;
        ZTK3LevelControlM11::s_Music_PlayKaraoke = in.Byte() & 1;
    } else if (auto* m12 = dynamic_cast<ZTK3LevelControlM12*>(made->get())) {
        m12->m_rMoveObject = in.Word() & 0xFF;
        for (float& v : m12->m_vMoveTarget)
            v = in.Float();
        m12->m_fMoveDuration = in.Float();
        m12->m_fMoveStartTime = in.Float();
        m12->m_fMoveHeight = in.Float();
        m12->m_bHighNoon = in.Byte() & 1;
        m12->m_bHighNoonSilenced = in.Byte() & 1;
    } else if (auto* m13 = dynamic_cast<ZTK3LevelControlM13*>(made->get())) {
        m13->m_bFirstFrame = in.Byte() & 1;
        m13->m_bAwake = in.Byte() & 1;
        m13->m_fGetUpTime = in.Float();
        m13->m_fLastHeartBeat = in.Float();
        m13->m_fHeartBeatBoost = in.Float();
        for (float& v : m13->m_vLastTrackedPos)
            v = in.Float();
        m13->m_iKillCount = int32_t(in.Word());
        m13->m_fKillCutTime = in.Float();
        ZPodiumController& podium = m13->m_PodiumController;
        podium.m_bMoving = in.Byte() & 1;
        podium.m_fMoveEndTime = int32_t(in.Word());
        podium.m_bTeskerOnTable = in.Byte() & 1;
        for (float& v : podium.m_vCameraTargetPos)
            v = in.Float();
        m13->m_bTableMoving = in.Byte() & 1;
        podium.m_bTrapDoorClosed = in.Byte() & 1;
    }
    const uint32_t flip = in.Word();
    std::string bytes = kvnfuzz::SaveGameImage(*made->get());
    flipped = kvnfuzz::FlipImageByte(bytes, flip);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvntest::LevelControlWorldForProcess();
    if (size < 1 || size > (1u << 16))
        return 0;
    const int kind = data[0];
    bool flipped = false;
    std::string bytes;
    if (kind & 4)
        bytes = FinalFuzzFilled(kind, data + 1, size - 1, flipped);
    else
        bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::unique_ptr<SFinalFuzzLevel> made = FinalFuzzMake(kind);
    const bool taken = kvnfuzz::RestoreImage(*made->get(), bytes);
    if ((kind & 4) && !flipped && !taken)
        __builtin_trap();
    const std::string again = kvnfuzz::SaveGameImage(*made->get());
    // A taken restore's numbers drive a frame (clocks, the move, the struggle).
    if (taken)
        made->get()->FrameUpdate();
    if (taken) {
        const std::unique_ptr<SFinalFuzzLevel> check = FinalFuzzMake(kind);
        if (!kvnfuzz::RestoreImage(*check->get(), again) || kvnfuzz::SaveGameImage(*check->get()) != again)
            __builtin_trap();
    }
    ZTK3LevelControlM11::s_Music_PlayKaraoke = false;
    return 0;
}
