// ZBaseVideo: the base of the movie player. It owns the file name and the subtitle table, and
// while a movie exists it holds the renderer's frame-interval limit at 2 and keeps the scene's
// sounds paused.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

class ZBaseVideo {
public:
    enum { kFileNameSize = 260, kSubtitleKeySize = 33 };
    struct SSubtitle {
        int32_t m_iStart;   // 1/1024 s of movie time
        int32_t m_iEnd;
        char m_szKey[kSubtitleKeySize];
    };

    ZBaseVideo() = default;
    virtual ~ZBaseVideo();
    virtual bool EndOfFile() { return m_bEndOfFile; }
    virtual void SetFileName(const char* name) { SetFileNameRaw(name); }
    // Reads the subtitle table from the scene's texts: every element of the folder whose name is
    // "start-end" (frames at 30 per second) with end not before start; no folder kept when the
    // folder has no elements.
    virtual void SetSubtitleFolder(const char* folder);
    virtual void Init();
    virtual void OnBeginPlay() {}
    virtual void OnEndPlay() {}
    virtual void ShowNextFrame() {}
    virtual void SetSize(int /*width*/, int /*height*/) {}
    virtual bool IsLastFrame() { return false; }
    virtual void UpdateSubtitles(const TIMETYPE& /*movieTime*/) {}
    virtual void Play() {}

    // Copies the name (cut at 259 bytes) with every backslash turned into a slash.
    void SetFileNameRaw(const char* name);
    static void NormalizeFilePath(char* text);
    const char* FileName() const { return m_szFileName; }

    int32_t m_iSubtitle = -1;
    SSubtitle* m_pSubtitles = nullptr;
    int32_t m_iSubtitleCount = 0;
    MYSTR m_SubtitleFolder;
    char m_szFileName[kFileNameSize] = {};
    bool m_bStarted = false;
    bool m_bEndOfFile = false;
    unsigned m_lSavedFrameInterval = 0;
    bool m_bInitialised = false;
};

// The movie player of the desktop build, and its destruction.
ZBaseVideo* MovieCreatePlayer();
void MovieDestroyPlayer(ZBaseVideo* player);
// The system clock when the last movie player was destroyed (0 before any).
int64_t MovieLastEndTime();
