/*
 * Runs a mission whose main target is drawn at random from up to three candidates, with the other
 * two becoming optional targets. Init makes the draw, and briefing, map icons, death handling and
 * statistics all follow from the refs it stores. Command is the hub: messages from boxes, doors
 * and context actions change the agent, globe, gas and disguise state, while
 * CanTeskerOperateGenericAction decides when the player may trigger such an action. Progress is
 * kept in two bit masks, several saved refs and four static music values. Loading checks the
 * mover, the states and the extra values before play relies on them.
 */
#include "game/campaign/tk3levelcontrolm04.h"

#include "engine/actors/pathfinder.h"
#include "engine/events/action.h"
#include "engine/events/zmatposanim.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemenums.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "game/actors/tk3actor.h"
#include "game/campaign/tk3gamedata.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicons.h"
#include "game/objects/cuiaction.h"
#include "game/player/items/tk3item.h"
#include "game/player/tesker3.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

// These statics are cleared by the constructor and carried through save games by SaveExtra and
// LoadExtra; they are not part of the property list.
bool ZTK3LevelControlM04::s_Music_M04_PickedGateLock = false;
bool ZTK3LevelControlM04::s_Music_M04_BrokeInGuardRoom = false;
bool ZTK3LevelControlM04::s_Music_M04_DruggedAgent = false;
uint8_t ZTK3LevelControlM04::s_Music_M04_TargetsKilled = 0;

namespace {

using C = ZTK3LevelControlM04;
using RTP::kMember;
using EMusic = ZMusicController::EType;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

const ZLevelControlRegistration<ZTK3LevelControlM04> s_M04Registration("ZBoxPrimitive_LevelControlM04", "LevelControlM04");

ZMessageResolver s_msgM04SedateAgent("m04_sedateagent");
ZMessageResolver s_msgM04TalkToAgent("m04_talktoagent");
ZMessageResolver s_msgM04CheckInsideEnter("checkinsideenter");
ZMessageResolver s_msgM04CheckInsideLeave("checkinsideleave");
ZMessageResolver s_msgM04OpenGlobe("m04_openglobe");
ZMessageResolver s_msgM04CloseGlobe("m04_closeglobe");
ZMessageResolver s_msgM04EnableOperateGlobe("m04_enableoperateglobe");
ZMessageResolver s_msgM04DropWeight("m04_dropweight");
ZMessageResolver s_msgM04OpenGas("m04_opengas");
ZMessageResolver s_msgM04CloseGas("m04_closegas");
ZMessageResolver s_msgM04ChangeClothes("teskerchangeclothes");

void GetM04SoundSet(C& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM04SoundSet(C& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }
// The enums travel as 32-bit integers. The setters cast whatever number arrives, so for save games
// the range check is made later, in LoadObject.
void GetM04Agent(C& c, int32_t& v) { v = c.m_eAgentState; }
void SetM04Agent(C& c, const int32_t& v) { c.m_eAgentState = C::EAgentSmithState(v); }
void GetM04Globe(C& c, int32_t& v) { v = c.eGlobeLidState; }
void SetM04Globe(C& c, const int32_t& v) { c.eGlobeLidState = C::EGlobeLidState(v); }

// Saved after the base's list, the scene entries first, in the scene file's order.
const RTP::ZPropertyBase s_M04BoxCount = {nullptr, nullptr, kSave, kMember<&C::m_iBoxCount>};
// Each entry links to the one above it, so Info starts at s_M04Targets and ends at s_M04BoxCount.
// Inserting an entry means relinking the one below it as well.
const RTP::ZPropertyBase s_M04WeightAction = {&s_M04BoxCount, nullptr, kSave, kMember<&C::m_rDropWeightAction>};
const RTP::ZPropertyBase s_M04GasAction = {&s_M04WeightAction, nullptr, kSave, kMember<&C::m_rGasAction>};
const RTP::ZPropertyBase s_M04GlobeAction = {&s_M04GasAction, nullptr, kSave, kMember<&C::m_rOpenGlobeAction>};
const RTP::ZPropertyBase s_M04GlobeState = {&s_M04GlobeAction, nullptr, kSave, RTP::kAccessor<&GetM04Globe, &SetM04Globe>};
const RTP::ZPropertyBase s_M04Sedate = {&s_M04GlobeState, nullptr, kSave, kMember<&C::m_rSedateAction>};
const RTP::ZPropertyBase s_M04AgentState = {&s_M04Sedate, nullptr, kSave, RTP::kAccessor<&GetM04Agent, &SetM04Agent>};
// This entry and the next three hold what Init derived from its random draw. They are saved
// because a new draw could name another main target than the one the player was briefed on.
const RTP::ZPropertyBase s_M04Opt2 = {&s_M04AgentState, nullptr, kSave, kMember<&C::m_rOptTarget2>};
const RTP::ZPropertyBase s_M04Opt1 = {&s_M04Opt2, nullptr, kSave, kMember<&C::m_rOptTarget1>};
const RTP::ZPropertyBase s_M04MainPhoto = {&s_M04Opt1, nullptr, kSave, kMember<&C::m_rMainTargetPhoto>};
const RTP::ZPropertyBase s_M04Main = {&s_M04MainPhoto, nullptr, kSave, kMember<&C::m_rMainTarget>};
const RTP::ZPropertyBase s_M04Therapists = {&s_M04Main, nullptr, kScene, kMember<&C::m_lstTherapistDisguises>};
const RTP::ZPropertyBase s_M04Wardens = {&s_M04Therapists, nullptr, kScene, kMember<&C::m_lstWardenDisguises>};
const RTP::ZPropertyBase s_M04Guards = {&s_M04Wardens, nullptr, kScene, kMember<&C::m_lstGuardDisguises>};
const RTP::ZPropertyBase s_M04Patients = {&s_M04Guards, nullptr, kScene, kMember<&C::m_lstPatientDisguises>};
const RTP::ZPropertyBase s_M04Bodyguards = {&s_M04Patients, nullptr, kScene, kMember<&C::m_lstBodyguardDisguises>};
const RTP::ZPropertyBase s_M04Splash = {&s_M04Bodyguards, nullptr, kScene, kMember<&C::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M04Boxes = {&s_M04Splash, nullptr, kScene, kMember<&C::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M04Device = {&s_M04Boxes, nullptr, kScene, kMember<&C::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M04Sounds = {&s_M04Device, nullptr, kScene, RTP::kAccessor<&GetM04SoundSet, &SetM04SoundSet>};
const RTP::ZPropertyBase s_M04Extra = {&s_M04Sounds, nullptr, kScene, kMember<&C::m_ExtraItems>};
const RTP::ZPropertyBase s_M04Start = {&s_M04Extra, nullptr, kScene, kMember<&C::m_StartItems>};
const RTP::ZPropertyBase s_M04GasSound = {&s_M04Start, nullptr, kScene, kMember<&C::m_rGasSound>};
const RTP::ZPropertyBase s_M04Phone = {&s_M04GasSound, nullptr, kScene, kMember<&C::m_rPhone>};
const RTP::ZPropertyBase s_M04PaperPickup = {&s_M04Phone, nullptr, kScene, kMember<&C::m_rPaperPickupReceiver>};
const RTP::ZPropertyBase s_M04Valve = {&s_M04PaperPickup, nullptr, kScene, kMember<&C::m_rGasValve>};
const RTP::ZPropertyBase s_M04Locker = {&s_M04Valve, nullptr, kScene, kMember<&C::m_rLockerBox>};
const RTP::ZPropertyBase s_M04Exit = {&s_M04Locker, nullptr, kScene, kMember<&C::m_rExitBox>};
const RTP::ZPropertyBase s_M04Weight = {&s_M04Exit, nullptr, kScene, kMember<&C::m_rDropWeight>};
const RTP::ZPropertyBase s_M04CloseSound = {&s_M04Weight, nullptr, kScene, kMember<&C::m_aGlobeCloseSound>};
const RTP::ZPropertyBase s_M04OpenSound = {&s_M04CloseSound, nullptr, kScene, kMember<&C::m_aGlobeOpenSound>};
const RTP::ZPropertyBase s_M04Globe = {&s_M04OpenSound, nullptr, kScene, kMember<&C::m_rGlobe>};
const RTP::ZPropertyBase s_M04Spline = {&s_M04Globe, nullptr, kScene, kMember<&C::m_rBedSpline>};
const RTP::ZPropertyBase s_M04ElevatorDoor = {&s_M04Spline, nullptr, kScene, kMember<&C::m_rElevatorDoor>};
const RTP::ZPropertyBase s_M04CellDoor = {&s_M04ElevatorDoor, nullptr, kScene, kMember<&C::m_rCellDoor>};
const RTP::ZPropertyBase s_M04Bed = {&s_M04CellDoor, nullptr, kScene, kMember<&C::m_rBed>};
const RTP::ZPropertyBase s_M04Warden = {&s_M04Bed, nullptr, kScene, kMember<&C::m_rWarden>};
const RTP::ZPropertyBase s_M04Photos = {&s_M04Warden, nullptr, kScene, kMember<&C::m_lstTargetPhotos>};
const RTP::ZPropertyBase s_M04Agent = {&s_M04Photos, nullptr, kScene, kMember<&C::m_rAgent>};
const RTP::ZPropertyBase s_M04KeycardReceiver = {&s_M04Agent, nullptr, kScene, kMember<&C::m_rKeycardReceiver>};
const RTP::ZPropertyBase s_M04AdmissionReceiver = {&s_M04KeycardReceiver, nullptr, kScene, kMember<&C::m_rAdmissionReceiver>};
const RTP::ZPropertyBase s_M04Targets = {&s_M04AdmissionReceiver, nullptr, kScene, kMember<&C::m_lstTargets>};

ZTK3GameData* M04Game()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

ZTesker3* M04Player()
{
    ZTK3GameData* game = M04Game();
    return game ? game->m_pTesker : nullptr;
}

const char* M04DisguiseName()
{
    ZTesker3* player = M04Player();
    const char* name = player && player->m_pCurrentOutfit ? player->m_pCurrentOutfit->GetName() : nullptr;
    // The result is never null, so callers can hand it straight to strcmp. No player, no outfit
    // and an unnamed outfit all give the empty string.
    return name ? name : "";
}

ZAction* M04Action(uint32_t ref)
{
    // Zero, a ref without an event and an event of another class all come back as null. PostInit2
    // relies on this to tell whether a saved action still exists.
    return ref ? dynamic_cast<ZAction*>(RTP::EventFromRef(ref)) : nullptr;
}

// A text of "M04/Actions" (the key itself when the texts have none).
const char* M04ActionText(const char* key)
{
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    const char* text = texts ? texts->GetResourceText("M04/Actions", key) : nullptr;
    return text ? text : key;
}

void M04Queue(ZMusicController& music, ZMusicController::EMode mode, int id, char priority)
{
    music.AddToPlayList(mode, EMusic(id), priority, 0, 2, 0);
}

bool InSaveGame(const ISerializerStream& stream)
{
    return stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME;
}

// The position in this table is the bit number in m_cTalkFlags: m_bTKInLocker is entry 3, so it is
// stored from bit 3, mask 8. The order must stay in step with the flag constants.
const char* const kM04FlagNames[8] = {"m_bMainTargetDead", "m_bTKInDropWeightBox", "m_bExitBoxShown",
                                      "m_bTKInLocker",      "m_bOptTarget1Dead",    "m_bOptTarget2Dead",
                                      "m_TKTalkedToAgent",  "m_bMoveBed"};
// Bit 0 is the player's own outfit, and bits 1 to 5 follow the order of the five disguise lists in
// Command. Changing either order alone would save a disguise under the wrong name.
const char* const kM04DisguiseNames[6] = {"m_bTKasTesker", "m_bTKasBodyguard", "m_bTKasPatient",
                                          "m_bTKasGuard",  "m_bTKasWarden",    "m_bTKasTherapist"};

// The angle in degrees between two directions; dot products past +-1 count as 0 and 180.
float AngleBetween(const float* a, const float* b)
{
    const float la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    const float lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
    // A direction of zero length has no angle; it is treated as d = 1, which gives 0 degrees and
    // so passes an "is less than" limit.
    float d = la > 0.0f && lb > 0.0f ? (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb) : 1.0f;
    // Written as a negation so that a NaN is caught too and becomes 1, where a plain d > 1 would
    // let it through to acos.
    if (!(d <= 1.0f))
        d = 1.0f;
    if (d < -1.0f)
        d = -1.0f;
    return std::acos(d) * 57.29578f;
}

// The geom's forward axis: its negated z row (rows are stored z, y, x).
void Forward(const float* m, float* out)
{
    out[0] = -m[0];
    out[1] = -m[1];
    out[2] = -m[2];
}

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM04::Info = {&s_M04Targets, &ZTK3LevelControl::Info, "ZTK3LevelControlM04"};

ZTK3LevelControlM04::ZTK3LevelControlM04()
{
    m_msgEnterBoxEnter = LevelMission::MessageId("EnterBoxEnter");
    m_msgExitBoxEnter = LevelMission::MessageId("ExitBoxEnter");
    m_msgStartSplineMoving = LevelMission::MessageId("StartSplineMoving");
    // Statics keep their values from one level control to the next, so each new one has to start
    // them over.
    s_Music_M04_PickedGateLock = s_Music_M04_BrokeInGuardRoom = s_Music_M04_DruggedAgent = false;
    s_Music_M04_TargetsKilled = 0;
}

ZTK3LevelControlM04::~ZTK3LevelControlM04()
{
    FreeObstacle();
}

int ZTK3LevelControlM04::DrawMainTarget(float r)
{
    // The bounds belong to the lower target: 0.33 gives 0, 0.5 gives 1, 0.66 gives 1 and 0.9 gives
    // 2.
    if (r <= 0.33f)
        return 0;
    return r <= 0.66f ? 1 : 2;
}

void ZTK3LevelControlM04::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M04");
    // Without a system interface the draw is 0, which makes candidate 0 the main target.
    const float r = g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
    const int main = DrawMainTarget(r);
    // The two indices that were not drawn, in rising order: main 0 leaves 1 and 2, main 1 leaves 0
    // and 2, main 2 leaves 0 and 1. UpdateOptionalTargetBriefing repeats this choice and has to
    // agree with it.
    const int opt1 = main == 0 ? 1 : 0;
    const int opt2 = main == 2 ? 1 : 2;
    // A scene list with too few entries gives a ref of 0 instead of a read past its end; the death
    // checks never match a 0.
    auto at = [](const REFTAB& list, int i) -> unsigned long { return i < list.Count() ? list[i] : 0; };
    m_rMainTarget = at(m_lstTargets, main);
    m_rMainTargetPhoto = at(m_lstTargetPhotos, main);
    m_rOptTarget1 = at(m_lstTargets, opt1);
    m_rOptTarget2 = at(m_lstTargets, opt2);
    // The numbers 2, 5 and 6 are also the objective numbers that the briefing methods and
    // CharacterKilled use for these three targets.
    SetTargetNum(m_rMainTarget, 2);
    SetTargetNum(m_rOptTarget1, 5);
    SetTargetNum(m_rOptTarget2, 6);
    SetFlag(kMainTargetDead, false);
    m_msgMissionComplete = LevelMission::MessageId("M04_MissionComplete");
    InitCamPosBoxes();
    m_pGlobeAnim = nullptr;
    ZGEOM* globe = LevelMission::Geom(m_rGlobe);
    if (globe && globe->m_pBaseGeom) {
        const ZBaseGeom* cursor = globe->m_pBaseGeom;
        // Walks the geoms below the globe and stops at the first one, other than the globe itself,
        // that carries a MatPosAnim event. With none found m_pGlobeAnim stays null and PostInit2
        // adds no globe action.
        for (const ZBaseGeom* r2 = globe->RecurGetNext(&cursor); r2 && !m_pGlobeAnim; r2 = globe->RecurGetNext(&cursor))
            if (r2->m_pGeom && r2->m_pGeom != globe && r2->m_pGeom->FindEvent("MatPosAnim"))
                m_pGlobeAnim = r2->m_pGeom;
    }
    eGlobeLidState = eClosed;
}

void ZTK3LevelControlM04::Init2()
{
    ZTK3LevelControl::Init2();
    if (ZDllSound* sound = Audio::Module())
        sound->SetMaxGraphReflections(2);
    for (int i = 0; i < m_lstTargetPhotos.Count(); ++i)
        if (auto* photo = dynamic_cast<ZItem*>(LevelMission::Geom(m_lstTargetPhotos[i])))
            photo->SetState(IS_HIDE, nullptr);
    // The length is the difference of the two frame numbers, so an animation from 10 to 70 gives
    // 60.
    if (ZMatPosAnim* anim = GlobeEvent())
        m_fGlobeFrames = float(anim->m_nFrameEnd - anim->m_nFrameStart);
    LevelMission::Send(m_pGeom, m_rExitBox, "actionhide");
    // Objectives 5 and 6 stay hidden until sedating the agent leads to
    // UpdateOptionalTargetBriefing, which shows them.
    HideObjective(5);
    HideObjective(6);
    LevelMission::Send(m_pGeom, m_rGasSound, "DeactivateSound");
}

void ZTK3LevelControlM04::PostInit2()
{
    ZTK3LevelControl::PostInit2();
    const unsigned long self = m_pGeom ? m_pGeom->GetRef() : 0;
    // An action is added only where the stored ref no longer leads to one. The three refs are
    // saved, so a restored action is kept and the player does not get a second prompt on the same
    // object.
    if (!M04Action(m_rOpenGlobeAction) && m_pGlobeAnim)
        m_rOpenGlobeAction = uint32_t(AddCUIAction(m_pGlobeAnim, M04ActionText("OpenGlobe"), "OpenGlobe", 6,
                                                   s_msgM04OpenGlobe.Id(), self, 1000, 0));
    if (!M04Action(m_rGasAction))
        m_rGasAction = uint32_t(AddCUIAction(LevelMission::Geom(m_rGasValve), M04ActionText("SabotageGas"), "SabotageGas",
                                             6, s_msgM04OpenGas.Id(), self, 1000, 0));
    if (!M04Action(m_rDropWeightAction)) {
        m_rDropWeightAction = uint32_t(AddCUIAction(LevelMission::Geom(m_rDropWeight), M04ActionText("DropWeight"),
                                                    "DropWeight", 6, s_msgM04DropWeight.Id(), self, 1000, 0));
        if (ZAction* weight = M04Action(m_rDropWeightAction)) {
            // With these two ids set, the action can be hidden and shown by messages to its geom;
            // Command uses the hide one after the weight has dropped. It starts out hidden.
            weight->m_msgHide = LevelMission::MessageId("m04_hidedropweightaction");
            weight->m_msgShow = LevelMission::MessageId("m04_showdropweightaction");
            weight->Hide();
        }
    }
    if (auto* phone = dynamic_cast<ZItem*>(LevelMission::Geom(m_rPhone)))
        phone->SetState(IS_HIDE, nullptr);
}

void ZTK3LevelControlM04::MusicInit()
{
    ZTK3LevelControl::MusicInit();
    ZMusicController& music = m_MusicController;
    music.ResetActionList();
    music.AddToPlayList(ZMusicController::eAction, EMusic(56), 0, 0, 3, 0);
    music.m_pLocationCallback = &MusicCallBackLocation04;
    music.m_pStoppedCallback = &MusicCallBackStopped04;
    music.m_pIdleCallback = &MusicCallBackIdle04;
}

void ZTK3LevelControlM04::CalculateExtraStats()
{
    ZTK3LevelControl::CalculateExtraStats();
    const int main = GetMainTargetNumber();
    // The statistic counts from 1, so candidate 0 is stored as 1. If the main target is not in the
    // list the field keeps its value.
    if (main >= 0)
        m_stats.main_target_number = uint32_t(main + 1);
}

int ZTK3LevelControlM04::GetMainTargetNumber() const
{
    // The search stops at three because the callers index tables of three paths with the result.
    // An unset main target gives -1 even if the list holds a 0, so callers test for a negative
    // number first.
    for (int i = 0; i < m_lstTargets.Count() && i < 3; ++i)
        if (m_rMainTarget && m_lstTargets[i] == m_rMainTarget)
            return i;
    return -1;
}

// ---- Saves.

void ZTK3LevelControlM04::LoadSave(ISerializerStream& stream, bool saving)
{
    ZTK3LevelControl::LoadSave(stream, saving);
    m_BedMover.LoadSave(stream);
    // The exchange above serves both directions; the checks that follow matter only for values
    // that have just been read.
    if (saving || LevelMission::StreamFailed(stream))
        return;
    // A bed cursor the spline does not have, a place on the curve outside 0..1 or no number, a
    // cursor past the last curve short of its end, or a saved curve that is no number.
    const auto* spline = dynamic_cast<const ZEditorSpline*>(LevelMission::Geom(m_rBedSpline));
    const int curves = spline ? spline->NumCurves() : 0;
    const SSplineMover& mover = m_BedMover;
    const ParametricCurve& c = mover.curve;
    // A NaN length fails both comparisons and so counts as bad, and the only negative length
    // accepted is exactly -1.
    bool finite = c.m_fLen >= 0.0f ? std::isfinite(c.m_fLen) : c.m_fLen == -1.0f;   // -1: not yet measured
    for (int i = 0; i < 3; ++i)
        finite = finite && std::isfinite(c.m_vA[i]) && std::isfinite(c.m_vB[i]) && std::isfinite(c.m_vC[i]) &&
                 std::isfinite(c.m_vD[i]);
    // A cursor from -1 up to the number of curves is accepted, and one equal to that number means
    // the ride has ended, which needs t = 1. On a spline of 4 curves, 4 with t = 1 passes, while 4
    // with t = 0.5 and 5 with any t are refused. The negated test on t also refuses NaN.
    if (mover.iCurve < -1 || (mover.iCurve > curves && (spline || mover.iCurve > 0)) || !(mover.t >= 0.0f && mover.t <= 1.0f) ||
        (spline && mover.iCurve == curves && mover.t != 1.0f) || !std::isfinite(mover.fDone) || !std::isfinite(mover.fLen) ||
        !finite) {
        // The mover goes back to its default state before the stream is marked, so no part of the
        // rejected values stays in use.
        m_BedMover = SSplineMover();
        LevelMission::StreamDamaged(stream);
        return;
    }
    // The ride samples the curve it is on from the spline, not from the image.
    if (spline && mover.iCurve >= 0 && mover.iCurve < curves)
        spline->GetCurve(m_BedMover.curve, mover.iCurve);
}

void ZTK3LevelControlM04::SaveObject(IOutputSerializerStream& stream)
{
    ZTK3LevelControl::SaveObject(stream);
    if (InSaveGame(stream))
        SaveExtra(stream);
}

void ZTK3LevelControlM04::LoadObject(IInputSerializerStream& stream)
{
    ZTK3LevelControl::LoadObject(stream);
    if (!InSaveGame(stream) || stream.IsFailed())
        return;
    // The property setters cast without checking, so a number outside either enum shows up here.
    // Both states go back to their first values and the extra values are not read.
    if (m_eAgentState < eANormal || m_eAgentState > eADead || eGlobeLidState < eClosed || eGlobeLidState > eClosing) {
        m_eAgentState = eANormal;
        eGlobeLidState = eClosed;
        LevelMission::StreamDamaged(stream);
        return;
    }
    LoadExtra(stream);
}

void ZTK3LevelControlM04::SaveExtra(IOutputSerializerStream& stream)
{
    for (int i = 0; i < 8; ++i) {
        // Each bit is written as a named bool: for i = 3 the mask is shifted down by three and its
        // lowest bit is saved as m_bTKInLocker.
        bool on = (m_cTalkFlags >> i) & 1;
        stream.Exchange(kM04FlagNames[i], on);
    }
    for (int i = 0; i < 6; ++i) {
        bool on = (m_cDisguiseFlags >> i) & 1;
        stream.Exchange(kM04DisguiseNames[i], on);
    }
    stream.Exchange("s_Music_M04_PickedGateLock", s_Music_M04_PickedGateLock);
    stream.Exchange("s_Music_M04_BrokeInGuardRoom", s_Music_M04_BrokeInGuardRoom);
    stream.Exchange("s_Music_M04_DruggedAgent", s_Music_M04_DruggedAgent);
    stream.Exchange("s_Music_M04_TargetsKilled", s_Music_M04_TargetsKilled);
    // The presence flag comes first because Pos, Dir and Siz are in the stream only when it is
    // true, and LoadExtra uses it to decide whether to read them.
    bool obstacle = m_pObstacle != nullptr;
    stream.Exchange("DynamicObstacle", obstacle);
    if (!obstacle)
        return;
    float pos[3] = {}, size[3] = {};
    // Position and size are taken from the bed as it stands at the moment of saving; only the
    // direction comes from the obstacle. The margin is then added to x and z, leaving the height
    // as it is.
    if (ZGEOM* bed = LevelMission::Geom(m_rBed)) {
        bed->GetRootPoint(pos);
        bed->GetSize(size);
    }
    size[0] += kBedMargin;
    size[2] += kBedMargin;
    // The direction as a vector in the ground plane: x, then y (0), then z.
    float dir[3] = {m_pObstacle->m_fCos, 0.0f, m_pObstacle->m_fSin};
    stream.Exchange("Pos", pos);
    stream.Exchange("Dir", dir);
    stream.Exchange("Siz", size);
}

void ZTK3LevelControlM04::LoadExtra(IInputSerializerStream& stream)
{
    // Everything is read into locals first. Members change only after the stream and the numbers
    // have passed, so a damaged save does not leave a mix of old and new flags.
    bool flags[8] = {}, disguises[6] = {};
    // The loop variable is a reference into the array, so its address minus the array's start is
    // the index of the matching name.
    for (bool& f : flags)
        stream.Exchange(kM04FlagNames[&f - flags], f);
    for (bool& d : disguises)
        stream.Exchange(kM04DisguiseNames[&d - disguises], d);
    bool picked = false, broke = false, drugged = false;
    uint8_t killed = 0;
    stream.Exchange("s_Music_M04_PickedGateLock", picked);
    stream.Exchange("s_Music_M04_BrokeInGuardRoom", broke);
    stream.Exchange("s_Music_M04_DruggedAgent", drugged);
    stream.Exchange("s_Music_M04_TargetsKilled", killed);
    bool obstacle = false;
    stream.Exchange("DynamicObstacle", obstacle);
    float pos[3] = {}, dir[3] = {}, size[3] = {};
    if (obstacle) {
        stream.Exchange("Pos", pos);
        stream.Exchange("Dir", dir);
        stream.Exchange("Siz", size);
    }
    if (stream.IsFailed())
        return;
    // A NaN or infinity in the nine numbers is refused before it can reach AddObstacle. Without an
    // obstacle the arrays are still zero and pass.
    for (const float* v : {pos, dir, size})
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(v[k])) {
                LevelMission::StreamDamaged(stream);
                return;
            }
    // The masks are rebuilt from zero, reversing SaveExtra: a true at position 1 of the disguises
    // sets bit 1, value 2.
    m_cTalkFlags = m_cDisguiseFlags = 0;
    for (int i = 0; i < 8; ++i)
        m_cTalkFlags |= uint8_t(flags[i] ? 1u << i : 0u);
    for (int i = 0; i < 6; ++i)
        m_cDisguiseFlags |= uint8_t(disguises[i] ? 1u << i : 0u);
    s_Music_M04_PickedGateLock = picked;
    s_Music_M04_BrokeInGuardRoom = broke;
    s_Music_M04_DruggedAgent = drugged;
    s_Music_M04_TargetsKilled = killed;
    // A second obstacle in the save frees the one before.
    FreeObstacle();
    // SaveExtra stored the cosine in x and the sine in z, so dir[0] and dir[2] are the pair handed
    // back; dir[1] is a filler.
    if (obstacle)
        AddObstacle(size, dir[0], dir[2], pos);
}

// ---- Briefing and map.

void ZTK3LevelControlM04::UpdateMainTargetBriefing()
{
    CompleteObjective(1, true);
    static const char* const kPaths[3] = {"RehabTarget1", "RehabTarget2", "RehabTarget3"};
    const int main = GetMainTargetNumber();
    if (main >= 0)
        ChangeObjectivePath(2, kPaths[main]);
    // Covers a target killed before the talk with the agent. CharacterKilled then only sets the
    // flag, and the objective is completed here once the briefing names him.
    if (Flag(kMainTargetDead))
        CompleteObjective(2, true);
}

void ZTK3LevelControlM04::UpdateOptionalTargetBriefing()
{
    static const char* const kPaths[3] = {"RehabTarget1Optional", "RehabTarget2Optional", "RehabTarget3Optional"};
    const int main = GetMainTargetNumber();
    // Must pick the same indices as Init, or the text of objective 5 would describe a different
    // person than m_rOptTarget1.
    const int opt1 = main == 0 ? 1 : 0;
    const int opt2 = main == 2 ? 1 : 2;
    ChangeObjectivePath(5, kPaths[opt1]);
    ChangeObjectivePath(6, kPaths[opt2]);
    // A death before this briefing has already completed the objective; it is marked again after
    // the change of path and before the objective is shown.
    if (Flag(kOptTarget1Dead))
        CompleteObjective(5, true);
    if (Flag(kOptTarget2Dead))
        CompleteObjective(6, true);
    UnHideObjective(5);
    UnHideObjective(6);
    UpdateOptionalTargetMapicon(m_rOptTarget1);
    UpdateOptionalTargetMapicon(m_rOptTarget2);
}

namespace {

void M04MapIcon(unsigned long ref, uint32_t type)
{
    auto* actor = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(ref));
    if (!actor)
        return;
    // The type is stored even when there is no map to draw on; the icon work below is skipped in
    // that case.
    actor->m_eCharacterType = type;
    ZTK3GameData* game = M04Game();
    CIngameMap* map = game ? game->m_pIngameMap : nullptr;
    if (!map)
        return;
    // The old icon is removed first so that a second call for the same actor replaces the icon
    // instead of adding another.
    if (SIconInstance* old = map->GetIcon(ref))
        map->RemoveIcon(old);
    SIconInstance icon;
    icon.m_rGeom = ref;
    icon.m_bVisible = 1;
    // An actor who is already dead when the briefing arrives goes on the map with the dead icon.
    icon.m_eType = actor->IsDead() ? actor->GetDeadIcon() : actor->GetNormalIcon();
    map->AddIcon(&icon, true);
}

}  // namespace

void ZTK3LevelControlM04::UpdateTargetMapicon(unsigned long ref)
{
    M04MapIcon(ref, 3);
}

void ZTK3LevelControlM04::UpdateOptionalTargetMapicon(unsigned long ref)
{
    M04MapIcon(ref, 6);
}

// ---- Deaths and messages.

void ZTK3LevelControlM04::MusicTargetKilled()
{
    // One entry per candidate target; a count past the table plays nothing.
    static const int kMusic[3] = {16, 17, 18};
    // The count before this kill picks the track: the first kill plays 16, the second 17 and the
    // third 18, whichever of the targets it was.
    const uint8_t n = s_Music_M04_TargetsKilled;
    if (n < 3)
        M04Queue(m_MusicController, ZMusicController::eEvent, kMusic[n], 2);
    // Stops at 255, since a wrap to 0 would start the tracks over.
    if (n < 255)
        s_Music_M04_TargetsKilled = uint8_t(n + 1);
}

void ZTK3LevelControlM04::CharacterKilled(unsigned long actor)
{
    if (actor && actor == m_rMainTarget) {
        SetFlag(kMainTargetDead, true);
        MusicTargetKilled();
        // Before the talk the objective is left open, and UpdateMainTargetBriefing completes it
        // later from the flag set above.
        if (TKTalkedToAgent())
            CompleteObjective(2, true);
    } else if (actor && actor == m_rAgent) {
        m_eAgentState = eADead;
        // The agent must survive, so his death takes back objective 3, which may have been
        // completed by reviving him, and fails the mission.
        UnCompleteObjective(3);
        MissionFailed("AllLevels/Interface/MissionFailed/m04_agentdied");
    } else if (actor && (actor == m_rOptTarget1 || actor == m_rOptTarget2)) {
        const bool first = actor == m_rOptTarget1;
        SetFlag(first ? kOptTarget1Dead : kOptTarget2Dead, true);
        CompleteObjective(first ? 5 : 6, true);
        MusicTargetKilled();
    }
    // Here the base runs last, after the flags and objectives already reflect the death.
    ZTK3LevelControl::CharacterKilled(actor);
}

int ZTK3LevelControlM04::Command(unsigned short msg, void* data)
{
    ZTK3LevelControl::Command(msg, data);
    if (msg == 0)
        return 0;
    ZMusicController& music = m_MusicController;
    ZTesker3* player = M04Player();
    // The payload is read only by the branches that call this, because other messages send
    // something else, such as a single byte for the globe. Null data gives 0.
    auto dataRef = [data]() -> unsigned long {
        uint64_t ref = 0;
        if (data)
            std::memcpy(&ref, data, sizeof ref);
        return static_cast<unsigned long>(ref);
    };
    if (msg == m_msgMissionComplete) {
        MissionCompleted();
    } else if (msg == s_msgM04SedateAgent.Id()) {
        // Both hands must be emptied, the left one first; if that fails the right hand is not
        // touched. Leaving here changes no state, so the action can be tried again.
        if (!player || !player->EmptyLHand(false, false) || !player->EmptyRHand(false))
            return 0;
        auto* agent = dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_rAgent));
        // One message serves both steps, and the agent's state decides which: in the morgue he is
        // revived, otherwise he is sedated.
        if (m_eAgentState == eAInTheMorgue) {
            player->StartActionReviveCIAAgent(agent, nullptr);
            m_eAgentState = eARevived;
            CompleteObjective(3, true);
            if (music.m_bMusicPlaying)
                music.FadeMusicTo(0, 4);
            if (ZMusicController::SPlayListEntry* entry = music.AddToPlayList(ZMusicController::eEvent, EMusic(56), 4, 0, 2, 0))
                entry->m_fFadeOut = 30.0f;
        } else {
            player->StartActionSedateCIAAgent(agent, nullptr);
            m_eAgentState = eAFakeDeath;
            // The same action is renamed instead of replaced, after which
            // CanTeskerOperateGenericAction handles it in its ReviveCIAAgent branch with different
            // distance rules.
            if (ZAction* sedate = M04Action(m_rSedateAction))
                sedate->SetNames(M04ActionText("ReviveCIAAgent"), "ReviveCIAAgent");
            player->StartActionTKPhoningToVelisse(dynamic_cast<ZItem*>(LevelMission::Geom(m_rPhone)));
            UpdateOptionalTargetBriefing();
            M04Queue(music, ZMusicController::eEvent, 9, 3);
            s_Music_M04_DruggedAgent = true;
            music.m_bIdleEnabled = true;
            music.m_fIdleDelay = 120.0f;
        }
    } else if (msg == s_msgM04TalkToAgent.Id()) {
        UpdateTargetMapicon(m_rMainTarget);
        // The flag is set before the briefing is updated, so from here on CharacterKilled
        // completes objective 2 at once.
        m_cTalkFlags |= kTKTalkedToAgent;
        UpdateMainTargetBriefing();
    } else if (msg == m_msgEnterBoxEnter) {
        ++m_iBoxCount;
    } else if (msg == m_msgExitBoxEnter) {
        --m_iBoxCount;
    } else if (msg == s_msgM04CheckInsideEnter.Id() || msg == s_msgM04CheckInsideLeave.Id()) {
        const bool inside = msg == s_msgM04CheckInsideEnter.Id();
        // Only the locker box is recognised by its ref. Every other sender, and a message without
        // data, is taken to be the drop weight box. The first test keeps an unset locker ref from
        // matching a payload of 0.
        if (m_rLockerBox && dataRef() == m_rLockerBox) {
            SetFlag(kTKInLocker, inside);
            if (player)
                player->m_bChangingClothesAllowed = inside;
        } else {
            SetFlag(kTKInDropWeightBox, inside);
        }
    } else if (msg == s_msgM04OpenGlobe.Id()) {
        OpenGlobe();
    } else if (msg == s_msgM04CloseGlobe.Id()) {
        CloseGlobe();
    } else if (msg == s_msgM04EnableOperateGlobe.Id()) {
        if (ZAction* globe = M04Action(m_rOpenGlobeAction)) {
            // Only a byte of exactly 1 shows the action; another value or a missing payload hides
            // it.
            if (data && *static_cast<const uint8_t*>(data) == 1)
                globe->Show();
            else
                globe->Hide();
        }
    } else if (msg == s_msgM04DropWeight.Id()) {
        // The animation needs a free right hand and no other linked action running. Otherwise
        // nothing is sent and the prompt stays for another try.
        if (player && !player->GetRHandItem() && player->CurrentLnkActionId() == 0) {
            player->StartActionDropWeigth(dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_lstTargets.Count() > 0 ? m_lstTargets[0] : 0)),
                                          dynamic_cast<ZItem*>(LevelMission::Geom(m_rDropWeight)));
            LevelMission::Send(m_pGeom, m_rDropWeight, "m04_hidedropweightaction");
            // The first candidate in the list gets the same message whether he was drawn as the
            // main target or as an optional one.
            LevelMission::Send(m_pGeom, m_lstTargets.Count() > 0 ? m_lstTargets[0] : 0, msg);
        }
    } else if (msg == s_msgM04OpenGas.Id() || msg == s_msgM04CloseGas.Id()) {
        const bool open = msg == s_msgM04OpenGas.Id();
        if (player)
            player->StartActionOpenGas(msg, dynamic_cast<ZTK3Actor*>(LevelMission::Geom(m_lstTargets.Count() > 2 ? m_lstTargets[2] : 0)),
                                       LevelMission::Geom(m_rGasValve), m_rGasSound, open);
        if (ZAction* gas = M04Action(m_rGasAction)) {
            // Each use turns the valve's action into its opposite: after OpenGas it sends CloseGas
            // and reads FixGas, and after CloseGas it goes back to OpenGas and SabotageGas.
            gas->SetMessage(open ? s_msgM04CloseGas.Id() : s_msgM04OpenGas.Id());
            const char* name = open ? "FixGas" : "SabotageGas";
            gas->SetNames(M04ActionText(name), name);
        }
    } else if (msg == m_msgStartSplineMoving) {
        // The mover is put back to the start of the spline before the flag lets the bed move, so a
        // repeated message starts the ride again from the beginning.
        if (const auto* spline = dynamic_cast<const ZEditorSpline*>(LevelMission::Geom(m_rBedSpline)))
            spline->ResetMover(m_BedMover);
        SetFlag(kMoveBed, true);
    } else if (msg == s_msgM04ChangeClothes.Id()) {
        const unsigned long ref = dataRef();
        const bool own = player && player->m_pDefaultOutfit && player->m_pDefaultOutfit->GetRef() == ref;
        const REFTAB* lists[5] = {&m_lstBodyguardDisguises, &m_lstPatientDisguises, &m_lstGuardDisguises,
                                  &m_lstWardenDisguises, &m_lstTherapistDisguises};
        // The mask is built anew, so the previous disguise drops out. The list at index i sets 2
        // << i: the guards at index 2 set 8, which is bit 3, m_bTKasGuard. An outfit found in no
        // list leaves 0.
        m_cDisguiseFlags = own ? kTKasTesker : 0;
        for (int i = 0; i < 5; ++i)
            if (ref && lists[i]->Exists(ref))
                m_cDisguiseFlags |= uint8_t(2u << i);
    }
    return 0;
}

// ---- Hooks.

void ZTK3LevelControlM04::TeskerPickupItem(ZItem* item)
{
    if (!item)
        return;
    // Reverses what TeskerDropItem does in the locker: a weapon hidden there becomes visible to
    // the actors again once it is picked up.
    if (dynamic_cast<ZItemWeapon*>(item))
        item->SetVisibleToNPCs(true);
    ZTesker3* player = M04Player();
    const char* name = item->GetName();
    const char* d = M04DisguiseName();
    const bool plainClothes = LevelMission::NameHas(d, "TeskerTemplate") || LevelMission::NameHas(d, "CivilianPatientMale");
    auto showPickup = [player] {
        // Not yet: the player's visible item-handling mark; his flags go to the observers.
        if (!player)
            return;
        player->UpdateObjectVisibleFlags();
        player->SendObjectVisibleUpdate();
        player->UpdateObjectVisibleFlags();
    };
    // The ref is kept in a local because the messages below carry its address as their payload.
    unsigned long ref = item->GetRef();
    if (LevelMission::NameHas(name, "KeyCardForMetalDoorInGuardRoom")) {
        // The receiver is told only while the player wears his own clothes or a patient's; in the
        // other disguises taking the card draws no message.
        if (m_rKeycardReceiver && plainClothes) {
            LevelMission::Send(m_pGeom, m_rKeycardReceiver, "m04_teskerpickedupkeycard", &ref);
            showPickup();
        }
    } else if (LevelMission::NameHas(name, "KeyCardForMetalDoor#01")) {
        if (plainClothes)
            showPickup();
    } else if (LevelMission::NameHas(name, "Admission_Paper")) {
        if (m_rPaperPickupReceiver) {
            LevelMission::Send(m_pGeom, m_rPaperPickupReceiver, "m04_teskerpickedupadmissionpaper", &ref);
            // This compares the whole outfit name, so the patient clothes that count as plain
            // above do not start the music.
            if (std::strcmp(d, "TeskerTemplate") == 0)
                M04Queue(m_MusicController, ZMusicController::eEvent, 49, 0);
        }
    } else if (LevelMission::NameHas(name, "KeyClinicCell")) {
        M04Queue(m_MusicController, ZMusicController::eEvent, 16, 0);
    }
}

void ZTK3LevelControlM04::TeskerDropItem(ZItem* item)
{
    if (item && Flag(kTKInLocker) && dynamic_cast<ZItemWeapon*>(item))
        item->SetVisibleToNPCs(false);
}

void ZTK3LevelControlM04::TKSayNoToSyringe()
{
    ZTesker3* player = M04Player();
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    // A line already being spoken is not interrupted, so repeated attempts with the syringe do not
    // stack up speech.
    if (!player || !texts || player->IsSpeechPlaying())
        return;
    Resource line;
    const uint32_t sound =
        texts->GetResource("M04/Oneliners/TKUsesFeignDeathWrong/M04_TKUFDW_01TK", &line) ? line.GetSoundResourceId() : 0;
    if (sound)
        player->PlaySpeechResource(sound, 0);
}

bool ZTK3LevelControlM04::CanTKSyringeTarget(ZTK3Actor* actor, ZItem* syringe)
{
    // The agent is refused silently and before the kind is looked at, since sedating him has its
    // own action. For others, kind 52 is refused with a spoken line, and different syringes are
    // allowed.
    if (actor && actor->GetRef() == m_rAgent)
        return false;
    auto* item = dynamic_cast<ZTK3Item*>(syringe);
    if (item && int(item->GetTK3ItemType()) == 52) {
        TKSayNoToSyringe();
        return false;
    }
    return true;
}

bool ZTK3LevelControlM04::CanTKSyringeItem(ZItem* /*item*/, ZItem* syringe)
{
    auto* tk3 = dynamic_cast<ZTK3Item*>(syringe);
    if (tk3 && int(tk3->GetTK3ItemType()) == 52) {
        TKSayNoToSyringe();
        return false;
    }
    return true;
}

void ZTK3LevelControlM04::OnObjectExplode(ZGEOM* geom)
{
    // A ref comparison picks out the valve; other explosions are ignored. The third candidate is
    // then told that the gas is closed, and its sound is stopped.
    if (!geom || geom->GetRef() != m_rGasValve)
        return;
    LevelMission::Send(m_pGeom, m_lstTargets.Count() > 2 ? m_lstTargets[2] : 0, s_msgM04CloseGas.Id());
    LevelMission::Send(m_pGeom, m_rGasSound, "DeactivateSound");
}

bool ZTK3LevelControlM04::CanTKPlaceItemToContainer(ZItemContainer* container, bool& handled)
{
    ZTesker3* player = M04Player();
    // An outfit counts as a disguise only if one is worn and it is not the default one. No player
    // or no outfit counts as undisguised.
    const bool disguised = player && player->m_pCurrentOutfit && player->m_pCurrentOutfit != player->m_pDefaultOutfit;
    handled = container && LevelMission::NameHas(container->GetName(), "AdmissionPaperHolder") && disguised;
    return false;
}

void ZTK3LevelControlM04::OnTeskerPlaceItemToContainer(ZItemContainer* container, ZItem* item)
{
    if (!container || !item || !LevelMission::NameHas(item->GetName(), "Admission_Paper") ||
        !LevelMission::NameHas(container->GetName(), "AdmissionPaperHolder"))
        return;
    LevelMission::Send(m_pGeom, m_rAdmissionReceiver, "m04_teskerplacedadmissionpaper");
    // Placing the paper is meant to happen once: the holder is closed to further use and the paper
    // itself is locked against pickup.
    container->EnablePlaceRetrieve(false);
    // The paper stays where it was placed.
    if (auto* paper = dynamic_cast<ZTK3Item*>(item))
        paper->m_bPickupLocked = true;
}

void ZTK3LevelControlM04::OnTeskerBreakUtilBox(ZGEOM* box)
{
    unsigned long ref = box ? box->GetRef() : 0;
    LevelMission::Send(m_pGeom, m_rKeycardReceiver, "breakutilbox", &ref);
    M04Queue(m_MusicController, ZMusicController::eEvent, 28, 0);
}

void ZTK3LevelControlM04::DisguiseUsed(unsigned long ref)
{
    ZTK3LevelControl::DisguiseUsed(ref);
    const char* name = LevelMission::Name(ref);
    // The patient outfit has music only at location 1. Taken elsewhere, it falls to the second
    // test, which compares a different full name, and nothing is queued.
    if (std::strcmp(name, "ClothBundles!TKAs!TKASCivilianPatientMale_02") == 0 && m_MusicController.m_iLocation == 1)
        M04Queue(m_MusicController, ZMusicController::eEvent, 23, char(255));
    else if (std::strcmp(name, "ClothBundles!TKAs!TKASTherapist_01") == 0)
        M04Queue(m_MusicController, ZMusicController::eEvent, 10, 0);
}

void ZTK3LevelControlM04::OnPickLockOpenDoor(ZGEOM* door)
{
    if (!door || s_Music_M04_PickedGateLock || std::strcmp(LevelMission::Name(door->GetRef()), "Do04A_DDoor_Port_A_01") != 0)
        return;
    if (!m_MusicController.m_bMusicPlaying)
        M04Queue(m_MusicController, ZMusicController::eEvent, 53, 0);
    // Set even if music was playing and the cue was skipped, so picking this lock again later does
    // not bring the cue back.
    s_Music_M04_PickedGateLock = true;
}

void ZTK3LevelControlM04::OnOpenedDoorWithKeycard(ZGEOM* reader)
{
    if (!reader || s_Music_M04_BrokeInGuardRoom ||
        std::strcmp(LevelMission::Name(reader->GetRef()), "Al11_KeyCardReader_A_01") != 0)
        return;
    s_Music_M04_BrokeInGuardRoom = true;
    ZMusicController& music = m_MusicController;
    // If track 11 has been heard before, it returns as location music with action mode blocked;
    // otherwise track 28 is queued and action mode is left alone.
    if (music.TimesPlayed(EMusic(11)) > 0) {
        M04Queue(music, ZMusicController::eLocation, 11, 0);
        music.PreventActionMode(true);
    } else {
        M04Queue(music, ZMusicController::eLocation, 28, 0);
    }
}

// ---- Context actions.

namespace {

bool M04ActionPose(ZAction* action, float* m, float* p)
{
    ZGEOM* geom = action ? action->m_pGeom : nullptr;
    if (!geom)
        return false;
    geom->GetRootTM(m, p);
    return true;
}

bool M04PlayerPose(float* m, float* p)
{
    ZTesker3* player = M04Player();
    if (!player)
        return false;
    player->GetRootTM(m, p);
    return true;
}

float M04Distance(const float* a, const float* b)
{
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// In a hand or in the inventory (by the item's own name or its template's).
bool M04Carries(ZTesker3* player, const char* name)
{
    // The hands are searched before the inventory, and the inventory is asked twice, once for each
    // value of its flag. The caller must pass a valid player.
    for (ZItem* item : {player->GetRHandItem(), player->GetLHandItem()})
        if (item && LevelMission::NameHas(item->GetName(), name))
            return true;
    return player->IsItemInInventory(name, false) != 0 || player->IsItemInInventory(name, true) != 0;
}

}  // namespace

bool ZTK3LevelControlM04::CheckDistanceOfAction(ZAction* action, float limit) const
{
    float am[9], ap[3], pm[9], pp[3];
    // The order of the tests matters: the two pose calls fill the arrays, and if either fails the
    // distance is never computed from unset values.
    return M04ActionPose(action, am, ap) && M04PlayerPose(pm, pp) && M04Distance(ap, pp) < limit;
}

bool ZTK3LevelControlM04::IsInFrontOfAction(ZAction* action, float limit) const
{
    float am[9], ap[3], pm[9], pp[3];
    if (!M04ActionPose(action, am, ap) || !M04PlayerPose(pm, pp))
        return false;
    float forward[3];
    Forward(am, forward);
    const float toPlayer[3] = {pp[0] - ap[0], pp[1] - ap[1], pp[2] - ap[2]};
    // Zero degrees means the player stands straight along the action's forward axis. With a limit
    // of 30 he may be up to 30 degrees to either side, at any distance.
    return AngleBetween(forward, toPlayer) < limit;
}

bool ZTK3LevelControlM04::CheckFacingOfAction(ZAction* action, float limit) const
{
    float am[9], ap[3], pm[9], pp[3];
    if (!M04ActionPose(action, am, ap) || !M04PlayerPose(pm, pp))
        return false;
    float a[3], b[3];
    Forward(am, a);
    Forward(pm, b);
    // Two figures looking at each other have opposite forward axes, 180 degrees apart. A limit of
    // 135 therefore lets the player look up to 45 degrees away from directly facing the action.
    return AngleBetween(a, b) > limit;
}

bool ZTK3LevelControlM04::CanTeskerOperateGenericAction(ZAction* action, bool& handled)
{
    handled = false;
    ZTesker3* player = M04Player();
    ZGEOM* geom = action ? action->m_pGeom : nullptr;
    if (!geom || !player)
        return false;
    const char* name = action->m_strName.GetText();
    float am[9], ap[3], pm[9], pp[3];
    geom->GetRootTM(am, ap);
    player->GetRootTM(pm, pp);
    const bool actor = dynamic_cast<ZTK3Actor*>(geom) != nullptr;
    if (actor && LevelMission::NameHas(name, "SedateCIAAgent")) {
        // Set as soon as the action is recognised, before the conditions are tested. A false
        // result with handled true is a refusal, while handled false means the action is not one
        // of this level's.
        handled = true;
        // This is where the sedate action's ref is first learned; Command needs it later to rename
        // the action to the revive one.
        if (!m_rSedateAction)
            m_rSedateAction = action->m_rEvent;
        return M04Carries(player, "CC_Syringe_HeartAttack_01") && M04Distance(ap, pp) < 120.0f &&
               IsInFrontOfAction(action, 30.0f) && CheckFacingOfAction(action, 135.0f);
    }
    if (actor && LevelMission::NameHas(name, "TalkToCIAAgent")) {
        handled = true;
        const bool can = M04Distance(ap, pp) < 150.0f && IsInFrontOfAction(action, 60.0f);
        if (can) {
            unsigned long photo = m_rMainTargetPhoto;
            // The photo goes to the agent while this question is being answered, so he already has
            // the drawn target's picture before the talk begins. It may be sent many times.
            LevelMission::Send(m_pGeom, geom->GetRef(), "m04_settargetphoto", &photo);
        }
        return can;
    }
    if (actor && LevelMission::NameHas(name, "ReviveCIAAgent")) {
        handled = true;
        // (70, 0, 40) in the actor's own frame; the actor in the player's frame.
        const float local[3] = {70.0f, 0.0f, 40.0f};
        float point[3];
        vmmul(point, local, am);
        for (int k = 0; k < 3; ++k)
            point[k] += ap[k];
        const float rel[3] = {ap[0] - pp[0], ap[1] - pp[1], ap[2] - pp[2]};
        // Projects the way to the actor onto the player's z row. Forward is the negated z row, so
        // a negative value means the actor is in front of the player.
        const float z = rel[0] * pm[0] + rel[1] * pm[1] + rel[2] * pm[2];
        return M04Distance(pp, point) < 100.0f && z < 0.0f;
    }
    if (geom->GetRef() == m_rDropWeight) {
        handled = true;
        float forward[3];
        Forward(pm, forward);
        // Height is dropped from both directions, so looking up or down at the weight does not
        // change the angle.
        forward[1] = 0.0f;
        const float to[3] = {ap[0] - pp[0], 0.0f, ap[2] - pp[2]};
        return Flag(kTKInDropWeightBox) && AngleBetween(forward, to) < 50.0f;
    }
    if (geom->GetRef() == m_rGasValve) {
        handled = true;
        float to[3] = {pp[0] - ap[0], 0.0f, pp[2] - ap[2]};
        const float len = std::sqrt(to[0] * to[0] + to[2] * to[2]);
        // Standing exactly above or below the valve leaves no ground direction to divide by, so
        // the action is refused.
        if (!(len > 0.0f))
            return false;
        to[0] /= len;
        to[2] /= len;
        float forward[3];
        Forward(pm, forward);
        const float dot = to[0] * forward[0] + to[2] * forward[2];
        // The player must be on the valve's +x side in world axes: an offset of (80, 0) in x and z
        // gives 1 and passes, while (10, 80) gives about 0.12 and fails. The absolute value
        // accepts a player turned within about 45 degrees of the line to the valve, toward it or
        // away from it.
        return M04Distance(ap, pp) < 100.0f && to[0] > 0.25f && std::fabs(dot) > 0.707f;
    }
    return false;
}
