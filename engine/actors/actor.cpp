// The actor's registration, messages, construction, class initialisation and destruction.
#include "engine/actors/actor.h"

#include "engine/actors/actorboid.h"
#include "engine/actors/player.h"
#include "engine/events/checkvisible.h"
#include "engine/actors/entitytracker.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/messageresolver.h"

#include <cstring>

// Takes an actor from construction to destruction. The constructor enters it in the shared table
// and creates its boid, which the later steps rely on. ClassInit records the spawn place, puts the
// entity and reservation nodes into the navigation runtime and sets the boid there; ClassInit2
// looks up the actor list and the player. The destructor takes the actor out of the table, the
// visibility service and the navigation runtime again. The services are tested for null, so an
// actor can also exist without navigation.
KVN_GEOM_CLASS_DEFINE(ZActor, ZActor::kClass, "ZLNKWHANDS")

ZMessageResolver ZActor::m_msgPathResponse("PathResponse");
ZMessageResolver ZActor::m_msgCanPenetrate("CanPenetrate");
ZMessageResolver ZActor::m_msgPathRequest("PATHREQUEST");
ZMessageResolver ZActor::m_msgPathFinished("PATHFINISHED");
ZMessageResolver ZActor::m_msgPathCanceled("PATHCANCELED");
ZMessageResolver ZActor::m_msgPathCanceledLockedDoor("PATHCANCELEDLOCKEDDOOR");
ZMessageResolver ZActor::m_msgPathError("PATHERROR");
ZMessageResolver ZActor::m_msgPathOpenDoor("PATHOPENDOOR");
ZMessageResolver ZActor::m_msgEnterCamera("CAM_ENTERCAMERA");
ZMessageResolver ZActor::m_msgPathNotify("PATHNOTIFY");
ZMessageResolver ZActor::m_msgEnterView("EnterView");
ZMessageResolver ZActor::m_msgLeaveView("LeaveView");

float ZActor::timeSliceSpread = 0.0f;
bool ZActor::g_PerformFullUpdate = true;
ZActor* ZActor::s_apActors[ZActor::kMaxActors] = {};
int ZActor::s_nActors = 0;

namespace {

using RTP::kMember;
using RTP::kSceneStream;

// The one run-time property: the audible-room list, scene data only.
const RTP::ZPropertyBase p1 = {nullptr, nullptr, kSceneStream, kMember<&ZActor::m_pAudibleRoomList>};

const bool s_bActorRegistered = ZRegisterGeomClass<ZActor>();

ZEntityTracker* Tracker()
{
    return g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZActor::Info = {&p1, &ZLNKWHANDS::Info, "ZActor"};

void ZActor::StaticReset()
{
    timeSliceSpread = 0.0f;
    g_PerformFullUpdate = true;
    cyclesUsed = 0;
    cyclesUsedFrame = 0;
    // Empties the table without destroying any actor. One that is destroyed later finds no entry
    // of its own and simply skips that step.
    std::memset(s_apActors, 0, sizeof s_apActors);
    s_nActors = 0;
}

ZActor::ZActor(const char* name, ZBaseGeom* record) : ZLNKWHANDS(name, record)
{
    Initialize();
}

void ZActor::Initialize()
{
    m_fSliceTime = 0.0f;
    m_fSliceInterval = -1.0f;
    m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(this);
    m_ReservationNode.m_lOwner = reinterpret_cast<uintptr_t>(this);
    m_ReservationNode.m_Location = PF4::ZLocation();
    // With the table full the actor is left out of it but still gets its boid and nodes.
    if (s_nActors < kMaxActors)
        s_apActors[s_nActors++] = this;
    m_pBoid = ActorBoidCreate(this);
    // The entity node leads to the boid as well as to the actor, so the boid has to be created
    // first.
    m_EntityNode.m_pUserData = m_pBoid;
}

ZActor::~ZActor()
{
    for (int i = 0; i < s_nActors; ++i) {
        if (s_apActors[i] == this) {
            // The last entry fills the gap, so the order of the table is not kept: removing A from
            // A, B, C leaves C, B and a null in the third slot.
            s_apActors[i] = s_apActors[--s_nActors];
            s_apActors[s_nActors] = nullptr;
            break;
        }
    }
    ActorBoidDestroy(m_pBoid);
    m_pBoid = nullptr;
    // An unconscious actor is one of the visibility service's seeables: it leaves with the actor.
    if (ZCheckVisible* visibility = ZCheckVisible::m_pCheckVisible)
        visibility->RemoveSeeableActor(this);
    ZEntityTracker* tracker = Tracker();
    // The node is a member of this object, so the runtime has to let go of it before the memory is
    // released.
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->RemoveNode(&m_EntityNode);
    ClearReservation();
    // A scene being freed drops its navigation runtime before its geoms, and the path's buffer
    // went with it: the path is only freed while the runtime is there.
    if (GetPathFinder4())
        ClearPath();
    m_Path = PF4::ZPath();
    delete m_pAudibleRoomList;
    m_pAudibleRoomList = nullptr;
}

PF4::ZInterface* ZActor::GetPathFinder4() const
{
    return g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
}

void ZActor::ClassInit()
{
    const unsigned long self = GetRef();
    ZLNKWHANDS::ClassInit();
    // The base initialisation may have ended this actor. Only the ref saved beforehand is used for
    // the test, since the members could already be gone.
    if (ZGEOM::RefToPtr(self) != this)
        return;
    m_fCurrentBank = 0.0f;
    m_Mask1 &= ~(kMaskLocked | kMaskLocked2);
    m_fMoveSpeedMultiplier = 1.0f;
    CameraMessages(true);
    m_iViewCount = 0;

    float matrix[9], position[3];
    GetActorRootTM(matrix, position);
    std::memcpy(m_vSpawnPos, position, sizeof m_vSpawnPos);
    // The direction is the negated z row: (0.6, 0, -0.8) gives (-0.6, 0, 0.8).
    for (int i = 0; i < 3; ++i)
        m_vSpawnDir[i] = -matrix[i];   // the z row is stored first

    m_pAnimUBHoldRifle = GetAnimHeaderFromHandleName("/Weapon/UB_HoldRifle");
    SetSoundActive(true);

    m_EntityNode.m_lOwner = reinterpret_cast<uintptr_t>(this);
    m_EntityNode.m_pUserData = m_pBoid;
    ZEntityTracker* tracker = Tracker();
    PF4::ZInterface* navigation = tracker ? tracker->m_pInterface : nullptr;
    if (navigation) {
        m_EntityNode.m_lType = tracker->m_alMetaIds[0];
        PF4::ZLocation location;
        navigation->MapLocation(m_vSpawnPos, location);
        // Taking the node out first keeps a repeated ClassInit from inserting it twice.
        navigation->RemoveNode(&m_EntityNode);
        navigation->AddNode(&m_EntityNode, location);
    }
    ActorBoidTeleport(m_pBoid, m_vSpawnPos);
    const float none[3] = {};
    // The final target is the spawn place itself, so the boid starts with nowhere to go.
    ActorBoidSetFinalTarget(m_pBoid, m_vSpawnPos, none, 0.0f);
    if (navigation) {
        m_ReservationNode.m_lType = tracker->m_alMetaIds[2];
        navigation->RemoveNode(&m_ReservationNode);
        // Takes its location from the entity node, so this has to follow that node's insertion.
        navigation->AddNode(&m_ReservationNode, m_EntityNode.m_Location);
    }
}

void ZActor::ClassInit2()
{
    const unsigned long self = GetRef();
    ZLNKWHANDS::ClassInit2();
    // Same test as in ClassInit: the base call may have ended the actor.
    if (ZGEOM::RefToPtr(self) != this)
        return;
    if (GetPathFinder4())
        EnablePathFinder(true);
    m_rActorList = ZLIST::m_TrackLinkObjectsInstance ? ZLIST::m_TrackLinkObjectsInstance->GetRef() : 0;
    // Stays false when there is no shared store, which then counts as single player.
    bool multiplayer = false;
    if (CSharedCom* store = ZEngineDataBase::GetGlobalCom())
        store->Get("Multiplayer").Get(&multiplayer);
    ZGEOM* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // In single player the hero is player 0. In multiplayer, or without a player, the ref is 0.
    SetHero(!multiplayer && player ? player->GetRef() : 0);
}

// Takes the reservation node out of the runtime; the node itself stays in the actor and can be
// added again. Without a navigation runtime nothing happens, which the destructor relies on.
void ZActor::ClearReservation()
{
    PF4::ZInterface* navigation = GetPathFinder4();
    if (navigation)
        navigation->RemoveNode(&m_ReservationNode);
}

void ZActor::SetMovePoolWeight(float weight)
{
    ActorBoidSetWeight(m_pBoid, weight);
}

float ZActor::GetBoidSpeed() const
{
    return ActorBoidSpeed(m_pBoid);
}
