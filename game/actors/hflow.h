// ZHFlow: the crowd. Several hundred simple people, the flow instances, live on a flow map laid
// over the crowd geom: small records moved by shared state objects, which a 256-slot time wheel
// (the state scheduler) calls when each instance's update is due, steered by the clearances in
// the map's cells. The look of each instance comes from template link objects (ZHFlowLnkObj).
// Each view draws the instances it sees as bone arrays, one per template primitive and level of
// detail and one per accessory pair; panic sources, explosions and shots reach the instances
// around a point or on a segment, and every frame instances are pushed apart and out of the way
// of actors, obstacles and the player.
#pragma once

#include "engine/scene/zstdobj.h"
#include "game/actors/hflowdata.h"

#include <cstdint>

struct COLI;
class REFTAB32;
class ZAnimBufferControler;
class ZBonesAlloc;
struct SFlowBoneInstance;
struct ZFlowBitPlane;
struct ZVisibleFlowInstances;
class ZCameraSpace;
class ZBoneArrayManager;
class ZHFlowLnkObj;
class ZFILENAME;

namespace ZHFlowState {
enum STATE : uint8_t { NONE = 0, STAND = 1, WALK = 2, DANCE = 3, PANIC = 4, PARADE = 5, DEAD = 6, BEERSTAND = 7 };
constexpr int kStates = 8;
}  // namespace ZHFlowState

class ZHFlow : public ZSTDOBJ {
public:
    static constexpr unsigned kClass = 0x200457;
    enum {
        kMaxMembers = 64,
        kMaxTemplates = 16,
        kMaxBoxes = 16,
        kMaxBoxSlots = 128,
        kMaxStartPositions = 32768,
        // The lookup map holds index x 12 + 1 in 16 bits.
        kMaxInstances = 2731,
        kPerMovingBox = 10,
        kRecordSize = 14,
        kSlots = 256,
        kSpeeds = 512,
        kAccessoriesPerTemplate = 18,
        kNoAccessory = 255,
        kMaxMapRows = 512,
    };
    // m_nFlags bits.
    enum : uint8_t { kMale = 0x02, kController1 = 0x04, kAltWalk = 0x08, kBeerDrinker = 0x10, kStateMark = 0x80 };

    struct ZAnimHistory {
        int32_t m_lTime;
        uint8_t m_nState, m_nVariant, m_nMode;
    };
    struct ZFlowInstance {
        ZAnimHistory m_History;
        uint8_t m_nStateTimer;
        uint8_t m_nFlags;
        uint8_t m_nAccessory;
        float m_vPos[3];
        int16_t m_nHeading;
        uint8_t m_eState;
        uint8_t m_nTemplate;
        ZFlowInstance* m_pLookupNext;
        ZFlowInstance* m_pSchedulerNext;
    };
    // The accessory's number within the instance's own template (the byte holds template index
    // x 18 + number), or -1 for none or a byte naming another template's range.
    static int AccessoryNumber(const ZFlowInstance& f)
    {
        const int number = int(f.m_nAccessory) - int(f.m_nTemplate) * kAccessoriesPerTemplate;
        return f.m_nAccessory != kNoAccessory && number >= 0 && number < kAccessoriesPerTemplate ? number : -1;
    }

    class ZStateBase {
    public:
        virtual ~ZStateBase() = default;
        // Moves the instance; the frames until its next update (1-255).
        virtual int ScheduledUpdate(ZHFlow& flow, ZFlowInstance& instance, uint8_t randomByte, float frames) = 0;
        virtual bool AcceptStateLeave(ZFlowInstance&, uint8_t) { return true; }
        virtual void StateEnter(ZHFlow& flow, ZFlowInstance& instance);
        virtual void StateLeave(ZHFlow&, ZFlowInstance&) {}
        // The bone set to draw the instance with (null: none, the record keeps its own).
        virtual const float* Bones(ZHFlow& flow, ZFlowInstance& instance) = 0;
        // Fills the instance's drawing record.
        virtual void VisibleUpdate(ZHFlow& flow, ZFlowInstance& instance, SFlowBoneInstance& record)
        {
            UpdateBoneArrayInstance(record, flow, instance);
        }
        void UpdateBoneArrayInstance(SFlowBoneInstance& record, ZHFlow& flow, ZFlowInstance& instance);
        // The shared set of `state` and `mode` for the instance's variant, blending from its last.
        static const float* GetBones(int state, int mode, ZHFlow& flow, ZFlowInstance& instance);
    };
    class ZStateStand;
    class ZStateWalk;
    class ZStatePanic;
    class ZStateParade;
    class ZStateDead;
    class ZStateBeerStand;
    class ZStateBalconyDance;

    class ZStateScheduler {
    public:
        ZStateScheduler();  // draws the random table
        void Add(ZFlowInstance* instance, unsigned delay);
        void Update(ZHFlow& flow);

        ZFlowInstance* m_apSlots[kSlots] = {};
        uint32_t SchedulerlFrameCurrent = 0;
        float SchedulerfNumSecondUpdate = 0.0f;
        int32_t SchedulerlCurrentSecondUpdate = 0;
        uint8_t m_abRandom[kSlots] = {};
    };

    ZHFlow(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record) {}
    ~ZHFlow() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CalcCenSize() override;
    void ClassInit() override;
    void ClassInit2() override;
    void ClassFrameUpdate() override;
    void LoadSave(ISerializerStream& stream, bool save) override;
    bool WantDrawBufferControl() override { return true; }
    using ZSTDOBJ::DrawBufferViewUpdate;
    // Draws the instances one view sees; false only when the frame's drawing records are nearly
    // spent (nothing drawn).
    bool DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace) override;

    // Bone sets for drawing: pool blocks live for one frame; the views' fills ask for the shared
    // sets between VisibleUpdateBegin and VisibleUpdateEnd, and the renderer's flip computes them.
    virtual void ResetBones();
    virtual void UpdateBones();
    virtual void VisibleUpdateBegin();
    virtual void VisibleUpdateEnd();
    static void FlipCallBack(void* crowd);
    // Controller 1 for instances with flag bit 2, else controller 0 (null without one).
    ZAnimBufferControler* AnimControler(const ZFlowInstance& instance) const
    {
        return m_apAnimControlers[(instance.m_nFlags & kController1) ? 1 : 0];
    }

    // Instances around a world point panic (those within a square of cells, at most 64).
    virtual void AddPanicSource(const float* worldPoint, float radius);
    // Instances around a world point die; then a panic source of radius 1,000 there.
    virtual void ExplodeBomb(const float* worldPoint, float radius);
    // The query's segment (world) against the bone boxes of the instances drawn this frame: the
    // first hit fills the query (hit, fraction, kind 2, a unit triangle, the template's material
    // and ref) and kills the instance. True on a hit.
    bool ChkLineColi(void* query, bool flag) override;
    // The same for a caller that only looks (a laser sight): nobody dies.
    virtual bool ChkLineColiNoStateChange(COLI* query);
    // The instance first hit along a world segment whose fraction is below *fraction (lowered
    // to the hit's), or null.
    ZFlowInstance* LineColi(float* fraction, const float* start, const float* end);
    // The smallest hit fraction of a segment in the instance's local space against its
    // template's bone boxes posed by `bones`; 1 without a hit.
    float FlowInstanceLineColi(const float* localStart, const float* localEnd, const ZFlowInstance& instance,
                               const float* bones) const;
    // The grid walk of a segment in map cells: per-step increments and whole-cell steps along
    // the axis of the larger difference.
    struct SLineSteps {
        float m_vStep[3];
        int m_lSteps;
        bool m_bAlongX;
    };
    static void CalcLineSteps(SLineSteps& out, const float* p, const float* q);
    // Pushes the instances of the 3 x 3 cells around a map point (with height) out to `radius`
    // by `factor`, turning those that face it; how many moved (listed in `out` when given).
    int PushInstancesAway(const float* center, float radius, float factor, const ZFlowInstance* exclude,
                          ZFlowInstance** out);
    virtual void FlowInstanceCollision();
    virtual void FlowInstanceActorCollision();
    // The instances of the square of cells around a world point (height ignored) whose height is
    // within 100 of the ground, at most 64; `radius` in world units.
    int GatherSquare(ZFlowInstance** out, const float* worldPoint, float radius) const;
    bool FillLineHit(COLI& coli, bool kill);

    // Properties.
    void SetFlowDataOffset(int32_t offset);
    void SetInstanceCount(uint32_t count);
    void SetInstanceObjects(const REFTAB32& list);
    void SetStaticBoxList(const REFTAB32& list);
    void SetMovingBoxList(const REFTAB32& list);
    virtual void SetLightList(const REFTAB32&) {}

    // States.
    virtual void CreateStates();
    virtual void CalculateNewState(ZFlowInstance& instance);
    void ChangeState(ZFlowInstance& instance, uint8_t state);

    // Placement and the lookup map.
    virtual void CreateInitialFlowInstances();
    virtual int CreateListOfAvaibleStartPositions(uint16_t* out, int max);
    virtual void CreateLookupMap();
    virtual void UpdateLookupMap();
    void UpdateMovingFlowInstances();
    ZFlowInstance* FlowInstancesLookup(int x, int y) const;
    // The first instance of every occupied cell inside a closed polygon of `count` points (x, y
    // in map cells), rows in order; how many (at most max).
    int CollectFlowInstances(ZFlowInstance** out, int max, const float* polygon, int count) const;
    // Sets mask[y x W + x] to `value` for every cell of the row spans of a closed polygon of
    // `count` map points (x, y), as CollectFlowInstances walks them.
    void MarkPolygonCells(uint8_t* mask, uint8_t value, const float* polygon, int count) const;
    // World points in place to map coordinates over the map size (x and y from -0.5 to 0.5).
    void ProjectVertices(float* points, int count) const;
    // The camera position and the four picture corners at the far distance (at most 5,000), as
    // ProjectVertices gives them: five points of three floats.
    void CalcProjectedFrustrum(float* points, const ZCameraSpace& camera) const;
    // The first instance of each occupied, visible cell under the frustum's spans, bucketed.
    void CollectAllVisibleLinks(ZVisibleFlowInstances& visible, const float* points,
                                const ZFlowBitPlane& plane) const;
    int GetInstancesFromMap(ZFlowInstance** out, int max, const float* mapPoint, int radius,
                            const ZFlowInstance* exclude) const;

    // Map coordinates.
    void RootToMap(float* out, const float* point) const;
    int16_t RootVectorToMapDirection(const float* direction) const;
    float GetRootToMapScale() const;
    // The flow cell under a map position (clamped into the map).
    uint32_t CellAt(const float* mapPos) const;

    int IndexOf(const ZFlowInstance& instance) const { return int(&instance - m_pInstances); }
    uint8_t RandomByte(const ZFlowInstance& instance) const;
    // Walking speed in map cells per 1/30 s for the instance's controller and variant.
    float Speed(const ZFlowInstance& instance, int state, int mode) const;
    // The 14-byte records of all instances, as a save holds them (`out`: count x 14 bytes).
    void FillRecords(uint8_t* out) const;
    bool Active() const { return m_pInstances != nullptr; }

    // Properties.
    float m_fMapSizeX = 0.0f;
    float m_fMapSizeY = 0.0f;
    bool m_bReserved = false;
    float m_fReserved = 0.0f;
    uint32_t m_lInstanceCount = 0;

    ZGEOM* m_apStaticBoxes[kMaxBoxes] = {};
    int m_nStaticBoxes = 0;
    ZGEOM* m_apMovingBoxes[kMaxBoxes] = {};
    int m_nMovingBoxes = 0;
    ZHFlowLnkObj* m_apTemplates[kMaxTemplates] = {};
    int m_nTemplates = 0;
    const uint8_t* m_pFlowData = nullptr;
    SHFlowData m_Flow;
    float m_mRoot[9] = {};
    float m_vRoot[3] = {};
    ZStateScheduler* m_pScheduler = nullptr;
    ZStateBase* m_apStates[ZHFlowState::kStates] = {};
    float m_vPlayerMapPos[3] = {};
    ZFlowInstance* m_pInstances = nullptr;
    float m_afAnimSpeed[kSpeeds] = {};
    int16_t* m_pLookupMap = nullptr;
    // Drawing: the frame's records and arrays, the frame they were flipped in, the nearest
    // instances of the last drawn view, and the accessories' pairs {primitive, bone} by
    // template, accessory and level of detail (kNoPair: none) with the records placed at the flip.
    enum { kNearInstances = 64, kMaxAttachedPrims = 96, kMaxAttached = 100, kDetailLevels = 3, kNoPair = 255 };
    struct SAttachedPrim {
        uint32_t m_lPrim;
        int32_t m_lBone;
    };
    struct SAttached {
        SFlowBoneInstance* m_pAccessory;
        const SFlowBoneInstance* m_pOwner;
        const float* m_pInverseBind;
        int32_t m_lBone;
    };
    void CollectAccesories();
    // Puts the accessories drawn this frame on their owners' bones (at the flip, after the bones).
    void PlaceAccessories();
    // Points the frame's drawing records at copies of their bone sets in the renderer's row order
    // (z row first), one copy per distinct set (at the flip, last).
    void HandOverBones();
    // The renderer-order identity set the accessories' records end with (no blob shadow).
    static const float* HandedResetBones();
    void ReleaseHandedBones();
    // The pair's index, appended when new; kNoPair when the table is full.
    int AddAttachedPrim(const SAttachedPrim& pair);
    ZBoneArrayManager* m_pBoneArrays = nullptr;
    int32_t m_lLastFrame = -1;
    ZFlowInstance* m_apNear[kNearInstances] = {};
    int m_nNear = 0;
    SAttachedPrim m_aAttachedPrims[kMaxAttachedPrims] = {};
    int m_nAttachedPrims = 0;
    uint8_t m_abAccessoryPrims[kMaxTemplates][kAccessoriesPerTemplate][kDetailLevels] = {};
    SAttached m_aAttached[kMaxAttached] = {};
    int m_nAttached = 0;
    enum { kHandedSets = 128 };
    struct SHandedBones;
    SHandedBones* m_pHanded = nullptr;

    // Raw-bones blocks by controller slot (two at most), and their controllers.
    uint8_t* m_apRawBones[2] = {};
    ZAnimBufferControler* m_apAnimControlers[2] = {};
    // The bone block pool all crowds share.
    static ZBonesAlloc* m_pBonesAlloc;

    static const RTP::ZPropertyInfo Info;

private:
    void PlaceInStaticBoxes(uint32_t& next);
    void PlaceAtRandom(uint32_t next, uint16_t* positions, int remaining);
    void SetTemplateFlags(ZFlowInstance& instance, int templateIndex) const;
    void AssignControllers();
    void FillSpeedTable();
    bool LoadRecords(const uint8_t* records, uint32_t size, const uint8_t* heads, uint32_t current, float fraction,
                     int32_t second);
    void Rebuild(const uint8_t* records, const uint8_t* heads);
    void ExchangeScheduler(ISerializerStream& stream, uint8_t* heads, uint32_t& current, float& fraction,
                           int32_t& second);
};
