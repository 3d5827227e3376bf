// The player body's registration, input actions, construction and class stages.
#include "engine/actors/player.h"

#include "engine/actors/entitytracker.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/movementbase.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zroom.h"
#include "host/input/actionmanager.h"

#include <SDL3/SDL_log.h>

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZPlayer, ZPlayer::kClass, "ZLNKWHANDS")

Action::ZHandle g_ToggleDebugDisplay("ToggleDebugDisplay");
Action::ZHandle g_RunModi("RunModi");
Action::ZHandle g_MovementUp("MovementUp");
Action::ZHandle g_MovementDown("MovementDown");
Action::ZHandle g_MovementLeft("MovementLeft");
Action::ZHandle g_MovementRight("MovementRight");
Action::ZHandle g_Action("Action");

int32_t g_lGodMode = 0;
float g_PelvisBob = 0.003f;
float g_PelvisBobStrideLength = 200.0f;

namespace {

// Initialising this constant is what registers the class; no function here has to be called for
// it.
const bool s_bPlayerRegistered = ZRegisterGeomClass<ZPlayer>();

constexpr unsigned kActionReceiverListClass = 0x0800001A;
constexpr int kBoidId = 1000;
// Class calls of the player's own frame updates.
constexpr unsigned kClassCallFrame = 16;

// Gives 0 when there is no engine data yet. The constructor stores these ids once, so a player
// built that early keeps zeros.
unsigned short Message(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

ZEntityTracker* Tracker()
{
    return g_pEngineData ? g_pEngineData->m_pEntityTracker : nullptr;
}

// The last index the movement loops visit: the highest id, kept inside the table.
unsigned LastIndex(uint32_t highest)
{
    // With 32 table entries, a highest id of 5 stays 5 and 40 becomes 31.
    return highest < ZPlayer::kMovements ? highest : ZPlayer::kMovements - 1;
}

}  // namespace

ZPlayer::ZPlayer(const char* name, ZBaseGeom* record) : ZLNKWHANDS(name, record)
{
    m_msgDragDeadBody = Message("DragdeadBody");
    m_msgDestroyDrag = Message("MSG_DESTROYDRAG");
    m_msgEnableControls = Message("msg_EnableControls");
    m_msgDisableControls = Message("msg_DisableControls");
    m_msgMoveModify = Message("MSG_MOVEMODIFY");
    // A virtual call from a constructor reaches ZPlayer's own DragBody, not an override in a
    // derived class.
    DragBody(nullptr);
}

ZPlayer::~ZPlayer()
{
    // Every entry: a saved game read into the body may have lowered the highest id.
    for (ZMovementBase*& mode : m_apMovements) {
        delete mode;
        mode = nullptr;
    }
    // This pointer only refers to a table entry that the loop above has just deleted; it owns
    // nothing.
    m_pActiveMovement = nullptr;
    if (m_pBoid) {
        // The boid leaves the system before it is deleted, so the system keeps no pointer to freed
        // memory.
        if (g_pGameData && g_pGameData->m_pBoidSystem)
            g_pGameData->m_pBoidSystem->RemoveBoid(m_pBoid);
        delete m_pBoid;
        m_pBoid = nullptr;
    }
    ZEntityTracker* tracker = Tracker();
    if (tracker && tracker->m_pInterface)
        tracker->m_pInterface->RemoveNode(&m_MetaNode);
}

void ZPlayer::PreLoad(ISerializerStream& stream)
{
    ZLNKWHANDS::PreLoad(stream);
    // For a saved game only the base part runs; the controller and the movement modes stay as they
    // are.
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME)
        return;
    SetController(CONTROLLER(0));
    CreateMovements();
}

void ZPlayer::ClassInit()
{
    // The base call may remove this object. The reference is therefore kept in a local and looked
    // up afterwards, before any member is touched.
    const unsigned long self = GetRef();
    ZLNKWHANDS::ClassInit();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    EnableClassCall(kClassCallFrame);
    m_bInitialised = true;
    m_bExtraFlag = true;
    m_fExtra1 = 0.0f;
    m_fExtra2 = 0.2f;
    m_fExtra3 = 0.2f;

    float rootMat[9], rootPos[3];
    GetRootMatPos(rootMat, rootPos);
    ZEntityTracker* tracker = Tracker();
    PF4::ZInterface* navigation = tracker ? tracker->m_pInterface : nullptr;
    if (navigation) {
        m_MetaNode.m_lOwner = reinterpret_cast<uintptr_t>(this);
        // Players are tracked under the tracker's second kind (actors under the first).
        m_MetaNode.m_lType = tracker->m_alMetaIds[1];
        PF4::ZLocation location;
        navigation->MapLocation(rootPos, location);
        // Removing first keeps the node from being entered twice when the class is initialised
        // again.
        navigation->RemoveNode(&m_MetaNode);
        navigation->AddNode(&m_MetaNode, location);
    }
    MoveToMatPos(rootMat, rootPos);
    // Moving the body can also end its life, so the reference is checked a second time.
    if (ZGEOM::RefToPtr(self) != this)
        return;
    m_pBaseGeom->CalcCenSize(false);

    // One list under the scene root is shared by name: the first player to find it absent creates
    // it, and later ones join it. The type check guards the cast.
    if (ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr) {
        ZGEOM* list = root->FindGeom("ActionReceiverList");
        if (!list)
            list = root->CreateGeom("ActionReceiverList", kActionReceiverListClass, false);
        if (list && list->IsA<ZLIST>())
            static_cast<ZLIST*>(list)->AddGeom(this);
    }

    // Created once; a repeated initialisation keeps the existing boid.
    if (!m_pBoid) {
        PF4::ZInterface* pathFinder = g_pEngineData ? g_pEngineData->m_pPathFinder : nullptr;
        m_pBoid = new ZHumanBoid(kBoidId, pathFinder, &m_MetaNode, this);
        m_pBoid->m_eState = ZBoid::BOID_UNPUSHABLE;
        m_pBoid->TeleportPosition(rootPos);
        const float none[3] = {};
        m_pBoid->SetTarget(rootPos, none, 0.0f, true);
        if (g_pGameData && g_pGameData->m_pBoidSystem)
            g_pGameData->m_pBoidSystem->AddBoid(m_pBoid);
        m_MetaNode.m_pUserData = m_pBoid;
        // The boid is unpushable while it is placed, given its own position as target and added to
        // the system. Only then does it become inactive.
        m_pBoid->m_eState = ZBoid::BOID_INACTIVE;
    }
}

void ZPlayer::ClassInit2()
{
    const unsigned long self = GetRef();
    ZLNKWHANDS::ClassInit2();
    if (ZGEOM::RefToPtr(self) != this)
        return;
    // Starts at 1 and goes through the virtual GetMovement, whereas PostLoad and PostProcess read
    // the table directly from 0.
    for (unsigned id = 1; id <= LastIndex(m_lHighestMovementId); ++id)
        if (ZMovementBase* mode = GetMovement(id))
            mode->ClassInit2();
}

void ZPlayer::CalcAnimRemapNames()
{
    ZLNKWHANDS::CalcAnimRemapNames();
    // Visits the highest id first. The counter is unsigned, so the loop has to stop at 1: a test
    // for >= 0 would never fail.
    for (unsigned id = LastIndex(m_lHighestMovementId); id >= 1; --id)
        if (ZMovementBase* mode = GetMovement(id))
            mode->GetAnims();
}

bool ZPlayer::PostLoad(ISerializerStream& stream)
{
    bool ok = ZLNKWHANDS::PostLoad(stream);
    (void)ok;
    if (g_pGameData)
        g_pGameData->SetPlayer(this, m_iPlayerNumber);
    m_pBaseGeom->SetControl(0, 0x1);
    if (ZGEOM* group = ParentGroup())
        group->m_pBaseGeom->SetControl(0, 0x1);
    CreateExData();
    m_pLastGroundHeader = nullptr;
    // Every registered mode, the highest id included.
    bool all = true;
    for (unsigned i = 0; i <= LastIndex(m_lHighestMovementId); ++i)
        if (ZMovementBase* mode = m_apMovements[i])
            all = mode->PostLoad(stream) && all;
    return all;
}

bool ZPlayer::PostProcess(unsigned kindBit, unsigned pass)
{
    bool all = ZLNKWHANDS::PostProcess(kindBit, pass);
    for (unsigned i = 0; i <= LastIndex(m_lHighestMovementId); ++i)
        if (ZMovementBase* mode = m_apMovements[i])
            all = mode->PostProcess(kindBit, pass) && all;
    return all;
}

// Of the player's own data only the number is copied. Boid and movement modes are owned pointers
// that the destructor deletes, so sharing them would free them twice.
void ZPlayer::CopyData(const ZGEOM* source)
{
    ZLNKWHANDS::CopyData(source);
    if (source && source != this && source->IsA<ZPlayer>())
        m_iPlayerNumber = static_cast<const ZPlayer*>(source)->m_iPlayerNumber;
    m_pBaseGeom->SetControl(0, 0x1);
    if (ZGEOM* group = ParentGroup())
        group->m_pBaseGeom->SetControl(0, 0x1);
}

void ZPlayer::GetRootMatPos(float* mat, float* pos) const
{
    ZGEOM* group = ParentGroup();
    // A body without a parent group falls back to its own record.
    const ZBaseGeom* record = group && group->m_pBaseGeom ? group->m_pBaseGeom : m_pBaseGeom;
    record->GetRootTM(mat, pos);
}

void ZPlayer::GetCenterMatPos(float* mat, float* pos)
{
    GetRootMatPos(mat, pos);
    pos[1] += m_fCenterHeight;
}

// Despite the single name, radius receives three floats, the half extents along x, y and z, so the
// caller needs room for all three.
void ZPlayer::GetCenterSphere(float* mat, float* pos, float* radius)
{
    GetCenterMatPos(mat, pos);
    std::memcpy(radius, m_vHalfExtents, sizeof m_vHalfExtents);
}

// Takes a root position, the reverse of GetCenterMatPos: with the default height of 100, a root at
// y = 20 moves the centre to 120.
void ZPlayer::MoveToMatPos(const float* matrix, const float* position)
{
    const float centre[3] = {position[0], position[1] + m_fCenterHeight, position[2]};
    MoveCenterToMatPos(matrix, centre);
}

void ZPlayer::SetMoveSpeeds(const float* speed)
{
    std::memcpy(m_vMoveSpeed, speed, sizeof m_vMoveSpeed);
}

void ZPlayer::GetMoveSpeeds(float* speed)
{
    std::memcpy(speed, m_vMoveSpeed, sizeof m_vMoveSpeed);
}

unsigned ZPlayer::GetActiveMovementType()
{
    return m_pActiveMovement ? m_pActiveMovement->TypeId() : 0;
}

// Without a boid the weight is dropped, and GetMovePoolWeight reads 0; values set before ClassInit
// has made the boid are not kept.
void ZPlayer::SetMovePoolWeight(float weight)
{
    if (m_pBoid)
        m_pBoid->m_Weight = weight;
}

float ZPlayer::GetMovePoolWeight() const
{
    return m_pBoid ? m_pBoid->m_Weight : 0.0f;
}

ZGEOM* ZPlayer::GetCamera()
{
    // The system's render owns the cameras; its camera 0 is the current one.
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    return render ? render->GetCamera(0) : nullptr;
}

// Ignores direction, position and force, and leaves m_lStatus alone; it only ends the link action
// and the active mode's control.
void ZPlayer::Die(const float (&)[3], const float (&)[3], float)
{
    RemoveCurrentLnkAction();
    if (m_pActiveMovement)
        m_pActiveMovement->TerminateControl(true);
}

void ZPlayer::SetDialog(bool on)
{
    // Asked before the base call changes the dialog state, so animations stop only when a running
    // dialog ends.
    if (!on && GetDialog())
        StopAllAnims(false);
    ZLNKWHANDS::SetDialog(on);
}

void ZPlayer::AnimEnd(Animation::ActiveAnimation* layer, uint32_t flags)
{
    ZLNKWHANDS::AnimEnd(layer, flags);
    // The movement modes hear the end of the animations that moved the body (started with
    // movement control) and of those they start for themselves (start flag 0x1000: the climbing
    // states' animations, which lead the body) as well: the IK link object clears control bit 8
    // when it sets up, so without that no mode would ever learn that its animation ended, and a
    // box, obstacle, window or wall climb would hold the player for good. Each mode checks that
    // the layer is its own.
    const bool moved = layer && (layer->Mode & (kModeMoveControl | kModeFlag1000)) != 0;
    // Flag bit 8 is enough by itself, even with a null layer, so a mode can be handed null here.
    if (m_pActiveMovement && ((flags & 8) || moved))
        m_pActiveMovement->AnimEnd(layer);
}

// On false neither output is written, so the caller must not read them.
bool ZPlayer::GetActiveAnimMovement(float* mat, float* pos)
{
    if (!GroundAnimated())
        return false;
    std::memcpy(mat, m_mGroundDelta, sizeof m_mGroundDelta);
    std::memcpy(pos, m_vGroundDelta, sizeof m_vGroundDelta);
    return true;
}

void ZPlayer::SendToSceneValue(const char* value, const char* message, void* data)
{
    if (!g_pEngineData)
        return;
    int ref = 0;
    // A scene value of 0 names no object, just like a missing value.
    if (!g_pEngineData->GetSceneCom()->GetVal(value, &ref) || ref == 0)
        return;
    // Going through uint32_t first stops a negative int from being sign-extended where unsigned
    // long has 64 bits: -1 becomes 0xFFFFFFFF.
    ZGEOM* target = RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(ref)));
    if (target)
        SendCommand(target, Message(message), data);
}
