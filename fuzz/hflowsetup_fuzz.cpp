// A crowd template's setup block: the input is the static buffer, the block at the offset its
// first byte gives. A block the reader takes gives the accessories of two templates of a crowd
// of 400 on a made map, whose accessory bytes must then name an accessory of their template.
#include "fuzz/hflowfuzzscene.h"
#include "game/actors/hflowdata.h"
#include "tests/support/flowblock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvnfuzz::SHFlowFuzzScene* s_pScene = new kvnfuzz::SHFlowFuzzScene();
    static const std::string s_Map = kvntest::FlowBlock(40, 30, [](uint32_t x, uint32_t y) {
        return (x + y) % 7 ? 0x05550000u | 0x3333u : 0u;
    });
    if (size < 1 || size > (1u << 16))
        return 0;
    const int32_t offset = int32_t(s_Map.size()) + int32_t(data[0]);
    s_pScene->SetStatic(s_Map + std::string(reinterpret_cast<const char*>(data), size));
    SHFlowSetup setup;
    const bool read = HFlowReadSetupBlock(s_pScene->m_Static.data(), uint32_t(s_Map.size() + size), offset, "T", setup);
    if (read) {
        if (setup.m_lAccessories > SHFlowSetup::kMaxAccessories)
            __builtin_trap();
        for (uint32_t i = 0; i < setup.m_lAccessories; ++i)
            if (!std::memchr(setup.m_aAccessories[i].m_pName, 0, SHFlowAccessory::kNameSize))
                __builtin_trap();
    }
    ZHFlowLnkObj* t[2] = {s_pScene->Template("Walker", offset), s_pScene->Template("Female", offset)};
    if (t[0]->Usable() != read)
        __builtin_trap();
    ZHFlow* crowd = s_pScene->Crowd(0, 400, t, 2);
    if (crowd->Active() != read)
        __builtin_trap();
    for (uint32_t i = 0; crowd->Active() && i < crowd->m_lInstanceCount; ++i) {
        const ZHFlow::ZFlowInstance& f = crowd->m_pInstances[i];
        if (f.m_nAccessory != ZHFlow::kNoAccessory &&
            (f.m_nAccessory / 18 != f.m_nTemplate || f.m_nAccessory % 18 >= int(setup.m_lAccessories)))
            __builtin_trap();
    }
    s_pScene->Run(*crowd, 4);
    crowd->Delete();
    t[0]->Delete();
    t[1]->Delete();
    return 0;
}
