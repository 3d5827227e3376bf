// The reply walker on arbitrary reply runs: the desktop module's reply buffer is filled with the
// input (its ref words pointed at live sounds), read at the next frame, then stream-start
// replies are appended until the run is full.
#include "fuzz/soundfuzzsupport.h"

#include "host/sound/dllsoundsdl.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    kvntest::TestSysInterface system;
    ZDllSoundSDL sound;
    system.m_pSoundModule = &sound;
    sound.Initialize();
    sound.PushScene("fuzz");
    uint32_t refs[4] = {};
    for (uint32_t& ref : refs) {
        ref = sound.m_Pool.AllocateObject();
        if (ZSoundObject* object = sound.SRefToPtr(ref))
            object->m_lGroup = sound.AddToRefChain(0, refs[0]);
    }
    char* replies = ZDllSoundSDL::s_SynthReplies;
    const size_t run = size < 4096 ? size : 4096;
    std::memcpy(replies, data, run);
    std::memset(replies + run, 0, 4096 - run);
    for (size_t at = 0; at + 12 <= 4096;) {
        uint32_t op = 0, length = 0, ref = 0;
        std::memcpy(&op, replies + at, 4);
        std::memcpy(&length, replies + at + 4, 4);
        std::memcpy(&ref, replies + at + 8, 4);
        if (length < 8 || length > 4096 - at)
            break;
        const uint32_t live = refs[ref & 3];
        std::memcpy(replies + at + 8, &live, 4);
        at += length;
    }
    sound.m_lReplyCursor = run ? uint32_t(run) : 8u;
    sound.InitFrame();
    for (size_t i = run; i < size && i < run + 300; ++i)
        sound.ReplyStreamStarted(refs[uint8_t(data[i]) & 3], nullptr);
    sound.InitFrame();
    sound.PopScene();
    system.m_pSoundModule = nullptr;
    return 0;
}
