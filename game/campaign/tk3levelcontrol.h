// ZTK3LevelControl: a mission's level control. So far only its music duties: it owns the
// mission's music controller, steers it every frame from the threat level and the speech
// system, forwards its messages and saves it; the level's own state and script are not here.
#pragma once

#include "engine/sound/musiccontroller.h"

class ISerializerStream;

class ZTK3LevelControl {
public:
    // The threat level from which the music goes into action mode.
    static constexpr int kActionThreat = 91;

    // Registers its music controller as the running mission's.
    ZTK3LevelControl();
    ~ZTK3LevelControl();
    ZTK3LevelControl(const ZTK3LevelControl&) = delete;
    ZTK3LevelControl& operator=(const ZTK3LevelControl&) = delete;

    ZMusicController& GetMusicController() { return m_MusicController; }
    // One frame of music: action mode by threat, dialog ducking by the speech system, and the
    // controller's update while a sound module exists.
    void MusicFrameUpdate(int threat, bool speechPlaying);
    void Command(unsigned short msg, void* data);
    // The controller's state, written after the level control's own save data.
    void ExchangeMusic(ISerializerStream& stream);

    ZMusicController m_MusicController;
};
