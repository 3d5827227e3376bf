// ZM02_JacuzziShooter ("M02_JacuzziShooter"): the jacuzzi of the M02 level. Shot or caught by
// an explosion it hides and, half a second later, crashes: the level control hears
// "M02_JacuzziCrash", the level's water box goes, and every actor inside the kill box dies (the
// governor's son first). Victims that cannot fall as ragdolls are posed on their die-on-spot
// animation and become rigid bodies, one a frame, 0.1 s later.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"

class ZTK3Actor;

class ZM02_JacuzziShooter : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override {}
    bool PostLoad(ISerializerStream& stream) override;
    void CopyData(ZEventBase*) override {}
    int Command(unsigned short id, void* data) override;
    void FrameUpdate() override;
    int GetEventPriority() override { return 3; }

    void PerformJacuzziShot();
    // Kills the actor when its root point lies inside the kill box; true when it fell as a
    // ragdoll, false otherwise (also when it was posed to become a rigid body later).
    bool CheckKillActor(ZTK3Actor* actor, const float (&shotPoint)[3]);

    // Back to waiting at every engine start.
    static void StaticReset() { m_bUpdateActors = false; }

    float m_fTimer = 0.0f;
    REFTAB m_KilledActors{1, 0};
    REFTAB m_SceneList{2, 0};
    ZGEOMREF m_rSceneGeom;
    ZGEOMREF m_rKillBox;
    bool m_bWaterBoxRemoved = false;

    static bool m_bUpdateActors;
    static ZMessageResolver s_msgProjectileHit, s_msgExplosionSplash;
    static const RTP::ZPropertyInfo Info;

private:
    void ReleaseVictims();
    static void RemoveLevelWaterBox();
};
