// Draw id lists of a view: which draw ids are seen this frame and which were seen the frame
// before, so that a view finds in one pass the objects that entered and left. ZOldDrawIdList is
// the camera's own list; ZOldDrawIdListMirror the list of one mirror surface, which also makes
// the reflected camera and its clip planes; ZOldDrawIdListMirrorGroup a mirror list shared by
// the mirror geoms of one mirror number. The view keeps its lists in its entry arrays (three
// lists to a page, two groups), built in place.
#pragma once

#include <cstdint>

class ZCameraSpace;
class ZOldViewBase;
struct ZSortEntryControler;
struct ZCameraViewEntry;
struct ZGeomViewEntry;
struct ZOldDrawResource;

class ZOldDrawIdList {
public:
    enum DRAWLISTTYPE : int32_t { eMain = 1, eMirror = 2, eMirrorGroup = 3 };
    enum EIdStatus : int { eEntered = 1, eLeft = 2, eStayed = 3, eAbsent = 4 };
    static constexpr int kIds = 4096;
    static constexpr int kWords = kIds / 32;
    static constexpr int kChunkBits = 128;
    static constexpr int kChunks = kIds / kChunkBits;
    static constexpr int kMainIndex = 15;

    ZOldDrawIdList() { Reset(); }
    virtual ~ZOldDrawIdList() = default;

    virtual bool Valid() { return true; }
    // Once per frame: the current set becomes the previous one and the current set is emptied.
    virtual void FrameUpdate();
    // The list's geom (or the group's members) counts as disabled while the scene is drawn
    // through it.
    virtual void BeginVisible();
    virtual void EndVisible();
    virtual void UpdateCamera(const ZCameraSpace& /*cameraSpace*/, ZCameraViewEntry* /*camera*/) {}
    virtual bool UpdateCameraSpace(ZCameraSpace& /*cameraSpace*/) { return false; }
    // Hands the view's sort collections the geom's prim instances that may be drawn in this
    // list: without hide requests those whose prim's flag byte lacks 0x40, else those the
    // geom's object does not hide for the camera the geom was seen by.
    virtual void AddActivePrimitiveInstances(ZSortEntryControler* controller, ZOldViewBase* view,
                                             ZGeomViewEntry* geom);
    virtual void SetViewEntry(ZOldDrawResource* entry) { m_pViewEntry = entry; }
    // The stored entry when it is a geom view entry, else null.
    virtual ZGeomViewEntry* GetGeomViewEntry();

    void Reset();
    void Enter(ZGeomViewEntry* entry);
    void Leave(ZGeomViewEntry* entry);
    void ForceReenter(uint32_t id);
    EIdStatus GetIdStatus(uint32_t id) const;
    void InitDiffFinder();
    // The next id whose bits differ between the two sets, ascending; -1 when none is left.
    int FindNextDiff();

    DRAWLISTTYPE Type() const { return m_eType; }
    int32_t ListIndex() const { return m_iListIndex; }
    void SetListIndex(int32_t index) { m_iListIndex = index; }

protected:
    uint32_t m_alCurrent[kWords];
    uint32_t m_alPrevious[kWords];
    int32_t m_iFrame = -1;
    DRAWLISTTYPE m_eType = eMain;
    int32_t m_iListIndex = -1;
    // The difference finder.
    const uint32_t* m_pDiffCurrent = nullptr;
    const uint32_t* m_pDiffPrevious = nullptr;
    int32_t m_iDiffLimit = kIds;
    int32_t m_iDiffChunk = 0;
    int32_t m_iDiffPos = 0;
    int32_t m_iDiffChunks = kChunks;
    ZOldDrawResource* m_pViewEntry = nullptr;
};

class ZOldDrawIdListMirror : public ZOldDrawIdList {
public:
    ZOldDrawIdListMirror();

    bool Valid() override;
    // Reflects the camera in the mirror and finds the window through which the mirror is seen.
    void UpdateCamera(const ZCameraSpace& cameraSpace, ZCameraViewEntry* camera) override;
    // Puts the reflected camera, the mirror plane (as its last clip plane) and the four window
    // planes into the camera space; true when the mirror is visible.
    bool UpdateCameraSpace(ZCameraSpace& cameraSpace) override;
    // Without hide requests the instances whose prim's flag word has bit 31 clear, else those
    // the geom's object does not hide in mirrors.
    void AddActivePrimitiveInstances(ZSortEntryControler* controller, ZOldViewBase* view,
                                     ZGeomViewEntry* geom) override;
    void SetViewEntry(ZOldDrawResource* entry) override;

    virtual void GetMirrorPlane(float* out) const;
    virtual bool OneSided();
    // Rotation (9 floats, engine layout), world centre and half-size of the mirror's bound.
    virtual void GetMirrorBound(float* rotation, float* centre, float* halfSize);

    bool IsVisible() const { return m_bVisible != 0; }
    bool HasSpecialPrims() const { return m_bSpecialPrims != 0; }
    const float* ReflectedMat() const { return m_ReflMat; }
    const float* ReflectedPos() const { return m_ReflPos; }
    const float (*ClipPlanes() const)[4] { return m_ClipPlanes; }

protected:
    void SwitchOff();

    float m_Plane[4] = {};
    float m_ReflMat[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_ReflPos[3] = {};
    float m_ClipPlanes[4][4] = {};
    uint8_t m_bVisible = 0;
    uint8_t m_bSpecialPrims = 0;
};

class ZOldDrawIdListMirrorGroup : public ZOldDrawIdListMirror {
public:
    static constexpr int kMaxMembers = 64;

    ZOldDrawIdListMirrorGroup();

    bool Valid() override { return m_lMembers != 0; }
    bool OneSided() override { return true; }
    void SetViewEntry(ZOldDrawResource* /*entry*/) override {}
    void BeginVisible() override;
    void EndVisible() override;
    // The box holding every member's bound box, with no rotation.
    void GetMirrorBound(float* rotation, float* centre, float* halfSize) override;

    // False when the group already has 64 members.
    bool AddViewEntry(ZGeomViewEntry* entry);
    // The last member moves into the removed one's place.
    void RemoveViewEntry(ZGeomViewEntry* entry);

    uint8_t m_nGroupId = 0;   // the mirror number + 1
    uint32_t m_lMembers = 0;
    ZGeomViewEntry* m_apMembers[kMaxMembers] = {};
};

// Clips one triangle (3 points) against the planes in turn (inside when n·p + d <= 0) and writes
// the surviving triangles to out (9 floats each); answers the write position after them.
float* ClipAndGetTriangles(float* out, const float (*planes)[4], int planeCount, const float* triangle);

// The area at unit depth of the window four planes through the eye leave.
float CalcPlanesAreal(const float (*planes)[4]);
