// The tutorial level control's life cycle, save, texts, burning lawyer and music; its messages
// and game hooks are in tk3levelcontrolm00rules.cpp.
#include "game/campaign/tk3levelcontrolm00.h"

#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/foundation/zstring.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/gui.h"
#include "game/gui/hud/osd.h"
#include "host/input/inputprompts.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using C = ZTK3LevelControlM00;
using RTP::kMember;
using EMusic = ZMusicController::EType;
using MC = ZMusicController;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM00> s_M00Registration("ZBoxPrimitive_LevelControlM00", "LevelControlM00");

ZMessageResolver s_msgM00Activate("Activate");
ZMessageResolver s_msgM00Deactivate("Deactivate");
ZMessageResolver s_msgM00ActionShow("actionshow");

// The position in this table is the slot in m_aMsgIds, which is part of the saved block, so the
// order has to match the one noted at STutorialState.
const char* const kM00StateMessages[6] = {"ShowTutorial", "ShowHint", "KnockKnock", "TesterOverRail",
                                          "GateCutsceneFinished", "IntroCutFinished"};

void GetSoundSet(C& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetSoundSet(C& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// Each entry points back at `prev`, so the chain runs from the bottom of this list to the top:
// target killed first, gate exit point last. That is the order of the scene file and the save, and
// an entry added or moved changes both. The stream argument decides which of the two a member
// belongs to.
#define KVN_M00_PROP(prev, name, stream, member) const RTP::ZPropertyBase name = {&prev, nullptr, stream, kMember<&C::member>}
const RTP::ZPropertyBase s_M00GateExit = {nullptr, nullptr, kScene, kMember<&C::m_rGateExitPoint>};
KVN_M00_PROP(s_M00GateExit, s_M00DoorB, kScene, m_rChemistDoorB);
KVN_M00_PROP(s_M00DoorB, s_M00DoorA, kScene, m_rChemistDoorA);
KVN_M00_PROP(s_M00DoorA, s_M00Crate, kScene, m_rCrate);
KVN_M00_PROP(s_M00Crate, s_M00UtilBox, kScene, m_rUtilBoxTarget);
KVN_M00_PROP(s_M00UtilBox, s_M00Chemist, kScene, m_rChemist);
KVN_M00_PROP(s_M00Chemist, s_M00Splash, kScene, m_rWaterSplashParticleSystem);
KVN_M00_PROP(s_M00Splash, s_M00Boxes, kScene, m_ContainerAllowedBoxes);
KVN_M00_PROP(s_M00Boxes, s_M00Device, kScene, m_rSecurityDeviceTemplate);
KVN_M00_PROP(s_M00Device, s_M00Extra, kScene, m_ExtraItems);
const RTP::ZPropertyBase s_M00Sounds = {&s_M00Extra, nullptr, kScene, RTP::kAccessor<&GetSoundSet, &SetSoundSet>};
KVN_M00_PROP(s_M00Sounds, s_M00StartItems, kScene, m_StartItems);
KVN_M00_PROP(s_M00StartItems, s_M00Spare, kScene, m_rSpareGeom);
KVN_M00_PROP(s_M00Spare, s_M00Toy, kScene, m_rRockingToy);
KVN_M00_PROP(s_M00Toy, s_M00Marker, kScene, m_rEscapeMarker);
KVN_M00_PROP(s_M00Marker, s_M00Burnt, kScene, m_rLawyerBurntModel);
KVN_M00_PROP(s_M00Burnt, s_M00Lawyer, kScene, m_rLawyer);
KVN_M00_PROP(s_M00Lawyer, s_M00WaveTwoEnd, kSave, m_fBurnWaveTwoEnd);
KVN_M00_PROP(s_M00WaveTwoEnd, s_M00Interval, kSave, m_fBurnTickInterval);
KVN_M00_PROP(s_M00Interval, s_M00WaveOneEnd, kSave, m_fBurnWaveOneEnd);
KVN_M00_PROP(s_M00WaveOneEnd, s_M00NextTick, kSave, m_fNextBurnTick);
KVN_M00_PROP(s_M00NextTick, s_M00PierHint, kSave, m_bShowPierHint);
KVN_M00_PROP(s_M00PierHint, s_M00Burning, kSave, m_bLawyerBurning);
KVN_M00_PROP(s_M00Burning, s_M00Can, kScene, m_rGasolineCan);
KVN_M00_PROP(s_M00Can, s_M00Emitter, kScene, m_rGasolineEmitter);
KVN_M00_PROP(s_M00Emitter, s_M00WaveTwo, kScene, m_BurnWaveTwo);
KVN_M00_PROP(s_M00WaveTwo, s_M00WaveOne, kScene, m_BurnWaveOne);
KVN_M00_PROP(s_M00WaveOne, s_M00BurnEmitters, kScene, m_BurnEmitters);
KVN_M00_PROP(s_M00BurnEmitters, s_M00TargetKilled, kSave, m_bTargetKilled);
#undef KVN_M00_PROP

// Null when the game data is of another type or has no HUD; the callers test for it.
ZOSD* M00Hud()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    return game ? game->m_pOSD : nullptr;
}

float GameSeconds()
{
    // The frame time is counted in 1/1024 seconds, so 2560 gives 2.5. Without a system interface
    // the time stands at 0.
    return g_pSysInterface ? float(g_pSysInterface->m_FrameTime.secs) / 1024.0f : 0.0f;
}

// Sends whichever message it is given, in spite of the name: the reset uses it to switch the waves
// off.
void ActivateAll(ZGEOM* sender, const REFTAB& table, unsigned short msg)
{
    for (int i = 0; i < table.Count(); ++i)
        LevelMission::Send(sender, table[i], msg);
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM00::Info = {&s_M00TargetKilled, &ZTK3LevelControl::Info,
                                                      "ZTK3LevelControlM00"};

ZTK3LevelControlM00::ZTK3LevelControlM00()
{
    // Zeroed whole: the block is saved as it stands, reserved bytes included.
    m_pTutorialState = new STutorialState;
    std::memset(m_pTutorialState, 0, sizeof *m_pTutorialState);
}

ZTK3LevelControlM00::~ZTK3LevelControlM00()
{
    // The table holds bare pointers, so the names have to be freed while it still exists.
    ForgetShown();
    delete m_pTutorialState;
}

// Frees the name strings, which were made with new[] in DisplayTutorial, AddSplash or LoadSave.
// The table is cleared last because the loop reads the keys from its slots; clearing it first
// would lose the pointers.
void ZTK3LevelControlM00::ForgetShown()
{
    auto* nodes = static_cast<ZPStrHash<int>::SNode*>(m_DisplayedTutorials.GetArray());
    for (unsigned slot = 0; nodes && slot < m_DisplayedTutorials.Slots(); ++slot)
        if (m_DisplayedTutorials.IsOccupied(slot))
            delete[] nodes[slot].m_Key;
    m_DisplayedTutorials.Clear();
}

void ZTK3LevelControlM00::RegisterStateMessages()
{
    for (int i = 0; i < 6; ++i)
        m_pTutorialState->m_aMsgIds[i] = LevelMission::MessageId(kM00StateMessages[i]);
}

// A restore works in two stages. The block and the names are read into locals, and the members
// change only once the whole has arrived, so a failed stream leaves the tutorial state and the
// shown names as they were. The base part has been read by then and is not rolled back.
void ZTK3LevelControlM00::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3LevelControl::LoadSave(stream, saving);
    if (LevelMission::StreamFailed(stream))
        return;
    // The block's message ids are this run's: a load registers them again, so a save writes
    // the registered ones too, also from a block whose ids were never set (a level control not
    // yet initialised), and a restored game saved again gives the same bytes.
    STutorialState read = *m_pTutorialState;
    if (saving)
        for (int i = 0; i < 6; ++i)
            read.m_aMsgIds[i] = LevelMission::MessageId(kM00StateMessages[i]);
    // One call serves both directions: a save writes `read`, a load overwrites it. The 64 bytes go
    // out as they lie in memory, so a change to the struct's layout changes the save format.
    stream.ExchangeRaw(stream.GetToken("_p"), &read, sizeof read);
    if (saving) {
        // The count has to equal the number of names written after it, since the load reads
        // exactly that many.
        int32_t count = int32_t(m_DisplayedTutorials.Count());
        stream.Exchange("NumDisplayedTutorials", count);
        auto* nodes = static_cast<ZPStrHash<int>::SNode*>(m_DisplayedTutorials.GetArray());
        for (unsigned slot = 0; nodes && slot < m_DisplayedTutorials.Slots(); ++slot) {
            if (!m_DisplayedTutorials.IsOccupied(slot))
                continue;
            zstring name(nodes[slot].m_Key);
            stream.Exchange("str", name);
        }
        return;
    }
    int32_t count = 0;
    stream.Exchange("NumDisplayedTutorials", count);
    if (LevelMission::StreamFailed(stream))
        return;
    // Each name is read with its length and bounded by the stream, so a count beyond what the
    // stream holds ends at the first name it lacks; nothing is taken then.
    if (count < 0) {
        SDL_Log("level: a saved tutorial count of %d; the saved game is damaged", int(count));
        LevelMission::StreamDamaged(stream);
        return;
    }
    ZPStrHash<int> names(32);
    bool bad = false;
    for (int32_t i = 0; i < count && !bad; ++i) {
        zstring name;
        stream.Exchange("str", name);
        if (LevelMission::StreamFailed(stream)) {
            bad = true;
            break;
        }
        // A name that occurs twice is taken once. The test stands before the allocation, so no
        // second copy is left without an owner.
        if (names.Get(name.c_str()))
            continue;
        char* copy = new char[name.length() + 1];
        std::memcpy(copy, name.c_str(), name.length() + 1);
        names.Put(copy, 1, true);
    }
    auto* nodes = static_cast<ZPStrHash<int>::SNode*>(names.GetArray());
    // The copies made so far belong to this function until they are handed over, so a failed
    // restore frees them here.
    if (bad || LevelMission::StreamFailed(stream)) {
        for (unsigned slot = 0; nodes && slot < names.Slots(); ++slot)
            if (names.IsOccupied(slot))
                delete[] nodes[slot].m_Key;
        return;
    }
    *m_pTutorialState = read;
    // Ids follow this run's registration order, not the saving run's.
    RegisterStateMessages();
    ForgetShown();
    // Hands the string pointers over without copying them; from here on ForgetShown frees them.
    // The old names had to be released first, or their strings would be lost.
    for (unsigned slot = 0; nodes && slot < names.Slots(); ++slot)
        if (names.IsOccupied(slot))
            m_DisplayedTutorials.Put(nodes[slot].m_Key, 1, true);
    ArrangeShown();
}

// Moves the same pointers into a new order and allocates no strings, so ownership does not change.
// The keys are gathered before Clear because the slots are the one place that holds them. Two sets
// with the same names, shown in different orders, end up inserted in the same order.
void ZTK3LevelControlM00::ArrangeShown()
{
    std::vector<const char*> keys;
    keys.reserve(m_DisplayedTutorials.Count());
    auto* nodes = static_cast<ZPStrHash<int>::SNode*>(m_DisplayedTutorials.GetArray());
    for (unsigned slot = 0; nodes && slot < m_DisplayedTutorials.Slots(); ++slot)
        if (m_DisplayedTutorials.IsOccupied(slot))
            keys.push_back(nodes[slot].m_Key);
    std::sort(keys.begin(), keys.end(), [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    m_DisplayedTutorials.Clear();
    for (const char* key : keys)
        m_DisplayedTutorials.Put(key, 1, true);
}

void ZTK3LevelControlM00::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M00");
    m_bCrateTipEnabled = m_bInChemistDisguise = m_bHasKeycard = m_bTargetKilled = false;
    m_bGasolineEmitterActive = m_bEscapeMarkerShown = false;
    // These three pointers are looked up once and kept; each is null when its REF names no geom,
    // or for the can no item, and MoveGasolineEmitter tests the two it uses.
    m_pGasolineCan = dynamic_cast<ZItem*>(LevelMission::Geom(m_rGasolineCan));
    m_pGasolineEmitter = LevelMission::Geom(m_rGasolineEmitter);
    m_pCrate = LevelMission::Geom(m_rCrate);
    STutorialState& s = *m_pTutorialState;
    s.m_iZero20 = 0;
    // Anything but zero makes CaseFirstBriefing queue its splashes on the next frame; the value is
    // not used as a number of splashes.
    s.m_iBriefingSplashes = 1024;
    s.m_bBobDead = 0;
    // The bonus flags start at 1, meaning still to be given.
    s.m_bBobArmed = s.m_bShotgunBonus = s.m_bGangsterBonus = s.m_bSecretGunBonus = 1;
    s.m_bUnarmedAtBob = 0;
    RegisterStateMessages();
    s.m_iFrames = 0;
    s.m_bChemistDead = 0;
    // Comes after the base start because it sends messages to the scene's emitters from m_pGeom.
    ResetGasolineAndBurnEmitters();
}

void ZTK3LevelControlM00::Init2()
{
    ZTK3LevelControl::Init2();
    // The marker starts hidden; FrameUpdate shows it after the target has been killed.
    LevelMission::Send(m_pGeom, m_rEscapeMarker, "ActionHide");
}

void ZTK3LevelControlM00::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    MC& music = m_MusicController;
    // Drops the action music the base has just set up, so this has to follow the base call; the
    // one track added next then stands alone in that list.
    music.ResetActionList();
    if (MC::SPlayListEntry* entry = music.AddToPlayList(MC::eAction, EMusic(54), 0, 0, 2, 0))
        entry->m_fFadeOut = 3.0f;
    // The callbacks are static and get the music controller as an argument, so they have no access
    // to the level control's members.
    music.m_pStoppedCallback = &MusicCallBackStopped00;
    music.m_pLocationCallback = &MusicCallBackLocation00;
}

void ZTK3LevelControlM00::MissionCompleted()
{
    // Set before the base completes the mission, so the profile already carries the flag when the
    // base acts on it.
    if (auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData))
        game->m_LevelLinking.m_Profile.training_completed = 1;
    ZTK3LevelControl::MissionCompleted();
}

// Runs the base's frame and then the tutorial's own watches. Most of them are one-shot: a flag or
// counter is changed as soon as they fire, so the next frame passes them by. The gasoline emitter
// and the burning lawyer are the ones that go on from frame to frame.
void ZTK3LevelControlM00::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    // The request is cleared before the HUD is looked for, so without a HUD it is dropped and not
    // kept for later.
    if (game && game->m_bForceBriefing) {
        game->m_bForceBriefing = false;
        if (ZOSD* hud = M00Hud())
            hud->ForceBriefing();
    }
    // The hint waits while a menu is open, with its flag left on; with no GUI at all the menus
    // count as closed.
    if (m_bShowPierHint && !(ZGui::Instance() && !ZGui::Instance()->MenusClosed())) {
        m_bShowPierHint = false;
        Hint("H01_GetToPier");
    }
    CaseFirstBriefing();
    CheckForHiddenBody();
    MoveGasolineEmitter();
    // True on the third frame after Init alone, as the counter goes on past 3. The counter is part
    // of the saved block, so a game restored at a later count does not start the rocking here
    // again.
    if (++m_pTutorialState->m_iFrames == 3) {
        auto* lawyer = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(m_rLawyer));
        auto* toy = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(m_rRockingToy));
        // Both objects must exist for either to move. The lawyer must also be awake, while the toy
        // rocks even if he is not.
        if (lawyer && toy) {
            auto* actor = dynamic_cast<ZActor*>(lawyer);
            if (Animation::Header* rock = actor && actor->IsAwake() ? lawyer->GetAnimHeaderFromHandleName("/_Special/UB_Rocking") : nullptr)
                lawyer->PlayAnimSegment(rock, 4, 0, -1, 1);
            if (Animation::Header* rock = toy->GetAnimHeaderFromHandleName("/Movement/Elephant_Rock"))
                toy->PlayAnimSegment(rock, 4, 0, -1, 1);
        }
    }
    BurnLawyer();
    // m_bTargetKilled is saved and m_bEscapeMarkerShown is not, so a level control restored with
    // the target dead sends the marker its message again.
    if (m_bTargetKilled && !m_bEscapeMarkerShown) {
        m_bEscapeMarkerShown = true;
        LevelMission::Send(m_pGeom, m_rEscapeMarker, s_msgM00ActionShow.Id());
    }
}

void ZTK3LevelControlM00::CheckForHiddenBody()
{
    int32_t& bodies = m_pTutorialState->m_iTesterBodies;
    // With 0 or 1 bodies nothing happens yet; at 2 or more the count is set to 100, which marks
    // the step as done. The mark is saved with the block, so the chemist is not sent off twice.
    if (bodies < 2 || bodies == 100)
        return;
    bodies = 100;
    LevelMission::Send(m_pGeom, m_rChemist, "StartWalking");
    Tutorial("17_HideInCloset");
    Hint("H59_HideInCloset");
}

void ZTK3LevelControlM00::MoveGasolineEmitter()
{
    // The emitter follows the can only while it is switched on and somebody holds the can;
    // otherwise it stays where it was last put.
    if (!m_pGasolineEmitter || !m_pGasolineCan || !m_bGasolineEmitterActive || !m_pGasolineCan->GetItemOwner())
        return;
    float m[9], p[3], rot[9];
    m_pGasolineCan->GetMainItemRootTM(m, p);
    // The offset runs along the can's own first and second axes: with an unturned can at the
    // origin the emitter lands at (-27, 43, 0). This must come before the matrix is turned below,
    // or the offset would follow the turned axes.
    for (int i = 0; i < 3; ++i)
        p[i] += -27.0f * m[i] + 43.0f * m[3 + i];
    // A quarter turn about the can's third axis, which is row 6 to 8 of its matrix; the position
    // is not affected.
    mrotaxis(90.0f, m[6], m[7], m[8], rot);
    mmmul(m, rot);
    m_pGasolineEmitter->SetRootTM(m, p);
}

// Indexes 0 to 8 pick a bone from the table; any other index gives bone 7, so emitters beyond the
// ninth all sit on that one.
int ZTK3LevelControlM00::GetLawyerBurnBones(int i)
{
    static const int kBones[9] = {14, 19, 24, 10, 9, 2, 17, 22, 3};
    return i >= 0 && i < 9 ? kBones[i] : 7;
}

void ZTK3LevelControlM00::SetEmitterPosDir(unsigned long actorRef, unsigned long emitterRef, int bone)
{
    auto* actor = dynamic_cast<ZLNKOBJ*>(LevelMission::Geom(actorRef));
    ZGEOM* emitter = LevelMission::Geom(emitterRef);
    if (!actor || !emitter)
        return;
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, p[3] = {};
    actor->GetBoneMatPos(m, p, bone);
    // For bone 7 the emitter is moved off the bone by 13 along its first axis and 1 along its
    // third. The offset is turned by the bone's matrix first, so it moves with the body.
    if (bone == 7) {
        static const float kOffset[3] = {13, 0, 1};
        float turned[3];
        vmmul(turned, kOffset, m);
        for (int i = 0; i < 3; ++i)
            p[i] += turned[i];
    }
    // The bone's frame is already in the world: no further carry to the root.
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};   // rows z, y, x
    // Only the position comes from the bone. The rotation is a fixed one that swaps the first and
    // third axes, so the emitter does not turn with the body.
    emitter->SetRootTM(kIdentity, p);
}

// Puts the fire back to its unlit state. With both end times at 0 neither wave is due, and the
// Deactivate messages stop effects the scene may have left running.
void ZTK3LevelControlM00::ResetGasolineAndBurnEmitters()
{
    m_bLawyerBurning = false;
    m_fNextBurnTick = m_fBurnWaveOneEnd = m_fBurnWaveTwoEnd = 0.0f;
    m_bGasolineEmitterActive = false;
    m_bLawyerModelPending = true;
    ActivateAll(m_pGeom, m_BurnWaveOne, s_msgM00Deactivate.Id());
    ActivateAll(m_pGeom, m_BurnWaveTwo, s_msgM00Deactivate.Id());
    if (m_rGasolineEmitter)
        LevelMission::Send(m_pGeom, m_rGasolineEmitter, s_msgM00Deactivate.Id());
}

// Two rates run here: the emitters are moved to the bones on every call while the lawyer burns,
// but the waves get their messages only when a tick is due. After both end times have passed no
// more are sent, though the emitters still follow him.
void ZTK3LevelControlM00::BurnLawyer()
{
    if (!m_bLawyerBurning || !LevelMission::Geom(m_rLawyer))
        return;
    int placed = 0;
    // `placed` rises only for emitters that exist, so a missing one leaves no gap: if the second
    // REF names nothing, the third emitter gets the second bone, 19.
    for (int i = 0; i < m_BurnEmitters.Count(); ++i)
        if (LevelMission::Geom(m_BurnEmitters[i]))
            SetEmitterPosDir(m_rLawyer, m_BurnEmitters[i], GetLawyerBurnBones(placed++));
    const float now = GameSeconds();
    if (m_fNextBurnTick >= now)
        return;
    if (now < m_fBurnWaveOneEnd)
        ActivateAll(m_pGeom, m_BurnWaveOne, s_msgM00Activate.Id());
    if (now < m_fBurnWaveTwoEnd) {
        ActivateAll(m_pGeom, m_BurnWaveTwo, s_msgM00Activate.Id());
        auto* lawyer = dynamic_cast<ZActor*>(LevelMission::Geom(m_rLawyer));
        // Each tick of the second wave after his death lengthens the pause: 0.7, then 0.75, then
        // 0.8 seconds, so the effects thin out.
        if (lawyer && lawyer->IsDead())
            m_fBurnTickInterval += 0.05f;
    }
    // Counted from now and not from the tick that was due, so a late frame does not bring a burst
    // of ticks to catch up: at 10.0 with an interval of 0.7 the next comes after 10.7.
    m_fNextBurnTick = now + m_fBurnTickInterval;
}

// Looks up the plain text and then a variant for the input in use, which wins when it exists. For
// "07_Pickup" with keyboard prompts that is "M00/Tutorials/07_Pickup_PC" over
// "M00/Tutorials/07_Pickup". A name with neither gives an empty text.
void ZTK3LevelControlM00::GetLocalisedText(zstring& out, const char* name)
{
    char key[160];
    SDL_snprintf(key, sizeof key, "M00/Tutorials/%s", name);
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText(key) : nullptr;
    // Sixteen bytes longer than `key`, so the suffix fits even when the key fills its buffer.
    char special[176];
    SDL_snprintf(special, sizeof special, "%s%s", key, InputKeyboardPrompts() ? "_PC" : "_PS2");
    if (texts && texts->HasResource(special))
        text = texts->GetResourceText(special);
    if (g_pGameData)
        g_pGameData->InsertIconsInText(out, text ? text : "", true);
    else
        out = text ? text : "";
}

// A tutorial is resolved to text here and passed on with its name; a hint hands the HUD its
// resource key and no name. Both are recorded in the same table as the splashes, so one name
// cannot appear in two forms.
void ZTK3LevelControlM00::DisplayTutorial(const char* name, bool tutorial, bool quiet)
{
    if (!name || WasShown(name))
        return;
    const size_t length = std::strlen(name);
    // The table keeps the pointer it is given, so it needs a copy of its own that outlives the
    // caller's string and can be freed by ForgetShown.
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    m_DisplayedTutorials.Put(copy, 1, true);
    ArrangeShown();
    ZOSD* hud = M00Hud();
    if (!hud)
        return;
    if (tutorial) {
        zstring text;
        GetLocalisedText(text, name);
        hud->AddHint(text.c_str(), true, false, 6, !quiet, name);
    } else {
        char key[160];
        SDL_snprintf(key, sizeof key, "M00/Tutorials/%s", name);
        hud->AddHint(key, false, false, 6, !quiet, nullptr);
    }
}

void ZTK3LevelControlM00::AddSplash(const char* name, bool tutorial, bool flag, int element)
{
    if (!name || WasShown(name))
        return;
    const size_t length = std::strlen(name);
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    m_DisplayedTutorials.Put(copy, 1, true);
    ArrangeShown();
    // The name is recorded by now, so a splash asked for without a HUD counts as shown and does
    // not come later.
    if (ZOSD* hud = M00Hud()) {
        zstring text;
        GetLocalisedText(text, name);
        hud->AddHint(text.c_str(), tutorial, flag, element, true, name);
    }
}

void ZTK3LevelControlM00::CaseFirstBriefing()
{
    if (m_pTutorialState->m_iBriefingSplashes == 0)
        return;
    // Cleared before the splashes are queued, so this runs once per Init; the zero is saved with
    // the block.
    m_pTutorialState->m_iBriefingSplashes = 0;
    const SSettingsSDL* settings = Settings();
    const bool pcTuning = settings && settings->m_bPcTuning;
    static const struct {
        const char* name;
        int element;
        bool pcOnly;
    } kSplashes[] = {{"01_Control", 6, false},   {"61_Splash_07", 4, false}, {"60_Splash_06", 5, false},
                     {"59_Splash_05", 1, true},  {"58_Splash_04", 2, false}, {"57_Splash_03", 3, false},
                     {"56_Splash_02", 0, false}, {"55_Splash_01", 6, false}};
    // The table's order is the order of queuing. "59_Splash_05" is left out without PC tuning, and
    // missing settings count as no PC tuning.
    for (const auto& s : kSplashes)
        if (!s.pcOnly || pcTuning)
            AddSplash(s.name, true, false, s.element);
}

// A quiet call shows the tutorial and leaves the hint out without recording it, so a later call
// that is not quiet can still give the hint. The tutorial itself is not repeated then. CaseClimb
// and CaseHideBodies work the same way.
void ZTK3LevelControlM00::CasePickup(bool quiet)
{
    Tutorial("07_Pickup", quiet);
    if (!quiet)
        Hint("H13_PickUpPistol");
}

void ZTK3LevelControlM00::CaseClimb(bool quiet)
{
    Tutorial("12_Climb", quiet);
    if (!quiet)
        Hint("H07_Climb");
}

void ZTK3LevelControlM00::CaseHideBodies(bool quiet)
{
    Tutorial("15_DragBody", quiet);
    if (!quiet)
        Hint("H09_HideTheBodies");
}

ZMusicController::eLocationCallBack ZTK3LevelControlM00::MusicCallBackLocation00(MC& music, unsigned location)
{
    switch (location) {
    case 1: return music.AddGeneralLocationMusicToPlaylist(EMusic(10), 0, 0, 4);
    case 3: return music.AddGeneralLocationMusicToPlaylist(EMusic(31), 0, 0, 4);
    case 2:
        // This piece is played as an event and only if it has not been played before; a later
        // visit to location 2 keeps the current music, as an unlisted location does.
        if (music.TimesPlayed(EMusic(7)) == 0) {
            music.EventMusic(EMusic(7), 0);
            return MC::eAccept;
        }
        return MC::eKeep;
    default: return MC::eKeep;
    }
}

// Does nothing on purpose of its signature alone: MusicInit installs it, and no music is started
// from here when a piece stops.
void ZTK3LevelControlM00::MusicCallBackStopped00(MC& /*music*/, int /*id*/) {}
