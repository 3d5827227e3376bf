// ZMardiGrassFloat: a parade float of the carnival level. It drives a closed route through its
// corner geoms at 30 units a second (half speed near a corner), turning early by looking 200
// units ahead, so that its "Center" child keeps on the route facing along it. It carries a
// navigation obstacle for the ordinary actors, and the carnival crowd keeps out of its
// footprint. Floats move only while the class switch m_bMoveEnabled is on (the carnival's level
// control sets it; it is off at every engine start).
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"

#include <cstdint>

class REFTAB32;

class ZMardiGrassFloat : public ZGROUP {
public:
    static constexpr unsigned kClass = 0x10045B;
    enum { kMaxCornerRefs = 16, kMaxCorners = 9 };
    static constexpr float kSpeed = 30.0f;
    static constexpr float kLookAhead = 200.0f;
    // The largest half length a footprint takes (100 m; a float is a few metres long).
    static constexpr float kMaxHalfLength = 10000.0f;

    ZMardiGrassFloat(const char* name, ZBaseGeom* record) : ZGROUP(name, record) {}
    ~ZMardiGrassFloat() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override;
    void ClassFrameUpdate() override;
    void LoadSave(ISerializerStream& stream, bool save) override;

    // One frame's drive along the route.
    void Move();
    void GetCornersList(REFTAB32& out) const;
    void SetCornersList(const REFTAB32& list);
    int CornerCount() const { return m_nCorners; }
    const PF4::ZDynamicObstacle& Obstacle() const { return m_Obstacle; }
    bool ObstacleRegistered() const { return m_Obstacle.m_iEntries > 0; }

    // Properties.
    float m_fHalfLengthX = 0.0f;
    float m_fHalfLengthZ = 0.0f;
    ZGEOMREF m_rObstacleGeom;
    float m_mCorner[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vRoutePos[3] = {};
    uint32_t m_lNextCorner = 0;
    float m_mFloat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vFloat[3] = {};

    // The corner geoms as listed, and the transforms of the first nine taken at ClassInit.
    unsigned long m_arCornerRefs[kMaxCornerRefs] = {};
    int m_nCornerRefs = 0;
    float m_amCorners[kMaxCorners][9] = {};
    float m_avCorners[kMaxCorners][3] = {};
    int m_nCorners = 0;
    float m_mPrevFloat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPrevFloat[3] = {};
    ZGEOM* m_pCenter = nullptr;
    PF4::ZDynamicObstacle m_Obstacle;
    bool m_bHasObstacle = false;

    static bool m_bMoveEnabled;
    static const RTP::ZPropertyInfo Info;

private:
    void PlaceObstacle();
};
