// Scripted vehicles: ZVehicle wires a path finder (the path geometry followed), a mover (speed
// and stops along it) and a move model (how the body sits on the ground) and routes camera,
// damage and bone callbacks to the move model. ZCar drives on four spring dampers; ZBoat
// follows the path pose directly. ZDriving and ZSailing are named steps between them.
#pragma once

#include "engine/objects/zlinkbase.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class BaseMover;
class BaseMoveModel;
class PathFinderIF;
class ZEditorSpline;
class ZSDOwner;
class ZSHAPE;
struct SHitInfo;

class ZVehicle : public ZLinkBase {
public:
    ZVehicle(const char* name, ZBaseGeom* record);
    ~ZVehicle() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void OnCameraEnter() override;
    void OnCameraLeave() override;
    void LocalBoneUpdate() override;
    void GlobalBoneUpdate() override;
    void ClassInit() override;
    void ClassFrameUpdate() override;
    int ClassCommand(unsigned short id, void* data) override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    bool PostLoad(ISerializerStream& stream) override { return ZLNKOBJ::PostLoad(stream); }
    void PostSave(ISerializerStream&) override {}
    void CopyData(const ZGEOM* source) override { ZLinkBase::CopyData(source); }
    int CheckLineCollision(float&, const float*, const float*, const float*) const override { return 0; }

    virtual void Init();
    virtual void OnProjectileHit(SHitInfo* hit);
    virtual void OnPathFinished();
    virtual void SetSpline(ZSHAPE* shape);
    virtual void InitRootMatPos(const float* matrix, const float* position);
    virtual void SetRootMatPos(const float* matrix, const float* position);
    virtual void GetRootMatPos(float* matrix, float* position) const;
    virtual float Mass() { return 800.0f; }
    virtual int NumSeats() { return 0; }
    virtual void InitSeatIndices();
    virtual const uint16_t* SeatIndices() { return m_pSeatIndices; }
    // Seat bone indexes of the class's bone table in seat order (none for the plain vehicle).
    virtual const uint16_t* SeatBones() { return nullptr; }

    // Replaces the path finder by the kind that fits the path geom (straight line for none).
    void InitPathFinder(ZGEOM* path);
    // The parent group's root transform (the vehicle's own record without a parent group).
    void SetGroupRootTM(const float* matrix, const float* position);
    void GetGroupRootTM(float* matrix, float* position) const;
    // The seat's bone index; -1 for a seat the vehicle does not have.
    int SeatBone(int seat);

    ZSDOwner* m_pSoundSet = nullptr;
    uint16_t m_nPathFinishedMsg = 0;
    uint16_t m_nProjectileHitMsg = 0;
    uint16_t m_nDamageInfoMsg = 0;
    uint16_t* m_pSeatIndices = nullptr;
    BaseMover* m_pMover = nullptr;
    BaseMoveModel* m_pMoveModel = nullptr;
    float m_mCurRoot[9];
    float m_vCurRoot[3] = {0.0f, 0.0f, 0.0f};
    float m_mPrevRoot[9];
    float m_vPrevRoot[3] = {0.0f, 0.0f, 0.0f};
    float m_mInitRoot[9];
    float m_vInitRoot[3] = {0.0f, 0.0f, 0.0f};
    ZGEOMREF m_rPath = 0;
    PathFinderIF* m_pPathFinder = nullptr;
    ZGEOMREF m_rInitPath = 0;

    static const RTP::ZPropertyInfo Info;

protected:
    // Class initialisation shared by cars and boats; false when the vehicle left the scene
    // (a link object without a prim does), and then nothing of it may be touched.
    bool ClassInitCommon();
};

class ZDriving : public ZVehicle {
public:
    using ZVehicle::ZVehicle;
    KVN_GEOM_CLASS_IDENTITY()
};

class ZSailing : public ZVehicle {
public:
    using ZVehicle::ZVehicle;
    KVN_GEOM_CLASS_IDENTITY()
};
