// ZTK3DialogControl ("ZGEOM_DialogControl", "DialogControl"): plays a scripted conversation
// between two speakers (game actors or the player). Each line's speech resource is named
// prefix + two-digit line number + the speaker's suffix; the speakers take turns, a missing line
// passes to the other one, and the conversation ends when neither has the line. It shows the
// subtitle of each line, drives the dialogue camera and the speakers' talk, listen and look-at,
// lets the player skip when allowed and tells the level control while it plays. It also keeps,
// for the whole level, the last time each speech sound was played (saved as raw bytes). One per
// level; it registers itself with the game data at Init.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/foundation/timetype.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"

#include <cstddef>
#include <cstdint>

class ZLNKWHANDS;

// One sound's last play time.
struct SAudioLastPlayedPair {
    uint32_t m_lSoundId;
    TIMETYPE m_tTime;
};

// The saved table: a count and 200 pairs, 1,604 bytes.
struct SAudioLastPlayed {
    static constexpr uint32_t kMax = 200;
    uint32_t m_nCount;
    SAudioLastPlayedPair m_aPairs[kMax];
};
static_assert(sizeof(SAudioLastPlayedPair) == 8 && sizeof(SAudioLastPlayed) == 1604);

class ZTK3DialogControl : public ZBaseConRout {
public:
    enum : uint16_t {
        kRunning = 0x1,
        kOneLine = 0x2,
        kGestures1 = 0x4,
        kGestures2 = 0x8,
        kLineFinished = 0x10,
        kSkippable = 0x20,
        kMovePlayer = 0x40,
        kFace1 = 0x80,
        kFace2 = 0x100,
        kCameraPending = 0x200,
        kWaitingReady = 0x400,
    };
    enum : unsigned short { kMsgActorIsSpeaking = 2158 };
    // The longest line name, its terminator excluded.
    static constexpr size_t kMaxLineName = 263;
    static constexpr float kLineMinimum = 2.0f;
    static constexpr float kSilentLine = 5.0f;
    // Line numbers run from 0 to this; a later one ends the conversation.
    static constexpr int32_t kLastLine = 999;

    ZTK3DialogControl();

    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostSave(ISerializerStream& stream) override;
    bool PostLoad(ISerializerStream& stream) override;
    void Init() override;
    void End() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;

    // Starts a conversation; first line -1 plays the resource named by the prefix alone, once.
    void StartDialog(ZLNKWHANDS* speaker1, ZLNKWHANDS* speaker2, const char* prefix, const char* suffix1,
                     const char* suffix2, int firstLine, bool turn1, bool turn2, bool gestures1, bool gestures2);
    bool Next();
    void StopDialog();
    void DoStopDialog();
    void SetDialogSkipable(bool on) { SetFlag(kSkippable, on); }
    void SetNotifyTarget(unsigned long ref, unsigned short msg)
    {
        m_rNotifyTarget = ref;
        m_NotifyMsg = msg;
    }
    // The player stands here before the conversation starts.
    void SetTeskerPosBeforeDialog(const float* position);
    bool IsPlaying() const { return (m_Flags & kRunning) != 0; }

    static void TurnActor(ZLNKWHANDS* actor, ZLNKWHANDS* other);
    static void SetLookAt(ZLNKWHANDS* actor, ZLNKWHANDS* other);
    static void ResetLookat(ZLNKWHANDS* actor);

    // prefix, number as two digits, suffix into `buffer` (size bytes); false, with one line,
    // when the name would be longer than kMaxLineName or does not fit the buffer.
    bool GenerateLocaleName(char* buffer, size_t size, int number, const char* suffix) const;
    // The same for any prefix, without a log line (the scripts' next-line lookup).
    static bool FormatLocaleName(char* buffer, size_t size, const char* prefix, int number, const char* suffix);

    void SetLastTimeSoundPlayed(uint32_t sound, TIMETYPE time);
    TIMETYPE GetLastTimeSoundPlayed(uint32_t sound) const;

    ZLNKWHANDS* Speaker1() const;
    ZLNKWHANDS* Speaker2() const;
    ZLNKWHANDS* CurrentSpeaker() const;

    // Members, in the order of the Part's table.
    ZGEOMREF m_rSpeaker1;
    ZGEOMREF m_rSpeaker2;
    ZGEOMREF m_rCurrentSpeaker;
    ZRTString m_Suffix1;
    ZRTString m_Suffix2;
    ZRTString m_Prefix;
    int32_t m_iLine = 0;
    float m_fTimer = 0.0f;
    uint32_t m_rCameraSound = 0;
    uint16_t m_Flags = kGestures1 | kGestures2 | kSkippable | kCameraPending;
    float m_vTeskerPos[3] = {};
    unsigned short m_msgDialogPlaying = 0;
    unsigned short m_msgReady = 0;
    unsigned long m_rNotifyTarget = 0;
    unsigned short m_NotifyMsg = 0;
    SAudioLastPlayed m_LastPlayed = {};
    // A "Ready" is owed by the notify target this session (not saved: a game saved while waiting
    // finishes its stop at the first frame after loading).
    bool m_bReadyOwed = false;

    static const RTP::ZPropertyInfo Info;

private:
    void SetFlag(uint16_t flag, bool on) { m_Flags = uint16_t(on ? (m_Flags | flag) : (m_Flags & ~flag)); }
    void SendToLevelControl(int playing);
    // GenerateLocaleName without the log line.
    bool FormatLineName(char* buffer, size_t size, int number, const char* suffix) const;
};
