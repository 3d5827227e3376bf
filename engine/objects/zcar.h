// The two concrete vehicles: ZCar (four wheels on spring dampers, four seats) and ZBoat (the
// path pose directly, six seats), each with its bone table, move model and path mover.
#pragma once

#include "engine/objects/carmovemodel.h"
#include "engine/objects/pathmover.h"
#include "engine/objects/vehiclebones.h"
#include "engine/objects/zvehicle.h"

class ZCar : public ZDriving {
public:
    ZCar(const char* name, ZBaseGeom* record);
    ~ZCar() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    float Mass() override { return 1000.0f; }
    int NumSeats() override { return 4; }
    const uint16_t* SeatBones() override;

    void SetCarPosDir(const float* pos, const float* dir);
    void SetCarRootTM(const float* matrix, const float* pos) { SetGroupRootTM(matrix, pos); }

    ZCarMoveModelIF m_Bones;
    OrgCarMoveModel m_CarModel;
    PathMover m_PathMover;
    float m_vSaved[3] = {0.0f, 0.0f, 0.0f};
    float m_mSaved[9] = {};

    static const RTP::ZPropertyInfo Info;

private:
    uint16_t m_aSeatBones[4] = {};
};

class ZBoat : public ZSailing {
public:
    ZBoat(const char* name, ZBaseGeom* record);
    ~ZBoat() override;

    KVN_GEOM_CLASS_IDENTITY()
    void ClassInit() override;
    float Mass() override { return 1000.0f; }
    int NumSeats() override { return 6; }
    const uint16_t* SeatBones() override;
    virtual void InitRootTM(const float*, const float*) {}

    ZBoatMoveModelIF m_Bones;
    ZBoatMoveModel m_BoatModel;
    PathMover m_PathMover;

private:
    uint16_t m_aSeatBones[6] = {};
};
