// The crowd's save record read into a live crowd of 120 on a made map. The first byte picks the
// road: even, the rest is a packed stream as a save file would hold it; odd, the rest replaces
// the instance records and slot heads of a sound save (as far as it reaches), so the load sees a
// well-formed stream with impossible contents. After the load the crowd is whole and runs.
#include "fuzz/hflowfuzzscene.h"
#include "tests/support/flowblock.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvnfuzz::SHFlowFuzzScene* s_pScene = new kvnfuzz::SHFlowFuzzScene();
    static const std::string s_Map = kvntest::FlowBlock(24, 20, [](uint32_t x, uint32_t y) {
        return x == 0 || y == 0 || (x * 7 + y) % 11 == 0 ? 0u : 0x0A000000u | ((x + y) % 5 + 1) * 0x1111u;
    });
    if (size < 1 || size > (1u << 16))
        return 0;
    s_pScene->m_pSys->SRand(5, __FILE__, __LINE__);
    s_pScene->SetStatic(s_Map);
    ZHFlowLnkObj* t[2] = {s_pScene->Template("Walker", 0), s_pScene->Template("Female", 0)};
    ZHFlow* crowd = s_pScene->Crowd(0, 120, t, 2);
    if (!crowd->Active())
        __builtin_trap();
    s_pScene->Run(*crowd, 5);
    std::string stream;
    if (data[0] & 1) {
        std::string records(120 * ZHFlow::kRecordSize, '\0');
        crowd->FillRecords(reinterpret_cast<uint8_t*>(&records[0]));
        stream = kvnfuzz::SaveRecord("Crowd", *crowd);
        const size_t at = stream.find(records);
        if (at == std::string::npos)
            __builtin_trap();
        const size_t room = records.size() + 512 + 64;  // records, the scheduler's fields, heads
        stream.replace(at, size - 1 < room ? size - 1 : room, reinterpret_cast<const char*>(data) + 1,
                       size - 1 < room ? size - 1 : room);
    } else {
        stream.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    kvnfuzz::LoadRecord(stream, "Crowd", *crowd);
    kvnfuzz::SHFlowFuzzScene::Check(*crowd);
    // Walkers in the slots stand on the map.
    for (const ZHFlow::ZFlowInstance* head : crowd->m_pScheduler->m_apSlots) {
        for (const ZHFlow::ZFlowInstance* f = head; f; f = f->m_pSchedulerNext) {
            if (!(f->m_vPos[0] >= 0.0f && f->m_vPos[0] < 24.0f && f->m_vPos[1] >= 0.0f && f->m_vPos[1] < 20.0f))
                __builtin_trap();
        }
    }
    s_pScene->Run(*crowd, 8);
    crowd->Delete();
    t[0]->Delete();
    t[1]->Delete();
    return 0;
}
