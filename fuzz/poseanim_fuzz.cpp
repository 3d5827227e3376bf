// Pose animations over damaged data: the first half of the input is the animation meta-data
// block, read as pose data from offsets the input names (Create, then UpdateData again); the
// second half is a saved pose animation whose restored tracks are evaluated and saved again.
#include "engine/actors/poseanim.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Evaluate(ZPoseAnim& anim)
{
    for (int t = 0; t < anim.m_nTracks && t < 300; ++t) {
        (void)anim.GetPoseName(t);
        for (float time : {-1.0f, 0.0f, 0.37f, 2.0f, 1e6f})
            (void)anim.GetPoseWeight(t, time);
    }
    (void)anim.GetExpressionID();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20) || size < 4)
        return 0;
    const size_t half = size / 2;
    std::vector<uint8_t> block(data, data + half);
    ZPoseAnim::SetDataBlock(block.data(), block.data() + block.size());
    const size_t offsets[3] = {0, half ? data[0] % (half + 1) : 0, half ? data[1] % (half + 1) : 0};
    for (size_t at : offsets) {
        ZPoseAnim* anim = ZPoseAnim::Create(block.data() + at);
        if (!anim)
            continue;
        anim->m_fTimeScale = 1.0f;
        Evaluate(*anim);
        (void)anim->UpdateData(block.data() + offsets[2]);
        Evaluate(*anim);
        delete anim;
    }
    ZPoseAnim::SetDataBlock(nullptr, nullptr);

    ZMemoryInputStream in(data + half, static_cast<unsigned>(size - half));
    ZPackedInput reader(in, nullptr);
    ZPoseAnim restored;
    restored.Exchange(reader);
    Evaluate(restored);
    return 0;
}
