// ZTriggerLine ("TriggerLine"): a line on the floor; an actor or the player who crosses it
// sends a message to the target. The line is a box 300 deep across it, as high as the ground
// below its middle allows and as long as the line; a crossing is a change of side of someone who
// stayed inside the box between two tests. The line works from 3 s after it was placed.
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZLNKWHANDS;

class ZTriggerLine : public ZBaseConRout {
public:
    static constexpr unsigned kMaxActors = 10;
    static constexpr int kNearbyQuery = 50;

    struct SActorSide {
        ZLNKWHANDS* m_pActor;
        int m_iSide;  // 1 or 2
    };

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // A line 500 long from the geom along its world -z axis.
    void Init() override;
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    // "RemoveTriggerLine" removes the routine.
    int Command(unsigned short id, void* data) override;

    // Places the line from `start` along `dir` (its length the line's) and arms it 3 s later.
    void SetPosAndDir(const float* start, const float* dir);
    // 0 outside the box, else 1 on the positive side of the line, 2 on the other.
    int TriggerLineTest(ZLNKWHANDS* actor) const;
    void GetNearbyActors();
    void CheckNearbyActors();
    void AddActor(ZLNKWHANDS* actor, int side);
    void RemoveActor(ZLNKWHANDS* actor);
    int IsActorInList(ZLNKWHANDS* actor) const;

    ZGEOMREF m_rTarget;
    ZMsg m_msgCrossed;
    float m_fLength = 0.0f;
    float m_vStart[3] = {};
    float m_vLineDir[3] = {};
    float m_mLine[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float m_vCentre[3] = {};
    float m_fHalfDepth = 0.0f;
    float m_fHalfHeight = 0.0f;
    float m_fHalfLength = 0.0f;
    float m_fArmTime = 0.0f;  // game seconds
    bool m_bArmed = false;
    PF4::ZLocation m_Location;
    SActorSide m_Actors[kMaxActors] = {};
    uint32_t m_nActors = 0;
    uint32_t m_nCursor = 0;
    int m_iActorSet = 0;
    int m_iPlayerSet = 0;

    static ZMessageResolver m_msgRemoveTrigger;
    static const RTP::ZPropertyInfo Info;
};
