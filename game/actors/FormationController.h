// CFormationController ("ZGEOM_CFormationController", "CFormationController"): up to ten actors
// follow the leader it sits on in a column, an arrow or an inverted arrow. It gives each
// follower a place, keeps computing each follower's target from the leader's path and tells the
// follower where to go; when every follower has arrived it tells the leader to start moving.
// "activate" and "deactivate" switch it on and off.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZTK3Actor;

// One follower: its place in the formation (x sideways, z along the path), the target last
// sent, and its state.
struct sFollower : ZSerializableBase {
    ZGEOMREF m_rActor;
    float m_vPlace[3] = {};
    float m_vTarget[3] = {};
    bool m_bAssigned = false;
    int32_t m_tLastUpdate = 0;
    bool m_bOnFormation = false;

    static const RTP::ZPropertyInfo Info;
};

class CFormationController : public ZBaseConRout {
public:
    enum eFormation : int32_t { eArrow = 0, eColumn = 1, eInveseArrow = 2 };
    static constexpr int kMaxFollowers = 10;
    static constexpr float kNearTarget = 16.0f;
    static constexpr int32_t kRetargetTicks = 1024;
    static constexpr unsigned short kMsgActivate = 2152;
    static constexpr unsigned short kMsgDeactivate = 2153;
    static constexpr unsigned short kMsgOnFormation = 2212;
    static constexpr unsigned short kMsgStandFormation = 2213;
    static constexpr unsigned short kMsgStartToMove = 2214;
    static constexpr unsigned short kMsgProtectWintergarden = 2225;
    static constexpr unsigned short kMsgUpdatePosition = 2227;

    CFormationController() = default;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override { InitPositions(); }
    void Init2() override { DeactivateFrameUpdate(); }
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Appends a follower for each ref; an 11th is kept out with one line.
    void SetFollowers(const REFTAB32& followers);
    void InitPositions();
    void InitFormation();
    sFollower* GetClosestFollowerToPoint(float x, float y, float z, bool includeAssigned);
    void UpdateFollowersPosition(bool force);
    void UpdateFormation(sFollower& follower);
    void CalcNewPosStraightLine(sFollower& follower, float* out);
    void CalcNewPosOffsetLine(sFollower& follower, float* out);
    bool IsFormationReady();

    eFormation m_eFormation = eColumn;
    float m_fLateralSpacing = 0.0f;
    float m_fDepthSpacing = 0.0f;
    bool m_bWaitForAll = false;
    bool m_bFormationSetUp = false;
    bool m_bStartSent = false;
    ZStackArray<kMaxFollowers, sFollower> m_Followers;
    // The places, computed at Init, one per follower.
    float m_avPlaces[kMaxFollowers][3] = {};

    static const RTP::ZPropertyInfo Info;

private:
    ZTK3Actor* ActorOf(const sFollower& follower) const;
    void ResetFormation();
    // The wall probe from the leader towards P; P pulled back to the wall when one is hit.
    void ClampToWalls(float* p);
};
