/*
 * Runs the rules of one mission: it follows the deaths of the Don and his son, moves a camera's
 * flash along with the camera and picks the music. Game hooks such as clothes changes, deaths and
 * objectives queue tracks on the inherited music controller, which in turn calls the static
 * callbacks at the end when the location changes or music starts and stops. Those callbacks have
 * no object, so they work through static and file-wide flags and look the level control up in the
 * game data. A cello object in the scene competes with this music, so several cues first ask
 * whether it is playing. MusicInit must run before the callbacks can take effect, and it also
 * clears the cue flags.
 */
#include "game/campaign/tk3levelcontrolm01.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zitem.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"

#include <cstring>

// Static, so that the static location callback can read it without an object. It therefore
// outlives a single level control, and the constructor has to reset it for a new run.
bool ZTK3LevelControlM01::m_bDonSonKilled = false;
// Cue flags shared by the hooks and the static callbacks. The DonRoom flag is not in the M01Saved
// table, so the save and load loops pass it by and MusicInit clears it on its own line.
bool g_MusicControllerM01__Event__ChangedClothes = false;
bool g_MusicControllerM01__Event__BreakUtilBox = false;
bool g_MusicControllerM01__Event__ChangedClothes_Worker = false;
bool g_MusicControllerM01__Event__ChangedClothes_Guard = false;
bool g_MusicControllerM01__Event__ChangedClothes_Guard_VIP = false;
bool g_MusicControllerM01__Event__DonRoom = false;

namespace {

using C = ZTK3LevelControlM01;
using RTP::kMember;
using EMusic = ZMusicController::EType;
using MC = ZMusicController;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// The constructor forgets the son's death.
const ZLevelControlRegistration<C> s_M01Registration("ZBoxPrimitive_LevelControlM01", "LevelControlM01");

ZMessageResolver s_msgActivate("Activate");
ZMessageResolver s_msgActivateDelayed("ActivateDelayed");
ZMessageResolver s_msgDeactivateDelayed("DeactivateDelayed");
ZMessageResolver s_msgActivateForGood("ActivateForGood");
ZMessageResolver s_msgM01ActivateRecursive("m01_sendacticaterecursive");
ZMessageResolver s_msgM01CutSequenceEnd("cutsequence_end");
ZMessageResolver s_msgM01ActivateSound("ActivateSound");
ZMessageResolver s_msgM01BreakUtilBox("breakutilbox");
ZMessageResolver s_msgM01ActionShow("actionshow");

// The sound set lies inside m_SoundOwner, not directly in the class, so the property reaches it
// through this pair of accessors instead of a member pointer.
void GetSoundSet(C& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetSoundSet(C& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The properties form a linked list in which each entry points to the one declared before it, so
// the list starts at s_M01Don and ends here. A new entry must point to the present head, and Info
// must then name the new one. The two kill flags belong to the save stream, the others to the
// scene stream.
const RTP::ZPropertyBase s_M01Splash = {nullptr, nullptr, kScene, kMember<&C::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M01UtilBox = {&s_M01Splash, nullptr, kScene, kMember<&C::m_rUtilBoxListener>};
const RTP::ZPropertyBase s_M01Boxes = {&s_M01UtilBox, nullptr, kScene, kMember<&C::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M01Device = {&s_M01Boxes, nullptr, kScene, kMember<&C::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M01Sounds = {&s_M01Device, nullptr, kScene, RTP::kAccessor<&GetSoundSet, &SetSoundSet>};
const RTP::ZPropertyBase s_M01Extra = {&s_M01Sounds, nullptr, kScene, kMember<&C::m_ExtraItems>};
const RTP::ZPropertyBase s_M01Start = {&s_M01Extra, nullptr, kScene, kMember<&C::m_StartItems>};
const RTP::ZPropertyBase s_M01Both = {&s_M01Start, nullptr, kSave, kMember<&C::m_bDonAndSonKilled>};
const RTP::ZPropertyBase s_M01Don = {&s_M01Both, nullptr, kSave, kMember<&C::m_bDonKilled>};

// Names and pointers are matched by index, so this list and the one in M01Saved must keep the same
// order and length. The loops that walk them use a fixed 5, which has to change with them. The
// strings are the keys handed to the stream.
const char* const kM01Saved[] = {"g_MusicControllerM01__Event__ChangedClothes", "g_MusicControllerM01__Event__BreakUtilBox",
                                 "g_MusicControllerM01__Event__ChangedClothes_Worker",
                                 "g_MusicControllerM01__Event__ChangedClothes_Guard",
                                 "g_MusicControllerM01__Event__ChangedClothes_Guard_VIP"};
// The index must be 0 to 4; it is not checked.
bool* M01Saved(int i)
{
    bool* const flags[] = {&g_MusicControllerM01__Event__ChangedClothes, &g_MusicControllerM01__Event__BreakUtilBox,
                           &g_MusicControllerM01__Event__ChangedClothes_Worker,
                           &g_MusicControllerM01__Event__ChangedClothes_Guard,
                           &g_MusicControllerM01__Event__ChangedClothes_Guard_VIP};
    return flags[i];
}

bool InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

void Event(MC& music, int id)
{
    music.AddToPlayList(MC::eEvent, EMusic(id), 0, 0, 2, 0);
}

void Location(MC& music, int id)
{
    music.AddToPlayList(MC::eLocation, EMusic(id), 0, 0, 2, 0);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM01::Info = {&s_M01Don, &ZTK3LevelControl::Info, "ZTK3LevelControlM01"};

ZTK3LevelControlM01::ZTK3LevelControlM01()
{
    m_bDonSonKilled = false;
}

// The flags follow the base class's data and are written only to a save game. LoadObject reads in
// the same order, so the two must be changed together.
void ZTK3LevelControlM01::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    if (!InSaveGame(stream))
        return;
    for (int i = 0; i < 5; ++i)
        stream.Exchange(kM01Saved[i], *M01Saved(i));
}

void ZTK3LevelControlM01::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (!InSaveGame(stream) || stream.IsFailed())
        return;
    // The values go into a local array first and are copied only when the whole read has
    // succeeded. A stream that fails at the third flag thus leaves all five as they were, instead
    // of mixing old and new.
    bool read[5] = {};
    for (int i = 0; i < 5; ++i)
        stream.Exchange(kM01Saved[i], read[i]);
    if (stream.IsFailed())
        return;
    for (int i = 0; i < 5; ++i)
        *M01Saved(i) = read[i];
}

void ZTK3LevelControlM01::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M01");
    m_pCamera = LevelMission::SceneRef("M01_Camera");
    m_pCameraFlash = LevelMission::SceneRef("M01_CameraFlash");
    m_bDonAndSonKilled = false;
    m_msgMissionComplete = LevelMission::MessageId("M01_MissionComplete");
}

void ZTK3LevelControlM01::Init2()
{
    ZTK3LevelControl::Init2();
    // There may be no sound module, in which case the limit on reflections is simply not set.
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(2);
    InitCelloMusic();
}

// Looks the object up by name on each call. The result is null when the scene has no such object
// or it is of another type, and each caller checks for that.
ZSNDOBJ* ZTK3LevelControlM01::Cello()
{
    return dynamic_cast<ZSNDOBJ*>(LevelMission::Geom(LevelMission::SceneRef("CelloMusic")));
}

void ZTK3LevelControlM01::InitCelloMusic()
{
    ZSNDOBJ* cello = Cello();
    if (!cello)
        return;
    cello->MakeActive();
    cello->Stop(0);
    // Clears bit 0x80 and sets bit 0x100, leaving the rest alone: flags of 0x81 become 0x101.
    if (ZSoundObject* sound = cello->GetSoundObject())
        sound->m_lFlags = (sound->m_lFlags & ~0x80u) | 0x100u;
}

// Counts a sound that is starting as playing, but not one that is paused. While m_bMayStart is not
// 1 the answer is false, whatever state the sound itself is in.
bool ZTK3LevelControlM01::IsCelloPlaying()
{
    ZSNDOBJ* cello = Cello();
    ZSoundObject* sound = cello && cello->m_bMayStart == 1 ? cello->GetSoundObject() : nullptr;
    if (!sound)
        return false;
    return (sound->m_lState == ZSoundObject::eStatePlaying && !(sound->m_lFlags & ZSoundObject::kPaused)) ||
           sound->m_lState == ZSoundObject::eStateStarting;
}

// The argument says whether the cello may start, so true permits it and false holds it back, the
// reverse of what the method's name suggests at a call.
void ZTK3LevelControlM01::PreventCelloFromPlaying(bool mayStart)
{
    if (ZSNDOBJ* cello = Cello())
        cello->m_bMayStart = mayStart ? 1 : 0;
}

// Lets the static location callback read m_bDonKilled, which belongs to an object. Gives false
// when the current level control is not this class.
bool ZTK3LevelControlM01::FatherKilled()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    auto* level = game ? dynamic_cast<ZTK3LevelControlM01*>(game->m_pLevelControl) : nullptr;
    return level && level->m_bDonKilled;
}

void ZTK3LevelControlM01::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    // The action list is emptied after the base class has set up its music, so that only tracks 56
    // and 57 remain in it.
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusic(56), 0, 1.5f, 3, 0);
    music.AddToPlayList(MC::eAction, EMusic(57), 0, 1.5f, 3, 0);
    music.m_pLocationCallback = &MusicCallBackLocation01;
    music.m_pStoppedCallback = &MusicCallBackStopped01;
    music.m_pEventCallback = &MusicCallBackEvent01;
    music.m_pActionCallback = &MusicCallBackAction01;
    music.SetLocationStall(4);
    music.m_fActionExtraHold = 8.0f;
    // Every cue may sound again from here on. Values that LoadObject stored before this call are
    // lost.
    for (int i = 0; i < 5; ++i)
        *M01Saved(i) = false;
    g_MusicControllerM01__Event__DonRoom = false;
}

void ZTK3LevelControlM01::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    auto* camera = dynamic_cast<ZItem*>(LevelMission::Geom(m_pCamera));
    ZGEOM* flash = LevelMission::Geom(m_pCameraFlash);
    if (camera && flash) {
        // The flash takes the camera's position each frame and its orientation turned by 180
        // degrees about the Y axis, so the X and Z directions are reversed and Y is kept. The turn
        // changes only the matrix m, never the position p.
        float m[9], p[3], rot[9];
        camera->GetMainItemRootTM(m, p);
        mrotaxis(180.0f, 0.0f, 1.0f, 0.0f, rot);
        mmmul(m, rot);
        flash->SetRootTM(m, p);
    }
}

int ZTK3LevelControlM01::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    // The base class has already had the message; id 0 is not compared with the ids below.
    if (msg == 0)
        return 0;
    // Data holds the ref of the object from which the activation spreads. The camera's flash is
    // sent the same message separately.
    if (msg == s_msgM01ActivateRecursive.Id() && data) {
        uint64_t ref = 0;
        std::memcpy(&ref, data, sizeof ref);
        LevelMission::SendRecursive(m_pGeom, static_cast<unsigned long>(ref), s_msgActivate.Id());
        LevelMission::Send(m_pGeom, m_pCameraFlash, s_msgActivate.Id());
    } else if (msg == s_msgM01CutSequenceEnd.Id()) {
        MissionCompleted();
    } else if (msg == s_msgM01ActivateSound.Id()) {
        if (IsCelloPlaying())
            m_MusicController.StopCurrentMusic(3);
    }
    return 0;
}

void ZTK3LevelControlM01::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    const char* group = LevelMission::ParentName(actor);
    MC& music = m_MusicController;
    // The son must be tested first, because "DonChileanSon" also contains "DonChilean": in the
    // other order his death would be booked as the father's.
    if (std::strstr(group, "DonChileanSon")) {
        m_bDonSonKilled = true;
        music.AddSilenceToPlayList(MC::eEvent, 6);
        Event(music, 49);
    } else if (std::strstr(group, "DonChilean")) {
        m_bDonKilled = true;
        music.AddSilenceToPlayList(MC::eEvent, 6);
        Event(music, 17);
    }
    if (m_bDonKilled && m_bDonSonKilled && !m_bDonAndSonKilled)
        m_bDonAndSonKilled = true;
}

void ZTK3LevelControlM01::OnTeskerChangeClothes(ZTK3TkAs* disguise, ZGEOM* geom)
{
    ZTK3LevelControl::OnTeskerChangeClothes(disguise, geom);
    // Only a change that involves an actor goes on to the music. The name of the cloth bundle, not
    // that of the disguise, decides the track.
    if (!geom || !dynamic_cast<ZTK3Actor*>(geom) || !disguise)
        return;
    ZGEOM* bundle = disguise->GetClothBundle();
    ClothesMusic(bundle ? bundle->GetName() : nullptr);
}

void ZTK3LevelControlM01::ClothesMusic(const char* bundle)
{
    // Returning here leaves the cue flags untouched, so a change of clothes during the cello does
    // not use up the cue and a later change can still bring it.
    if (!bundle || IsCelloPlaying())
        return;
    MC& music = m_MusicController;
    if (!g_MusicControllerM01__Event__ChangedClothes_Worker && (std::strstr(bundle, "Worker") || std::strstr(bundle, "TVCrew"))) {
        // The silence is put in only when an event is already the current mode, to separate the
        // two tracks.
        if (music.GetMode() == MC::eEvent)
            music.AddSilenceToPlayList(MC::eEvent, 20);
        Event(music, 11);
        g_MusicControllerM01__Event__ChangedClothes_Worker = true;
    } else if (!g_MusicControllerM01__Event__ChangedClothes_Guard && std::strstr(bundle, "Guard")) {
        Event(music, 4);
        g_MusicControllerM01__Event__ChangedClothes_Guard = true;
    } else if (!g_MusicControllerM01__Event__ChangedClothes_Guard_VIP && std::strstr(bundle, "Soldier")) {
        // Takes the first of tracks 4, 11 and 29 that is still unused. If 4 was heard for a
        // guard's clothes and 11 never, a soldier's clothes bring 11. The flag is set only with
        // 29, so until then later changes can still queue something.
        if (music.TimesPlayed(EMusic(4)) == 0) {
            Event(music, 4);
        } else if (music.TimesPlayed(EMusic(11)) == 0) {
            Event(music, 11);
        } else {
            Event(music, 29);
            g_MusicControllerM01__Event__ChangedClothes_Guard_VIP = true;
        }
    }
}

void ZTK3LevelControlM01::OnBombPlaced(ZItem* /*bomb*/)
{
    // Action music has priority: in that mode the bomb's track is not queued at all, nor made up
    // for later.
    if (m_MusicController.GetMode() != MC::eAction)
        m_MusicController.AddToPlayList(MC::eEvent, EMusic(48), 0, 0, 0, 8);
}

void ZTK3LevelControlM01::OnTeskerBreakUtilBox(ZGEOM* box)
{
    uint64_t ref = box ? box->GetRef() : 0;
    LevelMission::Send(m_pGeom, m_rUtilBoxListener, s_msgM01BreakUtilBox.Id(), &ref);
    // The listener is told about every broken box, while the music comes only for the first.
    if (!g_MusicControllerM01__Event__BreakUtilBox) {
        g_MusicControllerM01__Event__BreakUtilBox = true;
        Event(m_MusicController, 14);
    }
}

void ZTK3LevelControlM01::OnUtilBoxRepaired(ZGEOM* /*box*/)
{
    LevelMission::Send(m_pGeom, m_rUtilBoxListener, s_msgM01ActionShow.Id());
}

void ZTK3LevelControlM01::CompleteObjective(int index, bool tickOff)
{
    ZTK3LevelControl::CompleteObjective(index, tickOff);
    if (index == 1) {
        Event(m_MusicController, 53);
    } else if (index == 2) {
        // Queued directly rather than through Event, because the returned entry is needed to set
        // its start offset. The entry can be null, hence the test.
        MC::SPlayListEntry* entry = m_MusicController.AddToPlayList(MC::eEvent, EMusic(23), 0, 0, 2, 0);
        // The value that follows the start delay.
        if (entry)
            entry->m_fStartOffset = 140.0f;
    }
}

// Chooses the music for a location number. The result eAccept goes with the branches that set
// location music or a fade, eKeep with those that leave the location music as it is, even if they
// queue an event.
ZMusicController::eLocationCallBack ZTK3LevelControlM01::MusicCallBackLocation01(MC& music, unsigned location)
{
    if (location == 0 && music.GetMode() == MC::eLocation) {
        music.SetFadeOut(6);
        return MC::eAccept;
    }
    // Handled before the general handler, which could otherwise answer first. The list is cleared
    // so that track 13 does not wait behind earlier location music.
    if (location == 4) {
        music.SetFadeOut(6);
        music.ClearPlayList(MC::eLocation);
        if (MC::SPlayListEntry* entry = music.AddToPlayList(MC::eLocation, EMusic(13), 0, 0, 2, 0))
            entry->m_fStartOffset = 24.0f;
        return MC::eAccept;
    }
    MC::eLocationCallBack result = MC::eAccept;
    if (music.GeneralLocationMusicHandler(result))
        return result;
    switch (location) {
    case 0: music.SetFadeOut(6); return MC::eAccept;
    case 1: Location(music, 14); return MC::eAccept;
    case 2:
        // While the son lives, this location shares track 14 with location 1. After his death it
        // falls through to location 3, with a silence and then track 10.
        if (!m_bDonSonKilled) {
            Location(music, 14);
            return MC::eAccept;
        }
        [[fallthrough]];
    case 3:
        music.AddSilenceToPlayList(MC::eLocation, 20);
        Location(music, 10);
        return MC::eAccept;
    case 5:
        if (!IsCelloPlaying())
            Event(music, 60);
        return MC::eKeep;
    case 6:
        // Track 16 is queued once, and only while the father is alive. The flag is set together
        // with the track, so a visit that queues nothing does not use it up.
        if (!g_MusicControllerM01__Event__DonRoom && !FatherKilled()) {
            Event(music, 16);
            g_MusicControllerM01__Event__DonRoom = true;
        }
        return MC::eKeep;
    default: return MC::eKeep;
    }
}

// The mode decides what follows the end of a track: in action or event mode the cello's start flag
// is cleared, in any other mode the 3D music begins.
void ZTK3LevelControlM01::MusicCallBackStopped01(MC& music, int /*id*/)
{
    const MC::EMode mode = music.GetMode();
    if (mode == MC::eAction || mode == MC::eEvent)
        PreventCelloFromPlaying(false);
    else
        music.Start3DMusic(8);
}

// Stops the 3D music that the stopped callback may have begun, and delays the new entry by 7. The
// entry can be null, and then only the delay is left out.
void ZTK3LevelControlM01::MusicCallBackEvent01(MC& music, MC::SPlayListEntry* entry, int /*location*/)
{
    PreventCelloFromPlaying(true);
    music.Stop3DMusic(6);
    if (entry)
        entry->m_fStartDelay = 7.0f;
}

// Action music gets the same treatment as an event. The 0 is a mere filler, since the callee
// ignores its location argument.
void ZTK3LevelControlM01::MusicCallBackAction01(MC& music, MC::SPlayListEntry* entry)
{
    MusicCallBackEvent01(music, entry, 0);
}
