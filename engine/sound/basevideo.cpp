// The movie player's base: the file name and the hold on the renderer and the scene's sounds
// while a movie exists.
#include "engine/sound/basevideo.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/render.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/moviesubtitles.h"

#include <cstring>

namespace {

int64_t s_lLastMovieEnd = 0;

}  // namespace

int64_t MovieLastEndTime()
{
    return s_lLastMovieEnd;
}

void MovieSetLastEndTime(int64_t stamp)
{
    s_lLastMovieEnd = stamp;
}

// Gives back what Init took, and only if Init ran: the saved frame-interval limit, the renderer's
// movie flag and the sound pause. The clock stamp is taken even for a player that was never
// initialised.
ZBaseVideo::~ZBaseVideo()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (m_bInitialised && render) {
        render->SetMaxFrameInterval(m_lSavedFrameInterval);
        render->m_bVideo = 0;
    }
    delete[] m_pSubtitles;
    m_pSubtitles = nullptr;
    // The second argument must be true, since Pause returns at once without it.
    if (m_bInitialised && g_pSysInterface && g_pSysInterface->m_pSoundModule)
        g_pSysInterface->m_pSoundModule->Pause(false, true);
    if (g_pSysInterface)
        s_lLastMovieEnd = g_pSysInterface->m_SystemTime.secs;
}

void ZBaseVideo::SetSubtitleFolder(const char* folder)
{
    m_SubtitleFolder = "";
    delete[] m_pSubtitles;
    m_pSubtitles = nullptr;
    m_iSubtitleCount = 0;
    m_iSubtitle = -1;
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    // No scene, a null or empty folder name and a folder without elements all give a count below
    // 1, which leaves the table cleared and the folder name empty.
    const int count = texts && folder && folder[0] ? texts->GetNumElements(folder) : 0;
    if (count < 1)
        return;
    // Sized for every element, but m_iSubtitleCount moves on only past names that parse, so a
    // rejected element's slot is filled again by the next one. The rest of the code must go by
    // m_iSubtitleCount, not by the array's size.
    m_pSubtitles = new SSubtitle[count];
    for (int k = 0; k < count; ++k) {
        Resource resource;
        if (!texts->GetElementResource(folder, k, &resource))
            continue;
        const char* key = resource.GetKey();
        const char* slash = std::strrchr(key, '/');
        const char* name = slash ? slash + 1 : key;
        SSubtitle& record = m_pSubtitles[m_iSubtitleCount];
        if (!MovieSubtitleTimes(name, &record.m_iStart, &record.m_iEnd))
            continue;
        std::strncpy(record.m_szKey, name, kSubtitleKeySize - 1);  // at most 32 characters
        record.m_szKey[kSubtitleKeySize - 1] = '\0';
        ++m_iSubtitleCount;
    }
    m_SubtitleFolder = folder;
    PlaceSubtitleText();
}

void ZBaseVideo::Init()
{
    ZRender* render = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    if (!m_bInitialised) {
        m_bInitialised = true;
        // The call hands back the limit it replaces, which the destructor restores. The
        // m_bInitialised test keeps a second Init from saving the 2 set here as if it were the old
        // limit.
        m_lSavedFrameInterval = render ? render->SetMaxFrameInterval(2) : 0;
        if (render)
            render->m_bVideo = 1;
        if (g_pSysInterface && g_pSysInterface->m_pSoundModule)
            g_pSysInterface->m_pSoundModule->Pause(true, true);
    }
}

void ZBaseVideo::SetFileNameRaw(const char* name)
{
    m_szFileName[0] = '\0';
    // A null name leaves the empty string set above.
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
