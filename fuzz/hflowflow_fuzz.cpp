// The crowd's flow block: the input is the static buffer, the block at the offset its first two
// bytes give (times 4). A block the reader takes makes a crowd of 300 that walks on it.
#include "fuzz/hflowfuzzscene.h"
#include "game/actors/hflowdata.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvnfuzz::SHFlowFuzzScene* s_pScene = new kvnfuzz::SHFlowFuzzScene();
    if (size < 2 || size > (1u << 20))
        return 0;
    const int32_t offset = int32_t((data[0] | data[1] << 8) * 4);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    s_pScene->SetStatic(bytes);
    SHFlowData block;
    const bool read = HFlowReadFlowBlock(s_pScene->m_Static.data(), uint32_t(size), offset, block);
    if (read && (block.m_lWidth < 4 || block.m_lWidth > 512 || block.m_lHeight < 4 || block.m_lHeight > 512 ||
                 block.m_pObstacles + size_t(block.m_lObstacles) * SHFlowData::kObstacleSize >
                     s_pScene->m_Static.data() + size))
        __builtin_trap();
    if (!read)
        return 0;
    ZHFlowLnkObj* t = s_pScene->Template("Walker", 0);
    ZHFlow* crowd = s_pScene->Crowd(offset, 300, &t, 1);
    if (!crowd->Active() && crowd->m_lInstanceCount != 0)
        __builtin_trap();
    s_pScene->Run(*crowd, 12);
    crowd->Delete();
    t->Delete();
    return 0;
}
