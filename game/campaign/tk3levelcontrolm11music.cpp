// M11's music: the karaoke song on positioned music object 2, the location music on objects 0
// (locations 2 and 6) and 1 (3 and 7, where the karaoke plays too), and the five callbacks that
// hand over between the play-list music and the objects through the controller's pending action.
#include "engine/objects/soundobject.h"
#include "engine/sound/musiccontroller.h"
#include "game/campaign/tk3levelcontrolm11.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"

#include <cstdint>

namespace {

using MC11 = ZMusicController;
using EMusicM11 = ZMusicController::EType;

// Game time in seconds: a tick is 1/1024 s, so 2560 ticks give 2.5.
float M11MusicNow()
{
    return float(LevelMission::NowTicks()) / 1024.0f;
}

bool M11AtObject0(int location)
{
    return location == 2 || location == 6;
}

bool M11AtObject1(int location)
{
    return location == 3 || location == 7;
}

// The object's track starts where it would be had it played since the game clock began; the
// play-list music stays out while it sounds.
void M11StartObject(MC11& music, int object)
{
    // The start place is the game clock itself, so leaving and coming back finds the track further
    // on rather than at its beginning.
    music.Start3DMusicObject(object, 3.0f, 0.0f, M11MusicNow());
    music.Begin3DMusicObject(object);
    // Leaving action mode alone would not keep it out, so the lock follows. M11CarryOutPending
    // lifts it again, in its kPendingNone case.
    music.ExitActionModeAtOnce();
    music.PreventActionMode(true);
}

// What the stopped callbacks share: the pending action carried out once the music has ended.
void M11CarryOutPending(MC11& music)
{
    // The action is read here but not cleared. MusicCallBackStopped11 clears it after the call.
    switch (music.m_iPendingAction) {
    case ZTK3LevelControlM11::kPendingNone:
        // The lock stays while another object still sounds, so action music cannot break in on it.
        if (!music.IsAny3DMusicObjectPlaying())
            music.PreventActionMode(false);
        break;
    case ZTK3LevelControlM11::kPendingLocation1:
        // The location is tested again because it may have changed between the request and the end
        // of the old music.
        if (M11AtObject1(music.m_iLocation))
            M11StartObject(music, 1);
        break;
    case ZTK3LevelControlM11::kPendingLocation0:
        if (M11AtObject0(music.m_iLocation))
            M11StartObject(music, 0);
        break;
    // This is a request only: PlayKaraokeMusic does the starting and takes the flag back.
    case ZTK3LevelControlM11::kPendingKaraoke: ZTK3LevelControlM11::s_Music_PlayKaraoke = true; break;
    default: break;
    }
}

}  // namespace

// Begins the song once and joins it at its running place afterwards. Object 2 is begun at any
// location, but its sound is started only at locations 3 and 7, so the song can count on unheard.
void ZTK3LevelControlM11::PlayKaraokeMusic()
{
    MC11& music = m_MusicController;
    if (!music.Is3DMusicObjectOn(2)) {
        music.Begin3DMusicObject(2);
        m_bKaraokePlaying = true;
        m_fKaraokeStartTime = M11MusicNow();
    }
    ZSoundObject* sound = music.Get3DMusicZSoundObject(2);
    if (M11AtObject1(music.m_iLocation) && sound) {
        // On the 1/1024 s clock: the song's place now, counted from its begin and the time its
        // sound took to start.
        const int64_t began = int64_t(music.m_af3DBeginTimes[2] * 1024.0f) + int64_t(sound->m_fTimeOffset * 1024.0f);
        const float at = float(int64_t(LevelMission::NowTicks()) - began) / 1024.0f;
        // When the start gives no new sound, the one fetched before stays in use, so the singer's
        // notifications still have an object to go on.
        if (ZSoundObject* started = music.Start3DMusicObject(2, at > 1.0f ? 3.0f : 0.0f, 0.0f, at))
            sound = started;
        sound->AddNotifyStarted(m_rKaraokeSinger);
        sound->AddNotifyTarget(m_rKaraokeSinger);
        sound->m_lFlags |= ZSoundObject::kNotifyStartedOnce;
    }
    s_Music_PlayKaraoke = false;
}

void ZTK3LevelControlM11::StopKaraoke()
{
    if (!m_bKaraokePlaying)
        return;
    MC11& music = m_MusicController;
    // This is read before the stop below, which may change the answer.
    const bool sounding = music.Is3DMusicObjectPlaying(2);
    music.Stop3DMusicObject(2, 0.0f);
    if (sounding) {
        // Object 1 must wait until the song has ended. Music3dCallBackStopped11 then finds this
        // action and starts it, if the location is still 3 or 7.
        music.m_iPendingAction = kPendingLocation1;
    } else if (M11AtObject1(music.m_iLocation)) {
        // Nothing is sounding that could report a stop, so object 1 starts here directly, at its
        // beginning instead of at the clock's place.
        music.Start3DMusicObject(1, 6.0f, 0.0f, 0.0f);
        music.Begin3DMusicObject(1);
    }
    m_fKaraokeStartTime = 0.0f;
    m_bKaraokePlaying = false;
    music.End3DMusicObject(2);
}

// The base runs first, so the action list and callbacks set here are the ones that stay. The
// numbers 0, 1 and 2 given to the objects are the ones the callbacks use to address them.
void ZTK3LevelControlM11::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC11& music = m_MusicController;
    music.ResetActionList();
    music.AddToPlayList(MC11::eAction, EMusicM11(58), 0, 1.5f, 3.0f, 0.0f);
    music.m_pLocationCallback = &MusicCallBackLocation11;
    music.m_pEventCallback = &MusicCallBackEvent11;
    music.m_pStoppedCallback = &MusicCallBackStopped11;
    music.m_pActionCallback = &MusicCallBackAction11;
    music.m_p3DStoppedCallback = &Music3dCallBackStopped11;
    music.Register3DMusicObject(m_rLocationMusic0, 0);
    music.Register3DMusicObject(m_rLocationMusic1, 1);
    music.Register3DMusicObject(m_rKaraokeMusic, 2);
}

// Handles the location being left first and the one being entered second, so an object is stopped
// and old requests are dropped before a new request is stored.
ZMusicController::eLocationCallBack ZTK3LevelControlM11::MusicCallBackLocation11(MC11& music, unsigned location)
{
    // The controller keeps the location being left as the previous one while it asks.
    const int from = music.m_iPrevLocation;
    const int to = int(location);
    // Going from 2 to 6 or back is no change for object 0, which plays on.
    if (M11AtObject0(from) && !M11AtObject0(to)) {
        music.Stop3DMusicObject(0, 2.0f);
        music.End3DMusicObject(0);
        // A waiting duel outlives leaving object 0, whereas leaving object 1 below drops every
        // request.
        if (music.m_iPendingAction != kPendingDuel)
            music.m_iPendingAction = kPendingNone;
    }
    if (M11AtObject1(from) && !M11AtObject1(to)) {
        if (music.Is3DMusicObjectOn(1)) {
            music.Stop3DMusicObject(1, 2.0f);
            music.End3DMusicObject(1);
        }
        // The song is stopped but not ended as in StopKaraoke, so a return to 3 or 7 can find it
        // still on and ask for it again.
        if (music.Is3DMusicObjectOn(2))
            music.Stop3DMusicObject(2, 3.0f);
        music.m_iPendingAction = kPendingNone;
    }
    if (to == 1)
        return music.TimesPlayed(EMusicM11(28)) == 0 ? music.AddGeneralLocationMusicToPlaylist(EMusicM11(28), 0, 0, 4)
                                                     : MC11::eKeep;
    if (M11AtObject0(to) && !M11AtObject0(from)) {
        // Play-list music is stopped first and the object left pending, so the two do not start
        // over each other; with nothing playing, the object starts at once.
        if (music.m_bMusicPlaying) {
            music.StopCurrentMusic(2.0f);
            music.m_iPendingAction = kPendingLocation0;
        } else {
            M11StartObject(music, 0);
        }
    } else if (M11AtObject1(to) && !M11AtObject1(from)) {
        // A karaoke that is on goes before the location's own track.
        if (music.Is3DMusicObjectOn(2)) {
            if (music.m_bMusicPlaying) {
                music.StopCurrentMusic(2.0f);
                music.m_iPendingAction = kPendingKaraoke;
            } else {
                s_Music_PlayKaraoke = true;
            }
            music.ExitActionModeAtOnce();
            music.PreventActionMode(true);
        } else if (music.m_bMusicPlaying) {
            music.StopCurrentMusic(4.0f);
            music.m_iPendingAction = kPendingLocation1;
            music.ExitActionModeAtOnce();
            music.PreventActionMode(true);
        } else {
            M11StartObject(music, 1);
        }
    }
    return MC11::eKeep;
}

void ZTK3LevelControlM11::MusicCallBackEvent11(MC11& /*music*/, MC11::SPlayListEntry* /*entry*/, int /*location*/) {}

void ZTK3LevelControlM11::MusicCallBackStopped11(MC11& music, int id)
{
    // Id 0 leaves the pending action untouched for a later stop.
    if (id == 0)
        return;
    if (music.m_iPendingAction == kPendingDuel) {
        if (M11AtObject0(music.m_iLocation))
            M11StartObject(music, 0);
    } else {
        M11CarryOutPending(music);
    }
    // Cleared last, since the branches above still read it. Each request is thus carried out at
    // most once.
    music.m_iPendingAction = kPendingNone;
}

// Turns action music away while an object sounds; with none sounding, it goes ahead.
void ZTK3LevelControlM11::MusicCallBackAction11(MC11& music, MC11::SPlayListEntry* /*entry*/)
{
    if (!music.IsAny3DMusicObjectPlaying())
        return;
    music.StopCurrentMusic(0.0f);
    music.ExitActionModeAtOnce();
}

void ZTK3LevelControlM11::Music3dCallBackStopped11(MC11& music, int object)
{
    // The end of object 0 carries nothing out; whatever is pending keeps waiting.
    if (object == 0)
        return;
    switch (music.m_iPendingAction) {
    case kPendingEvent53: music.EventMusic(EMusicM11(53), 1); break;
    case kPendingDuel:
        music.ExitActionModeAtOnce();
        music.PreventActionMode(true);
        music.EventMusic(EMusicM11(54), 3);
        break;
    default: M11CarryOutPending(music); break;
    }
}
