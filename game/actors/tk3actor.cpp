// The game actor's class: registration, class-wide values, construction and reset, class
// initialisation and the small accessors.
#include "game/actors/tk3actor.h"

#include "engine/events/checkvisible.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "game/player/tesker3.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZTK3Actor, ZTK3Actor::kClass, "ZActor")

bool ZTK3Actor::bInitializedStaticAnimsZTK3Actor = false;
bool ZTK3Actor::m_bIsLoadingSavegame = false;
float ZTK3Actor::m_TimeOfLastAnyActorSpeech = -999.0f;
float ZTK3Actor::m_sfLastPush = 0.0f;
// Zero doubles as "not looked up yet": Initialize asks the material database until it gets another
// value.
int ZTK3Actor::m_MaterialProperty_BloodStain = 0;

ZMessageResolver ZTK3Actor::m_msgChangeSuit("MSG_CHANGECLOTHES");
ZMessageResolver ZTK3Actor::m_msgChangeNude("MSG_ChangeNude");
ZMessageResolver ZTK3Actor::m_msgChangeNormalCloth("MSG_ChangeNormalCloth");
ZMessageResolver ZTK3Actor::m_msgProjectileHit("ProjectileHit");
ZMessageResolver ZTK3Actor::m_msgDragStart("MSG_DRAGSTART");
ZMessageResolver ZTK3Actor::m_msgDragEnd("MSG_DRAGEND");
ZMessageResolver ZTK3Actor::m_msgChangeMesh("MSG_ChangeMesh");
ZMessageResolver ZTK3Actor::m_msgHitObject("HitObject");
ZMessageResolver ZTK3Actor::m_msgActorDamage("ActorDamage");
ZMessageResolver ZTK3Actor::m_msgInfectedAnastetic("ActorInfectedAnastetic");
ZMessageResolver ZTK3Actor::m_msgActorDie("ActorDead");
ZMessageResolver ZTK3Actor::m_msgAddItemToInventory("MSG_ADDITEMTOINVENTORY");
ZMessageResolver ZTK3Actor::m_msgRequestDeltaY("RequestDeltaY");
ZMessageResolver ZTK3Actor::s_msgActivate("Activate");
ZMessageResolver ZTK3Actor::s_msgDeactivate("Deactivate");
ZMessageResolver ZTK3Actor::s_msgRegisterNearbyUser("RegisterNearbyUser");
ZMessageResolver ZTK3Actor::s_msgUnregisterNearbyUser("UnregisterNearbyUser");
ZMessageResolver ZTK3Actor::s_msgGetHatchGeom("GetHatchGeom");
ZMessageResolver ZTK3Actor::s_msgGetPivotDelta("GETPIVOTDELTA");
ZMessageResolver ZTK3Actor::m_msgWaterBoxEnter("WaterBoxEnter");
ZMessageResolver ZTK3Actor::m_msgWaterBoxLeave("WaterBoxLeave");

namespace {

const bool s_bTK3ActorRegistered = ZRegisterGeomClass<ZTK3Actor>();

float Random()
{
    // Without a system interface each draw is 0, so the needs, the elevator delay and the priority
    // counter all start at 0.
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

}  // namespace

ZTesker3* TK3Player()
{
    // The class check comes before the static_cast, so callers get either a real ZTesker3 or null
    // and must test for null.
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

ZTK3Actor::ZTK3Actor(const char* name, ZBaseGeom* record) : ZActor(name, record)
{
    // The decay record is set here and not in Initialize, so a later reset leaves its current
    // value alone.
    m_Decaying.value = 0.0f;
    m_Decaying.m_fTime = 5.0f;
    m_Decaying.m_fMax = 100.0f;
    m_tPlayerSeen = m_tPlayerRunningSeen = m_tFriskIntrusion = m_tPlayerSneakingSeen = TIMETYPE();
    m_UseElevatorInfo.tRequest = TIMETYPE();
    m_iThrow75cmAnim = -1;
    Initialize();
    m_pMouthEmitters = nullptr;
}

ZTK3Actor::~ZTK3Actor()
{
    // A human shield gone leaves the player nothing to point at; his shield state ends on its
    // next frame.
    if (m_lLoadSaveMask & kTrackHumanShield)
        if (ZTesker3* player = TK3Player(); player && player->m_pHumanShieldVictim == this)
            player->m_pHumanShieldVictim = nullptr;
    bInitializedStaticAnimsZTK3Actor = false;
    delete m_pMouthEmitters;
    m_pMouthEmitters = nullptr;
}

// Shared by construction and reset, so it must cope with fields already in use; hitpoints and the
// decay record are left as they are. The six random draws come in a fixed order (four needs,
// elevator delay, priority counter), and moving one changes which value each field gets. It also
// puts back the speech time shared by all actors, not just this one's own.
void ZTK3Actor::Initialize()
{
    // 1.
    m_fPlayerIKBlend = 0.0f;
    m_fBlinkTimer = 1.0f;
    m_eMood = 0;
    m_fMoodTime = 0.0f;
    m_eLastPushedLevel = 0;
    m_iDragParticle = 0;
    m_tPlayerSeen = m_tPlayerRunningSeen = m_tPlayerSneakingSeen = TIMETYPE();
    // Bits 2, 6, 7 and 12 to 15 survive; the armed, running, sneaking, lock-picking and
    // human-shield bits are dropped. Bit 6, the frisk intrusion, is cleared separately in step 6.
    m_lLoadSaveMask &= 0xF0C4;
    m_eBodyPosition = 0;
    m_fFactor = 1.0f;
    // 2.
    SetMore2(kMore2RigidBodySwitch, false);
    m_rDraggedBody = 0;
    m_pDragger = nullptr;
    m_bUBHoldAnimsEnabled = true;
    // Bits 2 to 4, 14 and 25 to 29 keep their values, bits 5 to 7, 17, 21 to 23, 30 and 31 start
    // set, and the rest start clear, which drops a pending ragdoll request. Step 9 then clears the
    // two elevator bits, 25 and 26.
    m_lMFlagsLoadSaveMask = (m_lMFlagsLoadSaveMask & 0x3E00401Cu) | 0xC0E200E0u;
    m_nKnownBodies = m_iNextBody = 0;
    // 3.
    m_TimeOfLastAnyActorSpeech = -999.0f;
    m_pDieAnim = nullptr;
    m_eActorSpecies = 0;
    m_fTension = 0.0f;
    m_pScriptUBAnim = m_pPushedAnim = nullptr;
    // 4. The needs draw first, in need order.
    for (SNeed& need : m_aNeeds)
        need.m_fValue = Random() * 100.0f;
    // 5.
    m_UseElevatorInfo = sUseElevatorInfo();
    m_UseElevatorInfo.nCellIdx = -1;
    m_pCurrentRoom = nullptr;
    m_rInElevator = m_rParentBeforeElevator = 0;
    m_bWasOnScreen = true;
    m_fLeftScreenTime = 0.0f;
    m_bOutside = m_bInWaterBox = false;
    m_pBreathEmitter = nullptr;
    // A reset drops the table of mouth emitters it owns rather than losing it.
    delete m_pMouthEmitters;
    // Nulled at once, so neither another reset nor the destructor deletes the same table twice.
    m_pMouthEmitters = nullptr;
    // 6.
    m_bWantBloodOnHit = 1;
    m_nMeshVariants = 0;
    SetTrack(kTrackFriskIntrusion, false);
    m_bFootStepSoundsEnabled = true;
    m_tFriskIntrusion = TIMETYPE();
    m_rLastDamageWeapon = 0;
    m_CurrentDoorGeom = nullptr;
    m_LastDoorPing = m_LastDirectPathQuery = 0;
    m_HasPausedSecs = 0.0f;
    std::memset(m_DoorNormal, 0, sizeof m_DoorNormal);
    // Keeps bits 2, 6 and 7 and sets bit 5: 0xFF becomes 0xE4, and 0 becomes 0x20.
    m_lDoorLoadSaveMask = uint8_t((m_lDoorLoadSaveMask & 0xC4) | 0x20);
    m_fLastSpeechTime = -999.0f;
    // 7. Then the elevator delay draws.
    m_lLoadSaveMask2 = uint16_t((m_lLoadSaveMask2 & 0x3FF0) | 8);
    // The delay counts steps of 1/128 s, so a draw of 0.5 gives 128, a check once a second.
    m_iElevatorCheckDelay = uint8_t(int(Random() * 256.0f));
    // The mask above let bits 4 to 13 through; clearing these three leaves bits 7 to 13, of which
    // the rigid-body switch was already cleared in step 2.
    m_lLoadSaveMask2 &= uint16_t(~(kMore2NotSeeable | kMore2SkipHipOut | kMore2IgnoreShots));
    m_bViewPrimHide = false;
    // 8.
    if (m_MaterialProperty_BloodStain == 0) {
        if (const BS_Runtime::ZMaterialDescriptionDB* db = BS_Runtime::ZMaterialDescriptionDB::m_Instance)
            m_MaterialProperty_BloodStain = db->GetPropertyId("BloodStain");
    }
    // 9. Last the priority counter draws.
    SetFlag(kFlagAttachElevator | kFlagDetachElevator, false);
    m_pSuspectedSuit = nullptr;
    m_iPriorityCounter = uint8_t(int(Random() * 255.0f));
    std::memset(m_vHitPos, 0, sizeof m_vHitPos);
    std::memset(m_vHitDir, 0, sizeof m_vHitDir);
    m_fHitForce = 1.0f;
    m_bBlinkingDisabled = false;
}

void ZTK3Actor::ClassInit()
{
    if (m_pBaseGeom->m_pParent)
        m_pBaseGeom->m_pParent->MakeDynamic(true);
    // The ref is taken before the base call because the actor may no longer exist after it.
    // Members may be touched only if the ref still resolves to this same object.
    const unsigned long self = GetRef();
    ZActor::ClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // Of the three clothes and drag bits that Initialize carries over, only "wearing clothes" is
    // left set; both offers are withdrawn.
    m_lMFlagsLoadSaveMask = (m_lMFlagsLoadSaveMask & ~(kFlagWearingClothes | kFlagPickupClothesOffered | kFlagDragOffered)) |
                            kFlagWearingClothes;
    ZGEOM* room = m_pBaseGeom->GetOwnerRoom();
    // An owner that is not a ZROOM counts as no room, and OnRoomChange is then called with null.
    m_pCurrentRoom = room && room->IsA<ZROOM>() ? static_cast<ZROOM*>(room) : nullptr;
    OnRoomChange(m_pCurrentRoom);
    ZPrimControlBase* control = PrimControl();
    const int variants = control && Prim() ? control->GetNumVariants(Prim()) : 0;
    m_nMeshVariants = variants > 0 ? variants : 0;
}

void ZTK3Actor::ClassInit2()
{
    ZActor::ClassInit2();
    StoreUBHoldAnims();
}

void ZTK3Actor::PostClassInit()
{
    // Calls ZLNKOBJ's version directly, so a ZActor one would be bypassed. While a saved game
    // loads, the actor is not registered as a seer here.
    ZLNKOBJ::PostClassInit();
    if (!m_bIsLoadingSavegame)
        RegisterSeer();
}

void ZTK3Actor::RegisterSeer()
{
    // Without the visibility service nothing is registered, and nothing is kept for a later try.
    if (ZCheckVisible* service = ZCheckVisible::m_pCheckVisible)
        service->AddSeer(this, 0xFFFF);
}

bool ZTK3Actor::WantViewPrimHide(int view, bool flag)
{
    return m_bViewPrimHide ? true : ZLNKOBJ::WantViewPrimHide(view, flag);
}

void ZTK3Actor::GetOverrideHitpoints(uint32_t& out) const
{
    // Converting a negative float to unsigned is undefined, hence the test first. The fraction is
    // cut off: 57.9 gives 57, 0.4 gives 0.
    out = m_fHitpoints > 0.0f ? uint32_t(m_fHitpoints) : 0u;
}

void ZTK3Actor::SetOverrideHitpoints(const uint32_t& in)
{
    InitializeHitpoints(float(in));
}

// The damage rules are not done yet: the hitpoints are only stored.
void ZTK3Actor::InitializeHitpoints(float hitpoints)
{
    // Maximum and current value are set together, so GetHealth answers 1 afterwards for any
    // positive amount.
    m_fMaxHitpoints = m_fHitpoints = hitpoints;
}

void ZTK3Actor::SetRagdollRequest(int value)
{
    // The request is a two-bit field at bits 11 and 12: 1 is stored as 0x800, and higher bits of
    // the value are masked off, so 5 is stored as 1. The other flags are untouched.
    m_lMFlagsLoadSaveMask =
        (m_lMFlagsLoadSaveMask & ~kFlagRagdollRequest) | ((uint32_t(value) << kFlagRagdollRequestShift) & kFlagRagdollRequest);
}

bool ZTK3Actor::TestMore2Saved(int bit) const
{
    // Saved bit 18 is flag bit 10, the rigid-body switch. Numbers outside 8 to 23 belong to the
    // delay and blood bytes and answer false.
    return bit >= 8 && bit < 24 && TestMore2(uint16_t(1u << (bit - 8)));
}

void ZTK3Actor::SetMore2Saved(int bit, bool on)
{
    // A number outside the flag range is ignored, so this cannot alter the delay or blood byte.
    if (bit >= 8 && bit < 24)
        SetMore2(uint16_t(1u << (bit - 8)), on);
}

uint32_t ZTK3Actor::PackLoadSaveMask2() const
{
    // Delay 0x80, flags 0x0008 and blood 1 pack to 0x01000880. Each part is widened to unsigned
    // before its shift, so the top byte cannot run into a sign bit.
    return uint32_t(m_iElevatorCheckDelay) | (uint32_t(m_lLoadSaveMask2) << 8) | (uint32_t(m_bWantBloodOnHit) << 24);
}

void ZTK3Actor::UnpackLoadSaveMask2(uint32_t word)
{
    // Must mirror PackLoadSaveMask2 field for field: 0x01000880 gives back delay 0x80, flags
    // 0x0008 and blood 1. All 16 flags are overwritten, including those Initialize set.
    m_iElevatorCheckDelay = uint8_t(word & 0xFF);
    m_lLoadSaveMask2 = uint16_t((word >> 8) & 0xFFFF);
    m_bWantBloodOnHit = uint8_t((word >> 24) & 0xFF);
}
