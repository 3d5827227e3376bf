// The car's registration, level data and saved property lists, its start-up and the messages it
// answers.
#include "game/objects/elevator.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/action.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zroom.h"
#include "engine/foundation/sharedcom.h"
#include "game/objects/elevatorpanel.h"
#include "game/objects/zelevatorbound.h"

#include <SDL3/SDL_stdinc.h>

#include <cmath>
#include <cstring>

namespace {

// Ties the elevator car to the engine: registers its routine, lists the fields that level data and
// saved games carry, sets the car up and answers messages. Init clears the run state, Init2 talks
// to the doors and buttons, and PostInit2 measures the scene and builds what depends on it. Trips
// asked for through Command go into m_Requests, while query messages fill in memory the sender
// supplies. A payload is either a number held in the pointer itself or an address, and sender and
// handler must agree on which.
const ZRoutineRegistration<CElevatorHouse> s_Registration("ZGEOM_ElevatorHouse", "ElevatorHouse", "ZGEOM", 16 | 32);

ZMessageResolver s_msgAddObserver("MSG_ADDOBSERVER");
ZMessageResolver s_msgRemoveObserver("MSG_REMOVEOBSERVER");
ZMessageResolver s_msgCanMove("MSG_CANMOVE");
ZMessageResolver s_msgActive("MSG_ACTIVE");
ZMessageResolver s_msgRequestElevatorInfo("RequestElevatorInfo");
ZMessageResolver s_msgRequestFloorDef("RequestFloorDef");
ZMessageResolver s_msgActorRequestElevator("ActorRequestElevator");
ZMessageResolver s_msgRequestDeltaY("RequestDeltaY");
ZMessageResolver s_msgGetHatchCameraGeom("GetHatchCameraGeom");
ZMessageResolver s_msgGetBodyPosGeom("GetBodyPosGeom");
ZMessageResolver s_msgGetHatchGeom("GetHatchGeom");
ZMessageResolver s_msgPauseElevator("PauseElevator");
ZMessageResolver s_msgUnPauseElevator("UnPauseElevator");
ZMessageResolver s_msgRegisterPanel("REGISTERPANEL");
ZMessageResolver s_msgReqCell("REQCELL");
ZMessageResolver s_msgUnreserveCell("UNRESERVECELL");
ZMessageResolver s_msgGetPivotDelta("GETPIVOTDELTA");
ZMessageResolver s_msgGetElevBound("GETELEVBOUND");
ZMessageResolver s_msgRegisterElevator("RegisterElevator");
ZMessageResolver s_msgDoorClose("doorclose");
ZMessageResolver s_msgSetAutoClose("SetAutoClose");
ZMessageResolver s_msgForceFastCloseDoor("ForceFastCloseDoor");
ZMessageResolver s_msgSetIgnoreBlocking("SetIgnoreBlockingProperty");
ZMessageResolver s_msgSetLinkedDoor("SetLinkedDoor");

using RTP::kEnum;
using RTP::kMember;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;
constexpr unsigned kBoth = kScene | kSave;
using E = CElevatorHouse;

// Id 0 counts as no message and is refused even if a resolver's own Id() is 0; without that test
// an unresolved name could match an empty id.
bool Is(unsigned short id, const ZMessageResolver& message)
{
    return id != 0 && id == message.Id();
}

uint64_t Value(const void* data)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(data));
}

void WriteRef(void* data, uint64_t ref)
{
    std::memcpy(data, &ref, sizeof ref);
}

// Each item points back at the one before it, so the ZEnumInfo has to name the last item. Adding
// an entry at the end means moving that pointer too.
const ZEnumItem kTypes[] = {{nullptr, E_NORMAL, "E_NORMAL"}, {&kTypes[0], E_FOODELEVATOR, "E_FOODELEVATOR"}};
const ZEnumInfo s_TypeInfo = {&kTypes[1], "EElevatorType", 4};
const ZEnumItem kStates[] = {{nullptr, ES_STOPPED, "ES_STOPPED"},         {&kStates[0], ES_MOVING_UP, "ES_MOVING_UP"},
                             {&kStates[1], ES_MOVING_DOWN, "ES_MOVING_DOWN"}, {&kStates[2], ES_WAITING, "ES_WAITING"},
                             {&kStates[3], ES_PAUSED, "ES_PAUSED"},         {&kStates[4], ES_ARRIVED, "ES_ARRIVED"},
                             {&kStates[5], ES_NOTINIT, "ES_NOTINIT"},       {&kStates[6], ES_INITFOOD, "ES_INITFOOD"}};
}  // namespace
// Defined outside the unnamed namespace because the header declares it extern; inside, it would be
// a separate object private to this file.
const ZEnumInfo g_ElevatorStateInfo = {&kStates[7], "EELEVATORSTATE", 4};
namespace {

// A request and a cell: their fields in order, in saved games.
const RTP::ZPropertyBase r3 = {nullptr, nullptr, kSave, kMember<&sRequest::m_iKind>};
const RTP::ZPropertyBase r2 = {&r3, nullptr, kSave, kMember<&sRequest::m_rTarget>};
const RTP::ZPropertyBase r1 = {&r2, nullptr, kSave, kMember<&sRequest::m_rActor>};
const RTP::ZPropertyBase c3 = {nullptr, nullptr, kSave, kMember<&sElevCell::m_bOccupied>};
const RTP::ZPropertyBase c2 = {&c3, nullptr, kSave, kMember<&sElevCell::m_bReserved>};
const RTP::ZPropertyBase c1 = {&c2, nullptr, kSave, kMember<&sElevCell::m_vPos>};
// The queue: everything saved.
const RTP::ZPropertyBase q3 = {nullptr, nullptr, kSave, kMember<&CRequestElevatorManager::m_rHouse>};
const RTP::ZPropertyBase q2 = {&q3, nullptr, kSave, kMember<&CRequestElevatorManager::m_TeskerRequest>};
const RTP::ZPropertyBase q1 = {&q2, nullptr, kSave, kMember<&CRequestElevatorManager::m_ActorRequests>};

// The car, in list order, linked from the last.
const RTP::ZPropertyBase p30 = {nullptr, nullptr, kSave, kMember<&E::m_bActive>};
const RTP::ZPropertyBase p29 = {&p30, nullptr, kSave, kEnum<&E::m_ePausedState, g_ElevatorStateInfo>};
const RTP::ZPropertyBase p28 = {&p29, nullptr, kSave, kEnum<&E::m_eState, g_ElevatorStateInfo>};
const RTP::ZPropertyBase p27 = {&p28, nullptr, kSave, kMember<&E::m_fDeltaY>};
const RTP::ZPropertyBase p26 = {&p27, nullptr, kSave, kMember<&E::m_rLastActorTarget>};
const RTP::ZPropertyBase p25 = {&p26, nullptr, kSave, kMember<&E::m_rLastActor>};
const RTP::ZPropertyBase p24 = {&p25, nullptr, kSave, kMember<&E::m_bSlowDownPending>};
const RTP::ZPropertyBase p23 = {&p24, nullptr, kSave, kMember<&E::m_fPivotDelta>};
const RTP::ZPropertyBase p22 = {&p23, nullptr, kSave, kMember<&E::m_iHatchCell>};
const RTP::ZPropertyBase p21 = {&p22, nullptr, kSave, kMember<&E::m_Cells>};
const RTP::ZPropertyBase p20 = {&p21, nullptr, kSave, kMember<&E::m_tStopped>};
const RTP::ZPropertyBase p19 = {&p20, nullptr, kSave, kMember<&E::m_CurRequest>};
const RTP::ZPropertyBase p18 = {&p19, nullptr, kSave, kMember<&E::m_Requests>};
const RTP::ZPropertyBase p17 = {&p18, nullptr, kSave, kMember<&E::m_pHatchAction>};
const RTP::ZPropertyBase p16 = {&p17, nullptr, kSave, kMember<&E::m_vTargetPos>};
const RTP::ZPropertyBase p15 = {&p16, nullptr, kSave, kMember<&E::m_rTarget>};
const RTP::ZPropertyBase p14 = {&p15, nullptr, kSave, kMember<&E::m_rHiddenAction>};
const RTP::ZPropertyBase p13 = {&p14, nullptr, kSave, kMember<&E::m_Observers>};
const RTP::ZPropertyBase p12 = {&p13, nullptr, kSave, kMember<&E::m_rMoveSoundObj>};
const RTP::ZPropertyBase p11 = {&p12, nullptr, kSave, kMember<&E::m_fDoorWaitTime>};
// From here down to p1 the entries carry the scene flag alone, so they come from level data and
// are not in saved games.
const RTP::ZPropertyBase p10 = {&p11, nullptr, kScene, kEnum<&E::m_eElevatorType, s_TypeInfo>};
const RTP::ZPropertyBase p9 = {&p10, nullptr, kScene, kMember<&E::m_rSoundGeom>};
const RTP::ZPropertyBase p8 = {&p9, nullptr, kScene, kMember<&E::m_rArriveSound>};
const RTP::ZPropertyBase p7 = {&p8, nullptr, kScene, kMember<&E::m_rMoveSound>};
const RTP::ZPropertyBase p6 = {&p7, nullptr, kScene, kMember<&E::m_rStartSound>};
const RTP::ZPropertyBase p5 = {&p6, nullptr, kScene, kMember<&E::m_msgStop>};
const RTP::ZPropertyBase p4 = {&p5, nullptr, kScene, kMember<&E::m_msgMoveTo>};
const RTP::ZPropertyBase p3 = {&p4, nullptr, kScene, kMember<&E::m_Buttons>};
const RTP::ZPropertyBase p2 = {&p3, nullptr, kScene, kMember<&E::m_Doors>};
const RTP::ZPropertyBase p1 = {&p2, nullptr, kScene, kMember<&E::m_iSlowDownDistance>};
// Speed is the one entry with both flags, so a saved game carries it as well as the level.
const RTP::ZPropertyBase p0 = {&p1, nullptr, kBoth, kMember<&E::m_fSpeed>};

}  // namespace

const RTP::ZPropertyInfo sRequest::Info = {&r1, nullptr, "sRequest"};
const RTP::ZPropertyInfo sElevCell::Info = {&c1, nullptr, "sElevCell"};
const RTP::ZPropertyInfo CRequestElevatorManager::Info = {&q1, nullptr, "CRequestElevatorManager"};
const RTP::ZPropertyInfo CElevatorHouse::Info = {&p0, &ZBaseConRout::Info, "CElevatorHouse"};

// Clears the run state and leaves the level fields alone, apart from the cap on m_fSpeed. The cap
// reads type and speed, so both must hold their level values by now.
void CElevatorHouse::Init()
{
    m_fDoorWaitTime = 2.0f;
    m_rMoveSoundObj = 0;
    m_Observers.Clear();
    m_rPanel = 0;
    m_rHiddenAction = 0;
    m_rTarget = 0;
    m_pHatchAction = nullptr;
    m_Requests = CRequestElevatorManager{};
    m_CurRequest = sRequest{};
    m_tStopped = 0;
    m_iHatchCell = -1;
    // -1 marks the height as not yet measured. CalcPivotDelta stores 0 or more, so PostInit2's
    // test for -1 no longer passes after one measurement.
    m_fPivotDelta = -1.0f;
    m_bSlowDownPending = false;
    m_pBound = nullptr;
    m_rLastActor = m_rLastActorTarget = 0;
    m_fDeltaY = 0.0f;
    m_rCarDoor = 0;
    m_eState = ES_STOPPED;
    m_bActive = true;
    // The queue was replaced by a fresh one above, which has no owner, so the ref must be set
    // after that assignment.
    if (m_pGeom)
        m_Requests.SetElevatorHouse(m_pGeom->GetRef());
    // A normal car set to 4.5 is cut to 3.0; a food elevator keeps its 4.5.
    if (m_eElevatorType == E_NORMAL && m_fSpeed > 3.0f)
        m_fSpeed = 3.0f;
}

void CElevatorHouse::Init2()
{
    if (!m_pGeom)
        return;
    SendToDoors(s_msgDoorClose.Id(), nullptr);
    if (m_eElevatorType == E_FOODELEVATOR) {
        bool autoClose = false;
        SendToDoors(s_msgSetAutoClose.Id(), &autoClose);
        // Replaces the ES_STOPPED that Init set. On this branch the doors are told to close and
        // are not opened again.
        m_eState = ES_INITFOOD;
        ActivateFrameUpdate(false);
    } else {
        // Opens just the doors within reach of the car's height, while the fast close that follows
        // goes to every door in m_Doors.
        OpenDoors();
        SendToDoors(s_msgForceFastCloseDoor.Id(), nullptr);
    }
    const uint64_t self = m_pGeom->GetRef();
    // The ref itself travels in the pointer, unlike the door flags, which go by address, so a
    // button must not dereference it.
    SendToButtons(s_msgRegisterElevator.Id(), reinterpret_cast<void*>(static_cast<uintptr_t>(self)));
    if (g_pGameData)
        g_pGameData->AddElevator(m_pGeom->GetRef());
    bool ignore = false;
    SendToDoors(s_msgSetIgnoreBlocking.Id(), &ignore);
    // Finds the car door and ties the other doors to it. Until this has run m_rCarDoor is 0 and
    // the door queries have to go through the whole table.
    CreateLinkDoors();
    m_pBound = nullptr;
    if (m_pGeom->IsA<ZGROUP>())
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child && !m_pBound; child = child->Next())
            if (child->m_pGeom && child->m_pGeom->IsA<ZELEVATORBOUND>())
                m_pBound = child->m_pGeom;
}

void CElevatorHouse::PostInit2()
{
    if (!m_pGeom)
        return;
    if (!m_pHatchAction) {
        if (ZGEOM* hatch = LookForNamedGeom("hatch")) {
            const unsigned long self = m_pGeom->GetRef();
            m_pHatchAction = ZAction::AddAction(hatch, "AllLevels/Actions/ClimbHatch", "AllLevels/Actions/ClimbHatch",
                                                AT_CLIMBHATCH, 0, self, 200, 0);
            if (m_pHatchAction)
                ZAction::AddAction(hatch, "AllLevels/Actions/Strangle", "AllLevels/Actions/Strangle",
                                   AT_STRANGELINELEVATOR, 0, self, 200, 0);
        }
    }
    // InitCells sets this flag itself. Building the grid again would wipe the reservations and
    // occupied marks held in m_Cells.
    if (!m_bCellsMade)
        InitCells();
    InitShaftController();
    if (m_fPivotDelta <= -1.0f)
        CalcPivotDelta();
}

// Example with the pivot at height 200: the line runs from 300 down to 150, so it finds floors
// from 100 above the pivot to 50 below. A hit at 212 gives 12; a hit at 180 gives -20, which is
// stored as 0.
void CElevatorHouse::CalcPivotDelta()
{
    float origin[3] = {0.0f, 0.0f, 0.0f};
    m_pGeom->GetRootPoint(origin);
    const float start[3] = {origin[0], origin[1] + 100.0f, origin[2]};
    const float down[3] = {0.0f, -150.0f, 0.0f};
    SExtendedImpactInfo hit;
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    // The hit record is read only after a successful cast. With no collision system or no hit, the
    // car takes 5 and counts as measured.
    if (!collision || !collision->CalcLineColi(hit, GLOBALTREE_DEFAULT, start, down, false, 0x20, true, true)) {
        m_fPivotDelta = 5.0f;
        return;
    }
    const float delta = hit.m_vHit[1] - origin[1];
    m_fPivotDelta = delta > 0.0f ? delta : 0.0f;
}

void CElevatorHouse::InitShaftController()
{
    ZGEOM* room = m_pGeom->ParentGroup();
    while (room && !room->IsA<ZROOM>())
        room = room->ParentGroup();
    // A room that already has a shaft routine keeps it, along with the car it names, so a second
    // car in the same room changes nothing here.
    if (!room || (g_pEngineData && room == g_pEngineData->m_pRoot) || room->FindEvent("ElevatorShaft"))
        return;
    if (auto* shaft = static_cast<CElevatorShaft*>(room->AddEvent("ZROOM_ElevatorShaft")))
        shaft->m_rHouse = m_pGeom->GetRef();
}

// Only the height pos[1] counts. With floors at 0, 400 and 800 and a position at 430, the second
// floor is 30 away and its ref is returned. When two floors lie within 50, the earlier one in the
// panel's list wins.
uint64_t CElevatorHouse::ReqFloorDefFromPos(const float* pos) const
{
    ZGEOM* host = m_rPanel ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rPanel)) : nullptr;
    auto* panel = host ? dynamic_cast<CElevatorPanel*>(host->FindEvent("ElevatorPanel")) : nullptr;
    if (!panel)
        return 0;
    for (int i = 0; i < panel->m_nFloors; ++i) {
        const uint64_t ref = panel->m_aFloors[i].m_rTarget;
        ZGEOM* target = ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(ref)) : nullptr;
        if (!target)
            continue;
        float at[3] = {0.0f, 0.0f, 0.0f};
        target->GetRootPoint(at);
        if (std::fabs(at[1] - pos[1]) <= 50.0f)
            return ref;
    }
    return 0;
}

// The match is on part of the name, so "hatch" fits both Hatch_01 and HatchCamera, and the first
// in child order is returned. Grandchildren are not searched.
ZGEOM* CElevatorHouse::LookForNamedGeom(const char* text) const
{
    if (!m_pGeom || !m_pGeom->IsA<ZGROUP>() || !text)
        return nullptr;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next()) {
        const char* own = child->GetName();
        if (child->m_pGeom && !child->m_pGeom->IsA<ZLNKOBJ>() && own && SDL_strcasestr(own, text))
            return child->m_pGeom;
    }
    return nullptr;
}

// Every path returns 0, so a sender learns results only through the memory its payload points to.
// The level's move and stop ids are tested first and win if an id coincides.
int CElevatorHouse::Command(unsigned short id, void* data)
{
    // The two level ids below are compared directly and not through Is, so an id of 0 has to be
    // stopped here.
    if (id == 0)
        return 0;
    if (id == m_msgMoveTo) {
        // An inactive car drops this request without queuing it. ActorRequestElevator does not
        // look at the flag and queues either way.
        if (m_bActive) {
            m_Requests.PlaceTeskerRequest(Value(data));
            ActivateFrameUpdate(false);
        }
    } else if (id == m_msgStop) {
        // Only the state changes: the current target and the queued requests stay as they are.
        m_eState = ES_STOPPED;
    } else if (Is(id, s_msgAddObserver)) {
        if (Value(data))
            m_Observers.AddUnique(static_cast<unsigned long>(Value(data)));
    } else if (Is(id, s_msgRemoveObserver)) {
        m_Observers.RemoveIfExists(static_cast<unsigned long>(Value(data)));
    } else if (Is(id, s_msgCanMove)) {
        if (data)
            static_cast<CSharedCom*>(data)->SetVal("fcmpersecond", m_fSpeed * 10.0f);
    } else if (Is(id, s_msgActive)) {
        // The payload is tested for null and never read, so a non-null pointer switches the car on
        // even if it points to a false flag.
        m_bActive = data != nullptr;
    } else if (Is(id, s_msgRequestElevatorInfo)) {
        if (data) {
            auto* info = static_cast<SElevatorInfo*>(data);
            info->m_eState = m_eState;
            info->m_bDoorsClosed = DoorsClosed() ? 1 : 0;
            // The address of the car's own table, not a copy, so it shows later changes and must
            // not outlive the car.
            info->m_pDoors = &m_Doors;
            info->m_eElevatorType = m_eElevatorType;
        }
    } else if (Is(id, s_msgRequestFloorDef)) {
        if (data) {
            auto* query = static_cast<SFloorDefQuery*>(data);
            query->m_rTarget = ReqFloorDefFromPos(query->m_vPosition);
        }
    } else if (Is(id, s_msgActorRequestElevator)) {
        if (data) {
            SActorElevatorRequest request;
            std::memcpy(&request, data, sizeof request);
            // Remembered even when the target is 0 or the queue refuses the request.
            m_rLastActor = request.m_rActor;
            m_rLastActorTarget = request.m_rTarget;
            if (request.m_rTarget && m_Requests.PlaceActorRequest(ZGEOM::RefToPtr(request.m_rActor), request.m_rTarget))
                ActivateFrameUpdate(false);
        }
    } else if (Is(id, s_msgRequestDeltaY)) {
        if (data)
            std::memcpy(data, &m_fDeltaY, sizeof m_fDeltaY);
    } else if (Is(id, s_msgGetHatchCameraGeom) || Is(id, s_msgGetBodyPosGeom) || Is(id, s_msgGetHatchGeom)) {
        if (data) {
            const char* text = Is(id, s_msgGetHatchGeom) ? "hatch" : Is(id, s_msgGetBodyPosGeom) ? "bodypos" : "camera";
            ZGEOM* found = LookForNamedGeom(text);
            // A 0 is written when no child matches, so the sender's eight bytes are set either
            // way.
            WriteRef(data, found ? static_cast<uint64_t>(found->GetRef()) : 0);
        }
    } else if (Is(id, s_msgPauseElevator)) {
        m_ePausedState = m_eState;
        m_eState = ES_PAUSED;
    } else if (Is(id, s_msgUnPauseElevator)) {
        m_eState = m_ePausedState;
    } else if (Is(id, s_msgRegisterPanel)) {
        m_rPanel = Value(data);
    } else if (Is(id, s_msgReqCell)) {
        if (data)
            RequestCell(*static_cast<SCellRequest*>(data));
    } else if (Is(id, s_msgUnreserveCell)) {
        const uint64_t index = Value(data);
        // RequestCell reports -1 when it finds no cell. Sent back here, that becomes a huge
        // unsigned number and fails this single test, as does an index past the last cell.
        if (index < uint64_t(m_Cells.m_iCount))
            m_Cells[int(index)].m_bReserved = 0;
    } else if (Is(id, s_msgGetPivotDelta)) {
        if (data)
            std::memcpy(data, &m_fPivotDelta, sizeof m_fPivotDelta);
    } else if (Is(id, s_msgGetElevBound)) {
        if (data)
            std::memcpy(data, &m_pBound, sizeof m_pBound);
    }
    return 0;
}
