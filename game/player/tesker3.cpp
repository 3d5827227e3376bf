/*
 * Builds the player character in stages, tears it down again, and answers small questions about
 * its view, eye height and lift movement. The constructor enters the player in the game data and
 * makes the helper objects it owns; the later stages then fill in what needs the scene, such as
 * the outfit, hit reactions, difficulty values and named scene geoms. The destructor undoes these
 * registrations before it frees the helpers. Link actions go through one queue that is made on
 * first use and doubles as the body's action dispatcher. Many scene lookups may yield null, so the
 * pointers they fill have to be tested before use.
 */
#include "game/player/tesker3.h"
#include "game/player/movement/tk3movementclimbwall.h"
#include "game/player/movement/tk3movementfall.h"
#include "game/player/movement/tk3movementguided.h"
#include "game/player/movement/tk3movementguidetools.h"
#include "game/player/movement/tk3movementhugwall.h"
#include "game/player/movement/tk3movementclimbbox.h"
#include "game/player/movement/tk3movementpassobstacle.h"
#include "game/player/movement/tk3movementclimbwindow.h"
#include "game/player/movement/tk3movementscalewall.h"
#include "game/player/movement/tk3movementclimbladder.h"
#include "game/player/movement/tk3movementclimbdrainpipe.h"
#include "game/player/movement/tk3movementheld.h"
#include "game/player/movement/tk3movementhumanshield.h"
#include "game/player/movement/tk3movementjumpbalcony.h"
#include "game/player/movement/tk3movementontable.h"
#include "game/player/movement/tk3movementkilllineup.h"

#include "engine/animphys/clothgeom.h"
#include "engine/events/action.h"
#include "engine/events/actioncontroller.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/configuration.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/zpostfilters.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "game/campaign/tk3gamedata.h"
#include "game/player/actions/lnkactionqueue.h"
#include "game/player/tesker3autoaim.h"
#include "game/player/movement/tk3movementprimary.h"
#include "game/player/timemulteffect.h"
#include "game/player/cameras/tk3camera.h"

#include <SDL3/SDL_log.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTesker3, ZTesker3::kClass, "ZPlayer")

int g_iEnableFirstPersonMode = 1;
float g_fTeskerPelvisOffsetUp = -35.0f;
float g_fTeskerPelvisOffsetFront = -10.0f;
float g_fTeskerPelvisOffsetSide = 4.0f;
float g_1PPelvis = -23.0f;
float ZTesker3::s_vLastRoomCheck[3] = {};
TIMETYPE ZTesker3::s_tLastWaterCheck;

namespace {

// The constant exists for its initialiser: registering the class is a side effect of static
// initialisation, so no other code has to call it.
const bool s_bTesker3Registered = ZRegisterGeomClass<ZTesker3>();

// The messages the player handles and sends, in the order of their ids.
ZMessageResolver s_aTeskerMessages[ZTesker3::kMessages] = {
    ZMessageResolver("ProjectileHit"),      ZMessageResolver("BiteAttack"),
    ZMessageResolver("DoorLocked"),         ZMessageResolver("MSG_OPERATEOBJECT"),
    ZMessageResolver("MSG_RELOADWEAPON"),   ZMessageResolver("CanOperateObject"),
    ZMessageResolver("Action_GetActionList"), ZMessageResolver("MSG_REQUESTKEYHOLEPOS"),
    ZMessageResolver("MSG_PICKLOCKREQUEST"), ZMessageResolver("GetCombineWithItem"),
    ZMessageResolver("CombineItems"),       ZMessageResolver("RequestDeltaY"),
    ZMessageResolver("ForceDie"),           ZMessageResolver("ActivateObject"),
    ZMessageResolver("Grab"),               ZMessageResolver("Release"),
};
ZMessageResolver s_msgTeskerAboutToDie("TeskerAboutToDie");

// The hit reactions every player looks up by name.
const char* const kTeskerHitAnims[11] = {
    "/Hit/HeadFrontBig",          "/Hit/TorsoFront",           "/Hit/TorsoBack",
    "/Hit/LeftShoulderFrontBig",  "/Hit/LeftShoulderBackBig",  "/Hit/RightShoulderFrontBig",
    "/Hit/RightShoulderBackBig",  "/Hit/LeftLegFrontBig",      "/Hit/LeftLegBackBig",
    "/Hit/RightLegFrontBig",      "/Hit/RightLegBackBig",
};

// Reads an integer option; the fallback also stands in when there is no system interface or no
// configuration yet.
int TeskerUserOption(const char* name, int fallback)
{
    CConfiguration* configuration = g_pSysInterface ? g_pSysInterface->m_pConfiguration : nullptr;
    return configuration ? configuration->GetGenericInt(name, fallback) : fallback;
}

// A scene value that names a geom, as a pointer of class T (null when absent or of another kind).
template <class T>
T* TeskerSceneGeom(const char* name)
{
    int ref = 0;
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal(name, &ref) || ref == 0)
        return nullptr;
    // The scene value is a signed int, so it goes through uint32_t first. Where unsigned long has
    // 64 bits, a ref of 0x80000001 would otherwise be sign-extended to 0xFFFFFFFF80000001 and name
    // a different geom.
    return dynamic_cast<T*>(ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(ref))));
}

// Whether `text` holds `word`, compared without regard to case.
bool TeskerNameHolds(const char* text, const char* word)
{
    // Tries a match at each start in `text`: "Old_Backdrop1" holds "backdrop" from index 4. The
    // inner loop also stops at the end of `text`, so a word cut short there does not match. The
    // casts to unsigned char are needed because tolower is undefined for negative char values
    // other than EOF.
    const size_t n = std::strlen(word);
    for (; *text; ++text) {
        size_t i = 0;
        while (i < n && text[i] && std::tolower(static_cast<unsigned char>(text[i])) ==
                                        std::tolower(static_cast<unsigned char>(word[i])))
            ++i;
        if (i == n)
            return true;
    }
    return false;
}

// Null slots of the same array type as the game data's player list. The destructor's loop binds to
// one array or the other by reference, so it needs no separate branch for missing game data.
ZPlayer* s_apNoPlayers[ZGameData::kPlayers] = {};

// Null both without game data and when the game data is of another kind, so callers test the
// result.
ZTK3GameData* TeskerGameData()
{
    return dynamic_cast<ZTK3GameData*>(g_pGameData);
}

}  // namespace

ZAnimVariationHandle ZTesker3::s_aHitAnims[ZTesker3::kHitAnims];

// The index is one of the kMsg values, so the name table and that enum must keep the same order:
// kMsgRequestDeltaY is 11 and picks the twelfth name, "RequestDeltaY". An index out of range gives
// 0.
unsigned short ZTesker3::Message(int which)
{
    return which >= 0 && which < kMessages ? s_aTeskerMessages[which].Id() : 0;
}

void ZTesker3::StaticReset()
{
    // A negative handle is what ClassInit counts as a missing reaction, so -1 drops handles of the
    // animation set used before the restart.
    for (ZAnimVariationHandle& handle : ZTesker3::s_aHitAnims)
        handle.m_iHandle = -1;
    s_vLastRoomCheck[0] = s_vLastRoomCheck[1] = s_vLastRoomCheck[2] = 0.0f;
    s_tLastWaterCheck = TIMETYPE(0);
    ZTK3Inventory::InventoryNum() = 0;
    s_bGroupPosInside = true;
    s_iKnifeKillRotation = 0;
    ZTK3MovementControl::StaticReset();
    ZTK3Camera::StaticReset();
    ZTK3MovementGuideTools::StaticReset();
}

ZTesker3::ZTesker3(const char* name, ZBaseGeom* record) : ZPlayer(name, record)
{
    Initialize();
}

// Runs once per object, from the constructor: the helpers are assigned with new and nothing here
// frees earlier ones. It touches only the object and the global services, since the scene is
// looked up in the later stages.
void ZTesker3::Initialize()
{
    // The offsets are copied, so changing the globals later affects only players made afterwards.
    m_vPelvisOffset[0] = g_fTeskerPelvisOffsetUp;
    m_vPelvisOffset[1] = g_fTeskerPelvisOffsetFront;
    m_vPelvisOffset[2] = g_fTeskerPelvisOffsetSide;
    if (ZTK3GameData* game = TeskerGameData()) {
        game->m_pTesker = this;
        game->m_rTesker = GetRef();
    }
    if (g_pGameData)
        g_pGameData->SetPlayer(this, 0);
    m_pTimeMultEffect = new ZTimeMultEffectControl();
    m_pAutoAim = new ZTesker3AutoAim();
    // Both options count as on when absent, and any value but 0 means on. PostClassInit may still
    // turn the fibre-wire one off.
    m_bAutoAimEnabled = TeskerUserOption("AutoAim", 1) != 0;
    m_bAutoCrouchFiberWire = TeskerUserOption("AutoCrouchWhenTighteningFiberWire", 1) != 0;
}

ZTesker3::~ZTesker3()
{
    // The visibility service keeps the body itself: its record goes with it, wherever it stands.
    if (m_nSeeableId != ZCheckVisible::kNoId && ZCheckVisible::m_pCheckVisible)
        ZCheckVisible::m_pCheckVisible->RemoveSeeable(m_nSeeableId);
    m_nSeeableId = ZCheckVisible::kNoId;
    // The game data forgets a player that goes before it.
    if (ZTK3GameData* game = TeskerGameData(); game && game->m_pTesker == this) {
        // Pointer and ref are cleared together, and only if they still name this player, so a
        // newer player's entry survives the end of an older one.
        game->m_pTesker = nullptr;
        game->m_rTesker = 0;
    }
    // (SetPlayer fills an empty slot only.)
    for (ZPlayer*& slot : g_pGameData ? g_pGameData->m_apPlayers : s_apNoPlayers)
        if (slot == this)
            slot = nullptr;
    // The dispatcher may be the queue under a second pointer. It is cleared before the delete
    // because the base destructors run after this body and would otherwise find a pointer to freed
    // memory.
    if (m_pActionDispatcher == m_pActionQueue)
        m_pActionDispatcher = nullptr;
    delete m_pActionQueue;
    m_pActionQueue = nullptr;
    delete m_pTimeMultEffect;
    m_pTimeMultEffect = nullptr;
    delete m_pAutoAim;
    m_pAutoAim = nullptr;
}

void ZTesker3::ClassInit()
{
    // The ref is taken before the base stage runs, since that stage may end the object. If the ref
    // no longer leads to this object, the method must return without touching a member.
    // PostClassInit does the same.
    const unsigned long self = GetRef();
    ZPlayer::ClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    ZTK3ActionControl::Init(this, self);
    ZTK3WeaponsControl::Init(this);
    ZTK3MovementControl::Init();
    if (m_pAutoAim)
        m_pAutoAim->Init();
    // The scene has placed the body by now: the last position inside the navigation data and
    // the smoothed root start where the player stands (a saved game brings its own later).
    float matrix[9], root[3];
    GetRootMatPos(matrix, root);
    std::memcpy(m_vLastNavPosition, root, sizeof root);
    std::memcpy(m_vSmoothedRoot, root, sizeof root);
    // The suit's group is a sibling of the player's parent group, so the search goes two levels up
    // and through that group's direct children. The first match, in either letter case, becomes
    // both the worn and the own outfit; without a match both pointers are left as they were.
    ZGEOM* parent = ParentGroup();
    ZGEOM* grandparent = parent ? parent->ParentGroup() : nullptr;
    if (grandparent && grandparent->IsA<ZGROUP>()) {
        for (ZBaseGeom* child = static_cast<ZGROUP*>(grandparent)->m_pFirstChild; child; child = child->Next()) {
            ZGEOM* geom = child->m_pGeom;
            if (geom && geom->IsA<ZGROUP>() && geom->GetName() &&
                AsciiStrICmp(geom->GetName(), "TeskerTemplate") == 0) {
                m_pCurrentOutfit = m_pDefaultOutfit = geom;
                break;
            }
        }
    }
    // The slots follow EHitAnim, so the name list must keep that order: slot 7, kHitLLegFront,
    // gets "/Hit/LeftLegFrontBig". A missing reaction is only counted and logged, and set-up goes
    // on.
    int missing = 0;
    for (int i = 0; i < 11; ++i) {
        ZTesker3::s_aHitAnims[i] = GetAnimVariationHandle(kTeskerHitAnims[i]);
        missing += ZTesker3::s_aHitAnims[i].m_iHandle < 0 ? 1 : 0;
    }
    if (missing)
        SDL_Log("player: %s: %d of the 11 hit reactions are not in the animation set", m_pBaseGeom->DisplayName(),
                missing);
    // The last room of the player's rooms named like "backdrop".
    m_pBackdropRoom = nullptr;
    if (const ZBaseGeomRoomList* rooms = m_pBaseGeom->GetRoomListPtr()) {
        // The loop is bounded by the list's capacity as well as its count. It has no break, which
        // is what makes the last matching room win.
        for (int i = 0; i < rooms->m_nCount && i < ZBaseGeomRoomList::kMaxRooms; ++i) {
            ZROOM* room = rooms->m_apRooms[i];
            const char* name = room && room->GetName() ? room->GetName() : "<NONAME>";
            if (room && TeskerNameHolds(name, "backdrop"))
                m_pBackdropRoom = room;
        }
    }
}

void ZTesker3::ClassInit2()
{
    ZPlayer::ClassInit2();
    m_rSelf = GetRef();
    if (ZActionController* controller = ZActionController::GetCurrentController(true))
        controller->AddEvaluator(GetRef());
    // The camera follows the player.
    if (m_pCameraController)
        m_pCameraController->SetFollowGeom(GetRef());
    m_pZoneControl = g_pEngineData && g_pEngineData->m_pRoot ? g_pEngineData->m_pRoot->FindGeom("ZoneControl") : nullptr;
    m_bClassInitDone = true;
    if (ZTK3GameData* game = TeskerGameData()) {
        const SDifficultySettings& settings = game->GetDifficultySettings();
        // Health and maximum start equal: a PlayerStartHealth of 80 gives 80 of 80. Without this
        // game's own kind of game data the members keep their defaults, 60 of 60.
        m_fHealth = m_fMaxHealth = float(settings.PlayerStartHealth);
        m_iDifficultyStartHealth = settings.PlayerStartHealth;
        m_fDifficultyDamage1 = settings.PlayerDamageTaken;
        m_fDifficultyDamage2 = settings.PlayerDamageBoneGroup;
        m_bHeadHitsCount = settings.PlayerHeadHitsCount;
    }
    m_fAdrenaline = 0.0f;
    m_fAdrenalineDelay = 0.0f;
    ZTK3Inventory::Init2();
    m_GuideList.Init2();
    m_iGrabHeadBone = HeadBoneIndex();
    // Each of these scene values is optional. A value that is absent, zero or names a geom of
    // another kind leaves null in the member.
    m_pBloodTrails = TeskerSceneGeom<ZGEOM>("rBloodTrails");
    m_pFootPrintsGeom = TeskerSceneGeom<ZGEOM>("rFootPrints");
    m_pUnpackSniperAnimSet = TeskerSceneGeom<ZGROUP>("TeskerUnpackSniper");
    m_pPackSniperAnimSet = TeskerSceneGeom<ZGROUP>("TeskerPackSniper");
    m_pPackFlightCaseAnimSet = TeskerSceneGeom<ZGROUP>("PackFlightCase");
    m_pUnpackFlightCaseAnimSet = TeskerSceneGeom<ZGROUP>("UnPackFlightCase");
    m_pDeathSequenceAnimSet = TeskerSceneGeom<ZGROUP>("HeroDieSequenceIngame");
    // The death sequence's picture animation, when the player has one.
    m_pPostFilterAnim = dynamic_cast<ZPostFilterAnimEvent*>(FindEvent("PostFilterAnim"));
    if (m_pPostFilterAnim)
        m_fPostFilterLength = m_pPostFilterAnim->FindLength();
    m_fDragPosForcedTime = 0.0f;
}

void ZTesker3::PostClassInit()
{
    const unsigned long self = GetRef();
    ZPlayer::PostClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // A loaded saved game brings what the player carried; a fresh start takes the suitcase.
    if (!g_pEngineData || !g_pEngineData->m_bRestoringGame)
        InitializeLevelLinking();
    // Seers see the player from now on, unless it hides in a closet. A loaded saved game brings
    // whether he was seen (the seers' list and his place in it), also when something hid him.
    const bool restoring = g_pEngineData && g_pEngineData->m_bRestoringGame;
    if (ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible;
        visibility && !restoring && !(m_iStatus & kStatusInCloset))
        visibility->AddSeeableActor(this, ZCheckVisible::kPlayer);
    // The option is text: "1" turns auto crouch off, while "0" or a word without a leading number
    // reads as 0 and changes nothing. It can only switch off what Initialize read from the
    // configuration, never on.
    const char* disable = nullptr;
    if (g_pSysInterface && g_pSysInterface->GetOption("DisableAutoCrouch", &disable) && disable &&
        std::atoi(disable) != 0)
        m_bAutoCrouchFiberWire = false;
    // The tie of the player's suit, beside the player in its group.
    m_pTie = nullptr;
    if (ZGEOM* parent = ParentGroup(); parent && parent->IsA<ZGROUP>()) {
        // The loop condition also tests m_pTie, so the first tie found ends the search.
        for (ZBaseGeom* child = static_cast<ZGROUP*>(parent)->m_pFirstChild; child && !m_pTie; child = child->Next())
            if (child->m_pGeom && child->m_pGeom->IsA<ZTie>())
                m_pTie = child->m_pGeom;
    }
    m_pBaseGeom->m_lControl |= 0x3000000u;
}

void ZTesker3::CreateActionDispatcher()
{
    // Calling this again keeps the existing queue and the actions in it. The queue is given the
    // address of m_lActiveActions, a member of this object, so it must not outlive the player; the
    // destructor deletes it first.
    if (!m_pActionQueue)
        m_pActionQueue = new ZLnkActionQueue(this, &m_lActiveActions);
    m_pActionDispatcher = m_pActionQueue;
}

bool ZTesker3::RunLnkAction(ZLnkAction* action)
{
    // A null action is refused before the queue is made, so such a call has no side effect.
    if (!action)
        return false;
    if (!m_pActionQueue)
        CreateActionDispatcher();
    return m_pActionQueue->Execute(action);
}

bool ZTesker3::CheckActionQueueForId(unsigned id)
{
    return m_pActionQueue && m_pActionQueue->CheckActionQueueForId(id);
}

void ZTesker3::RemoveAllActions()
{
    if (m_pActionQueue)
        m_pActionQueue->RemoveAllActions();
}

void ZTesker3::CreateMovements()
{
    ZPlayer::CreateMovements();
    // The casts give the list one element type, which the loop over a braced list needs. All the
    // modes are constructed before the first is registered, so a constructor cannot count on
    // finding another one of this list. A mode that RegisterMovement refuses still belongs to this
    // loop and is deleted.
    for (ZMovementBase* mode : {static_cast<ZMovementBase*>(new ZTK3MovementFall(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementGuideToMatPos(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementHumanShield(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementClimbWall(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementHugWall(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementClimbBox(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementPassObstacle(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementClimbThroughWindow(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementScaleWall(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementClimbLadder(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementClimbDrainPipe(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementDead(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementKillTargetAnimLineup(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementCutsequence(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementDialog(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementJumpBalcony(this)),
                                static_cast<ZMovementBase*>(new ZTK3MovementOnTable(this))})
        if (!RegisterMovement(mode))
            delete mode;
}

ZTK3MovementHumanShield* ZTesker3::GetMovementHumanShield()
{
    return dynamic_cast<ZTK3MovementHumanShield*>(GetMovement(kMoveHumanShield));
}

ZMovementBase* ZTesker3::CreateMovementGuide()
{
    return new ZTK3MovementGuide(this);
}

ZMovementBase* ZTesker3::CreateMovementBaseMove()
{
    return new ZTK3MovementPrimaryMove(this);
}

void ZTesker3::DisableControls(char /*menuFlag*/)
{
    ZPlayer::DisableControls();
    m_bActive = 0;
}

// Disables can be nested: while the body still reports its controls as disabled, input stays
// inactive, so after two disables the first enable may leave m_bActive at 0.
void ZTesker3::EnableControls()
{
    ZPlayer::EnableControls();
    // Only once the body's last disable is undone.
    if (ControlsEnabled())
        m_bActive = 1;
}

bool ZTesker3::ChangeMesh(ZGEOM* group)
{
    m_pCurrentOutfit = group;
    return ZPlayer::ChangeMesh(group);
}

// True means hide. The order of tests matters: an invisible player hides everything, the
// third-person body needs bit 0, and a mirror in first person needs bit 7 instead. So flags 0x01
// are shown in third person but hidden in a first-person mirror, and 0x80 the other way round.
bool ZTesker3::WantViewPrimHide(int flags, bool mirror)
{
    if (!m_bVisible)
        return true;
    if (!m_bFirstPersonDrawn)
        return (flags & 1) == 0;
    if (mirror)
        return (flags & 0x80) == 0;
    return WantViewPrimHideMirrors(flags);
}

bool ZTesker3::WantViewPrimHideMirrors(int flags)
{
    // In the first-person view outside mirrors a closet hides the whole body, whatever the flags.
    return (flags & 1) == 0 || (m_iStatus & kStatusInCloset) != 0;
}

void ZTesker3::GetVisionPos(float* pos)
{
    // With this control bit set the base class supplies the eye position; otherwise it is
    // estimated from the root and the posture.
    if (m_pBaseGeom->GetControl() & 0x1000u) {
        ZCTRLIKLNKOBJ::GetVisionPos(pos);
        return;
    }
    float matrix[9];
    GetRootMatPos(matrix, pos);
    // Crouching is tested first, so it wins over sneaking when both are set. With the root at
    // height 50 the eyes are at 150 crouching, 180 sneaking and 210 standing. The forced sneak bit
    // and the ordinary one live in two different status words, m_iStatus and m_lStatus.
    if (m_iStatus & (kStatusCrouching | kStatusCrouchForced))
        pos[1] += 100.0f;
    else if ((m_iStatus & kStatusSneakForced) || (m_lStatus & kStatusSneaking))
        pos[1] += 130.0f;
    else
        pos[1] += 160.0f;
}

int ZTesker3::HumanShieldLockSpineToHero()
{
    return m_pHumanShieldVictim && (m_lFlags & kHumanShieldAimModeActive) ? 1 : 0;
}

float ZTesker3::GetElevatorDeltaY()
{
    // The lift is kept as a ref and resolved on each call, so one that no longer exists gives 0
    // instead of a stale pointer.
    ZGEOM* elevator = m_rElevator ? ZGEOM::RefToPtr(m_rElevator) : nullptr;
    if (!elevator)
        return 0.0f;
    // The lift answers by writing through the pointer; the starting 0 is the result when it does
    // not handle the message.
    float delta = 0.0f;
    SendCommand(elevator, Message(kMsgRequestDeltaY), &delta);
    return delta;
}

void ZTesker3::ActivateTimeMultEffect(float target, float rampIn, float rampOut)
{
    if (m_pTimeMultEffect)
        m_pTimeMultEffect->Activate(target, rampIn, rampOut);
}

void ZTesker3::ActivateTimeMultEffectWithTimeCheck(float target, float rampIn, float rampOut, float minGap)
{
    if (m_pTimeMultEffect)
        m_pTimeMultEffect->ActivateWithTimeCheck(target, rampIn, rampOut, minGap);
}

void ZTesker3::StopTimeMultEffect()
{
    if (m_pTimeMultEffect)
        m_pTimeMultEffect->Stop();
}
