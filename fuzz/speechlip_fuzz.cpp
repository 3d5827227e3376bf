// Lip data of a speaking sound on arbitrary bytes: the input fills one of the sound module's
// meta-data buffers (byte 0 picks it, byte 1 where in it the pose data starts), a pose animation
// is made over it and evaluated, and its tracks are read again from the buffer's start. Every
// key a track points at must lie inside the module's meta-data buffers.
#include "engine/actors/poseanim.h"
#include "engine/sound/dllsound.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class SLipSound : public ZDllSound {
public:
    bool InstallSynthesizer() override { return true; }
    char* GetSynthCmdArray() override { return m_Replies.data(); }
    std::vector<char> m_Replies = std::vector<char>(kReplyBufferSize, 0);
};

void CheckInside(const ZPoseAnim& anim, const uint8_t* begin, const uint8_t* end)
{
    for (int t = 0; t < anim.m_nTracks; ++t) {
        const ZPoseModel& track = anim.m_pTracks[t];
        if (!track.m_pKeys || track.m_bOwnsKeys)
            continue;
        if (track.m_pKeys < begin || track.m_pKeys > end || size_t(end - track.m_pKeys) < 3u * track.m_iKeyCount)
            __builtin_trap();
    }
}

void Evaluate(ZPoseAnim& anim)
{
    for (int t = 0; t < anim.m_nTracks && t < 300; ++t) {
        (void)anim.GetPoseName(t);
        for (float time : {-1.0f, 0.0f, 0.21f, 3.0f, 1e6f})
            (void)anim.GetPoseWeight(t, time);
    }
    (void)anim.GetExpressionID();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4098)
        return 0;
    kvntest::TestSysInterface system;
    SLipSound sound;
    system.m_pSoundModule = &sound;
    sound.Initialize();
    const uint32_t slot = data[0] % ZDllSound::kMetaBuffers;
    auto* buffer = reinterpret_cast<uint8_t*>(sound.GetMetaDataBuffer(slot));
    std::memcpy(buffer, data + 2, size - 2);
    const auto* first = reinterpret_cast<const uint8_t*>(sound.GetMetaDataBuffer(0));
    const uint8_t* end = first + 4096 * ZDllSound::kMetaBuffers;
    const size_t start = size_t(data[1]) * 16;
    if (ZPoseAnim* anim = ZPoseAnim::Create(buffer + start)) {
        CheckInside(*anim, first, end);
        Evaluate(*anim);
        if (anim->UpdateData(buffer + 16))
            Evaluate(*anim);
        CheckInside(*anim, first, end);
        delete anim;
    }
    system.m_pSoundModule = nullptr;
    return 0;
}
