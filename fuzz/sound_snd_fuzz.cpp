// The snd installer on arbitrary bytes, then every lookup and a save and load of the changed
// chunks into a second copy of the block.
#include "fuzz/scenefuzzsupport.h"
#include "fuzz/soundfuzzsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    kvnfuzz::SSoundWorld world;
    ZDllSound& sound = world.m_Sound;
    char* block = new char[size ? size : 1];
    std::memcpy(block, data, size);
    sound.InstallSounds(block, static_cast<unsigned>(size));
    kvnfuzz::WalkLookups(sound);

    kvnfuzz::SStringOut control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        sound.m_PackedData.Serialize(out);
        out.End();
    }
    char* copy = new char[size ? size : 1];
    std::memcpy(copy, data, size);
    sound.InstallSounds(copy, static_cast<unsigned>(size));
    kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(control.m_Data.data()), control.m_Data.size());
    ZInputStream in(source);
    ZPackedInput reader(in, nullptr);
    sound.m_PackedData.Serialize(reader);
    return 0;
}
