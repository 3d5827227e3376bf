#include "game/campaign/tk3levelcontrol.h"

#include "engine/sound/dllsound.h"
#include "game/campaign/tk3audioevents.h"

ZTK3LevelControl::ZTK3LevelControl()
{
    Audio::SetLevelMusicController(&m_MusicController);
}

ZTK3LevelControl::~ZTK3LevelControl()
{
    if (Audio::GetLevelMusicController() == &m_MusicController)
        Audio::SetLevelMusicController(nullptr);
}

void ZTK3LevelControl::Init2()
{
    RegisterAudioEvents();
}

void ZTK3LevelControl::MusicFrameUpdate(int threat, bool speechPlaying)
{
    if (threat < kActionThreat)
        m_MusicController.ExitActionMode();
    else
        m_MusicController.EnterActionMode();
    m_MusicController.EnterDialog(speechPlaying ? 3 : 4);
    if (Audio::Module())
        m_MusicController.Update();
}

void ZTK3LevelControl::Command(unsigned short msg, void* data)
{
    m_MusicController.Command(msg, data);
}

void ZTK3LevelControl::ExchangeMusic(ISerializerStream& stream)
{
    m_MusicController.Exchange(stream);
}
