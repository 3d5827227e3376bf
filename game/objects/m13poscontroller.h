// ZM13PosController ("M13PosController"): a point around which the M13 mission's scripts place
// up to ten actors evenly on a circle of 300 units, each position pulled in front of the
// navigation mesh's walls.
#pragma once

#include "engine/scene/baseconrout.h"

class ZGEOM;

class ZM13PosController : public ZBaseConRout {
public:
    static constexpr int kMaxActors = 10;
    static constexpr float kRadius = 300.0f;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    // A loaded count outside the ten places is cut to them, with one log line.
    void CheckLoadedCount();

    // Appends the geom unless it is listed or ten are.
    void AddActor(ZGEOM* geom);
    // The last entry moves into the hole.
    void RemoveActor(ZGEOM* geom);
    int GetIndex(ZGEOM* geom) const;
    // The geom's place on the circle (the controller's own point for an unlisted geom), pulled in
    // front of a wall.
    void GetPosition(ZGEOM* geom, float* out);
    // A wall between the controller and `pos` more than 100 away pulls pos to 0.9 of its distance.
    void AdjustPosToPathfinder(float* pos);

    ZGEOM* m_PlacedActors[kMaxActors] = {};
    int m_nPlacedActors = 0;

    static const RTP::ZPropertyInfo Info;
};
