// Writing the engine save image, and its content as the scene database exchanges it (the same
// routine writes and reads it).
#include "engine/scene/enginesave.h"

#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstream.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>

namespace {

// The sound module's part as an object field.
class SSoundPart : public ZSerializable {
public:
    explicit SSoundPart(ZDllSound& sound) : m_rSound(sound) {}
    void ExchangeObject(ISerializerStream& stream) override { m_rSound.ExchangeObject(stream); }

private:
    ZDllSound& m_rSound;
};

// Stands in for a part the database lacks (no scene loaded), so the fields stay in order.
class SNoPart : public ZSerializable {};

}  // namespace

void ZEngineDataBase::ExchangeObject(ISerializerStream& stream)
{
    if (g_pSysInterface)
        g_pSysInterface->LoadSave(stream);
    // What a load makes again before reading its fields (a saved event whose constructor draws
    // random numbers, as a rigid body's particles do) draws after the seed was read; the saved
    // run made those draws before it saved the seed, so the seed read is put back at the end.
    const uint32_t seed = g_pSysInterface ? g_pSysInterface->m_lRandSeed : 0;
    if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr) {
        SSoundPart part(*sound);
        stream.Exchange("Sound", part);
    }
    SNoPart none;
    if (m_pGeomBuffer)
        stream.Exchange("GeomBuffer", *m_pGeomBuffer);
    else
        stream.Exchange("GeomBuffer", none);
    if (g_pRenderDll)
        g_pRenderDll->ExchangeObject(stream);
    if (m_pRoot)
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
    else
        stream.Exchange("Root", none);
    if (g_pGameData)
        g_pGameData->LoadSave(stream, m_bSaving);
    if (g_pSysInterface && !stream.IsSaving())
        g_pSysInterface->m_lRandSeed = seed;
}

// The streams are made bottom up and destroyed top down: the packed output, the zlib stream
// (which completes the data), the save memory, then the CRC streams (which write their last
// frames).
bool ZEngineDataBase::SaveGame(IOutputStream& control, IOutputStream& data)
{
    ZCRCOutputStream controlFrames(control);
    ZCRCOutputStream dataFrames(data);
    ZSaveMemoryManager memory;
    ZCompressedOutputStream compressed(dataFrames);
    m_bSaving = true;
    if (m_pRoot)
        m_pRoot->PreSaveGame();
    {
        ZPackedOutput stream(controlFrames, &compressed, ISerializerStream::TYPE_STRINGTABLE,
                             ISerializerStream::CONTENT_SAVEGAME, false);
        stream.Exchange("EngineDataBase", *this);
        stream.End();
        m_bSaving = false;
        if (g_pSysInterface)
            g_pSysInterface->ResetTime();
    }
    if (!compressed.IsOpen()) {
        SDL_Log("save: the data block could not be compressed; the saved game is unusable");
        return false;
    }
    return true;
}
