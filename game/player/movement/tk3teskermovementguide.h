// ZTK3TeskerMovementGuide: a movement guide the level places where the player can climb, hang,
// hug or jump: a hidden four-cornered geom on a wall, ledge, box, obstacle, window, ladder, drain
// pipe or balcony. At class initialisation it joins the scene's "MovementGuideList" and derives
// its plane, frame, limits and mount and dismount flags from its corners and type.
//
// ZTK3MovementGuideList: the up to eight guides nearest to the player, rebuilt every frame, with
// the query the guide movement states ask.
#pragma once

#include "engine/scene/zstdobj.h"
#include "game/player/movement/movementclassids.h"

#include <cstdint>
#include <vector>

class ZLIST;
class REFTAB;
struct ZEnumInfo;

class ZTK3TeskerMovementGuide : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;

    enum ETK3GuideType : int32_t {
        eClimbWall = 0,
        eLedge = 1,
        eClimbBox = 2,
        ePassObstacle = 3,
        eWindow = 4,
        eScaleWall = 5,
        eLadder = 6,
        eDrainPipe = 7,
        eJumpBalcony = 8,
        eNoGuide = 0x8000,
        eAnyGuide = 0x8001,
    };
    // Mount and dismount flags.
    enum : uint32_t {
        kLedgeDownLeft = 0x1,        // the player can step down at the ledge's x-minimum end
        kLedgeDownRight = 0x2,       // ... at its x-maximum end
        kLedgeWallRight = 0x100,     // the wall goes on beyond the x-maximum end
        kLedgeWallLeft = 0x200,      // ... beyond the x-minimum end
        kPipeGroundBottom = 0x28,
        kPipeFloorTop = 0x14,
        kLadderFlags = 0x3c,
    };

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }

    // Joins the scene's guide list, unless its corners make no plane (one log line).
    void ClassInit() override;
    // Initialize, then the mount and dismount flags.
    void ClassInit2() override;
    // Guides are never drawn.
    bool PostLoad(ISerializerStream& stream) override;
    // The type and the corner points.
    void CopyData(const ZGEOM* source) override;

    // Sets the guide up from its corners (or, for boxes, windows and balconies, its bounds) by its
    // type.
    virtual void Initialize();
    // A window guide: its position on the top face of the box, its orientation along the
    // guide's local -z, and its two points on the bottom of the box (by "pc_tuning").
    void InitializeClimbWindowGuide();
    void InitializeJumpBalconyGuide();
    void InitializeVerticalPlane();
    void InitializeMountDismountPoints();
    void InitializeMountDismountPointsLedge();
    void InitializeMountDismountPointsDrainPipe();
    void SetupGuideMoveLimits();

    // Whether the corners are finite and span a plane (a normal of some length).
    bool HasValidCorners() const;
    // The plane's normal in world space (zero for corners without a plane).
    void GetRootNormal(float* out) const;
    void GuideToWorldPos(float* point) const;
    void WorldToGuidePos(float* point) const;
    void GuideToWorldVect(float* vector) const;
    void WorldToGuideVect(float* vector) const;
    bool IsXZGuide() const { return m_eGuideType == eClimbBox || m_eGuideType == ePassObstacle; }
    // A guide-frame point within the limits widened by the margin.
    bool IsLocalGuidePosValid(const float* point, float margin) const;
    // The guide's point nearest to a world point, in world space; `attach` puts it at the attach
    // distance from the plane (ladders, drain pipes, ledges, climb walls).
    void GetNearestMountPos(const float* point, float* out, bool attach) const;
    // The distance from the plane at which the player hangs.
    float GetAttachDist() const;
    // A line from start along delta against the scene's objects.
    static bool CheckColi(const float* start, const float* delta);

    float m_mGuide[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    float m_vOrigin[3] = {};         // world
    float m_vSize[2] = {};
    float m_vReserved[2] = {};
    float m_vLimits[4] = {};         // guide frame: minimum x, minimum y, maximum x, maximum y
    float m_vMoveLimits[4] = {};
    float m_vCenterPos[3] = {};      // world
    float m_vSecondPos[3] = {};      // world
    uint32_t m_lFlags = 0;
    ETK3GuideType m_eGuideType = eClimbWall;  // P
    float m_vCorners[12] = {};       // P, the geom's frame
    // A window's position (world), set by InitializeClimbWindowGuide.
    float m_vGuidePos[3] = {};
    // The bounds' centre (world) and half diagonal as Initialize found them: the list passes over
    // a guide whose bounds lie wholly beyond its reach without measuring it (-1: not yet known).
    float m_vReachCentre[3] = {};
    float m_fReachRadius = -1.0f;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = MovementClassIds::kTeskerMovementGuide;
};

extern const ZEnumInfo g_GuideTypeInfo;

class ZTK3MovementGuideList {
public:
    static constexpr int kEntries = 8;
    // Guides whose nearest point lies farther than this are not listed.
    static constexpr float kReach = 215.0f;

    struct SEntry {
        ZTK3TeskerMovementGuide* m_pGuide = nullptr;
        float m_fDistance = 0.0f;
        float m_fAngle = 0.0f;       // between the player's facing and the nearest point
        float m_vDelta[3] = {};      // from the player to the nearest point
        float m_vPoint[3] = {};      // the nearest point (world)
    };

    // Finds the scene's "MovementGuideList".
    void Init2();
    // Rebuilds the entries for the player's root matrix and point and its active movement id.
    void Update(const float* rootMat, const float* rootPos, unsigned movementId);
    // The nearest listed guide of the type (any with eAnyGuide) within maxDist of pos, not
    // `exclude`; `out` (may be null) receives its listed nearest point. `unused` is the caller's.
    ZTK3TeskerMovementGuide* GetNearbyGuide(const float* pos, int type, float maxDist, float unused, float* out,
                                            const ZTK3TeskerMovementGuide* exclude) const;
    ZLIST* List() const;

    // Each listed guide's ref with the centre and half diagonal of its bounds, read again when the
    // scene's list changes its members (a guide swapped for another at the same length too): the frame passes over guides out of reach without
    // touching them.
    struct SReach {
        unsigned long m_rGuide = 0;
        float m_vCentre[3] = {};
        float m_fRadius = -1.0f;
        bool m_bXZ = false;
    };
    void RebuildReach(ZLIST* list);
    bool MembersChanged(const REFTAB& members) const;

    int32_t m_iCount = 0;
    SEntry m_aEntries[kEntries];
    float m_afKeys[kEntries] = {};   // the entries' distances, farthest first
    ZLIST* m_pList = nullptr;
    unsigned long m_rList = 0;
    std::vector<SReach> m_Reach;
    std::vector<unsigned long> m_ReachMembers;  // the list's refs the cache was taken from, in order
    int m_iReachMembers = -1;
};
