// The level-data records of an in-engine cut sequence: the time window of one sequence
// (CCutSequence), the staging of one object in it (CCutSequenceInfo), the objects list and its
// root-geom map (CCutSequenceObjects, CCutSequenceObject), the timeline events on the cut-sequence
// geom (CCutSequenceCommand, CCutSequenceShowHide, CCutsequenceShowSubtitle,
// CExternCutSequenceCommand) and the small helpers (CCutSequenceProxy, CCutSequenceMove,
// ZCutSeqDeleteObj, ZCutSeqBlood, ZCutPushSceneOnKeyStart). Playback is CCutSequenceList's
// (cutsequencelist.h).
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

class CCutSequenceList;
class ZGEOM;
class LINKREFTAB;

// Name comparisons of cut-sequence objects: a geom without a name is "<NONAME>".
const char* CutName(const ZGEOM* geom);
// Case-insensitive: `name` ends with `end`.
bool CutNameEnds(const char* name, const char* end);
bool CutNameEquals(const char* a, const char* b);
// The part after the last "!", or the whole name.
const char* CutShortName(const char* name);
// A group's last link object with inverse kinematics among its non-group children (searched
// from the last child), or null; null for other geoms.
ZGEOM* CutIkLinkObject(ZGEOM* object);
ZGEOM* CutFirstChild(ZGEOM* object);

struct SCutSequenceData {
    float m_fStartFrame;
    float m_fEndFrame;
    bool m_bRestoreObjects;
};

struct SSequenceInfo {
    // The current animation name: entry `index` of a comma-separated list, leading blanks
    // skipped, cut at the next comma; a name of 63 characters or more counts as none.
    static char animname[64];
    static bool ParseAnimName(const char* list, unsigned index);

    const char* m_pObjectName = nullptr;
    bool m_bHasPosition = false;
    unsigned long m_rPosition = 0;
    unsigned long m_rItem = 0;
    const char* m_pAnimations = nullptr;
    float m_fSegmentStart = 0.0f;
    float m_fSegmentEnd = 0.0f;
    bool m_bKeepPosition = false;
    bool m_bSegment = false;
    bool m_bKill = false;
    bool m_bHideItems = false;
    bool m_bHasAnimation = false;
    REFTAB* m_pPositions = nullptr;   // the record's placement table
    uint8_t m_iAnimIndex = 0;
    float m_fNextAnimFrame = 0.0f;
};

class CCutSequence : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    int GetEventPriority() override { return 1; }
    void Init() override;
    int Command(unsigned short id, void* data) override;
    void Fill();

    float m_fStartFrame = 0.0f;
    float m_fEndFrame = 0.0f;
    bool m_bRestoreObjects = false;
    SCutSequenceData m_Data{};

    static ZMessageResolver s_msgRequestData;
    static const RTP::ZPropertyInfo Info;
};

class CCutSequenceInfo : public ZBaseConRout {
public:
    struct SRequest {
        const char* m_pName;
        SSequenceInfo* m_pResult;
    };

    CCutSequenceInfo() : m_aPositions(8, 0) {}
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    int Command(unsigned short id, void* data) override;
    void Fill();

    ZRTString m_sObjectName;
    ZGEOMREF m_rPosition;
    REFTAB m_aPositions;
    ZRTString m_sAnimations;
    float m_fAnimStart = 0.0f;
    float m_fAnimEnd = 0.0f;
    ZGEOMREF m_rItem;
    bool m_bKill = false;
    bool m_bKeepPosition = false;
    bool m_bHideItems = false;
    SSequenceInfo m_Info;

    static ZMessageResolver s_msgRequestInfo;
    static const RTP::ZPropertyInfo Info;
};

class CCutSequenceObjects : public ZBaseConRout {
public:
    void Init() override;
};

class CCutSequenceObject : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int Command(unsigned short id, void* data) override;

    ZGEOMREF m_rObject;
    ZGEOMREF m_rRootGeom;

    static ZMessageResolver s_msgRootGeom;
    static const RTP::ZPropertyInfo Info;
};

// The base of the timeline events: run by the list at their frame.
class CCutSequenceEvent : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    void Init2() override;
    virtual void Run(REFTAB& copies, REFTAB& taken) = 0;
    // The geom whose list this event joins.
    virtual ZGEOM* ListGeom();

    // The object a ref stands for in a running cut sequence (a copy of it, its link object...).
    ZGEOM* GetRootObject(REFTAB& copies, unsigned long ref);
    ZGEOM* GetRootObject(REFTAB& copies, REFTAB& taken, const char* name);

    int32_t m_iFrameNr = 0;
    ZGEOM* m_pObjectsList = nullptr;

    static const RTP::ZPropertyInfo Info;
};

class CCutSequenceCommand : public CCutSequenceEvent {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Run(REFTAB& copies, REFTAB& taken) override;

    ZMsg m_Msg;
    ZGEOMREF m_rTarget;
    ZRTString m_sTargetName;
    ZRTString m_sTargetSceneValue;
    int32_t m_iData = 0;

    static const RTP::ZPropertyInfo Info;
};

class CExternCutSequenceCommand : public CCutSequenceCommand {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    ZGEOM* ListGeom() override;

    ZGEOMREF m_rCutSequence;

    static const RTP::ZPropertyInfo Info;
};

class CCutSequenceShowHide : public CCutSequenceEvent {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Run(REFTAB& copies, REFTAB& taken) override;

    ZGEOMREF m_rTarget;
    bool m_bHide = false;
    ZRTString m_sTargetName;

    static const RTP::ZPropertyInfo Info;
};

class CCutsequenceShowSubtitle : public CCutSequenceEvent {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Run(REFTAB& copies, REFTAB& taken) override;

    ZRTString m_sText;
    int32_t m_iFrames = 0;

    static const RTP::ZPropertyInfo Info;
};

class CCutSequenceProxy : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    int Command(unsigned short id, void* data) override;

    ZGEOMREF m_rCutSequence;

    static const RTP::ZPropertyInfo Info;
};

class CCutSequenceMove : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    void PostInit() override;
    int Command(unsigned short id, void* data) override;

    ZGEOMREF m_rObject;
    unsigned long m_rPlayer = 0;

    static const RTP::ZPropertyInfo Info;
};

class ZCutSeqDeleteObj : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int Command(unsigned short id, void* data) override;
    // A copy of an object keeps its answer.
    void CopyData(ZEventBase* source) override { m_bDelete = static_cast<ZCutSeqDeleteObj*>(source)->m_bDelete; }

    bool m_bDelete = false;

    static const RTP::ZPropertyInfo Info;
};

class ZCutSeqBlood : public ZBaseConRout {};

class ZCutPushSceneOnKeyStart : public ZBaseConRout {
public:
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void Init() override;
    void FrameUpdate() override;

    ZRTString m_sScene;

    static const RTP::ZPropertyInfo Info;
};

// Shared cut-sequence message names.
namespace CutMsg {
extern ZMessageResolver Start;
extern ZMessageResolver StartScene;
extern ZMessageResolver End;
extern ZMessageResolver LastFrame;
extern ZMessageResolver Cancel;
extern ZMessageResolver SetDestPos;
extern ZMessageResolver DeleteObject;
extern ZMessageResolver Activate;
extern ZMessageResolver CutEnd;
}  // namespace CutMsg
