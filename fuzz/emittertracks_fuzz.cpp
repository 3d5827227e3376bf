// Emitter rate and velocity tracks as a damaged scene's static buffer would hold them: the
// input is the static buffer; its first two bytes choose the tracks' offsets (times 4), and an
// emitter reads both at frames before, inside and past each track.
#include "engine/objects/particleemitter.h"
#include "engine/scene/enginedatabase.h"
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static kvntest::TestSysInterface* s_pSys = new kvntest::TestSysInterface();
    // Never destroyed: the scene's message names must not outlive the string pool at exit.
    static kvnfuzz::SFuzzScene* s_pScene = new kvnfuzz::SFuzzScene();
    kvnfuzz::SFuzzScene& s_Scene = *s_pScene;
    static ZParticleEmitter* s_pEmitter = static_cast<ZParticleEmitter*>(
        s_Scene.m_pRoot->CreateGeom("Chimney", ZParticleEmitter::kClass, false));
    if (!s_pEmitter)
        return 0;
    std::vector<uint8_t> buffer(data + 2, data + size);
    s_Scene.m_pDb->m_pStaticBuffer = buffer.empty() ? nullptr : buffer.data();
    s_Scene.m_pDb->m_lStaticSize = uint32_t(buffer.size());
    ZParticleEmitter& e = *s_pEmitter;
    e.m_lRateTrack = uint32_t(data[0]) * 4;
    e.m_lVelocityTrack = data[1] == 0xFF ? ZParticleEmitter::kNoTrack : uint32_t(data[1]) * 4;
    e.m_StartTime.secs = 0;
    for (int32_t ticks : {0, 41, 400, 4096, 1 << 20}) {
        s_pSys->SetTime(ticks);
        e.UpdateAnimatedParameters();
    }
    s_Scene.m_pDb->m_pStaticBuffer = nullptr;
    s_Scene.m_pDb->m_lStaticSize = 0;
    return 0;
}
