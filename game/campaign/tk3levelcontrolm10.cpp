/*
 * Runs one mission's level logic, most of it choosing music by number. Scene messages reach
 * Command, item and bomb events arrive through their own overrides, and many of them record what
 * happened in the static s_Music_ fields. MusicCallBackLocation10 reads those fields when a
 * location is reported and fills the location play list, while one-off cues go to the event list.
 * MusicCallBackStopped10 chains a follow-up when certain tracks end. Init must run before play so
 * that the message ids, scene references and statics are set, and MusicInit installs both
 * callbacks. Savegames carry the statics under fixed names.
 */
#include "game/campaign/tk3levelcontrolm10.h"

#include "engine/events/action.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionstate.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/player/items/tk3itembomb.h"
#include "game/player/items/tk3itemtype.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

// These are static because the two music callbacks are static functions that receive the
// controller and a number, with no level object to read from. The start values here are repeated
// in ResetMusicStatics, so a changed default has to be changed in both places.
bool ZTK3LevelControlM10::s_Music_FirstTimeOn7thFloor = true;
bool ZTK3LevelControlM10::s_Music_HasGotKeycard = false;
bool ZTK3LevelControlM10::s_Music_InElevator = false;
bool ZTK3LevelControlM10::s_Music_OnTopOfElevator = false;
bool ZTK3LevelControlM10::s_Music_LobbyMusicStartetOnce = false;
bool ZTK3LevelControlM10::s_Music_HasBeenInLobby = false;
bool ZTK3LevelControlM10::s_Music_FadeBackVegas = false;
bool ZTK3LevelControlM10::s_Music_FadeBackAmbZone = false;
bool ZTK3LevelControlM10::s_Music_SaveZone = false;
bool ZTK3LevelControlM10::s_Music_AfrikaanerKilled = false;
bool ZTK3LevelControlM10::s_Music_ScientistKilled = false;
bool ZTK3LevelControlM10::s_Music_SheikKilled = false;
bool ZTK3LevelControlM10::s_Music_FakeCall = false;
bool ZTK3LevelControlM10::s_Music_InAfrikaanersRoom = false;
bool ZTK3LevelControlM10::s_Music_InSheiksRoom = false;
bool ZTK3LevelControlM10::s_Music_AfrikaanerInRoom = false;
bool ZTK3LevelControlM10::s_Music_ScientistInRoom = false;
bool ZTK3LevelControlM10::s_Music_FirstTimeInElevator = true;
bool ZTK3LevelControlM10::s_Music_FirstItemPlaced = false;
bool ZTK3LevelControlM10::s_Music_MeetingWithSheik = false;
int32_t ZTK3LevelControlM10::s_Music_Zone5_Counter = 0;
int32_t ZTK3LevelControlM10::s_Music_Zone6_Counter = 0;
int32_t ZTK3LevelControlM10::s_Music_BehindToilet = 0;
int32_t ZTK3LevelControlM10::s_Music_SuitcaseDNA = 1;
int32_t ZTK3LevelControlM10::s_Music_SuitcaseDiamonds = 0;
int32_t ZTK3LevelControlM10::s_Music_HasGotKeycardTimeOut = 0;
int32_t ZTK3LevelControlM10::s_Music_AmbZoneStartet = 0;

namespace {

using C10 = ZTK3LevelControlM10;
using MC = ZMusicController;
using EMusicM10 = ZMusicController::EType;
using RTP::kMember;
using LevelMission::MusicPlays;
constexpr unsigned kM10Scene = RTP::kSceneStream;

const ZLevelControlRegistration<ZTK3LevelControlM10> s_M10Registration("ZBoxPrimitive_LevelControlM10", "LevelControlM10");

// The received names are compared with the incoming message in Command by Id(). Activate,
// ActivateDelayed and ActivateForGood are sent from here instead.
ZMessageResolver s_msgM10ActivateDelayed("ActivateDelayed");
ZMessageResolver s_msgM10DeactivateDelayed("DeactivateDelayed");
ZMessageResolver s_msgM10Activate("Activate");
ZMessageResolver s_msgM10ActivateForGood("ActivateForGood");
ZMessageResolver s_msgM10FireAlarm("firealarm");
ZMessageResolver s_msgM10AfrikaanerInRoom("m10_afrikaanerinroom");
ZMessageResolver s_msgM10ScientistInRoom("m10_scientistinroom");
ZMessageResolver s_msgM10SuitcaseDna("m10_suitcasedna");
ZMessageResolver s_msgM10SuitcaseDiamonds("m10_suitcasediamonds");
ZMessageResolver s_msgM10MeetingSheik("m10_tkmeetingsheik");
ZMessageResolver s_msgM10ActivateExit("m10_activateexit");
ZMessageResolver s_msgM10DeactivateExit("m10_deactivateexit");
ZMessageResolver s_msgM10ActivateRecursive("m10_sendacticaterecursive");
ZMessageResolver s_msgM10KilledAfrikaaner("m10_killed_afrikaaner");
ZMessageResolver s_msgM10KilledScientist("m10_killed_scientist");
ZMessageResolver s_msgM10KilledSheik("m10_killed_sheik");
ZMessageResolver s_msgM10FakeCall("m10_fakecall");

// The sound set lies inside m_SoundOwner, so it goes through a getter and setter pair where the
// neighbouring properties use a direct member pointer.
void GetM10SoundSet(C10& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM10SoundSet(C10& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// The properties form a linked list built back to front: each entry points at the one declared
// above it, and s_M10Start at the bottom is the head that Info uses. An entry left out of the
// chain is not reached from Info, so a new one must be linked from its neighbour or become the new
// head.
const RTP::ZPropertyBase s_M10Suitcase = {nullptr, nullptr, kM10Scene, kMember<&C10::m_rDiamondSuitcase>};
const RTP::ZPropertyBase s_M10Good2 = {&s_M10Suitcase, nullptr, kM10Scene, kMember<&C10::m_rBombZone2ForGood>};
const RTP::ZPropertyBase s_M10Good1 = {&s_M10Good2, nullptr, kM10Scene, kMember<&C10::m_rBombZone1ForGood>};
const RTP::ZPropertyBase s_M10Delayed2 = {&s_M10Good1, nullptr, kM10Scene, kMember<&C10::m_rBombZone2Delayed>};
const RTP::ZPropertyBase s_M10Delayed1 = {&s_M10Delayed2, nullptr, kM10Scene, kMember<&C10::m_rBombZone1Delayed>};
const RTP::ZPropertyBase s_M10Zone2 = {&s_M10Delayed1, nullptr, kM10Scene, kMember<&C10::m_rBombZone2>};
const RTP::ZPropertyBase s_M10Zone1 = {&s_M10Zone2, nullptr, kM10Scene, kMember<&C10::m_rBombZone1>};
const RTP::ZPropertyBase s_M10Splash = {&s_M10Zone1, nullptr, kM10Scene, kMember<&C10::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M10Boxes = {&s_M10Splash, nullptr, kM10Scene, kMember<&C10::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M10Device = {&s_M10Boxes, nullptr, kM10Scene, kMember<&C10::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M10Sounds = {&s_M10Device, nullptr, kM10Scene, RTP::kAccessor<&GetM10SoundSet, &SetM10SoundSet>};
const RTP::ZPropertyBase s_M10Extra = {&s_M10Sounds, nullptr, kM10Scene, kMember<&C10::m_ExtraItems>};
const RTP::ZPropertyBase s_M10Start = {&s_M10Extra, nullptr, kM10Scene, kMember<&C10::m_StartItems>};

// The saved music state by name, in the file's order.
const char* const kM10Flags[] = {
    "s_Music_FirstTimeOn7thFloor", "s_Music_HasGotKeycard",      "s_Music_InElevator",
    "s_Music_OnTopOfElevator",     "s_Music_LobbyMusicStartetOnce", "s_Music_HasBeenInLobby",
    "s_Music_FadeBackVegas",       "s_Music_FadeBackAmbZone",    "s_Music_SaveZone",
    "s_Music_AfrikaanerKilled",    "s_Music_ScientistKilled",    "s_Music_SheikKilled",
    "s_Music_FakeCall",            "s_Music_InAfrikaanersRoom",  "s_Music_InSheiksRoom",
    "s_Music_AfrikaanerInRoom",    "s_Music_ScientistInRoom",    "s_Music_FirstTimeInElevator",
    "s_Music_FirstItemPlaced",     "s_Music_MeetingWithSheik"};
// The name table and the pointer table in M10Flag are matched by index, so both must keep the same
// order and this length. Swapping two entries in just one of them would load one flag's saved
// value into another.
constexpr int kM10FlagCount = 20;
// Gives save, load and reset one way to walk the flags by index. There is no range check, so i
// must stay below kM10FlagCount.
bool* M10Flag(int i)
{
    bool* const flags[kM10FlagCount] = {
        &C10::s_Music_FirstTimeOn7thFloor, &C10::s_Music_HasGotKeycard,      &C10::s_Music_InElevator,
        &C10::s_Music_OnTopOfElevator,     &C10::s_Music_LobbyMusicStartetOnce, &C10::s_Music_HasBeenInLobby,
        &C10::s_Music_FadeBackVegas,       &C10::s_Music_FadeBackAmbZone,    &C10::s_Music_SaveZone,
        &C10::s_Music_AfrikaanerKilled,    &C10::s_Music_ScientistKilled,    &C10::s_Music_SheikKilled,
        &C10::s_Music_FakeCall,            &C10::s_Music_InAfrikaanersRoom,  &C10::s_Music_InSheiksRoom,
        &C10::s_Music_AfrikaanerInRoom,    &C10::s_Music_ScientistInRoom,    &C10::s_Music_FirstTimeInElevator,
        &C10::s_Music_FirstItemPlaced,     &C10::s_Music_MeetingWithSheik};
    return flags[i];
}
const char* const kM10Counts[] = {"s_Music_Zone5_Counter", "s_Music_Zone6_Counter", "s_Music_BehindToilet",
                                  "s_Music_SuitcaseDNA", "s_Music_SuitcaseDiamonds"};
constexpr int kM10CountCount = 5;
// Counterpart of M10Flag for the integer state, paired by index with kM10Counts. The index must
// stay below kM10CountCount.
int32_t* M10Count(int i)
{
    int32_t* const counts[kM10CountCount] = {&C10::s_Music_Zone5_Counter, &C10::s_Music_Zone6_Counter,
                                             &C10::s_Music_BehindToilet, &C10::s_Music_SuitcaseDNA,
                                             &C10::s_Music_SuitcaseDiamonds};
    return counts[i];
}
const char* const kM10Stamps[] = {"s_Music_HasGotKeycardTimeOut", "s_Music_AmbZoneStartet"};
// Index 0 is the lobby deadline and anything else gives the zone stamp. These two are kept apart
// from the counters because they are saved as seconds rather than as raw integers.
int32_t* M10Stamp(int i)
{
    return i == 0 ? &C10::s_Music_HasGotKeycardTimeOut : &C10::s_Music_AmbZoneStartet;
}

// The music state belongs in savegames alone. SaveObject and LoadObject share this test, so both
// skip the same fields for other stream contents.
bool M10InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// Appends to the location list without clearing it, so entries already queued stay ahead in the
// list. Callers test the returned entry for null before they change its offset or flags.
MC::SPlayListEntry* M10Play(MC& music, int id, float fadeIn = 0.0f, float fadeOut = 2.0f)
{
    return music.AddToPlayList(MC::eLocation, EMusicM10(id), 0, fadeIn, fadeOut, 0);
}

// Clears the location list first, so nothing queued by an earlier location follows the new track.
// Event and action lists are left alone.
MC::SPlayListEntry* M10Replace(MC& music, int id, float fadeIn = 0.0f, float fadeOut = 2.0f)
{
    music.ClearPlayList(MC::eLocation);
    return M10Play(music, id, fadeIn, fadeOut);
}

void M10Event(MC& music, int id)
{
    music.AddToPlayList(MC::eEvent, EMusicM10(id), 0, 0, 2, 0);
}

// The start offset of a music played from a random point: one draw times its length.
void M10RandomStart(MC& music, MC::SPlayListEntry* entry, int id)
{
    // The offset is computed before the null test, so the random draw is used up even when no
    // entry was made.
    const float offset = LevelMission::RandomUnit() * music.Duration(EMusicM10(id));
    if (entry)
        entry->m_fStartOffset = offset;
}

// Remembers which track a location is about to interrupt. Music 2 sets the flag that locations 1
// and 6 use to bring it back; music 4 sets the one for location 5, and just when ambient is true.
// It has to run before the track is stopped or replaced, because it reads the current music.
void M10MarkVegas(const MC& music, bool ambient)
{
    if (!music.m_bMusicPlaying)
        return;
    if (music.GetCurrentMusic() == 2)
        C10::s_Music_FadeBackVegas = true;
    if (ambient && music.GetCurrentMusic() == 4)
        C10::s_Music_FadeBackAmbZone = true;
}

// Gives an empty string when there is no player, outfit or name, so the caller can pass the result
// straight to strstr.
const char* M10DisguiseName()
{
    ZTesker3* player = LevelMission::Player();
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    return name ? name : "";
}

// One matching item is enough. With no player the answer is false, which leaves a keycard door
// shut.
bool M10HasAny(std::initializer_list<int> kinds)
{
    ZTesker3* player = LevelMission::Player();
    if (!player)
        return false;
    for (int kind : kinds)
        if (player->GetItemInInventory(ETK3ItemType(kind)))
            return true;
    return false;
}

// Case-blind: the name ends with `tail`.
bool M10EndsWith(const char* name, const char* tail)
{
    // The length test keeps the pointer from starting before the name. For "boxdiamond" and
    // "diamond" the lengths are 10 and 7, so the comparison starts at offset 3. A null name counts
    // as length 0.
    const size_t n = name ? std::strlen(name) : 0, t = std::strlen(tail);
    return n >= t && SDL_strcasecmp(name + n - t, tail) == 0;
}

}  // namespace

// Starts at the head of the property chain above and continues into the base class's Info.
const RTP::ZPropertyInfo ZTK3LevelControlM10::Info = {&s_M10Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM10"};

// Item_KeyCard_Universal_01 counts here but not for the 8th floor, whose test has its own
// universal cards.
bool Check7thFloorKeycards()
{
    return M10HasAny(
        {Item_KeyCard_Lorine_01, Item_KeyCard_Afrikaaner_01, Item_KeyCard_Tesker_01, Item_KeyCard_Universal_01});
}

bool Check8thFloorKeycards()
{
    return M10HasAny({Item_KeyCard_Scientist_01, Item_KeyCard_Universal_02, Item_KeyCard_Universal_04});
}

// A case-sensitive substring test: the pattern may stand anywhere in the name. A null disguise,
// name or pattern gives false.
bool CheckSuit10(ZGEOM* disguise, const char* pattern)
{
    const char* name = disguise ? disguise->GetName() : nullptr;
    return name && pattern && std::strstr(name, pattern) != nullptr;
}

// Clears everything through the tables first, then restores the values whose default is not zero.
// The order matters, since the loops would otherwise wipe the two first-time flags and the DNA
// suitcase state.
void ZTK3LevelControlM10::ResetMusicStatics()
{
    for (int i = 0; i < kM10FlagCount; ++i)
        *M10Flag(i) = false;
    s_Music_FirstTimeOn7thFloor = s_Music_FirstTimeInElevator = true;
    for (int i = 0; i < kM10CountCount; ++i)
        *M10Count(i) = 0;
    s_Music_SuitcaseDNA = 1;
    s_Music_HasGotKeycardTimeOut = s_Music_AmbZoneStartet = 0;
}

// The base class writes first and LoadObject reads in the same order: flags, counters, then time
// stamps. Changing the order or a name here needs the same change there, or older saves no longer
// match.
void ZTK3LevelControlM10::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    if (!M10InSaveGame(stream))
        return;
    for (int i = 0; i < kM10FlagCount; ++i)
        stream.Exchange(kM10Flags[i], *M10Flag(i));
    for (int i = 0; i < kM10CountCount; ++i)
        stream.Exchange(kM10Counts[i], *M10Count(i));
    for (int i = 0; i < 2; ++i) {
        // The last 127 ticks of the int32 range round up to 2^31 as a float, which no load takes:
        // those are kept at the largest float below it.
        float ticks = float(*M10Stamp(i));
        if (ticks >= 2147483648.0f)
            ticks = 2147483520.0f;
        // Stamps are stored as seconds, at 1024 ticks each: 92160 ticks are written as 90.0. A
        // float holds 24 significant bits, so stamps above 16777216 ticks can lose their lowest
        // bits.
        float seconds = ticks / 1024.0f;
        stream.Exchange(kM10Stamps[i], seconds);
    }
}

// Works in two stages: everything is read into locals, checked, and copied to the statics at the
// end. A failed stream or a bad stamp therefore leaves the current music state untouched instead
// of half replaced.
void ZTK3LevelControlM10::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (!M10InSaveGame(stream) || stream.IsFailed())
        return;
    bool flags[kM10FlagCount] = {};
    int32_t counts[kM10CountCount] = {};
    float seconds[2] = {};
    for (int i = 0; i < kM10FlagCount; ++i)
        stream.Exchange(kM10Flags[i], flags[i]);
    for (int i = 0; i < kM10CountCount; ++i)
        stream.Exchange(kM10Counts[i], counts[i]);
    for (int i = 0; i < 2; ++i)
        stream.Exchange(kM10Stamps[i], seconds[i]);
    if (stream.IsFailed())
        return;
    int32_t ticks[2] = {};
    for (int i = 0; i < 2; ++i) {
        // A time stamp that no clock of this game reaches is a damaged image.
        const double t = double(seconds[i]) * 1024.0;
        // The range is tested in double before the cast, because converting NaN or an out-of-range
        // value to int32 is undefined. 90.0 seconds becomes 92160 and passes; 2097152.0 seconds
        // becomes exactly 2147483648 and is refused.
        if (!std::isfinite(t) || t < -2147483648.0 || t >= 2147483648.0) {
            LevelMission::StreamDamaged(stream);
            return;
        }
        ticks[i] = int32_t(t);
    }
    // From here on nothing can fail, so flags, counters and stamps change together.
    for (int i = 0; i < kM10FlagCount; ++i)
        *M10Flag(i) = flags[i];
    for (int i = 0; i < kM10CountCount; ++i)
        *M10Count(i) = counts[i];
    for (int i = 0; i < 2; ++i)
        *M10Stamp(i) = ticks[i];
}

// Resolves the message ids and scene references that Command and FrameUpdate use later. The
// statics outlive the level object, so they are reset here; without that a second start of the
// mission would inherit the kills and visited locations of the first. The reset also means loaded
// values last only if LoadObject runs after this.
void ZTK3LevelControlM10::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M10");
    m_msgMissionComplete = LevelMission::MessageId("M10_MissionComplete");
    m_msgPutDownSuitcase = LevelMission::MessageId("evM10_TKPutDownSuitcase");
    m_rCamera = LevelMission::SceneRef("M10_Camera");
    m_rCameraFlash = LevelMission::SceneRef("M10_CameraFlash");
    m_pExitAction = nullptr;
    ResetMusicStatics();
}

void ZTK3LevelControlM10::Init2()
{
    ZTK3LevelControl::Init2();
    // The sound module may be absent, in which case the reflection limit is simply not set.
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(2);
}

// Leaves track 54 as the single entry this method puts in the action list. MusicCallBackStopped10
// checks for that same number, so the two must change together.
void ZTK3LevelControlM10::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    music.m_bEventWaitsForStart = false;
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusicM10(54), 0, 0, 2, 0);
    music.m_pLocationCallback = &MusicCallBackLocation10;
    music.m_pStoppedCallback = &MusicCallBackStopped10;
}

void ZTK3LevelControlM10::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    MC& music = m_MusicController;
    LevelMission::PlaceFlashOnCamera(LevelMission::Geom(m_rCamera), LevelMission::Geom(m_rCameraFlash));
    ZTesker3* player = LevelMission::Player();
    // Location 4 sets s_Music_InElevator. While it holds, s_Music_OnTopOfElevator stores last
    // frame's answer, so each fade starts once on a change and not again every frame.
    if (s_Music_InElevator && player) {
        const bool onCabin = player->m_bAboveElevator;
        if (onCabin && !s_Music_OnTopOfElevator) {
            if (MusicPlays(music, 46)) {
                // Climbing onto the cabin halves the entry's volume, for example 0.8 to 0.4, and
                // climbing off fades back to the full m_fVolume. The stored flag changes even if
                // track 46 is not playing.
                music.FadeMusicTo(music.m_CurrentEntry.m_fVolume * 0.5f, 0.5f);
                music.SetupMix(1, 1);
            }
            s_Music_OnTopOfElevator = true;
        } else if (!onCabin && s_Music_OnTopOfElevator) {
            if (MusicPlays(music, 46)) {
                music.FadeMusicTo(music.m_CurrentEntry.m_fVolume, 0.5f);
                music.SetupMix(0, 1);
            }
            s_Music_OnTopOfElevator = false;
        }
    }
    // Starts the lobby music late for a player who stays in location 1 without having triggered
    // it. Setting the fade-back flag first steers the callback into the branch that plays track 2
    // and sets s_Music_LobbyMusicStartetOnce, which ends this condition. If the controller is not
    // in location mode the callback returns at once, and the next frame tries again.
    if (!s_Music_LobbyMusicStartetOnce && s_Music_HasBeenInLobby && s_Music_SaveZone &&
        s_Music_HasGotKeycardTimeOut < LevelMission::NowTicks()) {
        s_Music_FadeBackVegas = true;
        MusicCallBackLocation10(music, 1);
    }
}

// The base class sees each message first, and its result is not used. One branch at most runs per
// message, and the return value is 0 in every case.
int ZTK3LevelControlM10::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    if (msg == 0)
        return 0;
    MC& music = m_MusicController;
    const auto byteFlag = [data] { return data && *static_cast<const uint8_t*>(data) != 0; };
    // Copies the bytes instead of dereferencing, so the sender's buffer needs no particular
    // alignment but must hold four bytes. Null data reads as 0, just as byteFlag reads it as
    // false.
    const auto intValue = [data] {
        int32_t v = 0;
        if (data)
            std::memcpy(&v, data, sizeof v);
        return v;
    };
    if (m_msgMissionComplete && msg == m_msgMissionComplete) {
        // Objective 5 is settled before MissionCompleted, and just when the player owns the
        // suitcase at that moment. The mission completes either way.
        auto* suitcase = dynamic_cast<ZItem*>(LevelMission::Geom(m_rDiamondSuitcase));
        ZTesker3* player = LevelMission::Player();
        auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
        if (suitcase && player && game && suitcase->GetItemOwner() == player)
            game->m_BriefingControl.CompleteObjective(5, true);
        MissionCompleted();
    } else if (m_msgPutDownSuitcase && msg == m_msgPutDownSuitcase) {
        if (ZTesker3* player = LevelMission::Player())
            player->StartActionPutDownSuitcase(nullptr);
    } else if (msg == s_msgM10FireAlarm.Id()) {
        // The alarm's data is not read.
        music.SetFadeOut(3);
        // If this track stops while the player is in location 16, MusicCallBackStopped10 follows
        // it with track 10.
        M10Event(music, 3);
    } else if (msg == s_msgM10AfrikaanerInRoom.Id()) {
        s_Music_AfrikaanerInRoom = byteFlag();
    } else if (msg == s_msgM10ScientistInRoom.Id()) {
        s_Music_ScientistInRoom = byteFlag();
    } else if (msg == s_msgM10SuitcaseDna.Id()) {
        // Location 15 compares this with 1, so other values all count as the suitcase being out of
        // play there.
        s_Music_SuitcaseDNA = intValue();
    } else if (msg == s_msgM10SuitcaseDiamonds.Id()) {
        s_Music_SuitcaseDiamonds = intValue();
    } else if (msg == s_msgM10MeetingSheik.Id()) {
        // Short-lived: the next location callback in location mode clears it, so the sheik's cue
        // depends on the player staying where the meeting began.
        s_Music_MeetingWithSheik = true;
    } else if (msg == s_msgM10ActivateExit.Id()) {
        // The pointer is kept, so repeated messages show the same action instead of adding
        // another. Init clears it.
        if (!m_pExitAction) {
            ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
            const char* text = texts ? texts->GetResourceText("AllLevels/Actions/", "Escape") : nullptr;
            if (!text)
                text = "Escape";
            // A loaded game has already brought the player's exit action back: take that one.
            ZGEOM* player = LevelMission::Player();
            // The search uses the same text that AddAction is given below, so both must come from
            // the same lookup; a different text would miss the existing action and create a second
            // one.
            if (auto* actions = player ? dynamic_cast<ZAction*>(player->FindEvent("Action")) : nullptr)
                m_pExitAction = actions->FindAction(text, nullptr, 6, 0);
            // The action is given m_msgMissionComplete and this object's reference, which ties it
            // to the mission-complete branch at the top of this method.
            if (!m_pExitAction)
                m_pExitAction = ZAction::AddAction(player, text, text, EActionType(6), m_msgMissionComplete,
                                                   m_pGeom ? m_pGeom->GetRef() : 0, 200, 0);
        }
        if (m_pExitAction)
            m_pExitAction->Show();
    } else if (msg == s_msgM10DeactivateExit.Id()) {
        if (m_pExitAction)
            m_pExitAction->Hide();
    } else if (msg == s_msgM10ActivateRecursive.Id() && data) {
        // The payload is a scene reference read as eight bytes, so a sender must supply that many.
        // The branch is skipped when data is null.
        uint64_t ref = 0;
        std::memcpy(&ref, data, sizeof ref);
        LevelMission::SendRecursive(m_pGeom, static_cast<unsigned long>(ref), s_msgM10Activate.Id());
        LevelMission::Send(m_pGeom, m_rCameraFlash, s_msgM10Activate.Id());
    } else if (msg == s_msgM10KilledAfrikaaner.Id()) {
        s_Music_AfrikaanerKilled = true;
        if (!MusicPlays(music, 11)) {
            music.SetFadeOut(3);
            M10Event(music, 11);
        }
    } else if (msg == s_msgM10KilledScientist.Id()) {
        s_Music_ScientistKilled = true;
        // The follow-up track 18 is queued just when track 10 was playing; otherwise the current
        // music fades out over a longer value and nothing replaces it.
        if (MusicPlays(music, 10)) {
            music.SetFadeOut(4);
            M10Event(music, 18);
        } else {
            music.SetFadeOut(10);
        }
    } else if (msg == s_msgM10KilledSheik.Id()) {
        s_Music_SheikKilled = true;
        // The closing cue needs the sheik to be the last of the three to die, during the meeting
        // and outside action mode. The other two kill branches do not repeat this test, so a
        // different order does not start it. It begins 241.301 into track 2.
        if (s_Music_MeetingWithSheik && s_Music_ScientistKilled && s_Music_AfrikaanerKilled &&
            music.GetMode() != MC::eAction) {
            music.SetFadeOut(4);
            if (MC::SPlayListEntry* entry = music.AddToPlayList(MC::eEvent, EMusicM10(2), 0, 0, 2, 0))
                entry->m_fStartOffset = 241.301f;
        }
    } else if (msg == s_msgM10FakeCall.Id()) {
        // While this flag is set, locations 0, 17, 18 and 19 let track 16 play on.
        // MusicCallBackStopped10 clears it when the track ends.
        s_Music_FakeCall = true;
        M10Event(music, 16);
    }
    return 0;
}

// Cards and the DNA suitcase are matched by their exact scene names, so renaming an item in the
// scene breaks its cue. The diamond suitcase needs just a part of the name.
void ZTK3LevelControlM10::TeskerPickupItem(ZItem* item)
{
    const char* name = item ? item->GetName() : nullptr;
    if (!name)
        return;
    MC& music = m_MusicController;
    if (std::strcmp(name, "Items!Suitcase_DNA") == 0) {
        if (!MusicPlays(music, 11))
            M10Event(music, 11);
    } else if (std::strcmp(name, "Items!keycards!KeyCard_Universal_02") == 0 ||
               std::strcmp(name, "Item_KeyCard_Universal_02") == 0) {
        s_Music_HasGotKeycard = true;
    } else if (std::strcmp(name, "Items!keycards!7th_floor!KeyCard_Tesker") == 0 ||
               std::strcmp(name, "Items!keycards!KeyCard_Tesker") == 0) {
        // The flag has to be set before the callback runs. Location 1 answers eKeep without a
        // keycard, so the lobby music would not start from this pickup in the reverse order. The
        // call acts as if location 1 had been entered, wherever the player stands.
        s_Music_HasGotKeycard = true;
        MusicCallBackLocation10(music, 1);
    } else if (LevelMission::NameHas(name, "Suitcase_Diamond")) {
        CompleteObjective(5, true);
    }
}

// Takes back what a pickup granted: the keycard flag that location 1 reads, or objective 5 when
// the diamond suitcase is put down.
void ZTK3LevelControlM10::TeskerDropItem(ZItem* item)
{
    const char* name = item ? item->GetName() : nullptr;
    if (!name)
        return;
    if (std::strcmp(name, "Items!keycards!KeyCard_Universal_02") == 0 ||
        std::strcmp(name, "Item_KeyCard_Universal_02") == 0 || std::strcmp(name, "Items!keycards!KeyCard_Tesker") == 0)
        s_Music_HasGotKeycard = false;
    else if (LevelMission::NameHas(name, "Suitcase_Diamond"))
        UnCompleteObjective(5);
}

// handled tells the caller whether this mission decided the button. A name with neither floor in
// it leaves handled false, and the false result then is not a refusal. With a floor in the name,
// the result says whether the player holds a fitting card. "7th" is tested first.
bool ZTK3LevelControlM10::CanTKOperateElevatorButton(ZAction* action, bool& handled)
{
    handled = false;
    const char* name = action ? action->m_strName.GetText() : nullptr;
    if (LevelMission::NameHas(name, "7th")) {
        handled = true;
        return Check7thFloorKeycards();
    }
    if (LevelMission::NameHas(name, "8th")) {
        handled = true;
        return Check8thFloorKeycards();
    }
    return false;
}

// Tests the bomb's position against both zones in order and triggers the first that contains it,
// so one explosion sets off at most one zone even if they overlap. A zone that does not resolve is
// skipped.
void ZTK3LevelControlM10::BombExploded(ZItem* bomb)
{
    if (!bomb)
        return;
    float at[3];
    bomb->GetWorldPosition(at);
    const struct {
        unsigned long zone, delayed, forGood;
    } zones[] = {{m_rBombZone1, m_rBombZone1Delayed, m_rBombZone1ForGood},
                 {m_rBombZone2, m_rBombZone2Delayed, m_rBombZone2ForGood}};
    for (const auto& z : zones) {
        ZGEOM* zone = LevelMission::Geom(z.zone);
        if (!zone)
            continue;
        // CheckPointInside takes a point in the zone's own space, and GetLocalPoint converts in
        // place. The world position is copied anew for each zone so that the second is not given
        // the first one's local coordinates.
        float local[3] = {at[0], at[1], at[2]};
        zone->GetLocalPoint(local);
        if (zone->CheckPointInside(local, 0)) {
            LevelMission::Send(m_pGeom, z.delayed, s_msgM10ActivateDelayed.Id());
            LevelMission::Send(m_pGeom, z.forGood, s_msgM10ActivateForGood.Id());
            return;
        }
    }
}

void ZTK3LevelControlM10::OnTeskerPlaceItemToContainer(ZItemContainer* container, ZItem* item)
{
    const char* name = container ? container->GetName() : nullptr;
    if (s_Music_FirstItemPlaced || !(LevelMission::NameHas(name, "diamond") || LevelMission::NameHas(name, "dna")))
        return;
    // Set before the item is examined, so the first item placed in a matching container uses up
    // this cue whether or not it is a bomb.
    s_Music_FirstItemPlaced = true;
    if (!dynamic_cast<ZTK3ItemBomb*>(item))
        return;
    MC& music = m_MusicController;
    // The cases go from specific to general. With both targets alive, a name ending in "diamond"
    // gives track 4, unless 4, 10 or 11 is playing, and then nothing is queued. A "dna" container
    // in the same state falls through to track 10. With the scientist dead and silence, track 14
    // is chosen.
    if (!s_Music_ScientistKilled && M10EndsWith(name, "diamond")) {
        if (!MusicPlays(music, 4) && !MusicPlays(music, 10) && !MusicPlays(music, 11))
            M10Event(music, 4);
    } else if (s_Music_ScientistKilled && !music.m_bMusicPlaying) {
        M10Event(music, 14);
    } else if (s_Music_AfrikaanerKilled && !MusicPlays(music, 11)) {
        M10Event(music, 18);
    } else {
        M10Event(music, 10);
    }
}

// Decides the music for a reported location. The result tells the controller what was decided:
// eKeep and eAccept come from branches that leave or queue music, eQuiet from those that stop it.
// Outside location mode it returns before touching any state.
MC::eLocationCallBack ZTK3LevelControlM10::MusicCallBackLocation10(MC& music, unsigned location)
{
    if (music.GetMode() != MC::eLocation)
        return MC::eKeep;
    // These flags describe the current location, so they are cleared on each call and set again by
    // the case that applies. Locations above 19 also clear them and are accepted without a music
    // change.
    s_Music_InAfrikaanersRoom = s_Music_InSheiksRoom = s_Music_InElevator = s_Music_SaveZone = false;
    s_Music_MeetingWithSheik = false;
    // Lifts the block that location 10 sets, so action music is held back just until the next
    // location is processed.
    music.PreventActionMode(false);
    if (location > 19)
        return MC::eAccept;
    const int32_t now = LevelMission::NowTicks();
    switch (location) {
    case 0:
    case 18:
        // Tracks 10 and 11, and 16 during a fake call, are cues that walking into a quiet location
        // must not cut off.
        if ((s_Music_FakeCall && MusicPlays(music, 16)) || MusicPlays(music, 11) || MusicPlays(music, 10))
            return MC::eKeep;
        // Must come before StopCurrentMusic, since the interrupted track is read from the
        // controller.
        M10MarkVegas(music, true);
        music.StopCurrentMusic(location == 18 ? 6.0f : 3.0f);
        music.ClearPlayList(MC::eLocation);
        // With the counter back at 0, the next visit to location 5 goes through its silence and
        // track 4 again.
        s_Music_Zone5_Counter = s_Music_Zone6_Counter = 0;
        return MC::eQuiet;
    case 1:
        s_Music_SaveZone = true;
        if (!s_Music_HasBeenInLobby) {
            s_Music_HasBeenInLobby = true;
            // The first visit sets the deadline that FrameUpdate checks: 92160 ticks at 1024 per
            // second is 90 seconds from now.
            s_Music_HasGotKeycardTimeOut = now + 92160;
        }
        // A pending return of track 2 takes priority over the keycard and once-only tests below,
        // and is used up here. FrameUpdate relies on this branch for its delayed start.
        if (s_Music_FadeBackVegas) {
            s_Music_LobbyMusicStartetOnce = true;
            s_Music_FadeBackVegas = false;
            M10Replace(music, 2);
            return MC::eAccept;
        }
        if (MusicPlays(music, 46) || MusicPlays(music, 24) || MusicPlays(music, 28))
            return MC::eAccept;
        // Past this point the lobby music starts once per mission, and it needs a keycard. Later
        // visits bring it back through s_Music_FadeBackVegas instead.
        if (s_Music_LobbyMusicStartetOnce || !s_Music_HasGotKeycard)
            return MC::eKeep;
        s_Music_LobbyMusicStartetOnce = true;
        M10Replace(music, 2);
        return MC::eAccept;
    case 2:
    case 12:
        M10MarkVegas(music, false);
        // Visits at counts 0, 1 and 2 start track 28 at offset 72.5. Once the count is 3, the
        // location just fades the music out.
        if (s_Music_BehindToilet <= 2) {
            if (MC::SPlayListEntry* entry = M10Replace(music, 28))
                entry->m_fStartOffset = 72.5f;
        } else {
            music.SetFadeOut(5);
        }
        ++s_Music_BehindToilet;
        // Takes the increment back if track 28 is playing, so the count rises just for visits
        // where it is not.
        if (MusicPlays(music, 28))
            --s_Music_BehindToilet;
        return MC::eAccept;
    case 3:
        M10Play(music, 8);
        return MC::eAccept;
    case 4:
        if (MusicPlays(music, 4) && s_Music_AmbZoneStartet < now + 46080) {
            music.SetFadeOut(3);
            MC::SPlayListEntry* entry = M10Play(music, 46, 2, 2);
            M10RandomStart(music, entry, 46);
            if (entry)
                entry->m_lFlags |= 5;
            return MC::eAccept;
        }
        // Turns on the cabin-roof check in FrameUpdate. It is set before the test below, so that
        // check runs even when other music is kept.
        s_Music_InElevator = true;
        if (music.m_bMusicPlaying)
            return MC::eKeep;
        {
            MC::SPlayListEntry* entry = M10Play(music, 46, 2, 2);
            if (entry)
                entry->m_lFlags |= 5;
            // The first ride plays track 46 from its beginning; later rides start at a random
            // point so the same opening is not heard each time.
            if (!s_Music_FirstTimeInElevator)
                M10RandomStart(music, entry, 46);
            s_Music_FirstTimeInElevator = false;
        }
        return MC::eAccept;
    case 5:
        // If track 4 was interrupted elsewhere it returns at once, without the silence and without
        // changing the counter.
        if (s_Music_FadeBackAmbZone) {
            s_Music_FadeBackAmbZone = false;
            M10Replace(music, 4);
        } else if (s_Music_Zone5_Counter <= 0) {
            // The silence has to be queued before track 4 so that it comes first. The counter then
            // stands at 1, and further visits leave the music as it is until location 0 or 18
            // resets it.
            music.ClearPlayList(MC::eLocation);
            ++s_Music_Zone5_Counter;
            music.AddSilenceToPlayList(MC::eLocation, 15);
            M10Play(music, 4);
            s_Music_AmbZoneStartet = now;
        }
        return MC::eAccept;
    case 6:
        if (s_Music_FadeBackVegas) {
            s_Music_FadeBackVegas = false;
            M10Replace(music, 2);
            return MC::eAccept;
        }
        if (s_Music_FirstTimeOn7thFloor) {
            // An outfit name containing "Tesker" with no keycard returns with the first-time flag
            // still set, so the floor's opening music waits for a later visit.
            if (std::strstr(M10DisguiseName(), "Tesker") && !s_Music_HasGotKeycard)
                return MC::eAccept;
            s_Music_FirstTimeOn7thFloor = false;
            if (!MusicPlays(music, 2))
                M10Replace(music, 2);
            return MC::eAccept;
        }
        return MusicPlays(music, 46) || MusicPlays(music, 14) ? MC::eAccept : MC::eKeep;
    case 7:
        M10Play(music, 16);
        return MC::eAccept;
    case 8:
        M10Play(music, 18);
        return MC::eAccept;
    case 9: {
        M10MarkVegas(music, false);
        MC::SPlayListEntry* entry = M10Replace(music, 24, 2, 2);
        M10RandomStart(music, entry, 24);
        if (entry)
            entry->m_lFlags |= MC::kLoop;
        return MC::eAccept;
    }
    case 10:
        music.StopCurrentMusic(6);
        music.ClearPlayList(MC::eLocation);
        // Blocks action music until the next location callback in location mode lifts it.
        music.PreventActionMode(true);
        return MC::eQuiet;
    case 11:
        // Music other than track 2 is left playing. Silence or track 2 gives way to track 28.
        if (music.m_bMusicPlaying && music.GetCurrentMusic() != 2)
            return MC::eAccept;
        M10Replace(music, 28);
        return MC::eAccept;
    case 13:
        M10MarkVegas(music, false);
        M10Replace(music, 14);
        return MC::eAccept;
    case 14:
        M10MarkVegas(music, false);
        return MC::eAccept;
    case 15:
        s_Music_InAfrikaanersRoom = true;
        // If the man is in the room, track 14 plays unless he has been killed. If he is not, track
        // 16 plays while the DNA suitcase value is 1, which is its start value. In the remaining
        // cases nothing is queued and the current track is just noted for a later return.
        if (s_Music_AfrikaanerInRoom ? !s_Music_AfrikaanerKilled : s_Music_SuitcaseDNA == 1)
            M10Replace(music, s_Music_AfrikaanerInRoom ? 14 : 16);
        else
            M10MarkVegas(music, false);
        return MC::eAccept;
    case 16:
        s_Music_InSheiksRoom = true;
        // The scientist's presence decides first. Otherwise track 10 needs the diamond value to be
        // 1, which a message must set because it starts at 0, and it waits while the alarm track 3
        // plays.
        if (s_Music_ScientistInRoom)
            M10Replace(music, 28);
        else if (s_Music_SuitcaseDiamonds == 1 && !MusicPlays(music, 3))
            M10Event(music, 10);
        return MC::eAccept;
    default:   // 17, 19
        if ((s_Music_FakeCall && MusicPlays(music, 16)) || MusicPlays(music, 11) || MusicPlays(music, 10) ||
            MusicPlays(music, 3))
            return MC::eKeep;
        // Like locations 0 and 18, but the alarm track 3 is spared too and the location 5 counter
        // is kept. Track 4 then comes back through its fade-back flag if it was the one
        // interrupted.
        M10MarkVegas(music, true);
        music.StopCurrentMusic(5);
        music.ClearPlayList(MC::eLocation);
        return MC::eQuiet;
    }
}

// Runs when a track has ended and depends on state left by the last location: the room flag for
// track 3 and the location number for track 54. Tracks and places not named here get no follow-up.
void ZTK3LevelControlM10::MusicCallBackStopped10(MC& music, int id)
{
    if (id == 3 && s_Music_InSheiksRoom) {
        M10Event(music, 10);
    } else if (id == 54 && music.m_iLocation == 9) {
        // Once action track 54 ends in location 9, both lists are emptied so nothing stale plays
        // first. Track 24 is then queued as case 9 does it, looping from a random point.
        music.ClearPlayList(MC::eEvent);
        music.ClearPlayList(MC::eLocation);
        MC::SPlayListEntry* entry = M10Play(music, 24, 2, 2);
        M10RandomStart(music, entry, 24);
        if (entry)
            entry->m_lFlags |= MC::kLoop;
    } else if (id == 16 && s_Music_FakeCall) {
        // From now on track 16 is no longer protected, so the quiet locations can stop it when it
        // plays as ordinary location music.
        s_Music_FakeCall = false;
    }
}
