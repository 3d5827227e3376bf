// ZBaseVideo: the base of the movie player. It owns the file name and the subtitle table, and
// while a movie exists it holds the renderer's frame-interval limit at 2, sets the renderer's
// movie flag and keeps the scene's sounds paused. While it plays, the subtitle camera alone shows
// the scene's "SubtitleWindow", whose texts show the subtitles and the date caption.
#pragma once

#include "engine/foundation/mystr.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/timetype.h"

#include <cstdint>

class ZCAMERA;
class ZCHAROBJ;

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
    // Counts the movie on the renderer; with a subtitle camera, every other active camera of
    // every view is switched off and remembered, and the subtitle camera shows the
    // "SubtitleWindow" geom, added to view 0 when no view holds it.
    virtual void OnBeginPlay();
    // Undoes OnBeginPlay and clears the subtitle and caption texts.
    virtual void OnEndPlay();
    virtual void ShowNextFrame() {}
    virtual void SetSize(int /*width*/, int /*height*/) {}
    virtual bool IsLastFrame() { return false; }
    // At movie time (ticks since the first picture): ends and starts subtitles on the
    // "FMVSubtitles" text, and shows the movie's date caption, fading, on "FMVTextOverlay"'s texts.
    virtual void UpdateSubtitles(const TIMETYPE& movieTime);
    virtual void Play() {}

    // Copies the name (cut at 259 bytes) with every backslash turned into a slash.
    void SetFileNameRaw(const char* name);
    static void NormalizeFilePath(char* text);
    // The first camera child of the scene's "SubtitleWindow" geom, or null.
    ZCAMERA* FindSubtitleCamera();
    // Places the "FMVSubtitles" text centred above the bottom edge, 96 pixels narrower than the
    // screen.
    void PlaceSubtitleText();
    const char* FileName() const { return m_szFileName; }

    int32_t m_iSubtitle = -1;
    SSubtitle* m_pSubtitles = nullptr;
    int32_t m_iSubtitleCount = 0;
    REFTAB32 m_SwitchedOff;   // cameras OnBeginPlay switched off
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
// Clears the stamp (a mission's end takes it once); a set stamp stands for a movie that ended.
void MovieSetLastEndTime(int64_t stamp);
