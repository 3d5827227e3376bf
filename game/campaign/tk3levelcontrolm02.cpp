/*
 * Turns engine callbacks and scene messages into the mission's progress. Kills, pickups and drops
 * set flags, CheckForObjectives turns those flags into shown or hidden exit markers, and Command
 * tests the same flags again before an exit may end the mission. Init resets the state, Init2 then
 * prepares scene objects, and MusicInit hooks in the two music callbacks. These are static
 * functions without an instance, so the facts they need are kept in static flags. Property entries
 * carry the member flags through a save, while SaveObject and LoadObject carry the static ones by
 * hand.
 */
#include "game/campaign/tk3levelcontrolm02.h"

#include "engine/actors/pathfinder.h"
#include "engine/events/action.h"
#include "engine/events/checkinside.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/sound/dllsound.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "game/player/items/tk3item.h"
#include "game/player/tesker3.h"

#include <cmath>
#include <cstring>

// These values hold just until Init runs, which sets the film room and alarm flags to true.
bool ZTK3LevelControlM02::s_Music_FirstTimeInFilmRoom = false;
bool ZTK3LevelControlM02::s_Music_PornBossKilled = false;
bool ZTK3LevelControlM02::s_Music_GovenerSonKilled = false;
bool ZTK3LevelControlM02::s_Music_JacuzziCrash = false;
bool ZTK3LevelControlM02::s_Music_AlarmOn = false;
bool ZTK3LevelControlM02::s_Music_LaserBeamFront = false;

namespace {

using C = ZTK3LevelControlM02;
using RTP::kMember;
using EMusic = ZMusicController::EType;
using MC = ZMusicController;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM02> s_M02Registration("ZBoxPrimitive_LevelControlM02", "LevelControlM02");

// The ids are fetched through Id() at run time, so Command compares them in an if chain instead of
// a switch.
ZMessageResolver s_msgJumpBalcony("msgBalconyJump");
ZMessageResolver s_msgM02_UseAphrodisiac("M02_UseAphrodisiac");
ZMessageResolver s_msgM02_PourChampagne("M02_PourChampagne");
ZMessageResolver s_msgM02_Jacuzzicrash("M02_JacuzziCrash");
ZMessageResolver s_msgM02_ExitBoxHelipad("M02_ExitBoxHelipad");
ZMessageResolver s_msgM02_ExitBoxPier("M02_ExitBoxPier");
ZMessageResolver m_msgDeathCutM02("msgDeathCutM02");
ZMessageResolver m_msgCutSceneEnd("CutSequence_End");
ZMessageResolver s_msgM02AlarmOff("m02_laserbeamalarmoff");
ZMessageResolver s_msgM02AlarmOn("m02_laserbeamalarmon");
ZMessageResolver s_msgM02DrinkAphro("m02_drinkaphro");
ZMessageResolver s_msgM02BreakUtilBox("breakutilbox");
ZMessageResolver s_msgM02UtilBoxRepaired("utilboxrepaired");

// The sound set lies inside m_SoundOwner, so a pointer to a member of the control can't reach it;
// the property goes through this pair of accessors instead.
void GetSoundSet(C& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetSoundSet(C& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// Each entry points back to the one declared before it, so the chain is walked from the bottom up:
// s_M02Start is the head and s_M02Aphro, with no predecessor, the end. Putting an entry in the
// middle means changing the prev of the entry below it, or part of the chain drops out.
#define KVN_M02_SCENE(prev, name, member) const RTP::ZPropertyBase name = {&prev, nullptr, kScene, kMember<&C::member>}
#define KVN_M02_SAVE(prev, name, member) const RTP::ZPropertyBase name = {&prev, nullptr, kSave, kMember<&C::member>}
const RTP::ZPropertyBase s_M02Aphro = {nullptr, nullptr, kSave, kMember<&C::m_bAphroDrunk>};
KVN_M02_SAVE(s_M02Aphro, s_M02Helipad, m_bHelipadAllowed);
KVN_M02_SAVE(s_M02Helipad, s_M02Cassette, m_bHasCassette);
KVN_M02_SAVE(s_M02Cassette, s_M02Killed2, m_bTarget2Killed);
KVN_M02_SAVE(s_M02Killed2, s_M02Killed1, m_bTarget1Killed);
KVN_M02_SCENE(s_M02Killed1, s_M02ExitPoint, m_rJacuzziExitPoint);
KVN_M02_SCENE(s_M02ExitPoint, s_M02HeliCut, m_rHelipadCutScene);
KVN_M02_SCENE(s_M02HeliCut, s_M02Spare4, m_rSpareRef4);
KVN_M02_SCENE(s_M02Spare4, s_M02Spare3, m_rSpareRef3);
KVN_M02_SCENE(s_M02Spare3, s_M02Target1, m_rTarget1);
KVN_M02_SCENE(s_M02Target1, s_M02AphroPickup, m_rAphroPickupListener);
KVN_M02_SCENE(s_M02AphroPickup, s_M02Spare2, m_rSpareRef2);
KVN_M02_SCENE(s_M02Spare2, s_M02MarkerB, m_rExitMarkerB);
KVN_M02_SCENE(s_M02MarkerB, s_M02MarkerA, m_rExitMarkerA);
KVN_M02_SCENE(s_M02MarkerA, s_M02AphroListener, m_rAphroListener);
KVN_M02_SCENE(s_M02AphroListener, s_M02JacuzziD, m_rJacuzziListenerD);
KVN_M02_SCENE(s_M02JacuzziD, s_M02JacuzziC, m_rJacuzziListenerC);
KVN_M02_SCENE(s_M02JacuzziC, s_M02JacuzziB, m_rJacuzziListenerB);
KVN_M02_SCENE(s_M02JacuzziB, s_M02UtilBox, m_rUtilBoxListener);
KVN_M02_SCENE(s_M02UtilBox, s_M02Served, m_rDrinkServedListener);
KVN_M02_SCENE(s_M02Served, s_M02Glass, m_rChampagneGlass);
KVN_M02_SCENE(s_M02Glass, s_M02Champagne, m_rChampagneBottle);
KVN_M02_SCENE(s_M02Champagne, s_M02Spare1, m_rSpareRef1);
KVN_M02_SCENE(s_M02Spare1, s_M02AphroBottle, m_rAphroBottle);
KVN_M02_SCENE(s_M02AphroBottle, s_M02AphroDrink, m_rAphroDrink);
KVN_M02_SCENE(s_M02AphroDrink, s_M02JacuzziA, m_rJacuzziListenerA);
KVN_M02_SCENE(s_M02JacuzziA, s_M02Target2, m_rTarget2);
KVN_M02_SCENE(s_M02Target2, s_M02ThrowBox, m_rThrowWatchBox);
KVN_M02_SCENE(s_M02ThrowBox, s_M02Splash, m_rWaterSplashParticleSystem);
KVN_M02_SCENE(s_M02Splash, s_M02Breath, m_rBreathEmitterPool);
KVN_M02_SCENE(s_M02Breath, s_M02Boxes, m_ContainerAllowedBoxes);
KVN_M02_SCENE(s_M02Boxes, s_M02Device, m_rSecurityDeviceTemplate);
const RTP::ZPropertyBase s_M02Sounds = {&s_M02Device, nullptr, kScene, RTP::kAccessor<&GetSoundSet, &SetSoundSet>};
KVN_M02_SCENE(s_M02Sounds, s_M02Extra, m_ExtraItems);
KVN_M02_SCENE(s_M02Extra, s_M02Start, m_StartItems);
#undef KVN_M02_SCENE
#undef KVN_M02_SAVE

// Index i must mean the same flag here and in M02Static. One more flag means extending both
// arrays, the loops in SaveObject and LoadObject, and the read buffer there.
const char* const kM02Statics[] = {"s_Music_FirstTimeInFilmRoom", "s_Music_PornBossKilled", "s_Music_GovenerSonKilled",
                                   "s_Music_JacuzziCrash", "s_Music_AlarmOn", "s_Music_LaserBeamFront"};
// There is no range check; i must be 0 to 5.
bool* M02Static(int i)
{
    bool* const statics[] = {&C::s_Music_FirstTimeInFilmRoom, &C::s_Music_PornBossKilled, &C::s_Music_GovenerSonKilled,
                             &C::s_Music_JacuzziCrash, &C::s_Music_AlarmOn, &C::s_Music_LaserBeamFront};
    return statics[i];
}

bool InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// Null when there is no game data, when it is of another type, or when it holds no player yet, so
// callers test the result.
ZTesker3* M02Player()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pTesker : nullptr;
}

// Gives an empty string instead of null when there is no player, outfit or name, because the
// location rules hand the result straight to strstr.
const char* M02Disguise()
{
    ZTesker3* player = M02Player();
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    return name ? name : "";
}

// Location music: fades 0.5 s in and 4 s out unless the rule says otherwise.
MC::SPlayListEntry* M02Location(MC& music, int id, bool clearFlags = false, bool fades = true)
{
    MC::SPlayListEntry* entry = music.AddToPlayList(MC::eLocation, EMusic(id), 0, 0, 2, 0);
    // Drops whatever flags AddToPlayList gave the entry. It has to happen before a caller adds
    // flags of its own, as location 1 does with kLoop.
    if (entry && clearFlags)
        entry->m_lFlags = 0;
    if (entry && fades) {
        entry->m_fFadeIn = 0.5f;
        entry->m_fFadeOut = 4.0f;
    }
    return entry;
}

// Items are recognised by their template's name, not their own, so every item made from the same
// template matches. The result is never null.
const char* TemplateName(ZItem* item)
{
    ZGEOM* t = item ? item->GetItemTemplate() : nullptr;
    const char* name = t ? t->GetName() : nullptr;
    return name ? name : "";
}

// Whether the player's box (90 by 40 by 90 about his root centre) meets the action geom's box
// (its size, 20 higher, about its centre turned by its root matrix).
bool M02InReach(ZTesker3& player, ZGEOM& geom)
{
    float pm[9], pc[3];
    player.GetRootCenter(pm, pc);
    // Half extents: 45, 20 and 45 make the box of 90 by 40 by 90.
    const float reach[3] = {45.0f, 20.0f, 45.0f};
    float gm[9], gp[3], size[3], centre[3] = {}, world[3];
    geom.GetRootTM(gm, gp);
    geom.GetSize(size);
    size[1] += 20.0f;
    if (geom.m_pBaseGeom)
        for (int k = 0; k < 3; ++k)
            centre[k] = geom.m_pBaseGeom->m_Cen[k];
    // The base geom's centre is in local space, so it is turned by the root matrix first and moved
    // by the root position after. With no rotation, a centre of (0, 10, 0) and a root at (100, 0,
    // 0) give (100, 10, 0). Without a base geom the box sits on the root position itself.
    vmmul(world, centre, gm);
    for (int k = 0; k < 3; ++k)
        world[k] += gp[k];
    return rectBoxColi(pm, pc, reach, gm, world, size);
}

}  // namespace

// Links the head of this class's chain to the base class's Info, so the inherited properties stay
// reachable.
const RTP::ZPropertyInfo ZTK3LevelControlM02::Info = {&s_M02Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM02"};

// A null disguise, name or pattern counts as no match.
bool CheckSuit(ZGEOM* disguise, const char* pattern)
{
    const char* name = disguise ? disguise->GetName() : nullptr;
    return name && pattern && std::strstr(name, pattern) != nullptr;
}

void ZTK3LevelControlM02::LoadSave(ISerializerStream& stream, bool saving)
{
    // Has to run before the test below, which looks at the stream's state after the load. If the
    // load failed, the path finder is left as it is.
    ZTK3LevelControl::LoadSave(stream, saving);
    // The run-time flag is not in the save; the saved crash static says the exit was closed.
    if (!saving && !LevelMission::StreamFailed(stream) && (m_bJacuzziExitClosed || s_Music_JacuzziCrash))
        AddJacuzziPathfinderCutout();
}

// The music flags are statics, outside the property chain, so they are written here after the base
// data. LoadObject has to read them in the same order.
void ZTK3LevelControlM02::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    if (!InSaveGame(stream))
        return;
    for (int i = 0; i < 6; ++i)
        stream.Exchange(kM02Statics[i], *M02Static(i));
}

void ZTK3LevelControlM02::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (!InSaveGame(stream) || stream.IsFailed())
        return;
    // Read into a buffer first, so that the statics change all together or not at all. If the
    // stream fails at the third flag, the first two are thrown away as well.
    bool read[6] = {};
    for (int i = 0; i < 6; ++i)
        stream.Exchange(kM02Statics[i], read[i]);
    if (stream.IsFailed())
        return;
    for (int i = 0; i < 6; ++i)
        *M02Static(i) = read[i];
}

void ZTK3LevelControlM02::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M02");
    m_bJacuzziExitClosed = false;
    m_bTarget1Killed = m_bTarget2Killed = m_bHasCassette = false;
    // The member's default is false, which would keep the helipad exit from ever starting its cut
    // scene; no method of this class clears it again.
    m_bHelipadAllowed = true;
    m_bHelipadCutStarted = false;
    // Statics outlive the level control. Without this reset, a mission started again would still
    // carry the kills, the crash and the used-up film room music of the last run.
    s_Music_FirstTimeInFilmRoom = true;
    s_Music_AlarmOn = true;
    s_Music_PornBossKilled = s_Music_GovenerSonKilled = s_Music_JacuzziCrash = s_Music_LaserBeamFront = false;
    // Publishes this control's own geom reference to the scene under that name, or 0 if it has no
    // geom.
    if (g_pEngineData && g_pEngineData->GetSceneCom())
        g_pEngineData->GetSceneCom()->SetVal("CutDeathM02", int(m_pGeom ? m_pGeom->GetRef() : 0), eCOMTypeGRef);
}

void ZTK3LevelControlM02::Init2()
{
    ZTK3LevelControl::Init2();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(2);
    for (const char* name : {"msgBalconyJump", "CheckInsideEnter", "CheckInsideLeave", "M02_UseAphrodisiac",
                             "M02_UseAphrodisiacAlternative", "M02_PourChampagne", "M02_JacuzziCrash", "M02_ExitBoxPier",
                             "M02_ExitBoxHelipad", "M02_HeliKeyCheck", "M02_CompleteLevelHelipad"})
        LevelMission::MessageId(name);
    // The mission's look: the player's camera filter becomes the scene collection's first.
    ZGEOM* holder = LevelMission::Geom(LevelMission::SceneRef("M02PFCollection"));
    auto* collection = holder ? dynamic_cast<ZPostFilterCollectionEvent*>(holder->FindEvent("PostFilterCollection")) : nullptr;
    ZTesker3* player = M02Player();
    ZGEOM* camera = player && player->m_pCameraController ? player->m_pCameraController->m_pGeom : nullptr;
    auto* filter = camera ? dynamic_cast<ZPostFilterEvent*>(camera->FindEvent("PostFilter")) : nullptr;
    // Any lookup above may end in null. Unless both the collection and the camera's filter were
    // found, the camera keeps the filter it has.
    if (collection && filter) {
        const unsigned handle = collection->GetPostfilterIndex(0);
        filter->SetiPrim(handle);
    }
    // The target numbers are the same as the objective indices that CharacterKilled completes: 1
    // for m_rTarget1 and 2 for m_rTarget2.
    SetTargetNum(m_rTarget1, 1);
    SetTargetNum(m_rTarget2, 2);
    // Both markers start hidden; CheckForObjectives brings them up.
    LevelMission::Send(m_pGeom, m_rExitMarkerA, "ActionHide");
    LevelMission::Send(m_pGeom, m_rExitMarkerB, "ActionHide");
}

void ZTK3LevelControlM02::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    music.Stop3DMusic(0);
    music.ResetActionList();
    music.AddToPlayList(MC::eAction, EMusic(58), 0, 0, 2, 0);
    music.m_fActionExtraHold = 7.5f;
    // Set after the base call, so these two replace any callbacks it may have installed.
    music.m_pLocationCallback = &MusicCallBackLocation02;
    music.m_pStoppedCallback = &MusicCallBackStopped02;
}

// Reached from the crash message and again from LoadSave, since the closed exit has to be put back
// after a load. The exit is picked by the world position of the scene's exit point.
void ZTK3LevelControlM02::AddJacuzziPathfinderCutout()
{
    ZGEOM* point = LevelMission::Geom(m_rJacuzziExitPoint);
    if (point && g_pEngineData && g_pEngineData->m_pPathFinder) {
        float m[9], p[3];
        point->GetRootTM(m, p);
        g_pEngineData->m_pPathFinder->CloseExit(p);
    }
    // Set whether or not a point and a path finder were found, so it tells that the crash was
    // handled, not that an exit was closed.
    m_bJacuzziExitClosed = true;
}

// Must be called after each change of the three flags. Kills are not undone during play but the
// cassette can be dropped, so its loss alone hides the markers: with both targets dead, a pickup
// shows them, a drop hides them and the next pickup shows them again. With the cassette held and a
// target alive, neither branch runs and the markers stay as they were.
void ZTK3LevelControlM02::CheckForObjectives()
{
    if (!m_bHasCassette) {
        LevelMission::Send(m_pGeom, m_rExitMarkerA, "ActionHide");
        LevelMission::Send(m_pGeom, m_rExitMarkerB, "ActionHide");
    }
    if (m_bTarget1Killed && m_bTarget2Killed && m_bHasCassette) {
        LevelMission::Send(m_pGeom, m_rExitMarkerA, "ActionShow");
        LevelMission::Send(m_pGeom, m_rExitMarkerB, "ActionShow");
    }
}

int ZTK3LevelControlM02::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    // Zero is no message; going on would match it to any resolver whose Id() gave 0.
    if (msg == 0)
        return 0;
    // Worked out anew for each message, so dropping the cassette bars both exits at once. The
    // markers are display and are not consulted.
    const bool allMet = m_bTarget1Killed && m_bTarget2Killed && m_bHasCassette;
    if (msg == s_msgJumpBalcony.Id()) {
        if (ZTesker3* player = M02Player())
            player->StartActionBalconyJump(nullptr);
    } else if (msg == s_msgM02_ExitBoxPier.Id()) {
        if (allMet)
            MissionCompleted();
    } else if (msg == s_msgM02_ExitBoxHelipad.Id()) {
        if (allMet && m_bHelipadAllowed) {
            ZTK3CameraEventCameraClass::Remove_Existing_EventCam();
            // The message data points to a local, which is valid just while the call runs.
            uint64_t self = m_pGeom ? m_pGeom->GetRef() : 0;
            LevelMission::Send(m_pGeom, m_rHelipadCutScene, "CutSequence_StartScene", &self);
            m_bHelipadCutStarted = true;
        }
    } else if (msg == m_msgCutSceneEnd.Id()) {
        // Other sequences may send the same end message; the flag makes it count only once the
        // helipad scene has been started.
        if (m_bHelipadCutStarted)
            MissionCompleted();
    } else if (msg == s_msgM02_UseAphrodisiac.Id()) {
        if (auto* drink = dynamic_cast<ZTK3Item*>(LevelMission::Geom(m_rAphroDrink)))
            ZTK3Item::SetPropertyAphrodiciacInfected(*drink, true);
        ZTesker3* player = M02Player();
        auto* champagne = dynamic_cast<ZItem*>(LevelMission::Geom(m_rChampagneBottle));
        auto* aphro = dynamic_cast<ZItem*>(LevelMission::Geom(m_rAphroBottle));
        ZItem* bottle = nullptr;
        if (player && champagne && aphro) {
            // The bottle in the right hand wins. Failing that, any carried one will do, the
            // aphrodisiac before the champagne: champagne in hand with the aphrodisiac carried
            // gives champagne, an empty hand with both carried gives the aphrodisiac.
            ZItem* hand = player->GetRHandItem();
            if (hand == aphro || hand == champagne)
                bottle = hand;
            else if (aphro->GetItemOwner() == player)
                bottle = aphro;
            else if (champagne->GetItemOwner() == player)
                bottle = champagne;
        }
        // The cast also serves as the null test for bottle and, since bottle is set only where
        // player was checked, for player too.
        if (dynamic_cast<ZTK3Item*>(bottle)) {
            player->StartActionPoisonBottle(bottle, LevelMission::Geom(m_rAphroDrink));
            LevelMission::Send(m_pGeom, m_rAphroListener, s_msgM02DrinkAphro.Id());
            LevelMission::Send(m_pGeom, m_rAphroDrink, "ActionHide");
            LevelMission::Send(m_pGeom, m_rTarget2, "M02_DrinkAphro");
            m_bAphroDrunk = true;
        }
    } else if (msg == s_msgM02_PourChampagne.Id()) {
        auto* champagne = dynamic_cast<ZTK3Item*>(LevelMission::Geom(m_rChampagneBottle));
        auto* glass = dynamic_cast<ZTK3Item*>(LevelMission::Geom(m_rChampagneGlass));
        // Poison passes from the bottle to the glass here. Hiding the glass and reporting the
        // drink as served happen with or without poison.
        if (champagne && champagne->IsPoisoned() && glass)
            ZTK3Item::SetPropertyPoisonInfected(*glass, true);
        LevelMission::Send(m_pGeom, m_rChampagneGlass, "ActionHide");
        LevelMission::Send(m_pGeom, m_rDrinkServedListener, "evM02_DrinkServed");
    } else if (msg == s_msgM02_Jacuzzicrash.Id()) {
        // Set before the message goes out: should it kill the second target while it is being
        // sent, CharacterKilled already sees the crash and picks its music by it.
        s_Music_JacuzziCrash = true;
        for (unsigned long ref : {m_rTarget2.m_rRef, m_rAphroListener.m_rRef, m_rJacuzziListenerA.m_rRef,
                                  m_rJacuzziListenerB.m_rRef, m_rJacuzziListenerC.m_rRef, m_rJacuzziListenerD.m_rRef})
            LevelMission::Send(m_pGeom, ref, msg, data);
        AddJacuzziPathfinderCutout();
    } else if (msg == m_msgDeathCutM02.Id()) {
        MissionFailed("AllLevels/Interface/MissionFailed/TeskerDied");
    } else if (msg == s_msgM02AlarmOff.Id()) {
        // This flag does not touch the alarm itself; it feeds the music rule of location 8.
        s_Music_AlarmOn = false;
    } else if (msg == s_msgM02AlarmOn.Id()) {
        s_Music_AlarmOn = true;
    }
    return 0;
}

// handled becomes true only when the geom is recognised as one of three drinks, and the return
// value is then the verdict on it. For a geom out of reach or unknown, both are false.
bool ZTK3LevelControlM02::CanTeskerOperateGenericAction(ZAction* action, bool& handled)
{
    handled = false;
    ZTesker3* player = M02Player();
    // The geom the action refers to comes first; the action's own geom is the fallback.
    ZGEOM* geom = action ? LevelMission::Geom(action->m_rActionGeom) : nullptr;
    if (!geom && action)
        geom = action->m_pGeom;
    if (!geom || !player || !M02InReach(*player, *geom))
        return false;
    if (LevelMission::NameHas(geom->GetName(), "Food_GovenorSonDrink_01")) {
        handled = true;
        float m[9], a[3], b[3];
        player->GetRootTM(m, a);
        geom->GetRootTM(m, b);
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        // Distance between the two roots in all three axes, on top of the box test above. Offsets
        // of 90, 0 and 120 give exactly 150, which is still allowed.
        return std::sqrt(dx * dx + dy * dy + dz * dz) <= 150.0f;
    }
    auto* champagne = dynamic_cast<ZItem*>(LevelMission::Geom(m_rChampagneBottle));
    auto* aphro = dynamic_cast<ZItem*>(LevelMission::Geom(m_rAphroBottle));
    // The reference is tested for being set first, so an unset one can't match a geom whose
    // reference is 0. Carrying either bottle anywhere is enough, in line with the choice Command
    // makes for M02_UseAphrodisiac.
    if (m_rAphroDrink && geom->GetRef() == m_rAphroDrink && champagne && aphro) {
        handled = true;
        return aphro->GetItemOwner() == player || champagne->GetItemOwner() == player;
    }
    if (m_rChampagneGlass && geom->GetRef() == m_rChampagneGlass && champagne) {
        handled = true;
        auto* glass = dynamic_cast<ZTK3Item*>(geom);
        // A glass already poisoned can't be poured into again.
        if (glass && glass->IsPoisoned())
            return false;
        // Stricter than the rule for the aphrodisiac: the champagne must be in one of the hands,
        // not just carried.
        return player->GetLHandItem() == champagne || player->GetRHandItem() == champagne;
    }
    return false;
}

void ZTK3LevelControlM02::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    MC& music = m_MusicController;
    // An actor of 0 is turned away first, or it would match a target reference that was never set.
    if (actor && actor == m_rTarget1) {
        m_bTarget1Killed = true;
        CompleteObjective(1, true);
        CheckForObjectives();
        s_Music_PornBossKilled = true;
        music.AddToPlayList(MC::eEvent, EMusic(60), 0, 0, 2, 0);
    } else if (actor && actor == m_rTarget2) {
        m_bTarget2Killed = true;
        CompleteObjective(2, true);
        CheckForObjectives();
        s_Music_GovenerSonKilled = true;
        // Track 60 after the jacuzzi crash, otherwise 53. The choice reaches further than this
        // entry, since MusicCallBackStopped02 follows up 60 with another track but not 53.
        music.AddToPlayList(MC::eEvent, EMusic(s_Music_JacuzziCrash ? 60 : 53), 0, 0, 2, 0);
    }
}

void ZTK3LevelControlM02::TeskerPickupItem(ZItem* item)
{
    const char* name = TemplateName(item);
    if (LevelMission::NameHas(name, "VHSCassette_01")) {
        m_bHasCassette = true;
        CompleteObjective(3, true);
        CheckForObjectives();
    } else if (LevelMission::NameHas(name, "aphro")) {
        LevelMission::Send(m_pGeom, m_rAphroPickupListener, "M02_TeskerHasAphrodisiac");
    }
}

void ZTK3LevelControlM02::TeskerDropItem(ZItem* item)
{
    if (!LevelMission::NameHas(TemplateName(item), "VHSCassette_01"))
        return;
    // Cleared before CheckForObjectives runs, because that is what makes it hide the exit markers.
    m_bHasCassette = false;
    UnCompleteObjective(3);
    CheckForObjectives();
}

void ZTK3LevelControlM02::TeskerThrowItem(ZItem* item)
{
    ZGEOM* box = LevelMission::Geom(m_rThrowWatchBox);
    auto* inside = box && item ? dynamic_cast<CCheckInside*>(box->FindEvent("CheckInside")) : nullptr;
    // The box's check follows one object at a time, so each throw replaces the item tracked
    // before.
    if (inside)
        inside->m_rTrackObj = item->GetRef();
}

void ZTK3LevelControlM02::DisguiseUsed(unsigned long ref)
{
    const char* name = LevelMission::Name(ref);
    MC& music = m_MusicController;
    // Santa is tested first and wins if a name holds both words. The tracks agree with the
    // location rules, 10 for Santa and 2 for _VIP; other disguises leave the music alone.
    if (std::strstr(name, "Santa"))
        M02Location(music, 10, true);
    else if (std::strstr(name, "_VIP"))
        M02Location(music, 2, true);
    ZTK3LevelControl::DisguiseUsed(ref);
}

void ZTK3LevelControlM02::OnTeskerBreakUtilBox(ZGEOM* box)
{
    uint64_t ref = box ? box->GetRef() : 0;
    // The break is told twice, to the scene's listener and then to this control's own geom under a
    // differently written message name.
    LevelMission::Send(m_pGeom, m_rUtilBoxListener, "BreakUtilBox", &ref);
    if (m_pGeom)
        LevelMission::Send(m_pGeom, m_pGeom->GetRef(), s_msgM02BreakUtilBox.Id(), &ref);
    MC& music = m_MusicController;
    // Track 4 is the one location 8 starts; while it plays, the event music for the box is left
    // out.
    if (!(music.m_bMusicPlaying && music.GetCurrentMusic() == 4))
        music.AddToPlayList(MC::eEvent, EMusic(14), 0, 0, 2, 0);
}

void ZTK3LevelControlM02::OnUtilBoxRepaired(ZGEOM* box)
{
    uint64_t ref = box ? box->GetRef() : 0;
    if (m_pGeom)
        LevelMission::Send(m_pGeom, m_pGeom->GetRef(), s_msgM02UtilBoxRepaired.Id(), &ref);
}

// The strings and flags are read at the moment a location is entered, so a later change of clothes
// has no effect here until the next call; DisguiseUsed covers that case.
ZMusicController::eLocationCallBack ZTK3LevelControlM02::MusicCallBackLocation02(MC& music, unsigned location)
{
    const char* disguise = M02Disguise();
    switch (location) {
    case 1:
        if (MC::SPlayListEntry* e = M02Location(music, 1))
            e->m_lFlags |= MC::kLoop;
        break;
    case 2: M02Location(music, 2); break;
    case 3:
        // Keeps track 4 running: nothing is queued and the controller is given eQuiet instead of
        // eAccept.
        if (music.m_bMusicPlaying && music.GetCurrentMusic() == 4)
            return MC::eQuiet;
        M02Location(music, std::strstr(disguise, "Santa") ? 10 : 2, true);
        break;
    case 4: M02Location(music, std::strstr(disguise, "_VIP") ? 2 : 11); break;
    case 5:
        // The first visit queues 13 and then 8, later visits just 8. The flag is saved, so loading
        // a game does not bring the first visit back.
        if (s_Music_FirstTimeInFilmRoom) {
            s_Music_FirstTimeInFilmRoom = false;
            M02Location(music, 13, true);
        }
        M02Location(music, 8);
        break;
    case 6:
        if (std::strstr(disguise, "_VIP"))
            M02Location(music, 2);
        break;
    case 7:
        music.SetFadeOut(3);
        music.Start3DMusic(3);
        break;
    case 8:
        // Needs location 9 beforehand, the alarm off and no music playing. The mark left by 9 is
        // used up either way: 9 then 8 with the alarm off starts track 4, while another 8 without
        // a new 9 does nothing.
        if (s_Music_LaserBeamFront && !s_Music_AlarmOn && !music.m_bMusicPlaying)
            M02Location(music, 4, false, false);
        s_Music_LaserBeamFront = false;
        break;
    case 9: s_Music_LaserBeamFront = true; break;
    default: break;
    }
    return MC::eAccept;
}

void ZTK3LevelControlM02::MusicCallBackStopped02(MC& music, int id)
{
    // Follows a target's death music with 35. As 35 is not 60, its own end adds nothing and the
    // chain stops there.
    if (id == 60 && (s_Music_PornBossKilled || s_Music_GovenerSonKilled))
        music.AddToPlayList(MC::eEvent, EMusic(35), 0, 0, 2, 0);
}
