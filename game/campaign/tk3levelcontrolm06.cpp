/*
 * Runs the M06 mission: the club music and the walkie-talkie speech kept in step with it, the
 * dancers, the floats, the idle dance and the mission's event music. Script messages enter through
 * Command, which sets up the club sound and plays speech; the stop notice of a target's speech
 * comes back the same way and clears the radio sounds. FrameUpdate holds dancers and emitters in
 * place and notes player activity, and TimeUpdate uses that note to start a dance. The music
 * controller, the club flag and the static event flags tie these parts together, and MusicInit
 * must reset the static ones.
 */
#include "game/campaign/tk3levelcontrolm06.h"

#include "engine/actors/humanboid.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeomscene.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundobjectmanager.h"
#include "game/actors/mardigrassfloat.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3tkas.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/hud/osd.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/tesker3.h"

#include <cstring>

// These are static and are not in the property chain below, so they are neither tied to one level
// object nor saved through it. MusicInit puts them back to their starting values.
bool ZTK3LevelControlM06::g_MusicControllerM06__Event__ChangedClothes__Rock = false;
bool ZTK3LevelControlM06::g_MusicControllerM06__Event__ChangedClothes__Salsa = false;
bool ZTK3LevelControlM06::g_MusicControllerM06__Event__ChangedClothes__Blues = false;
bool ZTK3LevelControlM06::g_MusicControllerM06__Event__ChangedClothes__Chicken = false;
int32_t ZTK3LevelControlM06::g_MusicControllerM06__Event__TargetsCompleted = 0;

namespace {

using C06 = ZTK3LevelControlM06;
using MC = ZMusicController;
using EMusicM06 = ZMusicController::EType;
using RTP::kMember;
constexpr unsigned kM06Scene = RTP::kSceneStream;
constexpr unsigned kM06Save = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM06> s_M06Registration("ZBoxPrimitive_LevelControlM06", "LevelControlM06");

ZMessageResolver s_msgM06Activate("Activate");
ZMessageResolver s_msgM06SoundStopped("MSG_SOUNDNOTIFYSTOPPED");
ZMessageResolver s_msgM06StartFloats("m06_startfloats");
ZMessageResolver s_msgM06StopFloats("m06_stopfloats");
ZMessageResolver s_msgM06ActivateRecursive("m06_sendactivaterecursive");
ZMessageResolver s_msgM06RaymondPos("m06_raymondpos");
ZMessageResolver s_msgM06PlayWalkieSpeech("m06_playwalkiespeech");
ZMessageResolver s_msgM06WalkieSpeechRef("m06_walkiespeechref");
ZMessageResolver s_msgM06AssassinInMeeting("m06_assassininmeeting");
ZMessageResolver s_msgM06BriefcasePickedUp("m06_briefcasepickedup");

// The sound set lies inside m_SoundOwner and is not a direct member of the level, so the property
// goes through this pair of accessors.
void GetM06SoundSet(C06& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM06SoundSet(C06& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The properties form a linked list: each entry points to the one defined before it, this one ends
// the list, and Info holds the last, s_M06InClub. A new entry has to be linked in between its
// neighbours, or those behind it drop out. The third field tells scene data from saved state.
const RTP::ZPropertyBase s_M06Floats = {nullptr, nullptr, kM06Save, kMember<&C06::m_bFloatsMoving>};
const RTP::ZPropertyBase s_M06Dancing = {&s_M06Floats, nullptr, kM06Save, kMember<&C06::m_bTeskerDancing>};
const RTP::ZPropertyBase s_M06Activity = {&s_M06Dancing, nullptr, kM06Save, kMember<&C06::m_tLastActivity>};
const RTP::ZPropertyBase s_M06RoomS = {&s_M06Activity, nullptr, kM06Scene, kMember<&C06::m_rDanceRoomS>};
const RTP::ZPropertyBase s_M06RoomR2 = {&s_M06RoomS, nullptr, kM06Scene, kMember<&C06::m_rDanceRoomR2>};
const RTP::ZPropertyBase s_M06RoomR1 = {&s_M06RoomR2, nullptr, kM06Scene, kMember<&C06::m_rDanceRoomR1>};
const RTP::ZPropertyBase s_M06RoomB = {&s_M06RoomR1, nullptr, kM06Scene, kMember<&C06::m_rDanceRoomB>};
const RTP::ZPropertyBase s_M06Club = {&s_M06RoomB, nullptr, kM06Scene, kMember<&C06::m_rClubGeom>};
const RTP::ZPropertyBase s_M06Spots = {&s_M06Club, nullptr, kM06Scene, kMember<&C06::m_lstDancerSpots>};
const RTP::ZPropertyBase s_M06Dancers = {&s_M06Spots, nullptr, kM06Scene, kMember<&C06::m_lstDancers>};
const RTP::ZPropertyBase s_M06Float = {&s_M06Dancers, nullptr, kM06Scene, kMember<&C06::m_rFloat>};
const RTP::ZPropertyBase s_M06Audio = {&s_M06Float, nullptr, kM06Scene, kMember<&C06::m_aSpareAudio>};
const RTP::ZPropertyBase s_M06Emitters = {&s_M06Audio, nullptr, kM06Scene, kMember<&C06::m_lstActorEmitters>};
const RTP::ZPropertyBase s_M06EmitterActor = {&s_M06Emitters, nullptr, kM06Scene, kMember<&C06::m_rEmitterActor>};
const RTP::ZPropertyBase s_M06Target2 = {&s_M06EmitterActor, nullptr, kM06Scene, kMember<&C06::m_rTarget2>};
const RTP::ZPropertyBase s_M06Target1 = {&s_M06Target2, nullptr, kM06Scene, kMember<&C06::m_rTarget1>};
const RTP::ZPropertyBase s_M06Watched = {&s_M06Target1, nullptr, kM06Scene, kMember<&C06::m_rWatchedActor>};
const RTP::ZPropertyBase s_M06Splash = {&s_M06Watched, nullptr, kM06Scene, kMember<&C06::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M06Boxes = {&s_M06Splash, nullptr, kM06Scene, kMember<&C06::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M06Device = {&s_M06Boxes, nullptr, kM06Scene, kMember<&C06::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M06Sounds = {&s_M06Device, nullptr, kM06Scene, RTP::kAccessor<&GetM06SoundSet, &SetM06SoundSet>};
const RTP::ZPropertyBase s_M06Extra = {&s_M06Sounds, nullptr, kM06Scene, kMember<&C06::m_ExtraItems>};
const RTP::ZPropertyBase s_M06StartItems = {&s_M06Extra, nullptr, kM06Scene, kMember<&C06::m_StartItems>};
const RTP::ZPropertyBase s_M06Meeting = {&s_M06StartItems, nullptr, kM06Save, kMember<&C06::m_bAssassinInMeeting>};
const RTP::ZPropertyBase s_M06InView = {&s_M06Meeting, nullptr, kM06Save, kMember<&C06::m_bTargetsInView>};
const RTP::ZPropertyBase s_M06InClub = {&s_M06InView, nullptr, kM06Save, kMember<&C06::m_bTKInClub>};

// Event music goes through here with an id and two fade times; the remaining arguments are the
// same for every event of the mission.
void M06Event(MC& music, int id, float fadeIn, float fadeOut)
{
    music.AddToPlayList(MC::eEvent, EMusicM06(id), 0, fadeIn, fadeOut, 0);
}

// The sound resource of a name; 0 without resources.
uint32_t M06SoundOfName(const char* name)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    Resource resource;
    // The tests run from left to right, so a null or empty name, or missing resources, ends here
    // before GetResource is called.
    if (!name || !*name || !texts || !texts->GetResource(name, &resource))
        return 0;
    return resource.GetSoundResourceId();
}

// A 3-D sound at a world position in a group (the position taken into the group's space).
uint32_t M06Sound3d(ZGEOM* group, const float* world, int sound)
{
    auto* g = dynamic_cast<ZGROUP*>(group);
    if (!g || !sound)
        return 0;
    float matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // the identity: rows z, y, x
    // GetLocalPoint changes its argument in place, so the caller's world position is copied first.
    // PlayWalkieSpeech relies on this when it uses the same position for voice and music.
    float local[3] = {world[0], world[1], world[2]};
    g->GetLocalPoint(local);
    return g->AddSound3d(matrix, local, sound, 0, 0, 0);
}

// Takes one sound out of its synchronisation group: the other members keep a group of their own
// and the old group's chain goes back to the sound module.
void M06Ungroup(ZDllSound& module, uint32_t sound)
{
    // A sound that is gone or in no group needs no work, which lets callers ungroup without
    // checking first.
    ZSoundObject* object = module.SRefToPtr(sound);
    if (!object || !object->m_lGroup)
        return;
    // The members are copied out first, because the old chain cannot be walked any more once it is
    // freed below.
    uint32_t members[ZSoundObjectManager::kObjects];
    uint32_t count = 0;
    module.m_RefAlloc.Walk(object->m_lGroup, [&](uint64_t value) {
        if (count < ZSoundObjectManager::kObjects)
            members[count++] = static_cast<uint32_t>(value);
    });
    // The new chain takes the other members that still exist. Taking B out of A, B and C leaves a
    // chain of A and C; taking out the only member leaves 0.
    uint32_t rest = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (members[i] != sound && module.SRefToPtr(members[i]))
            rest = module.AddToRefChain(rest, members[i]);
    // Each remaining member must point to the new chain before the old one is freed, or it would
    // keep a reference to a freed chain.
    for (uint32_t i = 0; i < count; ++i)
        if (ZSoundObject* member = members[i] != sound ? module.SRefToPtr(members[i]) : nullptr)
            member->m_lGroup = rest;
    module.FreeRefChain(object->m_lGroup);
    object->m_lGroup = 0;
    object->m_lFlags &= ~ZSoundObject::kGrouped;
}

// The actor's map entry, when it has one, again with the dead icon.
void M06ChangeToDeadIcon(ZTK3Actor& actor)
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    CIngameMap* map = game ? game->m_pIngameMap : nullptr;
    SIconInstance* entry = map ? map->GetIcon(actor.GetRef()) : nullptr;
    if (!entry)
        return;
    // The entry is copied before it is removed, since its place in the map may not outlive
    // RemoveIcon. The copy keeps everything but the icon type.
    SIconInstance icon = *entry;
    map->RemoveIcon(entry);
    icon.m_eType = actor.GetDeadIcon();
    map->AddIcon(&icon, true);
}

C06* M06Level()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? dynamic_cast<C06*>(game->m_pLevelControl) : nullptr;
}

// The answer is null without a player, a base geom or an owner room; callers have to treat null as
// being in no known room.
ZGEOM* M06PlayerRoom(ZTesker3* player)
{
    return player && player->m_pBaseGeom ? player->m_pBaseGeom->GetOwnerRoom() : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM06::Info = {&s_M06InClub, &ZTK3LevelControl::Info, "ZTK3LevelControlM06"};

void ZTK3LevelControlM06::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M06");
    // The idle time starts at level start, so the first dance needs a full kDanceIdleTicks without
    // activity.
    m_tLastActivity = LevelMission::NowTicks();
    m_bTeskerDancing = false;
}

void ZTK3LevelControlM06::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(1);
    ZTesker3* player = LevelMission::Player();
    static const char* const kDances[3] = {"/_Special/Dance_B", "/_Special/Dance_R", "/_Special/Dance_S"};
    // Each look-up draws its variation at random; in a restored game the random sequence, read
    // back before this step, goes on from where the saved game left it.
    const uint32_t seed = g_pSysInterface ? g_pSysInterface->m_lRandSeed : 0;
    for (int i = 0; i < 3; ++i)
        m_apDance[i] = player ? player->GetAnimHeaderFromHandleName(kDances[i]) : nullptr;
    // The seed is put back only when a game is being restored; in a fresh level the draws above
    // count as part of the random sequence.
    if (g_pSysInterface && SceneRestoringGame())
        g_pSysInterface->m_lRandSeed = seed;
    for (int i = 0; i < kDancers; ++i) {
        // Short lists are filled up with 0 and long ones cut at kDancers, so FrameUpdate can run
        // over the fixed arrays without asking for the list sizes.
        m_arDancers[i] = i < m_lstDancers.Count() ? m_lstDancers[i] : 0;
        m_arDancerSpots[i] = i < m_lstDancerSpots.Count() ? m_lstDancerSpots[i] : 0;
    }
    // The member is what gets saved, while the floats' switch is a static of their class. It has
    // to be set from the member here, or a loaded game would keep whatever value the static had
    // before.
    ZMardiGrassFloat::m_bMoveEnabled = m_bFloatsMoving;
    // With no last room, the first TimeUpdate that finds the player in a room works out the club
    // flag anew.
    m_pLastRoom = nullptr;
    ActivateTimeUpdate(0.0f);
}

void ZTK3LevelControlM06::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    // Only the location callback is used in this mission; the idle and stopped callbacks are
    // cleared so that none set earlier stays in force.
    music.m_pLocationCallback = &MusicCallBackLocation06;
    music.m_pIdleCallback = nullptr;
    music.m_pStoppedCallback = nullptr;
    // The action list is emptied first, so music 58 does not join entries that were there before.
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusicM06(58), 0, 1.5f, 3, 0);
    // Being static, the flags would otherwise carry over from an earlier run of the level and keep
    // the disguise music from being raised.
    g_MusicControllerM06__Event__ChangedClothes__Rock = g_MusicControllerM06__Event__ChangedClothes__Salsa = false;
    g_MusicControllerM06__Event__ChangedClothes__Blues = g_MusicControllerM06__Event__ChangedClothes__Chicken = false;
    g_MusicControllerM06__Event__TargetsCompleted = 0;
}

int ZTK3LevelControlM06::Command(unsigned short msg, void* data)
{
    if (msg == 0)
        return 0;
    MC& music = m_MusicController;
    // The message data is read as 8-byte slots: word(2) takes the bytes from 16 to 23. The copy
    // avoids any demand on alignment, and null data reads as 0.
    const auto word = [data](int i) {
        uint64_t v = 0;
        if (data)
            std::memcpy(&v, static_cast<const uint8_t*>(data) + 8 * i, sizeof v);
        return v;
    };
    if (msg == s_msgM06StartFloats.Id() || msg == s_msgM06StopFloats.Id()) {
        // Member and static change together: the member goes into the save, the static takes
        // effect at once.
        m_bFloatsMoving = msg == s_msgM06StartFloats.Id();
        ZMardiGrassFloat::m_bMoveEnabled = m_bFloatsMoving;
    } else if (msg == s_msgM06ActivateRecursive.Id() && data) {
        LevelMission::SendRecursive(m_pGeom, static_cast<unsigned long>(word(0)), s_msgM06Activate.Id());
    } else if (msg == s_msgM06RaymondPos.Id() && data) {
        // Slot 0 holds a 32-bit club index and slot 1 the reference of the first target. That
        // target is the one whose walkie speech PlayWalkieSpeech accompanies with music.
        int32_t index = 0;
        std::memcpy(&index, data, sizeof index);
        m_rTarget1 = static_cast<unsigned long>(word(1));
        SetupClubMusic(index);
    } else if (msg == s_msgM06PlayWalkieSpeech.Id() && data) {
        // The slots are the speaker, his own walkie, the list of walkies and, at byte 24, the
        // pointer to the speech name.
        const uint64_t speaker = word(0);
        const char* name = nullptr;
        std::memcpy(&name, static_cast<const uint8_t*>(data) + 24, sizeof name);
        uint64_t speech = PlayWalkieSpeech(static_cast<unsigned long>(speaker), static_cast<unsigned long>(word(1)), name,
                                           static_cast<unsigned long>(word(2)));
        // The speaker is always answered, with 0 when he said nothing, so his script can tell a
        // failed speech from a running one.
        LevelMission::Send(m_pGeom, static_cast<unsigned long>(speaker), s_msgM06WalkieSpeechRef.Id(), &speech);
    } else if (msg == s_msgM06SoundStopped.Id() && data) {
        uint32_t sound = 0;
        std::memcpy(&sound, data, sizeof sound);
        // The test for 0 matters because m_aTargetSpeech is 0 between speeches. Only the end of
        // the target's latest speech clears the radio music; an older one ending does not match.
        if (sound && sound == m_aTargetSpeech) {
            ZDllSound* module = Audio::Module();
            for (int i = 0; i < m_lstRadioMusic.Count(); ++i) {
                const uint32_t ref = uint32_t(m_lstRadioMusic[i]);
                // The club music is in this list too, put there by PlayWalkieSpeech, and must play
                // on, so it is passed over.
                if (ref != m_aClubMusicSound && module)
                    module->DeleteSnd(ref);
            }
            m_lstRadioMusic.Clear();
            m_aTargetSpeech = 0;
        }
    } else if (msg == s_msgM06AssassinInMeeting.Id() && data) {
        m_bAssassinInMeeting = *static_cast<const uint8_t*>(data) != 0;
        // This covers a player already standing in location 5. If he arrives later,
        // MusicCallBackLocation06 raises the same event from the stored flag.
        if (m_bAssassinInMeeting && music.m_iLocation == 5)
            M06Event(music, 10, 1, 3);
    }
    return 0;
}

void ZTK3LevelControlM06::SetupClubMusic(int index)
{
    // The index must be stored before GetClubMusic is called, which reads it and, for the club
    // version, also writes m_iClubMusic used below.
    m_iClubIndex = index;
    // Clearing the reference first means that a failed set-up leaves no club sound, and
    // PlayWalkieSpeech then skips the regrouping.
    m_aClubMusicSound = 0;
    const uint32_t sound = GetClubMusic(false);
    ZDllSound* module = Audio::Module();
    if (!module || !sound)
        return;
    m_aClubMusicSound = module->AddSound2d(int(sound));
    MC& music = m_MusicController;
    // The controller is given the running sound together with its music number. The location
    // callback compares new entries with that number to recognise the club's own tune.
    music.m_rPresetSound = m_aClubMusicSound;
    music.m_iPresetMusic = m_iClubMusic;
    ZSoundObject* object = m_aClubMusicSound ? module->SRefToPtr(m_aClubMusicSound) : nullptr;
    if (!object)
        return;
    object->m_lFlags |= ZSoundObject::kLooping;
    // The loop starts with a fade volume of 0, so it already keeps time for the radios while it is
    // not heard.
    object->m_fFadeVolume = 0.0f;
    REFTAB32 group;
    // A group with one member makes the club music a grouped source from the start, like the
    // radios that join it later.
    group.Add(m_aClubMusicSound);
    module->GroupSources(group);
}

uint32_t ZTK3LevelControlM06::GetClubMusic(bool radio)
{
    int music = 0;
    switch (m_iClubIndex) {
    case 1: music = 26; break;
    case 2: music = 27; break;
    case 3: music = 25; break;
    default: break;
    }
    // Only the club version records the music number. A radio look-up must leave it alone, since
    // the controller's preset was made from it.
    if (!radio)
        m_iClubMusic = music;
    if (!music)
        return 0;
    // The radio versions lie 12 places further on: club 1 uses 26 and 38, club 2 uses 27 and 39,
    // club 3 uses 25 and 37. Any other index returned 0 above.
    return m_SoundOwner.GetSoundFromEnumIndex(radio ? music + 12 : music);
}

// Speaks one line through every walkie in the list: the speaker's own gives his plain voice, each
// other one a 3-D radio voice and, for the first target, the club music heard behind him. All
// voices start as one group. The return value is the plain voice only, so it is 0 if ownWalkie is
// not in the list, even when radios sound.
uint32_t ZTK3LevelControlM06::PlayWalkieSpeech(unsigned long speakerRef, unsigned long ownWalkie, const char* name,
                                               unsigned long walkieList)
{
    ZDllSound* module = Audio::Module();
    auto* list = dynamic_cast<ZLIST*>(LevelMission::Geom(walkieList));
    auto* speaker = dynamic_cast<ZLNKWHANDS*>(LevelMission::Geom(speakerRef));
    if (!module || !list || !speaker || !name)
        return 0;
    // The script's name, bounded before the radio voice's "R" is appended.
    char voiceName[kMaxSpeechName + 1] = {};
    char radioName[kMaxSpeechName + 2] = {};
    // Longer names are cut to kMaxSpeechName. The radio buffer is one byte larger, so at full
    // length the "R" still fits with a closing zero behind it, left by the zero fill.
    const size_t length = strnlen(name, kMaxSpeechName);
    std::memcpy(voiceName, name, length);
    std::memcpy(radioName, name, length);
    radioName[length] = 'R';
    const uint32_t voice = M06SoundOfName(voiceName);
    const uint32_t radioVoice = M06SoundOfName(radioName);
    // These are the same radio numbers that GetClubMusic(true) gives. The range test below keeps
    // an unset club index from reading outside the table.
    const int clubIndex[] = {0, 38, 39, 37};
    const uint32_t radioMusic =
        m_SoundOwner.GetSoundFromEnumIndex(m_iClubIndex >= 1 && m_iClubIndex <= 3 ? clubIndex[m_iClubIndex] : 0);
    const bool target = speakerRef == m_rTarget1;
    // In action mode the radios carry the voice without the club music.
    const bool withMusic = target && m_MusicController.GetMode() != MC::eAction;
    REFTAB32 speech;
    uint32_t said = 0;
    REFTAB walkies{1, 0};
    list->GetGeomList(walkies);
    for (int i = 0; i < walkies.Count(); ++i) {
        const unsigned long ref = walkies[i];
        if (ref == ownWalkie) {
            said = voice ? speaker->PlaySpeechResource(voice, 0) : 0;
            if (said)
                speech.Add(said);
            // His speech is remembered and its end reported to this level, because that notice is
            // what makes Command delete the radio music added below.
            if (target && said) {
                m_aTargetSpeech = said;
                if (ZSoundObject* object = module->SRefToPtr(said))
                    object->AddNotifyTarget(m_pGeom ? m_pGeom->GetRef() : 0);
            }
            continue;
        }
        // List members that no longer exist or are not items are skipped, and the rest still play.
        auto* walkie = dynamic_cast<ZItem*>(LevelMission::Geom(ref));
        if (!walkie)
            continue;
        float at[3];
        ZGEOM* group = nullptr;
        // A carried walkie sounds from its owner, 90 units up the second axis, in the owner's
        // parent group. One lying about sounds from its own position in its own room.
        if (ZGEOM* owner = walkie->GetItemOwner()) {
            owner->GetWorldPosition(at);
            at[1] += 90.0f;
            group = owner->ParentGroup();
        } else {
            walkie->GetWorldPosition(at);
            group = walkie->m_pBaseGeom ? walkie->m_pBaseGeom->GetOwnerRoom() : nullptr;
        }
        // With no group or no radio voice the result is 0, and a 0 must not get into the list that
        // is grouped below.
        if (const uint32_t s = M06Sound3d(group, at, int(radioVoice)))
            speech.Add(s);
        if (withMusic)
            if (const uint32_t s = M06Sound3d(group, at, int(radioMusic)))
                m_lstRadioMusic.Add(s);
    }
    // Grouping waits until every voice has been added, so that the plain voice and the radios
    // start together.
    if (speech.Count())
        module->GroupSources(speech);
    // This also runs when no music was added this time, for radios may still be playing from an
    // earlier speech.
    if (target && m_aClubMusicSound) {
        // The club music and the radios already in step leave their old groups before all of
        // them start as one; the club music is listed once however often the target speaks.
        for (int i = 0; i < m_lstRadioMusic.Count(); ++i)
            M06Ungroup(*module, uint32_t(m_lstRadioMusic[i]));
        M06Ungroup(*module, m_aClubMusicSound);
        m_lstRadioMusic.AddUnique(m_aClubMusicSound);
        module->GroupSources(m_lstRadioMusic);
    }
    // The caller gets the plain voice as its handle; the radio voices are not reported.
    return said;
}

void ZTK3LevelControlM06::SetEmitterPosDir(ZActor* actor, ZGEOM* emitter, int bone)
{
    auto* linked = dynamic_cast<ZLNKOBJ*>(actor);
    if (!linked || !emitter)
        return;
    // The matrix and position have defined values before the call, so nothing uninitialised is
    // used whatever the bone look-up writes.
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float p[3] = {};
    linked->GetBoneMatPos(m, p, bone);
    static const float kOffset[3] = {13.0f, 0.0f, 1.0f};
    // The offset is turned with the bone's matrix before that matrix is rotated below; in the
    // other order the emitter would sit at a different place on the bone.
    float turned[3];
    vmmul(turned, kOffset, m);
    // The bone's frame is already in the world: no carrying through the actor's root again.
    for (int i = 0; i < 3; ++i)
        p[i] += turned[i];
    float rot[9];
    // The extra quarter turn goes around m[3] to m[5], the middle row of the bone's matrix, so the
    // axis follows the bone and changes only the emitter's direction, not its place.
    mrotaxis(90.0f, m[3], m[4], m[5], rot);
    mmmul(m, rot);
    emitter->SetRootTM(m, p);
}

void ZTK3LevelControlM06::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    // A level may lack some of the five dancers or spots: those are skipped.
    for (int i = 0; i < kDancers; ++i) {
        auto* dancer = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_arDancers[i]));
        ZGEOM* spot = LevelMission::Geom(m_arDancerSpots[i]);
        if (!dancer || !spot)
            continue;
        // Each dancer takes over the spot's position and rotation every frame, so he follows a
        // moving spot. His boid is moved along with him, or it would stay behind at the old place.
        float m[9], p[3];
        spot->GetRootTM(m, p);
        dancer->SetActorRootTM(m, p);
        if (dancer->m_pBoid)
            dancer->m_pBoid->TeleportPositionBoidOnly(p);
    }
    auto* carrier = dynamic_cast<ZActor*>(LevelMission::Geom(m_rEmitterActor));
    // In actor state 0 the emitters are no longer moved and stay where they were last put.
    // TeskerPickupItem treats the same state as dead.
    if (carrier && carrier->GetActorState() != 0)
        for (int i = 0; i < m_lstActorEmitters.Count(); ++i)
            SetEmitterPosDir(carrier, LevelMission::Geom(m_lstActorEmitters[i]), 7);
    ZTesker3* player = LevelMission::Player();
    // Any of these status bits or a running link action counts as activity and restarts the idle
    // time.
    if (player && ((player->m_lStatus & 0x1E07Fu) || player->CurrentLnkActionId() != 0)) {
        m_tLastActivity = LevelMission::NowTicks();
        // The animations are stopped only if the idle dance was started here, so ordinary player
        // animations are not cut off.
        if (m_bTeskerDancing) {
            player->StopAllAnims(true);
            m_bTeskerDancing = false;
        }
    }
}

void ZTK3LevelControlM06::TimeUpdate()
{
    ZTesker3* player = LevelMission::Player();
    ZGEOM* room = M06PlayerRoom(player);
    // The club flag is worked out only when the room changes and is kept in between. A missing
    // room or club geom makes it false.
    if (room != m_pLastRoom) {
        m_pLastRoom = room;
        ZGEOM* club = LevelMission::Geom(m_rClubGeom);
        m_bTKInClub = room && club && club->m_pBaseGeom && room == club->m_pBaseGeom->GetOwnerRoom();
    }
    bool seen = false;
    // One of the three in view is enough, so the flag says nothing about which one is seen.
    for (unsigned long ref : {(unsigned long)m_rWatchedActor, (unsigned long)m_rTarget1, (unsigned long)m_rTarget2}) {
        ZGEOM* actor = LevelMission::Geom(ref);
        if (actor && actor->m_pBaseGeom && (actor->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInView))
            seen = true;
    }
    MC& music = m_MusicController;
    // While an event camera runs the stored flag stays as it is, so a change is not lost: it is
    // noticed at the first update after the camera ends, if it still holds.
    if (seen != m_bTargetsInView && ZTK3CameraEventCameraClass::Instance() &&
        !ZTK3CameraEventCameraClass::IsEventCameraRunning()) {
        m_bTargetsInView = seen;
        // The flag follows every change, but music 28 is asked for only in location 7, with the
        // suitcase or in the club. Losing sight of the targets raises it as well as seeing them.
        if (music.m_iLocation == 7 || (player && player->IsCarryingSuitcase(true)) || m_bTKInClub)
            M06Event(music, 28, 1, 3);
    }
    const int32_t now = LevelMission::NowTicks();
    // A dance needs the full idle time, no dance already marked and a tension below 10.
    if (!player || now - m_tLastActivity < kDanceIdleTicks || m_bTeskerDancing || LevelMission::Tension() >= 10.0f)
        return;
    // The time is restarted before the hands and the room are checked, so a refused attempt waits
    // another full kDanceIdleTicks before the next one.
    m_tLastActivity = now;
    if (player->GetRHandItem() || player->GetLHandItem())
        return;
    Animation::Header* dance = nullptr;
    // The order matches the names in PostInit2: 0 for Dance_B, 1 for Dance_R, which serves two
    // rooms, and 2 for Dance_S. In any other room nothing starts.
    if (room && room->GetRef() == m_rDanceRoomB)
        dance = m_apDance[0];
    else if (room && (room->GetRef() == m_rDanceRoomR1 || room->GetRef() == m_rDanceRoomR2))
        dance = m_apDance[1];
    else if (room && room->GetRef() == m_rDanceRoomS)
        dance = m_apDance[2];
    else
        return;
    if (dance)
        player->ActivateAnim(dance, 5);
    // The mark holds off further dances until FrameUpdate sees activity and clears it.
    m_bTeskerDancing = true;
}

void ZTK3LevelControlM06::TeskerPickupItem(ZItem* item)
{
    const char* name = item ? item->GetName() : nullptr;
    // The briefcase is tested first and returns, so an item with both words in its name counts
    // only as the briefcase.
    if (LevelMission::NameHas(name, "Briefcase")) {
        LevelMission::Send(m_pGeom, m_pGeom ? m_pGeom->GetRef() : 0, s_msgM06BriefcasePickedUp.Id());
        CompleteObjective(6, true);
        return;
    }
    if (!LevelMission::NameHas(name, "Walkie"))
        return;
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // Below difficulty 1 picking up a walkie reveals nothing, neither the message nor the map
    // icons.
    if (!game || game->GetDifficulty() < 1 || !game->m_pIngameMap)
        return;
    if (ZOSD* osd = ZOSD::Instance())
        osd->AddInfo("M06/Info/Info_TargetsPositions", 1);
    for (unsigned long ref : {(unsigned long)m_rTarget1, (unsigned long)m_rTarget2}) {
        auto* actor = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(ref));
        if (!actor)
            continue;
        // The icon has to be made first, because M06ChangeToDeadIcon only swaps an entry that is
        // already on the map.
        actor->InitMapIcon(false);
        if (actor->GetActorState() == 0)
            M06ChangeToDeadIcon(*actor);
    }
}

void ZTK3LevelControlM06::TeskerDropItem(ZItem* item)
{
    // Dropping the briefcase takes back objective 6, which picking it up completed, so the
    // objective follows who holds the case.
    if (item && LevelMission::NameHas(item->GetName(), "Briefcase"))
        UnCompleteObjective(6);
}

void ZTK3LevelControlM06::CompleteObjective(int index, bool tickOff)
{
    // The base class does the completing; what follows only chooses music.
    ZTK3LevelControl::CompleteObjective(index, tickOff);
    MC& music = m_MusicController;
    int id = 0;
    // The music depends on how many completions came before, not on which objective it was. The
    // first gives 16 if music 11 has played, else 12; the second gives 29, the third 53, and later
    // ones add none.
    switch (g_MusicControllerM06__Event__TargetsCompleted) {
    case 0: id = music.TimesPlayed(EMusicM06(11)) > 0 ? 16 : 12; break;
    case 1: id = 29; break;
    case 2: id = 53; break;
    default: break;
    }
    if (id)
        M06Event(music, id, 0, 2);
    // The count goes up after the choice, so the first completion is judged as 0. Each call
    // counts, the briefcase's included.
    ++g_MusicControllerM06__Event__TargetsCompleted;
}

void ZTK3LevelControlM06::OnTeskerChangeClothes(ZTK3TkAs* disguise, ZGEOM* geom)
{
    ZTK3LevelControl::OnTeskerChangeClothes(disguise, geom);
    const char* name = disguise ? disguise->GetName() : nullptr;
    if (!name)
        return;
    MC& music = m_MusicController;
    // The waiter's disguise raises the three club events at once, each music replacing the one
    // before, so that the last one (18) plays.
    if (LevelMission::NameHas(name, "waiter") && !g_MusicControllerM06__Event__ChangedClothes__Rock) {
        // Only the first flag is tested, which is enough because the three are set together. A
        // second waiter's disguise raises nothing until MusicInit clears them.
        g_MusicControllerM06__Event__ChangedClothes__Rock = g_MusicControllerM06__Event__ChangedClothes__Salsa =
            g_MusicControllerM06__Event__ChangedClothes__Blues = true;
        for (int id : {16, 17, 18})
            M06Event(music, id, 0, 2);
    }
    // The assassin's disguise has a flag of its own and plays once. Music 11 also changes the
    // first choice in CompleteObjective, which asks whether it has played.
    if (LevelMission::NameHas(name, "assassin") && !g_MusicControllerM06__Event__ChangedClothes__Chicken) {
        g_MusicControllerM06__Event__ChangedClothes__Chicken = true;
        M06Event(music, 11, 0, 2);
    }
}

MC::eLocationCallBack ZTK3LevelControlM06::MusicCallBackLocation06(MC& music, unsigned location)
{
    // Locations 0 to 3 are settled here, before the general handler can see them. The bar on
    // action music is lifted first and set again only for location 2.
    if (location <= 3) {
        music.PreventActionMode(false);
        if (location == 0) {
            // Running location music fades out over 6 seconds. In any other mode only the waiting
            // location entries are dropped, and the playing music is left alone.
            if (music.GetMode() == MC::eLocation)
                music.SetFadeOut(6);
            else
                music.ClearPlayList(MC::eLocation);
            return MC::eAccept;
        }
        // The order is the same as in GetClubMusic: location 1 has music 26, 2 has 27 and 3 has
        // 25. Index 0 is never read, as location 0 has returned above.
        const int ids[] = {0, 26, 27, 25};
        if (location == 2)
            music.PreventActionMode(true);
        MC::SPlayListEntry* entry = music.AddToPlayList(MC::eLocation, EMusicM06(ids[location]), 0, 1, 3, 0);
        if (entry) {
            entry->m_lFlags |= 0x1001;
            entry->m_fFadeIn = 0.5f;
            entry->m_fFadeOut = 6.0f;
            // When this entry is the tune already looping as the club sound, the three bits under
            // 0x7000 are replaced: the 0x1000 just set goes out and 0x6000 comes in, so 0x1001
            // becomes 0x6001.
            if (entry->m_iMusic == music.m_iPresetMusic)
                entry->m_lFlags = (entry->m_lFlags & ~0x7000u) | 0x6000u;
        }
        // The music playing so far gives way within 0.2 seconds, while the new entry keeps its own
        // long fade of 6 for later.
        music.SetFadeOut(0.2f);
        return MC::eAccept;
    }
    MC::eLocationCallBack decided = MC::eAccept;
    // If the shared handler has dealt with the location, its decision is returned and the
    // mission's own cases are not tried.
    if (music.GeneralLocationMusicHandler(decided))
        return decided;
    music.PreventActionMode(false);
    C06* level = M06Level();
    if (location == 4) {
        music.AddToPlayList(MC::eLocation, EMusicM06(46), 0, 0, 2, 0);
    } else if (location == 5) {
        // Without the level or the meeting nothing is added. Command raises the same event if the
        // meeting starts while the player is already here.
        if (level && level->m_bAssassinInMeeting)
            M06Event(music, 10, 1, 3);
    } else if (location == 6 && !LevelMission::MusicPlays(music, 11)) {
        ZTesker3* player = LevelMission::Player();
        const char* disguise = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
        // Both are needed here, the outfit with "red" in its name and the suitcase; the branch is
        // tried only when music 11 is not playing.
        if (LevelMission::NameHas(disguise, "red") && player->IsCarryingSuitcase(false))
            music.AddToPlayList(MC::eLocation, EMusicM06(15), 0, 1, 3, 0);
    }
    return MC::eAccept;
}
