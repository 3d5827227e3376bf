// The cover system's scene part. ZTK3CoverFinder turns the level's cover markers into cover
// records; ZTK3CoverList ("CoverList"), one routine per scene, builds the cover shapes from
// them, registers each cover as a navigation meta node, publishes itself in the game data,
// answers the cover queries, keeps who occupies which cover against which threat and checks
// occupied covers in the background.
#pragma once

#include "engine/actors/pathfinder.h"
#include "engine/scene/baseconrout.h"
#include "game/actors/tk3tkas.h"

#include <cstddef>
#include <cstdint>

class ZBaseGeom;

// One found cover.
struct STempCover {
    enum EKind : int32_t { eCorner = 0, eCylinder = 1, ePoint = 2, eLowCover = 3 };

    float m_vPos[3];
    int32_t m_eKind;
    float m_vSideA[3];
    float m_vSideB[3];
    union {
        int32_t m_iCornerType;
        float m_fRadius;
    };
};
static_assert(sizeof(STempCover) == 44 && offsetof(STempCover, m_eKind) == 12 &&
              offsetof(STempCover, m_vSideA) == 16 && offsetof(STempCover, m_vSideB) == 28 &&
              offsetof(STempCover, m_iCornerType) == 40);

// The wanted direction of a best-cover query; other values set no condition.
enum _eDirection : int32_t { eCoverBetween = 4, eCoverAway = 5, eCoverFlanking = 6 };

// KELVANE_TRACE_COVERS: one line per marker the finder hides, and what the list builds.
bool CoverTracing();

class ZTK3CoverFinder {
public:
    static constexpr int kMaxCovers = 2048;

    // Every marker under the scene root, in recursive order; answers the number of records.
    int FindCovers();
    void CountCoverTypes(int (&counts)[4]) const;
    const STempCover* GetCovers() const { return m_aCovers; }

    void CreateCornerCoverFromMaster(ZBaseGeom* marker, bool check);
    void CreateCornerCover(ZBaseGeom* marker);
    void CreateCylindricalCover(ZBaseGeom* marker);
    void CreateBoxCover(ZBaseGeom* marker, bool check);
    // 0-2: the corner's type; 3: unusable.
    int CheckCornerCover(const float* k, const float* nA, const float* nB, bool check);
    // Drops a point: a line from 30 above, 180 down (mask 0x20); false on a miss.
    static bool DropToGround(float* p);
    static void ShootIntoGround(float* p);
    // Four probe vectors, +-x and +-z of the matrix scaled by size (the y row in place of an
    // axis that points steeply up).
    static void CalculateCheckDirections(const float* matrix, float size, float (&out)[4][3]);

    // Appends a record; false (one log line for the first refused) when the table is full.
    bool Add(const STempCover& cover);
    // The record and, in order, everything under it; stops once a record was refused.
    void Walk(ZBaseGeom* record);

    STempCover m_aCovers[kMaxCovers];
    int32_t m_iCount = 0;
    bool m_bFull = false;
};
static_assert(offsetof(ZTK3CoverFinder, m_iCount) == 2048 * 44);

class ZTK3CoverList : public ZBaseConRout {
public:
    static constexpr int kMaxOccupied = 49;
    static constexpr int kMaxCandidates = 40;
    static constexpr int kChecksPerUpdate = 3;

    ZTK3CoverList() = default;
    ~ZTK3CoverList() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void End() override;
    void TimeUpdate() override;
    void CopyData(ZEventBase*) override {}
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;

    // Builds the shapes from the finder's records (in record order) and registers them.
    void BuildCovers(const STempCover* records, int count);

    void OccupyCover(int index, unsigned long actor, unsigned long threat);
    void ReleaseCover(int index);
    void ReleaseCoversOccupiedBy(ZGEOM* actor);
    bool AddOccupiedCover(int index);
    bool RemoveOccupiedCover(int index);
    int IsPointInOccupiedList(int index) const;
    int GetBestCoverIndx(unsigned long actor, float* threatPos, float maxDist, _eDirection direction, ZGEOM* threat);
    int GetBestCoverIndx(unsigned long actor, unsigned long threat, float maxDist, _eDirection direction);
    int GetPissCoverIndx(unsigned long actor, float maxDist);
    int getCoversIndexesAroundPos(float* pos, int count, int* out, float maxDist);
    // Null outside 0 .. count - 1.
    ZTK3CoverPoint* GetCoverPoint(int index) const;
    int NumCovers() const { return m_iNumCovers; }

    ZTK3CoverPoint** m_apCovers = nullptr;
    ZTK3CoverCorner* m_aCorners = nullptr;
    ZTK3CylindricalCover* m_aCylinders = nullptr;
    ZTK3CoverPoint* m_aPoints = nullptr;
    ZTK3LowCover* m_aLowCovers = nullptr;
    int32_t m_iNumCovers = 0;
    PF4::ZMetaNode* m_aMetaNodes = nullptr;
    uint32_t m_iMetaId = 0;
    int32_t m_aOccupiedCoverIndx[kMaxOccupied] = {};
    int32_t m_iOccupiedCovers = 0;
    int32_t m_iCheckCursor = 0;

    static const RTP::ZPropertyInfo Info;

private:
    // The candidates: up to 40 nodes of this list within maxDist of a position.
    int Candidates(const float* pos, PF4::ZInterface::ZResult* out, float maxDist) const;
    void ReleaseCoversOwnedBy(unsigned long ref);
    void FreeCovers();
};
