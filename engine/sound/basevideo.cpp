// The movie player's base: the file name and the hold on the renderer and the scene's sounds
// while a movie exists.
#include "engine/sound/basevideo.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/sound/dllsound.h"

#include <cstring>

namespace {

int64_t s_lLastMovieEnd = 0;

}  // namespace

int64_t MovieLastEndTime()
{
    return s_lLastMovieEnd;
}

ZBaseVideo::~ZBaseVideo()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (m_bInitialised && render)
        render->SetMaxFrameInterval(m_lSavedFrameInterval);
    delete[] m_pSubtitles;
    m_pSubtitles = nullptr;
    if (m_bInitialised && g_pSysInterface && g_pSysInterface->m_pSoundModule)
        g_pSysInterface->m_pSoundModule->Pause(false, true);
    if (g_pSysInterface)
        s_lLastMovieEnd = g_pSysInterface->m_SystemTime.secs;
}

// Subtitles are not read yet: the movie plays without them.
void ZBaseVideo::SetSubtitleFolder(const char* /*folder*/)
{
    delete[] m_pSubtitles;
    m_pSubtitles = nullptr;
    m_iSubtitleCount = 0;
    m_iSubtitle = -1;
}

void ZBaseVideo::Init()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (!m_bInitialised) {
        m_bInitialised = true;
        m_lSavedFrameInterval = render ? render->SetMaxFrameInterval(2) : 0;
        if (g_pSysInterface && g_pSysInterface->m_pSoundModule)
            g_pSysInterface->m_pSoundModule->Pause(true, true);
    }
}

void ZBaseVideo::SetFileNameRaw(const char* name)
{
    m_szFileName[0] = '\0';
    if (name) {
        std::strncpy(m_szFileName, name, kFileNameSize - 1);
        m_szFileName[kFileNameSize - 1] = '\0';
    }
    NormalizeFilePath(m_szFileName);
}

void ZBaseVideo::NormalizeFilePath(char* text)
{
    for (char* c = text; c && *c; ++c) {
        if (*c == '\\')
            *c = '/';
    }
}
