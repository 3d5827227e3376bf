/*
 * Moves a linked object by passing frames, messages and saves on to a mover and a move model, each
 * called only when it is set. The vehicle owns the path finder and lends it to the mover. The root
 * transform lives in the parent group when there is one, and the vehicle keeps copies of its
 * initial, previous and current values. ClassInitCommon sets all three, and ClassFrameUpdate then
 * shifts current to previous before reading the new one.
 */
#include "engine/objects/zvehicle.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/basemovemodel.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/pathmover.h"
#include "engine/objects/zshape.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/sound/sdowner.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZVehicle, 0x200BBD, "ZLinkBase")
KVN_GEOM_CLASS_DEFINE(ZDriving, 0x200BBE, "ZVehicle")
KVN_GEOM_CLASS_DEFINE(ZSailing, 0x200BC1, "ZVehicle")

namespace {

const bool s_bVehicle = ZRegisterGeomClass<ZVehicle>();
const bool s_bDriving = ZRegisterGeomClass<ZDriving>();
const bool s_bSailing = ZRegisterGeomClass<ZSailing>();

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
using V = ZVehicle;

const RTP::ZPropertyBase s_Path = {nullptr, nullptr, kSaveStream, kMember<&V::m_rPath>};
const RTP::ZPropertyBase s_InitPos = {&s_Path, nullptr, kSaveStream, kMember<&V::m_vInitRoot>};
const RTP::ZPropertyBase s_InitMat = {&s_InitPos, nullptr, kSaveStream, kMember<&V::m_mInitRoot>};
const RTP::ZPropertyBase s_PrevPos = {&s_InitMat, nullptr, kSaveStream, kMember<&V::m_vPrevRoot>};
const RTP::ZPropertyBase s_PrevMat = {&s_PrevPos, nullptr, kSaveStream, kMember<&V::m_mPrevRoot>};
const RTP::ZPropertyBase s_CurPos = {&s_PrevMat, nullptr, kSaveStream, kMember<&V::m_vCurRoot>};
const RTP::ZPropertyBase s_CurMat = {&s_CurPos, nullptr, kSaveStream, kMember<&V::m_mCurRoot>};
const RTP::ZPropertyBase s_Sounds = {&s_CurMat, nullptr, kSceneStream, kMember<&V::m_pSoundSet>};

// Answers 0 without engine data. ClassCommand therefore tests for a non-zero id, or a command with
// id 0 would match an unregistered message.
unsigned short Message(const char* name)
{
    return g_pEngineData ? g_pEngineData->RegisterZMsg(name, 0, nullptr, 0) : 0;
}

}  // namespace

const RTP::ZPropertyInfo ZVehicle::Info = {&s_Sounds, &ZLNKOBJ::Info, "ZVehicle"};

ZVehicle::ZVehicle(const char* name, ZBaseGeom* record) : ZLinkBase(name, record)
{
    m_nPathFinishedMsg = Message("PATHFINISHED");
    m_nProjectileHitMsg = Message("ProjectileHit");
    m_nDamageInfoMsg = Message("DamageInfo");
    mreset(m_mCurRoot);
    mreset(m_mPrevRoot);
    mreset(m_mInitRoot);
    m_pSoundSet = new ZSDOwner;
}

ZVehicle::~ZVehicle()
{
    delete m_pPathFinder;
    delete[] m_pSeatIndices;
    delete m_pSoundSet;
}

// With a parent group the whole group is moved, not just this geom; GetGroupRootTM makes the same
// choice, so both work on one transform.
void ZVehicle::SetGroupRootTM(const float* matrix, const float* position)
{
    ZGEOM* group = ParentGroup();
    (group ? group->m_pBaseGeom : m_pBaseGeom)->SetRootTM(matrix, position);
}

void ZVehicle::GetGroupRootTM(float* matrix, float* position) const
{
    ZGEOM* group = ParentGroup();
    (group ? group->m_pBaseGeom : m_pBaseGeom)->GetRootTM(matrix, position);
}

// A spline or shape gets its matching finder; null or another kind of geom gets the straight-line
// one, so a finder exists after each call. The mover still points at the deleted finder until the
// last step, and must not run in between.
void ZVehicle::InitPathFinder(ZGEOM* path)
{
    m_rPath = path ? path->GetRef() : 0;
    delete m_pPathFinder;
    m_pPathFinder = nullptr;
    if (path && path->IsA<ZSHAPE>()) {
        auto* finder = new SplinePathFinder;
        finder->SetSpline(static_cast<ZSHAPE*>(path));
        m_pPathFinder = finder;
    } else if (path && path->IsA<ZEditorSpline>()) {
        auto* finder = new ZEditorSplinePathFinder;
        finder->SetSpline(static_cast<ZEditorSpline*>(path));
        m_pPathFinder = finder;
    } else {
        m_pPathFinder = new StraitLinePathFinder;
    }
    if (m_pMover)
        m_pMover->PathFinder(m_pPathFinder);
}

void ZVehicle::Init()
{
    if (m_pMoveModel)
        m_pMoveModel->Init();
    if (m_pMover)
        m_pMover->Init();
}

void ZVehicle::SetSpline(ZSHAPE* shape)
{
    if (m_pMover)
        m_pMover->SetSpline(shape);
}

void ZVehicle::InitRootMatPos(const float* matrix, const float* position)
{
    // Works on copies because the arguments may point at the root members that the calls below
    // overwrite.
    float m[9], p[3];
    std::memcpy(m, matrix, sizeof m);
    std::memcpy(p, position, sizeof p);
    SetRootMatPos(m, p);
    SetGroupRootTM(m, p);
    if (m_pMover)
        m_pMover->InitPos(p);
    if (m_pMoveModel)
        m_pMoveModel->InitRootTM(m, p);
}

void ZVehicle::SetRootMatPos(const float* matrix, const float* position)
{
    // memmove allows a caller to pass m_mCurRoot and m_vCurRoot themselves.
    std::memmove(m_mCurRoot, matrix, sizeof m_mCurRoot);
    std::memmove(m_vCurRoot, position, sizeof m_vCurRoot);
    SetGroupRootTM(m_mCurRoot, m_vCurRoot);
}

void ZVehicle::GetRootMatPos(float* matrix, float* position) const
{
    GetGroupRootTM(matrix, position);
}

// Can be called again: the old table is freed first. Without seats or bones the pointer stays
// null.
void ZVehicle::InitSeatIndices()
{
    delete[] m_pSeatIndices;
    m_pSeatIndices = nullptr;
    const int seats = NumSeats();
    const uint16_t* bones = SeatBones();
    if (seats <= 0 || !bones)
        return;
    m_pSeatIndices = new uint16_t[seats];
    std::memcpy(m_pSeatIndices, bones, sizeof(uint16_t) * size_t(seats));
}

// Answers -1 without a table or for a seat outside 0 to NumSeats() - 1.
int ZVehicle::SeatBone(int seat)
{
    const uint16_t* seats = SeatIndices();
    return seats && seat >= 0 && seat < NumSeats() ? seats[seat] : -1;
}

void ZVehicle::OnCameraEnter()
{
    if (m_pMoveModel)
        m_pMoveModel->OnCameraEnter();
}

void ZVehicle::OnCameraLeave()
{
    if (m_pMoveModel)
        m_pMoveModel->OnCameraLeave();
}

void ZVehicle::LocalBoneUpdate()
{
    if (m_pMoveModel)
        m_pMoveModel->LocalBoneUpdate();
}

void ZVehicle::GlobalBoneUpdate()
{
    if (m_pMoveModel)
        m_pMoveModel->GlobalBoneUpdate();
}

void ZVehicle::OnProjectileHit(SHitInfo*)
{
    if (m_pMoveModel)
        m_pMoveModel->OnDamage();
}

void ZVehicle::OnPathFinished()
{
    if (m_pMoveModel)
        m_pMoveModel->m_bMoveWithPath = false;
}

bool ZVehicle::ClassInitCommon()
{
    // The base init can remove this geom, so the ref is taken beforehand and looked up afterwards.
    // On false the caller must not touch the object again.
    const unsigned long ref = GetRef();
    ZLinkBase::ClassInit();
    if (RefToPtr(ref) != this)
        return false;
    GetGroupRootTM(m_mCurRoot, m_vCurRoot);
    // Previous and initial start equal to current, so the first comparison of the roots shows no
    // movement.
    std::memcpy(m_mPrevRoot, m_mCurRoot, sizeof m_mPrevRoot);
    std::memcpy(m_vPrevRoot, m_vCurRoot, sizeof m_vPrevRoot);
    std::memcpy(m_mInitRoot, m_mCurRoot, sizeof m_mInitRoot);
    std::memcpy(m_vInitRoot, m_vCurRoot, sizeof m_vInitRoot);
    CameraMessages(true);
    m_pBaseGeom->SetControl(1, 0);
    return true;
}

void ZVehicle::ClassInit()
{
    ClassInitCommon();
}

void ZVehicle::ClassFrameUpdate()
{
    // The old root is saved before the new one is read: if the group went from x = 10 to x = 12
    // since the last update, previous holds 10 and current 12. The mover and then the model run
    // with both values in place, and the base update comes last.
    std::memcpy(m_mPrevRoot, m_mCurRoot, sizeof m_mPrevRoot);
    std::memcpy(m_vPrevRoot, m_vCurRoot, sizeof m_vPrevRoot);
    GetGroupRootTM(m_mCurRoot, m_vCurRoot);
    if (m_pMover)
        m_pMover->FrameUpdate();
    if (m_pMoveModel)
        m_pMoveModel->FrameUpdate();
    ZLNKOBJ::ClassFrameUpdate();
}

// Both handled messages still go on to ZGEOM, whose answer is returned.
int ZVehicle::ClassCommand(unsigned short id, void* data)
{
    if (id != 0 && id == m_nProjectileHitMsg)
        OnProjectileHit(static_cast<SHitInfo*>(data));
    else if (id != 0 && id == m_nPathFinishedMsg)
        OnPathFinished();
    return ZGEOM::ClassCommand(id, data);
}

void ZVehicle::LoadSave(ISerializerStream& stream, bool save)
{
    ZLNKOBJ::LoadSave(stream, save);
    // The finder is not saved, only the ref of its path, so loading builds it anew. This has to
    // follow the base call, which comes first in the stream, and precede the mover's own load, so
    // that the mover already holds the new finder.
    if (!save)
        InitPathFinder(RefToPtr(m_rPath));
    if (m_pMover)
        m_pMover->LoadSave(stream, save);
    if (m_pMoveModel)
        m_pMoveModel->LoadSave(stream, save);
}
