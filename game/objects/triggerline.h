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

class ISerializerStream;
class ZBloodTrail;

// ZTrailControl: the level's blood-trail points (25 at most, placed by the level data) kept as
// 5 trails of 5 and reused in a ring; a dragged bleeding body writes one trail, actors that see
// its points step along it, and a removed blood mark takes its point out of their sight. One
// lives with the game data.
class ZTrailControl {
public:
    static constexpr int kTrails = 5;
    static constexpr int kElements = 5;
    static constexpr int kMaxElements = kTrails * kElements;

    virtual ~ZTrailControl() = default;
    // The save record; a loaded point is shown when its place is active and hidden otherwise.
    // Loaded counts and positions outside their ranges are cut (one log line).
    virtual void LoadSave(ISerializerStream& stream, bool saving);

    // The next place of the 25 takes the point; later ones are ignored.
    void RegisterItem(ZBloodTrail* point);
    // A point that goes away leaves its place empty (and not placed); every operation then
    // passes that place over.
    void Forget(ZBloodTrail* point);
    // Starts the next trail of the ring and clears it.
    void NextTrail();
    // Moves on to the next place of the trail while there is one; false at the end.
    bool NextElement();
    void SetCurrentElementPos(const float* pos);
    void SetItemPos(int trail, int element, const float* pos);
    void SetCurrentElementDecalIndex(unsigned decal);
    void DeactivateElement(int trail, int element);
    void DeactivateTrail(int trail);
    void DeactivateTrail(ZBloodTrail* point);
    // The point's place in its trail (and the read position set to it), or -1.
    int GetElementByPointer(ZBloodTrail* point);
    int GetTrailByPointer(ZBloodTrail* point) const;
    // The active point after the read position in its trail, or null; the read position moves on.
    ZBloodTrail* GetNextElementInTrail();
    // The placed point whose mark was that decal goes out of sight.
    void OnDecalRemoval(unsigned decal);

    ZBloodTrail* m_pTrails[kTrails][kElements] = {};
    bool m_bActiveElements[kTrails][kElements] = {};
    int m_bDecalIndex[kTrails][kElements] = {};
    bool m_bActiveTrails[kTrails] = {};
    uint8_t m_NumElements = 0;
    int m_currentTrail = -1;
    int m_currentElement = 0;
    int m_currentReadTrail = 0;
    int m_currentReadElement = 0;
};
