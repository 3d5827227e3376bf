// CCutSequenceList ("CutSequenceList"): plays one in-engine cut sequence. Started, it runs the
// cut-sequence clock (frames of 1/25 s from its start), brings each member sequence's objects in
// as its time window opens and takes them out as it closes (cutsequenceobjects.cpp), runs the
// timeline events at their frames, lets the player skip on the release of a skip key, and at
// its last frame reports the end and cleans up. Objects are held by ref in its tables, since
// they may go away while the tables are walked.
#pragma once

#include "engine/events/cutsequence.h"
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstdint>

class ZGEOM;

struct ZCutSequenceListSequence {
    bool m_bActivated = false;
    bool m_bDeactivated = false;
};

class CCutSequenceList : public ZBaseConRout {
public:
    // Words beside each ref of m_Copies and m_Taken.
    enum : int { kKeepPosition = 1, kUseCount = 2, kSource = 3, kActive = 4, kEntryWords = 4 };
    // The most sequences one list plays.
    static constexpr int kMaxSequences = 256;

    CCutSequenceList();
    ~CCutSequenceList() override;

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void RegisterInstance(unsigned n) override;
    void Init() override;
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    void LoadInit();
    void LoadInit2();
    void AddEvent(CCutSequenceEvent* event);
    void Start(unsigned long requester);
    void CleanUp();
    // The current cut-sequence frame.
    float Frame() const;
    // Member sequence i's data, or null.
    SCutSequenceData* SequenceData(int i);
    int SequenceCount() const;
    ZGEOM* Sequence(int i) const;

    // Objects (cutsequenceobjects.cpp).
    ZGEOM* GetObjectRef(const char* name, ZGEOM* sequence, SSequenceInfo* info);
    void ActivateObjects(ZGEOM* sequence);
    void SecondaryAnimations(ZGEOM* sequence);
    void DeactivateObjects(ZGEOM* sequence, bool restore);
    void HandBack(REF* entry);
    void RemoveCopy(REF copy, bool restore);
    ZGEOM* GetRootGeom(ZGEOM* object);
    // Places an object at a geom, carried through the placement geom when there is one.
    void SetObjectTM(ZGEOM* object, ZGEOM* source);
    // The copy or taken object whose name ends with `name`, without raising its use count.
    ZGEOM* FindPlaying(const char* name);
    SSequenceInfo* RequestInfo(ZGEOM* sequence, const char* name);

    // Level data.
    ZGEOMREF m_rDestPos;
    ZCutSequenceListSequence m_aSequences[kMaxSequences];
    int32_t m_nSequences = 0;
    bool m_bUseLevelObjects = false;
    bool m_bWaitForCamera = false;
    bool m_bNoSkip = false;
    bool m_bUseDestGroup = false;
    bool m_bReserved = false;
    float m_fReserved = 0.0f;

    // Run time.
    uint32_t m_iInstance = 0;
    REF m_rDestGroup = 0;
    REF m_rStarter = 0;
    bool m_bRunning = false;
    bool m_bEnding = false;
    bool m_bCreatedDestGroup = false;
    bool m_bPlayerTaken = false;
    int32_t m_iSkipState = 0;
    LINKSORTREFTAB m_Timeline;
    REF* m_pNextEvent = nullptr;
    int32_t m_tStart = 0;
    float m_fLastFrame = 0.0f;
    int32_t m_iNextEventFrame = 0;
    REFTAB m_Copies;
    REFTAB m_Taken;
    REF m_rObjectsList = 0;
    REF m_rHiddenList = 0;
    REFTAB32 m_Hidden;
    bool m_bOffsetAnimations = false;

    // The start requests refused while a cut sequence could not start: keyed by the list's or
    // player's geom, {requester ref, start message}. Shared by every list and player.
    static LINKREFTAB* m_pQueue;
    // Adds the entry for `host` unless it has one.
    static void Queue(REF host, REF requester, unsigned short message);
    // Forgets the queue when the engine restarts: the game heap it lives in is wiped right after,
    // which releases it.
    static void StaticReset() { m_pQueue = nullptr; }

    static const RTP::ZPropertyInfo Info;

private:
    void Timeline();
    bool Refused() const;
};

// True while a cut sequence may not start: the player is disabled, or its death sequence runs.
bool CutSequenceBlocked();
// The render object's count of running cut-sequence cameras.
uint32_t CutSequenceCameras();
