/*
 * Drives one mission's scripted music, props and bomb tracking through virtual hooks of its base
 * level control. Init and MusicInit look up scene refs and install callbacks; after that Command
 * turns message ids into actions and FrameUpdate does the per-frame work. Deaths and music meet in
 * four static flags: CharacterKilled records a death, and the follow-up track is queued there if
 * the opera is silent, or by the stopped callback once it ends. The flags live outside the object,
 * so Init clears them and save games carry them beside the property list.
 */
#include "game/campaign/tk3levelcontrolm03.h"

#include "engine/events/checkinside.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/actors/lnkobj.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zitem.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/player/items/tk3item.h"
#include "game/player/tesker3.h"
#include "host/mods/modcheats.h"

#include <cstring>

bool ZTK3LevelControlM03::s_Music_OperaSingerKilled = false;
bool ZTK3LevelControlM03::s_Music_AmbassadorKilled = false;
bool ZTK3LevelControlM03::s_Music_AmbZoneStarted = false;
bool ZTK3LevelControlM03::s_Music_ApocalypseStarted = false;

namespace {

using C = ZTK3LevelControlM03;
using RTP::kMember;
using EMusic = ZMusicController::EType;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM03> s_M03Registration("ZBoxPrimitive_LevelControlM03", "LevelControlM03");

// Activate is sent from here rather than handled: Command passes it on to the chandelier, the
// camera flash and refs named in messages.
ZMessageResolver s_msgM03Activate("Activate");
ZMessageResolver s_msgM03OperaAboutToStart("OperaAboutToStart");
ZMessageResolver s_msgM03ContainerOpen("ContainerOpen");
ZMessageResolver s_msgM03ContainerClose("ContainerClose");
ZMessageResolver s_msgM03StartOperaMusic("m03_startoperamusic");
ZMessageResolver s_msgM03ChandelierBlownUp("evm03_chanderlerblownup");
ZMessageResolver s_msgM03RatRoomEnter("evm03_ratroomenter");
ZMessageResolver s_msgM03RatRoomLeave("evm03_ratroomleave");
ZMessageResolver s_msgM03ActivateRecursive("m03_sendacticaterecursive");
ZMessageResolver s_msgM03IgnoreWeapons("evm03_ignoreweapons");

// The sound set sits one level down, inside m_SoundOwner, so the property goes through this pair
// instead of a direct member pointer.
void GetSoundSet(C& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetSoundSet(C& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// Saved after the base's list; the scene entries first, in the scene file's order.
const RTP::ZPropertyBase s_M03Bombs = {nullptr, nullptr, kSave, kMember<&C::m_cBombCount>};
// The first field links to the entry defined just above, so Info enters at s_M03Start and the
// chain runs back up to s_M03Bombs, the reverse of the order written here. A new entry needs its
// own link and a change to the link of the entry below it.
const RTP::ZPropertyBase s_M03Easter = {&s_M03Bombs, nullptr, kSave, kMember<&C::m_bEasterActive>};
const RTP::ZPropertyBase s_M03Ignore = {&s_M03Easter, nullptr, kSave, kMember<&C::m_bIgnoreWeapons>};
const RTP::ZPropertyBase s_M03Flash = {&s_M03Ignore, nullptr, kSave, kMember<&C::m_pCameraFlash>};
const RTP::ZPropertyBase s_M03Camera = {&s_M03Flash, nullptr, kSave, kMember<&C::m_pCamera>};
const RTP::ZPropertyBase s_M03Ambassador = {&s_M03Camera, nullptr, kScene, kMember<&C::m_rAmbassador>};
const RTP::ZPropertyBase s_M03Singer = {&s_M03Ambassador, nullptr, kScene, kMember<&C::m_rOperaSinger>};
const RTP::ZPropertyBase s_M03PropsC = {&s_M03Singer, nullptr, kScene, kMember<&C::m_lstEasterPropsC>};
const RTP::ZPropertyBase s_M03ActorsC = {&s_M03PropsC, nullptr, kScene, kMember<&C::m_lstEasterActorsC>};
const RTP::ZPropertyBase s_M03PropsB3 = {&s_M03ActorsC, nullptr, kScene, kMember<&C::m_lstEasterPropsB3>};
const RTP::ZPropertyBase s_M03PropsB2 = {&s_M03PropsB3, nullptr, kScene, kMember<&C::m_lstEasterPropsB2>};
const RTP::ZPropertyBase s_M03PropsB1 = {&s_M03PropsB2, nullptr, kScene, kMember<&C::m_lstEasterPropsB1>};
const RTP::ZPropertyBase s_M03ActorsB = {&s_M03PropsB1, nullptr, kScene, kMember<&C::m_lstEasterActorsB>};
const RTP::ZPropertyBase s_M03PropsA = {&s_M03ActorsB, nullptr, kScene, kMember<&C::m_lstEasterPropsA>};
const RTP::ZPropertyBase s_M03ActorsA = {&s_M03PropsA, nullptr, kScene, kMember<&C::m_lstEasterActorsA>};
const RTP::ZPropertyBase s_M03BombBox2 = {&s_M03ActorsA, nullptr, kScene, kMember<&C::m_rBombBox2>};
const RTP::ZPropertyBase s_M03BombBox1 = {&s_M03BombBox2, nullptr, kScene, kMember<&C::m_rBombBox1>};
const RTP::ZPropertyBase s_M03Disguise = {&s_M03BombBox1, nullptr, kScene, kMember<&C::m_rPistolDisguise>};
const RTP::ZPropertyBase s_M03Chandelier = {&s_M03Disguise, nullptr, kScene, kMember<&C::m_rChandelier>};
const RTP::ZPropertyBase s_M03Splash = {&s_M03Chandelier, nullptr, kScene, kMember<&C::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M03Boxes = {&s_M03Splash, nullptr, kScene, kMember<&C::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M03Device = {&s_M03Boxes, nullptr, kScene, kMember<&C::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M03Sounds = {&s_M03Device, nullptr, kScene, RTP::kAccessor<&GetSoundSet, &SetSoundSet>};
const RTP::ZPropertyBase s_M03Extra = {&s_M03Sounds, nullptr, kScene, kMember<&C::m_ExtraItems>};
const RTP::ZPropertyBase s_M03Start = {&s_M03Extra, nullptr, kScene, kMember<&C::m_StartItems>};

// Index i here and in M03Static must mean the same flag, because saving and loading pair the name
// and the pointer by position. Swapping two names alone would load one flag's value into another.
const char* const kM03Statics[] = {"s_Music_OperaSingerKilled", "s_Music_AmbassadorKilled", "s_Music_AmbZoneStarted",
                                   "s_Music_ApocalypseStarted"};
// There is no range check; the callers loop over 0 to 3.
bool* M03Static(int i)
{
    bool* const statics[] = {&C::s_Music_OperaSingerKilled, &C::s_Music_AmbassadorKilled, &C::s_Music_AmbZoneStarted,
                             &C::s_Music_ApocalypseStarted};
    return statics[i];
}

bool InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// Track 21 counts as opera whatever the playing flag says, while 22 counts only with
// m_bMusicPlaying set. With the flag off, 21 still gives true and 22 gives false.
bool OperaPlaying(const ZMusicController& music)
{
    const int current = music.GetCurrentMusic();
    return (music.m_bMusicPlaying && current == 22) || current == 21;
}

// Both callers test s_Music_AmbZoneStarted first, which keeps this music to one request per level.
// The flag is set even when no entry comes back, so a request that yields none is not repeated.
ZMusicController::SPlayListEntry* QueueAmbassadorMusic(ZMusicController& music)
{
    ZMusicController::SPlayListEntry* entry = music.AddToPlayList(ZMusicController::eEvent, EMusic(4), 0, 0, 2, 0);
    if (entry)
        entry->m_lFlags |= 0x40000;
    C::s_Music_AmbZoneStarted = true;
    return entry;
}

// One Easter placement: the prop at an offset in the bone's axes, turned about its own rows.
void PlaceAtBone(unsigned long actorRef, unsigned long propRef, int bone, const float* offset, int turns,
                 const float (*axis)[4])
{
    // Either ref may fail to resolve, and the actor must be a ZLNKOBJ because the bone pose comes
    // from that class. In those cases the prop stays where it was.
    ZGEOM* actorGeom = LevelMission::Geom(actorRef);
    ZGEOM* prop = LevelMission::Geom(propRef);
    auto* actor = dynamic_cast<ZLNKOBJ*>(actorGeom);
    if (!actor || !prop)
        return;
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float p[3] = {};
    actor->GetBoneMatPos(m, p, bone);
    float turned[3];
    // The offset is carried through the bone's matrix before any turn is applied, so the turns
    // below change the prop's orientation and not its position.
    vmmul(turned, offset, m);
    for (int i = 0; i < 3; ++i)
        p[i] += turned[i];
    // The bone's frame is already in the world: no further carry to the root.
    for (int t = 0; t < turns; ++t) {
        // The axis is read from the matrix as it stands after the earlier turns, so the order of
        // turns matters. With kTurnB1 the first pass turns 90 degrees about m[3..5], and the
        // second turns -90 about the m[6..8] which that first turn produced.
        const int row = int(axis[t][0]);
        float rot[9];
        mrotaxis(axis[t][1], m[row * 3], m[row * 3 + 1], m[row * 3 + 2], rot);
        mmmul(m, rot);
    }
    prop->SetRootTM(m, p);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM03::Info = {&s_M03Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM03"};

void ZTK3LevelControlM03::SaveObject(IOutputSerializerStream& stream)
{
    // The base goes first here and in LoadObject; the flags must be written and read at the same
    // point of the stream.
    ZTK3LevelControl::SaveObject(stream);
    if (!InSaveGame(stream))
        return;
    for (int i = 0; i < 4; ++i)
        stream.Exchange(kM03Statics[i], *M03Static(i));
}

void ZTK3LevelControlM03::LoadObject(IInputSerializerStream& stream)
{
    // This call has to come before the range check, since m_cBombCount is one of the listed
    // properties and gets its stored value here.
    ZTK3LevelControl::LoadObject(stream);
    // The count only grows from 0 to 2; a saved one outside is taken at the nearer end.
    if (m_cBombCount < 0 || m_cBombCount > 2)
        m_cBombCount = m_cBombCount < 0 ? 0 : 2;
    if (!InSaveGame(stream) || stream.IsFailed())
        return;
    // The flags are read into locals and copied over only after the stream is known to be good. A
    // read that fails halfway leaves the four statics as they were instead of half replaced.
    bool read[4] = {};
    for (int i = 0; i < 4; ++i)
        stream.Exchange(kM03Statics[i], read[i]);
    if (stream.IsFailed())
        return;
    for (int i = 0; i < 4; ++i)
        *M03Static(i) = read[i];
}

void ZTK3LevelControlM03::Init()
{
    ZTK3LevelControl::Init();
    if (g_pGameData)
        LevelMission::EnterLevel("M03");
    m_pCamera = LevelMission::SceneRef("M03_Camera");
    m_pCameraFlash = LevelMission::SceneRef("M03_CameraFlash");
    m_msgEscapeCutEnd = LevelMission::MessageId("evM03_EscapeCutEnd");
    // Statics outlast the level control object, so without this a death from an earlier run of the
    // level would still count and its music would be held back.
    for (int i = 0; i < 4; ++i)
        *M03Static(i) = false;
}

void ZTK3LevelControlM03::Init2()
{
    ZTK3LevelControl::Init2();
    if (ZGEOM* flash = LevelMission::Geom(m_pCameraFlash))
        flash->MakeActive();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(1);
}

void ZTK3LevelControlM03::End()
{
    g_lInvisible = 0;
    ZTK3LevelControl::End();
}

void ZTK3LevelControlM03::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    ZMusicController& music = m_MusicController;
    // The base has already filled the lists by its own rules; clearing them after its call leaves
    // track 58 as the action entry added here.
    music.ResetActionList();
    music.ClearPlayList(ZMusicController::eLocation);
    music.AddToPlayList(ZMusicController::eAction, EMusic(58), 0, 0, 2, 0);
    // The callbacks are static functions without an object. They work from the controller they are
    // handed and the static flags, which is one reason those flags are not plain members.
    music.m_pEventCallback = &MusicCallBackEvent03;
    music.m_pLocationCallback = &MusicCallBackLocation03;
    music.m_pStoppedCallback = &MusicCallBackStopped03;
}

void ZTK3LevelControlM03::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    // Both refs are resolved again each frame, and the flash keeps its last pose in a frame where
    // either one is missing.
    auto* camera = dynamic_cast<ZItem*>(LevelMission::Geom(m_pCamera));
    ZGEOM* flash = LevelMission::Geom(m_pCameraFlash);
    if (camera && flash) {
        float m[9], p[3], rot[9];
        camera->GetMainItemRootTM(m, p);
        // The flash takes the camera item's position unchanged and its orientation after a half
        // turn about (0, 1, 0), so it points the opposite way from the item's own matrix.
        mrotaxis(180.0f, 0.0f, 1.0f, 0.0f, rot);
        mmmul(m, rot);
        flash->SetRootTM(m, p);
    }
    // Bones move with the animation, so the props have to be placed again every frame. The call
    // returns at once while the rat room is inactive.
    Easter();
}

int ZTK3LevelControlM03::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    // Id 0 goes no further than the base, so an unset id such as a zero m_msgEscapeCutEnd can't
    // match a branch below.
    if (msg == 0)
        return 0;
    ZMusicController& music = m_MusicController;
    if (msg == s_msgM03ContainerOpen.Id()) {
        g_lInvisible = 1;
    } else if (msg == s_msgM03ContainerClose.Id()) {
        g_lInvisible = 0;
    } else if (msg == s_msgM03StartOperaMusic.Id() && data) {
        // A byte flag, then the singer's and the receiver's refs in 8-byte slots.
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The payload must hold at least 24 bytes, as the second copy reads bytes 16 to 23. memcpy
        // puts no alignment demand on the sender's buffer.
        uint64_t singer = 0, receiver = 0;
        std::memcpy(&singer, bytes + 8, sizeof singer);
        std::memcpy(&receiver, bytes + 16, sizeof receiver);
        ZMusicController::SPlayListEntry* entry = nullptr;
        if (bytes[0] == 1) {
            // The receiver is this control's own geom, so the start of the track comes back to
            // Command as OperaAboutToStart. Receiver, message and singer are all set before
            // EventMusic, so they are in place however soon the track begins.
            music.m_rStartMessageReceiver = m_pGeom ? m_pGeom->GetRef() : 0;
            music.m_sStartMessage = s_msgM03OperaAboutToStart.Id();
            m_rOperaSinger = static_cast<unsigned long>(singer);
            // Action mode stays blocked until MusicCallBackStopped03 sees track 21 or 22 stop,
            // which is where the block is lifted.
            music.PreventActionMode(true);
            music.ExitActionModeAtOnce();
            entry = music.EventMusic(EMusic(21), 1);
        } else {
            entry = music.EventMusic(EMusic(19), 1);
        }
        // Bits 16 and 17 are cleared first and bit 17 is then set again, so bit 16 always ends up
        // off. Flags of 0x10004 become 0x4 and then 0x2823C.
        if (entry)
            entry->m_lFlags = (entry->m_lFlags & ~0x30000u) | 0x28238u;
        music.AddMusicStartReceiver(static_cast<unsigned long>(receiver));
    } else if (msg == s_msgM03OperaAboutToStart.Id()) {
        // Without a singer that resolves nothing is spoken or grouped. Killing the singer zeroes
        // the ref, so a cue that arrives after the death stays silent here.
        auto* singer = dynamic_cast<ZLNKWHANDS*>(LevelMission::Geom(m_rOperaSinger));
        ZDllSound* module = Audio::Module();
        if (singer) {
            const uint32_t speech = singer->PlaySpeechResource(m_SoundOwner.GetSoundFromEnumIndex(22), 0);
            uint32_t musicSound = 0;
            // The payload is the 32-bit ref of the music's sound. Without it the ref stays 0, and
            // the loop below skips a ref of 0 or one that finds no sound.
            if (data)
                std::memcpy(&musicSound, data, sizeof musicSound);
            REFTAB32 group;
            group.Add(speech);
            group.Add(musicSound);
            if (module) {
                module->GroupSources(group);
                for (uint32_t ref : {speech, musicSound})
                    if (ZSoundObject* sound = ref ? module->SRefToPtr(ref) : nullptr)
                        sound->m_lFlags |= 0x100;
            }
        }
    } else if (msg == s_msgM03ChandelierBlownUp.Id()) {
        if (m_rChandelier)
            LevelMission::SendRecursive(m_pGeom, m_rChandelier, s_msgM03Activate.Id());
    } else if (msg == s_msgM03RatRoomEnter.Id() || msg == s_msgM03RatRoomLeave.Id()) {
        // One branch serves both messages: the flag becomes true on enter and false on leave, and
        // the props' dynamic state is switched with it before the next frame places them.
        m_bEasterActive = msg == s_msgM03RatRoomEnter.Id();
        MakeEasterDynamic(m_bEasterActive);
    } else if (msg == s_msgM03ActivateRecursive.Id() && data) {
        uint64_t ref = 0;
        std::memcpy(&ref, data, sizeof ref);
        LevelMission::SendRecursive(m_pGeom, static_cast<unsigned long>(ref), s_msgM03Activate.Id());
        LevelMission::Send(m_pGeom, m_pCameraFlash, s_msgM03Activate.Id());
    } else if (msg == s_msgM03IgnoreWeapons.Id() && data) {
        m_bIgnoreWeapons = *static_cast<const uint8_t*>(data) != 0;
    } else if (m_msgEscapeCutEnd && msg == m_msgEscapeCutEnd) {
        MissionCompleted();
    }
    return 0;
}

void ZTK3LevelControlM03::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    ZMusicController& music = m_MusicController;
    if (actor && actor == m_rOperaSinger) {
        s_Music_OperaSingerKilled = true;
        // If the opera is still playing, only the death is recorded, and MusicCallBackStopped03
        // queues track 9 once it ends. The started flag keeps the two places from both queuing it.
        if (!OperaPlaying(music) && !s_Music_ApocalypseStarted) {
            music.AddToPlayList(ZMusicController::eEvent, EMusic(9), 0, 0, 2, 0);
            s_Music_ApocalypseStarted = true;
        }
        // With the ref zeroed, a second report of the same death no longer matches this branch.
        m_rOperaSinger = 0;
    } else if (actor && actor == m_rAmbassador) {
        s_Music_AmbassadorKilled = true;
        if (!OperaPlaying(music) && !s_Music_AmbZoneStarted)
            QueueAmbassadorMusic(music);
    }
}

bool ZTK3LevelControlM03::IsIgnoredWeapon(ZItem* weapon)
{
    auto* item = dynamic_cast<ZTK3Item*>(weapon);
    // A null weapon, or one that is not a ZTK3Item, fails the cast and is reported as not ignored.
    // Kinds 14 and 15 are the same pair that TeskerHideWeapon tests.
    if (!m_bIgnoreWeapons || !item)
        return false;
    const int kind = item->GetTK3ItemType();
    return kind == 15 || kind == 14;
}

bool ZTK3LevelControlM03::TeskerHideWeapon()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    ZTesker3* player = game ? game->m_pTesker : nullptr;
    auto* item = player ? dynamic_cast<ZTK3Item*>(player->GetRHandItem()) : nullptr;
    // False needs all of it at once: an item of kind 14 or 15 in the right hand and the worn
    // outfit matching m_rPistolDisguise. A missing player, empty hand or other outfit gives true.
    if (item && m_rPistolDisguise && player->m_pCurrentOutfit &&
        player->m_pCurrentOutfit->GetRef() == m_rPistolDisguise) {
        const int kind = item->GetTK3ItemType();
        if (kind == 15 || kind == 14)
            return false;
    }
    return true;
}

void ZTK3LevelControlM03::BombAddedToTesker(ZItem* item)
{
    // The count doubles as the index of the next free box: 0 takes the first, 1 the second, and
    // from 2 on further bombs are left untracked.
    if (!item || m_cBombCount < 0 || m_cBombCount > 1)
        return;
    ZGEOM* box = LevelMission::Geom(m_cBombCount == 0 ? m_rBombBox1 : m_rBombBox2);
    auto* inside = box ? dynamic_cast<CCheckInside*>(box->FindEvent("CheckInside")) : nullptr;
    // The count has not moved yet, so a box without a CheckInside event uses up no slot and the
    // next bomb tries the same box.
    if (!inside)
        return;
    inside->m_rTrackObj = item->GetRef();
    ++m_cBombCount;
}

void ZTK3LevelControlM03::MusicCallBackEvent03(ZMusicController& music, ZMusicController::SPlayListEntry* entry,
                                               int location)
{
    const int current = music.GetCurrentMusic();
    if (!entry || (current != 21 && current != 19))
        return;
    static const struct {
        float volume, mix;
    } kByLocation[] = {{100, 0}, {100, 0}, {80, 10}, {70, 20}, {30, 45}, {18, 50}};
    // Locations outside 2 to 5 use row 0. Location 4 gives volume 30 and mix 45, while location 9
    // gives 100 and 0, as does location 1.
    const auto& row = location >= 2 && location <= 5 ? kByLocation[location] : kByLocation[0];
    entry->m_fFadeIn = entry->m_fFadeOut = 1.0f;
    entry->m_fMixTime = 2.0f;
    entry->m_lFlags |= 4;
    entry->m_fVolume = row.volume;
    entry->m_fMixTarget = row.mix;
}

ZMusicController::eLocationCallBack ZTK3LevelControlM03::MusicCallBackLocation03(ZMusicController& music,
                                                                                   unsigned location)
{
    const int current = music.GetCurrentMusic();
    if (current != 21 && current != 19)
        return ZMusicController::eQuiet;
    // The entry now playing is changed in place, so a move between locations alters the running
    // track's volume and mix. A location too large for int still lands outside 2 to 5 and takes
    // row 0.
    MusicCallBackEvent03(music, &music.m_CurrentEntry, int(location));
    return ZMusicController::eAccept;
}

void ZTK3LevelControlM03::MusicCallBackStopped03(ZMusicController& music, int id)
{
    if (id == 21 || id == 22) {
        music.PreventActionMode(false);
        // The ambassador's death is looked at first and ends the function, so when both died
        // during the opera this stop queues his music and not track 9.
        if (s_Music_AmbassadorKilled) {
            if (!s_Music_AmbZoneStarted)
                QueueAmbassadorMusic(music);
            return;
        }
    } else if (id != 19) {
        // Track 19 skips the unblocking and the ambassador's check but still falls through to the
        // singer's; other ids have no follow-up.
        return;
    }
    if (s_Music_OperaSingerKilled && !s_Music_ApocalypseStarted) {
        music.AddToPlayList(ZMusicController::eEvent, EMusic(9), 0, 0, 2, 0);
        s_Music_ApocalypseStarted = true;
    }
}

void ZTK3LevelControlM03::Easter()
{
    if (!m_bEasterActive)
        return;
    static const float kA1[3] = {0, 0, 3}, kA2[3] = {0.75f, 1, 3}, kB1[3] = {0, 4.5f, -3}, kB2[3] = {6, 0, -2},
                       kB3[3] = {5, -3, -1}, kC[3] = {2.5f, 0, 3};
    // Each turn: the stored row of the current matrix to turn about (rows are stored z, y, x:
    // 0 the z row, 1 the y row, 2 the x row) and the angle.
    static const float kTurnY90[1][4] = {{1, 90}};
    // Turns are applied from left to right. The rows are four wide but only the first two values
    // are given and read; the others are zero.
    static const float kTurnB1[2][4] = {{1, 90}, {2, -90}};
    static const float kTurnB2[2][4] = {{2, -90}, {0, -30}};
    static const float kTurnB3[1][4] = {{0, -75}};
    // Each row over all its actors before the next row.
    for (int k = 0; k < m_lstEasterActorsA.Count(); ++k)
        if (m_lstEasterPropsA.Count() >= 2 * k + 2)
            PlaceAtBone(m_lstEasterActorsA[k], m_lstEasterPropsA[2 * k], 20, kA1, 1, kTurnY90);
    // Group A uses two props per actor: prop 2k at bone 20 and prop 2k+1 at bone 25. Both loops
    // ask for the full pair, so with two actors and three props, actor 0 gets props 0 and 1 and
    // actor 1 gets none.
    for (int k = 0; k < m_lstEasterActorsA.Count(); ++k)
        if (m_lstEasterPropsA.Count() >= 2 * k + 2)
            PlaceAtBone(m_lstEasterActorsA[k], m_lstEasterPropsA[2 * k + 1], 25, kA2, 1, kTurnY90);
    for (int k = 0; k < m_lstEasterActorsB.Count(); ++k)
        if (m_lstEasterPropsB1.Count() > k)
            PlaceAtBone(m_lstEasterActorsB[k], m_lstEasterPropsB1[k], 25, kB1, 2, kTurnB1);
    // Group B is matched by index across three prop lists, each tested on its own. A short list
    // leaves out just that prop for the later actors.
    for (int k = 0; k < m_lstEasterActorsB.Count(); ++k)
        if (m_lstEasterPropsB2.Count() > k)
            PlaceAtBone(m_lstEasterActorsB[k], m_lstEasterPropsB2[k], 7, kB2, 2, kTurnB2);
    for (int k = 0; k < m_lstEasterActorsB.Count(); ++k)
        if (m_lstEasterPropsB3.Count() > k)
            PlaceAtBone(m_lstEasterActorsB[k], m_lstEasterPropsB3[k], 7, kB3, 1, kTurnB3);
    for (int k = 0; k < m_lstEasterActorsC.Count(); ++k)
        if (m_lstEasterPropsC.Count() > k)
            PlaceAtBone(m_lstEasterActorsC[k], m_lstEasterPropsC[k], 25, kC, 1, kTurnY90);
}

void ZTK3LevelControlM03::MakeEasterDynamicHelper(unsigned long ref, bool dynamic)
{
    // MakeDynamic is called only on a change of state, so repeated enter messages do no further
    // work on a prop that is already dynamic.
    ZGEOM* geom = LevelMission::Geom(ref);
    if (geom && geom->m_pBaseGeom && geom->m_pBaseGeom->IsDynamic() != dynamic)
        geom->MakeDynamic(dynamic);
}

void ZTK3LevelControlM03::MakeEasterDynamic(bool dynamic)
{
    for (REFTAB* list : {&m_lstEasterPropsA, &m_lstEasterPropsB1, &m_lstEasterPropsB2, &m_lstEasterPropsB3,
                         &m_lstEasterPropsC})
        for (int i = 0; i < list->Count(); ++i)
            MakeEasterDynamicHelper((*list)[i], dynamic);
}
