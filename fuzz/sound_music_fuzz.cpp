// A music controller's saved state on arbitrary bytes (a packed stream), loaded into a controller
// of a mission over a small block with a live sound; the loaded controller then runs frames,
// dialogs, stop notices and list operations, and is saved again.
#include "fuzz/scenefuzzsupport.h"
#include "fuzz/soundfuzzsupport.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/sound/musiccontroller.h"

#include <cstring>

namespace {

// A block of one wave and one sound: wave at 16, sound at 44, directory at 88, tables behind.
char* MusicBlock(unsigned& size)
{
    size = 312;
    char* block = new char[size];
    std::memset(block, 0, size);
    auto put = [&](unsigned at, uint32_t v) { std::memcpy(block + at, &v, 4); };
    put(0, 88);
    put(16, 4);
    const float length = 30.0f;
    std::memcpy(block + 16 + 24, &length, 4);
    put(44, 1);
    put(44 + 20, 16);
    put(88 + 12 + 4, 1);
    put(88 + 12 + 16, 1);
    put(88 + 112 + 4, 300);
    put(88 + 112 + 16, 304);
    put(300, 44);
    put(304, 16);
    return block;
}

class STrackedGeom : public ZGEOM {
public:
    STrackedGeom() : ZGEOM(nullptr, nullptr)
    {
        m_pBaseGeom = &m_Record;
        m_Record.m_pGeom = this;
    }
    void CalcCenSize() override {}
    ZBaseGeom m_Record;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    kvnfuzz::SSoundWorld world;
    ZDllSound& sound = world.m_Sound;
    unsigned blockSize = 0;
    sound.InstallSounds(MusicBlock(blockSize), blockSize);
    sound.AddSound2d(44);
    ZSDOwner owner;
    STrackedGeom geom;
    ZMusicController music;
    music.Initialize(owner, &geom);
    for (int id = 1; id < ZMusicController::kMusicCount; ++id)
        music.m_aMusic[id].m_iSoundIndex = 44;
    kvnfuzz::SBytesIn source(data, size);
    ZInputStream in(source);
    {
        ZPackedInput reader(in, nullptr);
        music.Exchange(reader);
    }
    world.m_System.m_fDeltaFrameTime = 1.0f / 30.0f;
    for (int frame = 1; frame <= 40; ++frame) {
        world.m_System.SetTime(frame * 34);
        if (frame == 10)
            music.EnterDialog(1);
        if (frame == 20)
            music.EnterDialog(0);
        if (frame == 25) {
            uint32_t notice[2] = {music.m_rCurrentSound, 44};
            music.Command(music.m_sMsgStopped, notice);
        }
        if (frame == 30)
            music.EnterActionMode();
        music.Update();
    }
    (void)music.PeekNextEntry();
    (void)music.GetCurrentMusicElapsedPercentage();
    music.Init3DMusicSoundObjects();
    music.ClearAllLists();
    kvnfuzz::SStringOut control;
    {
        ZPackedOutput out(control, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        music.Exchange(out);
        out.End();
    }
    return 0;
}
