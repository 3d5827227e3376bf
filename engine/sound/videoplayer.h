// ZVideoPlayer: the event on a box primitive that plays a full-screen movie when a cut sequence
// or a script asks. It passes the one-movie gate, holds the scene while the movie plays, lets
// the player skip it, and afterwards answers the cut sequence, sends its end message and loads
// the next scene when one is named.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/foundation/rtstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZBaseVideo;

class ZVideoPlayer : public ZBaseConRout {
public:
    enum eDisplayMode : int32_t { FULL = 0, KEEPASPECT = 1, FREE = 2 };
    enum EDisableRender : int32_t { NO = 0, BEFORE = 1, AFTER = 2, BOTH = 3 };
    enum { kCommandPlay = 2060 };

    ~ZVideoPlayer() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void PostInit() override;
    int Command(unsigned short id, void* data) override;
    void FrameUpdate() override;
    bool PostLoad(ISerializerStream& stream) override;

    void PreparePlaying();
    void BeginPlaying();
    void StopPlaying();
    void PushScene();

    ZRTString m_MovieName;
    bool m_bPlayAtInit = false;
    bool m_bPlayAtInitAgain = false;
    ZRTString m_NextScene;
    int32_t m_eDisplayMode = FULL;
    float m_fUnused = 0.0f;
    float m_fScale = 1.0f;
    bool m_bNotSkippable = false;
    ZGEOMREF m_rEndMessageTarget;
    ZMsg m_nEndMessage;
    ZRTString m_SubtitleFolder;
    int32_t m_eDisableRender = NO;

    ZBaseVideo* m_pVideo = nullptr;
    REFTAB32 m_SwitchedOff;   // cameras of the renderer's list switched off while the movie plays
    uint32_t m_rSender = 0;
    bool m_bPushScene = false;
    bool m_bStopped = false;
    int32_t m_iPendingDisableRender = 0;
    bool m_bPendingDisableRender = false;

    static const RTP::ZPropertyInfo Info;
};

// The binding text of the movie's skip action ("DropVideo" of the map "Video").
extern const char kVideoPlayerBindings[];
// Forgets the outro text check's switches and count (read again at the next frame update).
void VideoPlayerPcTextReset();
// The skip input of the previous frame (a skip counts only on the frame it begins).
extern bool g_bVideoSkipHeld;
