// ZPathFollower ("PathFollower"): hands a character's scripts the next waypoint of one of its
// waypoint lists (ZLIST geoms), in a loop, back and forth, at random among weighted use points,
// or once to the end, when it sends "pathonewaypathended" to its geom. It moves nothing itself.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/reftypes.h"
#include "engine/scene/baseconrout.h"

class ZLIST;

class ZPathFollower : public ZBaseConRout {
public:
    enum ePathType : int32_t { LOOPING = 0, PINGPONG = 1, RANDOM = 2, ONEWAY = 3 };
    // The script message a one-way path's end sends to the geom, on every further call.
    static constexpr unsigned short kMsgOneWayPathEnded = 2116;
    static constexpr int kCandidates = 64;

    ZPathFollower() : m_WaypointLists(4, 0) {}

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void CopyData(ZEventBase* source) override;

    // List n of m_WaypointLists; nothing for n outside the lists. A list of one entry or none,
    // or an entry that is no list, makes the follower invalid for good.
    void SetWaypointList(int n);
    // Any list geom, whatever its length; nothing for a REF that is no list.
    void SetExternalWaypointList(REF list);
    // The next waypoint's REF by the path type, 0 for none.
    REF GetNextWaypoint();
    // The entry nearest the follower's geom (its index becomes the current one); 0 for none.
    REF GetClosestWaypoint();
    // A weighted draw among the entries other than the current one (locked use points left out).
    REF GetRndUsePoint();
    REF GetCurrentWaypointList() const;
    // Stored as the script gives it; reads of the list go through GetRefNr, 0 out of range.
    void SetWaypointIndex(int index) { m_iWaypointIndex = index; }

    REFTAB m_WaypointLists;
    ZGEOM* m_pCurrentList = nullptr;   // a list; a geom that is no list leaves the follower invalid
    int32_t m_iNumWaypoints = 0;
    ePathType m_ePathType = LOOPING;
    bool m_bUseWalk = false;
    bool m_bUseClosestOnStart = false;
    bool m_bPlayAnimsWhileWalking = false;
    int32_t m_iDirection = 1;
    int32_t m_iWaypointIndex = -1;
    bool m_bValid = true;
    int32_t m_iNumLists = 0;

    struct SCandidate {
        float m_fWeight;
        REF m_rWaypoint;
    };
    // Shared by every follower, used only inside one random choice.
    static SCandidate m_UsePointSelectList[kCandidates];

    static const RTP::ZPropertyInfo Info;

private:
    void TakeListIntoUse(ZLIST* list);
    // Entry n of m_WaypointLists as a list; false (and invalid) when it is none.
    bool UseListEntry(int n);
    REF EntryAt(int index) const;
};
