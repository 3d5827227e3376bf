// A sound's saved controller set (owners and their updater lists) on arbitrary bytes (a packed
// stream), loaded into a live sound over a small block that holds a controller record of every
// type; the sound then starts, runs frames and stops, and the set is saved again.
#include "fuzz/scenefuzzsupport.h"
#include "fuzz/soundfuzzsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/sound/audiocontrollermanager.h"
#include "engine/sound/controllers.h"
#include "engine/sound/frameupdate.h"

#include <cstring>

namespace {

// Wave at 16, sound at 48, controller records of types 0-32 from 96 (40 bytes each; the floats
// behind the type are 0.5), the directory behind them, then the sound and wave tables.
char* ControllerBlock(unsigned& size)
{
    const unsigned controllers = 96;
    const unsigned directory = controllers + 33 * 40;
    size = directory + 212 + 8;
    char* block = new char[size];
    std::memset(block, 0, size);
    auto put = [&](unsigned at, uint32_t v) { std::memcpy(block + at, &v, 4); };
    auto putf = [&](unsigned at, float v) { std::memcpy(block + at, &v, 4); };
    put(0, directory);
    put(16, 4);
    putf(16 + 24, 2.0f);
    put(48, 1);
    put(48 + 20, 16);
    block[48 + 26] = 100;
    for (uint32_t type = 0; type <= 32; ++type) {
        const unsigned at = controllers + type * 40;
        put(at, type);
        for (unsigned field = 4; field < 28; field += 4)
            putf(at + field, 0.5f);
    }
    put(controllers + 19 * 40 + 28, 48);   // the envelope's group offset names the sound: no group
    put(directory + 12 + 4, 1);
    put(directory + 12 + 16, 1);
    put(directory + 112 + 4, directory + 212);
    put(directory + 112 + 16, directory + 216);
    put(directory + 212, 48);
    put(directory + 216, 16);
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    kvnfuzz::SSoundWorld world;
    ZAudioControllerManagerSingleton manager;
    ZDllSound& sound = world.m_Sound;
    unsigned blockSize = 0;
    sound.InstallSounds(ControllerBlock(blockSize), blockSize);
    const uint32_t ref = sound.AddSound2d(48);
    sound.AddSound2d(48);
    ZSoundObject* object = sound.SRefToPtr(ref);
    if (!object || !object->m_pControllers)
        return 0;
    object->m_lFlags &= ~ZSoundObject::kFreeWhenStopped;
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    {
        ZPackedInput reader(in, nullptr);
        object->m_pControllers->Exchange(reader);
    }
    world.m_System.m_fDeltaFrameTime = 0.25f;
    object->Stop();
    object->Start();
    for (int frame = 1; frame <= 8 && sound.SRefToPtr(ref) == object; ++frame) {
        world.m_System.SetTime(frame * 256);
        Audio::Events::Event_FrameUpdate();
    }
    if (sound.SRefToPtr(ref) != object)
        return 0;
    object->Stop();
    kvnfuzz::SStringOut control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        object->m_pControllers->Exchange(out);
        out.End();
    }
    return 0;
}
