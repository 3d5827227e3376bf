// A crowd template's raw-bones block: the input is the block. A block the check takes gives bone
// sets at any frame of each animation, and a controller built on it plays, shares and blends
// them without reading past the input.
#include "game/actors/hflowanim.h"
#include "game/actors/hflowrawbones.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    // A copy of exactly the input, so a read past it is caught.
    std::vector<uint8_t> block(data, data + size);
    if (!HFlowCheckRawBones(block.data(), uint32_t(size), 0, "T"))
        return 0;
    if (!HFlowRawBonesParentsOrdered(block.data()))
        std::memset(block.data() + 4, 0, 40);
    const ZRawBonesHeader header(block.data());
    float bones[kHFlowBoneSetFloats];
    for (int i = 0; i < header.Count(); ++i) {
        const ZRawBonesAnimationHeader a = header.GetAnim(i);
        for (float frame : {0.0f, 0.5f, float(a.FrameCount()) - 0.25f, 3.0f * float(a.FrameCount()) + 0.75f}) {
            a.CalculateInterpolatedBones(bones, frame);
            for (float v : bones)
                if (std::isnan(v))
                    __builtin_trap();
        }
        (void)header.FindRawAnimIndex(a.Name());
    }
    static ZBonesAlloc* s_pPool = new ZBonesAlloc();
    s_pPool->Reset();
    ZAnimBufferControler control(nullptr, block.data(), s_pPool);
    control.Init(g_M06AnimSubsetLists);
    ZHFlow::ZAnimHistory history = {0, ZHFlowState::STAND, 0, 0};
    for (int step = 0; step < 4; ++step) {
        control.m_lTime = step * 3;
        control.Update(0.25f);
        for (int s = 0; s < ZAnimBufferControler::kStates; ++s)
            for (int m = 0; m < ZAnimBufferControler::kModes; ++m)
                (void)control.GetBones(s, m, step, &history);
        control.UpdateBones(uint32_t(step));
        control.ResetBones();
        s_pPool->Reset();
    }
    return 0;
}
