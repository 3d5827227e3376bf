/*
 * Sets up the car and the boat by joining the parts each one owns to the vehicle base they share.
 * ClassInit scans the bones, gives the path mover, its audio and the move model their owner, then
 * points the base's mover and model pointers at them before starting the path finder and seats.
 * SeatBones reads the scanned table, so it has meaning only after the scan.
 */
#include "engine/objects/zcar.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/pathfinders.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

KVN_GEOM_CLASS_DEFINE(ZCar, 0x200BBF, "ZDriving")
KVN_GEOM_CLASS_DEFINE(ZBoat, 0x200BC2, "ZSailing")

namespace {

// The flag exists so that registration runs during static initialisation.
const bool s_bCar = ZRegisterGeomClass<ZCar>();
const bool s_bBoat = ZRegisterGeomClass<ZBoat>();

const RTP::ZPropertyBase s_SavedMat = {nullptr, nullptr, RTP::kSaveStream, RTP::kMember<&ZCar::m_mSaved>};
const RTP::ZPropertyBase s_SavedVec = {&s_SavedMat, nullptr, RTP::kSaveStream, RTP::kMember<&ZCar::m_vSaved>};

}  // namespace

const RTP::ZPropertyInfo ZCar::Info = {&s_SavedVec, &ZVehicle::Info, "ZCar"};

// ---- ZCar

ZCar::ZCar(const char* name, ZBaseGeom* record) : ZDriving(name, record)
{
    mreset(m_mSaved);
}

ZCar::~ZCar()
{
    // The members these point at are destroyed before the base destructor runs, so the base must
    // not find them still set.
    m_pMover = nullptr;
    m_pMoveModel = nullptr;
}

const uint16_t* ZCar::SeatBones()
{
    m_aSeatBones[0] = m_Bones.m_aIndex[ZCarMoveModelIF::eSeatFrontLeft];
    m_aSeatBones[1] = m_Bones.m_aIndex[ZCarMoveModelIF::eSeatFrontRight];
    m_aSeatBones[2] = m_Bones.m_aIndex[ZCarMoveModelIF::eSeatBackLeft];
    m_aSeatBones[3] = m_Bones.m_aIndex[ZCarMoveModelIF::eSeatBackRight];
    return m_aSeatBones;
}

void ZCar::ClassInit()
{
    // On failure nothing is wired up, so the mover and model pointers stay as they were.
    if (!ClassInitCommon())
        return;
    m_Bones.Scan(*this);
    m_PathMover.m_pOwner = this;
    m_PathMover.m_Audio.m_pOwner = this;
    m_CarModel.m_pOwner = this;
    m_pMover = &m_PathMover;
    m_pMoveModel = &m_CarModel;
    InitSeatIndices();
    // The path is looked up before Init and used after it; the boat instead starts its path finder
    // and root pose ahead of Init.
    ZGEOM* path = RefToPtr(m_rInitPath);
    Init();
    InitPathFinder(path);
    InitRootMatPos(m_mInitRoot, m_vInitRoot);
}

void ZCar::SetCarPosDir(const float* pos, const float* dir)
{
    // The matrix is built from the reversed direction: dir (0, 0, 1) passes (0, 0, -1).
    const float back[3] = {-dir[0], -dir[1], -dir[2]};
    float m[9];
    createmat(m, back, nullptr);
    SetGroupRootTM(m, pos);
}

// ---- ZBoat

ZBoat::ZBoat(const char* name, ZBaseGeom* record) : ZSailing(name, record) {}

ZBoat::~ZBoat()
{
    m_pMover = nullptr;
    m_pMoveModel = nullptr;
}

const uint16_t* ZBoat::SeatBones()
{
    // Relies on the six seat values being consecutive in the enum, starting at the front left.
    for (int i = 0; i < 6; ++i)
        m_aSeatBones[i] = m_Bones.m_aIndex[ZBoatMoveModelIF::eSeatFrontLeft + i];
    return m_aSeatBones;
}

void ZBoat::ClassInit()
{
    if (!ClassInitCommon())
        return;
    m_Bones.Scan(*this);
    m_PathMover.m_pOwner = this;
    m_PathMover.m_Audio.m_pOwner = this;
    m_BoatModel.m_pOwner = this;
    m_pMover = &m_PathMover;
    m_pMoveModel = &m_BoatModel;
    InitPathFinder(RefToPtr(m_rInitPath));
    InitRootMatPos(m_mInitRoot, m_vInitRoot);
    Init();
    InitSeatIndices();
}
