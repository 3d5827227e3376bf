// The post-filter events. ZPostFilterEvent ("ZCAMERA_PostFilter") sits on a camera: every frame
// it mixes the contributions other events sent it ("UpdatePostFilter") over its own post-filter
// record, by priority (higher overrides lower) and by weight within a priority, and writes the
// settings and colour-curve palettes of the post filter of the view showing its camera. The
// palettes come compressed from the scene's palette block and are decoded into a 37-slot cache
// shared by the scene's camera events.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/timetype.h"
#include "engine/render/postfilterdata.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZPostFilter;

class ZPostFilterEvent : public ZBaseConRout {
public:
    static constexpr int kMaxContributions = 32;
    static constexpr int kCacheSlots = 37;

    struct SPaletteCacheSlot {
        float m_fWeight;
        uint16_t m_nUseCount;
        uint16_t m_nPalette;
    };

    ZPostFilterEvent();
    // The last camera event of the scene to go takes the scene's palette block with it.
    ~ZPostFilterEvent() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 8; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override;

    // Handle 0 clears the own record; otherwise it becomes the handle's record (or null).
    void SetiPrim(const unsigned& handle);

    // The frame's mix into `filter` (the caller has checked that everything is there).
    void MixPalettes(ZPostFilter& filter);
    // The cache slot holding palette n, decoding it on a miss.
    static int GetCachePalette(uint32_t palette);
    // Decodes palette n of the scene's block into 256 bytes as the cache does.
    static void UnpackPalette(uint32_t palette, uint8_t* out);
    // One priority's blend of the nine palettes of a set into out (palette p at byte 256p):
    // min(sum of blends, 1), or 0 when nothing takes part.
    float BlendPalettes(uint32_t priority, int firstPalette, uint8_t* out, int channel);
    // One priority's Z palette into out; blendOut = min(sum of blends, 1); the weighted depth
    // blurriness, or -1 when nothing takes part.
    float BlendZPalette(uint32_t priority, uint8_t* out, float* blendOut);

    // Sets the scene's palette block (null for none) and starts the cache afresh.
    static void SetPaletteBlock(const uint8_t* block, uint32_t size);

    ZPostFilter* m_pPostFilter = nullptr;
    ZPostFilterData* m_pData = nullptr;
    uint32_t m_lContributions = 0;
    ZPostFilterContribution* m_apContributions[kMaxContributions] = {};

    // The system's post-filter switch: the events mix only while it is 1; nothing clears it.
    static uint8_t m_bPostFilterOn;
    static const uint8_t* m_pPostFilterPalettes;
    static uint32_t m_lPostFilterPalettesSize;
    static uint8_t* m_pRevLookup;
    static uint16_t m_lLowestPriority;
    static SPaletteCacheSlot m_PaletteCache[kCacheSlots];
    static uint8_t m_CachedPalettes[kCacheSlots][256];

    static const RTP::ZPropertyInfo Info;

private:
    void ClearSlotWeights();

    static uint32_t s_lLiveEvents;
};

// Sends "UpdatePostFilter" with the contribution's address to the camera geom of `cameraRef`
// when it exists.
void PostFilterSend(uint32_t cameraRef, ZPostFilterContribution* contribution);
// The message ids the post-filter events use.
unsigned short PostFilterMsgUpdate();
unsigned short PostFilterMsgForceUpdate();
unsigned short PostFilterMsgPause();
unsigned short PostFilterMsgSetBlend();
unsigned short PostFilterMsgSetPriorityBlend();
unsigned short PostFilterMsgStopAnim();
// An integer scene value (0 when absent).
int32_t PostFilterSceneValue(const char* name);
// The render module's post-filter level of detail is 0.
bool PostFilterLodOff();

// ZPostFilterSetEvent ("ZGEOM_PostFilterSet"): one contribution with fixed values, raised and
// lowered by messages; it takes itself out of its camera's mix when it ends.
class ZPostFilterSetEvent : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void PostSave(ISerializerStream& stream) override;
    int GetEventPriority() override { return 7; }
    void Init() override;
    int Command(unsigned short id, void* data) override;
    void End() override;

    void SetPriority(uint32_t priority) { m_Contribution.m_ePriority = priority; }
    // All eight weights, then sends.
    void SetfBlend(float value);
    // The blend, then sends.
    void SetfPriorityBlend(float value);
    // A non-zero handle takes its record; a handle naming none removes the event.
    void SetiPrim(int32_t handle);
    void GetiPrim(int32_t& out) const { out = m_iPrim; }
    void Send() { PostFilterSend(uint32_t(m_rCamera), &m_Contribution); }

    int32_t m_iPrim = 0;
    ZPostFilterContribution m_Contribution;
    ZGEOMREF m_rCamera = 0;

    static const RTP::ZPropertyInfo Info;
};

// The post-filter record handles of a collection record (a signed 32-bit count, then the
// handles), read at post-load and chosen by index.
class ZPostFilterCollectionEvent : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 8; }
    // The i-th handle, 0 past the end.
    uint32_t GetPostfilterIndex(int i) const;

    REFTAB32 m_List;
    ZGEOMREF m_rGeom = 0;
    ZRTString m_sText;
    int32_t m_iPrim = 0;

    static const RTP::ZPropertyInfo Info;
};

class ZCutSequencePostFilterCollectionEvent : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    uint32_t GetPostfilterIndex(int i) const;

    REFTAB32 m_List;
    int32_t m_iPrim = 0;

    static const RTP::ZPropertyInfo Info;
};

// Appends the handles of a collection record to `list`; the count is bounded by the record.
void PostFilterReadCollection(uint32_t handle, REFTAB32& list);
// The count of a collection record of `size` bytes: 0 for a negative one, and no more handles
// than the record holds (logged).
uint32_t PostFilterCollectionCount(const uint8_t* record, uint32_t size);

// The run-time form of one 72-byte box record of the level's box table.
struct ZPostFilterBoxEntry {
    uint64_t m_rCamera;
    uint64_t m_rReference;
    uint64_t m_rGeom;
    float m_vSize[3];
    float m_vInnerSize[3];
    float m_vOuterSize[3];
    uint64_t m_lPrim;
    ZPostFilterData* m_pData;
    uint8_t m_ePriority;
    uint8_t m_bLast;
    uint8_t m_bActive;
    uint8_t m_bOutside;
    float m_vLastPos[3];
};

// ZPostFilterBoxEvent ("ZGEOM_PostFilterBox"): the event with index 0 fades the records of up
// to four boxes in and out as the viewpoint enters and leaves them; the others only give their
// box geom's size to their entry of the table.
class ZPostFilterBoxEvent : public ZBaseConRout {
public:
    static constexpr int kSlots = 4;
    static constexpr uint32_t kRecordSize = 72;
    static constexpr uint32_t kMaxBoxes = 512;

    ZPostFilterBoxEvent();
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void PostSave(ISerializerStream& stream) override;
    int GetEventPriority() override { return 7; }
    void Init() override;
    void FrameUpdate() override;
    void End() override;
    void Reset() override;
    void CopyData(ZEventBase* /*other*/) override {}

    void FixBoxes();
    bool RunBox(ZGEOM* camera, int slot, const float* position, ZPostFilterBoxEntry& entry);
    void SaveLoadBoxes(ISerializerStream& stream);
    // The shared table converted from a level array (null when it holds no box); the count
    // goes to `count`.
    static ZPostFilterBoxEntry* ConvertBoxes(const uint8_t* records, uint32_t size, uint32_t* count);

    ZPostFilterBoxEntry* m_pBoxes = nullptr;
    uint32_t m_lBoxCount = 0;
    ZPostFilterBoxEntry* m_apActive[kSlots] = {};
    ZPostFilterContribution m_aContributions[kSlots];
    ZGEOMREF m_rCutSeqViewpoint = 0;
    ZGEOMREF m_rCamera = 0;
    ZGEOMREF m_rReference = 0;
    float m_vProperty[3] = {};
    ZRTString m_sText;
    int32_t m_ePriority = 0;
    uint8_t m_bFlag0 = 0, m_bFlag1 = 0, m_bFlag2 = 0, m_bFlag3 = 0, m_bFlag4 = 0, m_bFlag5 = 0, m_bFlag6 = 0,
            m_bFlag7 = 0;   // read from the level, not used
    int32_t m_iIndex = 0;

    static const uint8_t* s_pSharedBoxRecords;
    static ZPostFilterBoxEntry* s_pSharedBoxes;
    static uint32_t s_lSharedBoxCount;

    static const RTP::ZPropertyInfo Info;

private:
    // The viewpoint's origin in the box geom's space, each axis made positive.
    static void BoxPosition(ZGEOM* viewpoint, ZGEOM* box, float* out);
};

// ZPostFilterAnimEvent ("ZGEOM_PostFilterAnim"): plays eight keyed tracks, one per channel, at
// its own frame rate. Every frame each track's current key goes into record A and its previous
// key into record B, weighted by the place between the two keys, and both are sent as two
// contributions, so that the camera's mix interpolates between keys.
class ZPostFilterAnimEvent : public ZBaseConRout {
public:
    static constexpr int kTracks = 8;
    static constexpr uint32_t kEndKey = 0xFFFFFFFFu;

    struct FrameInfo {
        TIMETYPE m_tStart;
        uint16_t m_nKey = 0;
        uint16_t m_nPrevKey = 0xFFFF;
        float m_fFrame = 0.0f;
        bool m_bFinished = false;
    };

    ZPostFilterAnimEvent();
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void PostSave(ISerializerStream& stream) override;
    int GetEventPriority() override { return 7; }
    void Init() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    void End() override;

    void ActivateAnim();
    void ActivatePostFilterAnim();
    void PausePostFilterAnim() { DeactivateFrameUpdate(); }
    void StopPostFilterAnim();
    void Seek(float seconds);
    void SetFramesPerSecond(float fps) { m_fFramesPerSecond = fps; }
    float FindLength() const;
    void ForceUpdatePostFilter(unsigned short message);

    // Track t of the table order (see the key types): its keys and the bytes they may fill.
    void SetTrack(int slot, const uint8_t* keys, uint32_t size);
    // The frame number of key k of a table slot, the end mark past the track's bytes.
    uint32_t KeyFrame(int slot, uint32_t key) const;

    ZPostFilterContribution m_ContributionA;
    ZPostFilterContribution m_ContributionB;
    ZGEOMREF m_rCamera = 0;
    const uint8_t* m_apTracks[kTracks] = {};
    ZRTString m_sText;
    int32_t m_ePriority = 0;
    uint8_t m_bAutoStart = 0;
    uint8_t m_bLoop = 0;
    uint8_t m_bRemoveWhenDone = 0;
    float m_fFramesPerSecond = 0.0f;
    ZMsg m_msgStart;
    int32_t m_iPrim = 0;
    int32_t m_ePriorityInUse = 0;
    FrameInfo m_aFrames[kTracks];
    ZPostFilterData m_RecordA;
    ZPostFilterData m_RecordB;
    uint32_t m_alTrackSizes[kTracks] = {};

    static const RTP::ZPropertyInfo Info;

private:
    bool MoveForward(FrameInfo& frame, int slot);
    void CopyKey(int slot, uint32_t key, ZPostFilterData& record) const;
    void SendBoth();
    void StartAll();
};
