// The sound module's saved section on arbitrary bytes (a packed stream), loaded over a small
// installed block with live sounds; the loaded pool is then used, saved and popped.
#include "fuzz/scenefuzzsupport.h"
#include "fuzz/soundfuzzsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"

#include <cstring>

namespace {

// A block of one wave and one sound: wave at 16, sound at 44, directory at 88, tables behind.
char* SmallBlock(unsigned& size)
{
    size = 312;
    char* block = new char[size];
    std::memset(block, 0, size);
    auto put = [&](unsigned at, uint32_t v) { std::memcpy(block + at, &v, 4); };
    put(0, 88);
    put(16, 4);
    const float length = 1.5f;
    std::memcpy(block + 16 + 24, &length, 4);
    put(44, 1);
    put(44 + 20, 16);
    put(88 + 12 + 4, 1);          // one sound
    put(88 + 12 + 16, 1);         // one wave
    put(88 + 112 + 4, 300);       // sound table
    put(88 + 112 + 16, 304);      // wave table
    put(300, 44);
    put(304, 16);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    kvnfuzz::SSoundWorld world;
    ZDllSound& sound = world.m_Sound;
    unsigned blockSize = 0;
    sound.InstallSounds(SmallBlock(blockSize), blockSize);
    sound.AddSound2d(44);
    sound.AddSound2d(44);
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    {
        ZPackedInput reader(in, nullptr);
        sound.ExchangeObject(reader);
    }
    for (int i = 0; i < 4; ++i)
        sound.AddSound2d(44);
    for (int i = 0; i < ZSoundObjectManager::kObjects; ++i) {
        ZSoundObject* object = sound.m_Pool.Object(i);
        if (object && object->m_rSelf) {
            object->Update();
            if (ZSoundObject* again = sound.SRefToPtr(sound.m_Pool.Object(i)->m_rSelf))
                again->Stop();
        }
    }
    sound.RenderFrame();
    kvnfuzz::SStringOut control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        sound.ExchangeObject(out);
        out.End();
    }
    return 0;
}
