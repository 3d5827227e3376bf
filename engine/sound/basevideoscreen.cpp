// The movie base's screen: the subtitle camera that alone shows the "SubtitleWindow" while a movie
// plays, the subtitles on the "FMVSubtitles" text and the date caption on "FMVTextOverlay".
#include "engine/sound/basevideo.h"

#include "engine/foundation/configuration.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/moviesubtitles.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/lineobj.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

constexpr uint32_t kSubtitleCameraFlags = 0x298000;
// These bounds only cap the walks below, which normally stop at the first null view, camera or
// child.
constexpr int kMaxViews = 64;
constexpr int kMaxCameras = 1024;
constexpr int kMaxChildren = 4096;

ZRender* Renderer()
{
    return g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
}

// The geom a scene value names, or null.
ZGEOM* SceneGeom(const char* name)
{
    if (!g_pEngineData)
        return nullptr;
    int ref = 0;
    // A scene value that is missing and one that holds ref 0 are treated alike: there is no geom.
    if (!g_pEngineData->GetSceneCom()->GetVal(name, &ref) || ref == 0)
        return nullptr;
    return ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<uint32_t>(ref)));
}

ZCHAROBJ* AsText(ZGEOM* geom)
{
    return geom && geom->IsA<ZCHAROBJ>() ? static_cast<ZCHAROBJ*>(geom) : nullptr;
}

// Calls f on each direct child of a group geom, in child order.
template <class F>
void ForEachChild(ZGEOM* group, F f)
{
    // A null geom or one that is not a group has no children to visit, so callers can pass the
    // result of SceneGeom unchecked. Grandchildren are not visited.
    if (!group || !group->IsA<ZGROUP>())
        return;
    int n = 0;
    for (ZBaseGeom* child = static_cast<ZGROUP*>(group)->m_pFirstChild; child && n < kMaxChildren;
         child = child->Next(), ++n) {
        if (child->m_pGeom)
            f(child->m_pGeom);
    }
}

bool CameraInAnyView(ZRender* render, ZCAMERA* camera)
{
    // Views are taken to be numbered without gaps: the first null index ends the search.
    for (int v = 0; v < kMaxViews; ++v) {
        ZRenderViewBase* view = render->GetViewByIndex(v);
        if (!view)
            break;
        if (view->IsCameraInView(camera))
            return true;
    }
    return false;
}

}  // namespace

ZCAMERA* ZBaseVideo::FindSubtitleCamera()
{
    ZCAMERA* found = nullptr;
    // ForEachChild cannot be stopped early, so the test of found is what keeps the first camera
    // instead of the last.
    ForEachChild(SceneGeom("SubtitleWindow"), [&found](ZGEOM* child) {
        if (!found && child->IsA<ZCAMERA>())
            found = static_cast<ZCAMERA*>(child);
    });
    return found;
}

void ZBaseVideo::PlaceSubtitleText()
{
    ZCHAROBJ* text = AsText(SceneGeom("FMVSubtitles"));
    if (!text)
        return;
    ZRender* render = Renderer();
    // Without a renderer a 512 by 448 screen is assumed. On a 1024 by 768 screen the text goes to
    // x 512, y 728, and a line object gets a width of 928.
    const float width = render ? float(render->GetSizeX()) : 512.0f;
    const float height = render ? float(render->GetSizeY()) : 448.0f;
    text->SetAlignment(36);
    text->SetPos(width / 2.0f, height - 40.0f, 0.0f);
    if (text->IsA<ZLINEOBJ>())
        static_cast<ZLINEOBJ*>(text)->SetWidth(int(width) - 96);
}

void ZBaseVideo::OnBeginPlay()
{
    ZRender* render = Renderer();
    if (!render)
        return;
    // Counted before the camera is looked up, because OnEndPlay takes one off whether or not the
    // scene has a subtitle camera.
    ++render->m_lMoviesPlaying;
    ZCAMERA* subtitles = FindSubtitleCamera();
    if (!subtitles)
        return;
    for (int v = 0; v < kMaxViews; ++v) {
        ZRenderViewBase* view = render->GetViewByIndex(v);
        if (!view)
            break;
        for (int c = 0; c < kMaxCameras; ++c) {
            ZCAMERA* camera = view->GetCamera(c);
            if (!camera)
                break;
            // Only cameras that are active now are switched off and recorded, so OnEndPlay does
            // not turn on one that was already off before the movie. Refs are stored, not
            // pointers, and AddUnique keeps a camera held by several views from being listed
            // twice.
            if (camera != subtitles && camera->IsActive()) {
                camera->DeactivateCam();
                m_SwitchedOff.AddUnique(camera->GetRef());
            }
        }
    }
    if (ZGEOM* window = SceneGeom("SubtitleWindow"))
        subtitles->m_rCameraRoot = window->GetRef();
    subtitles->m_lFlags |= kSubtitleCameraFlags;
    subtitles->ActivateCam();
    // A camera already held by some view is not added again. Otherwise it goes to view 0, the view
    // OnEndPlay removes it from.
    if (!CameraInAnyView(render, subtitles)) {
        if (ZRenderViewBase* view0 = render->GetViewByIndex(0))
            view0->AddCamera(subtitles);
    }
}

void ZBaseVideo::OnEndPlay()
{
    ZRender* render = Renderer();
    // The test keeps the count from going below zero when an end comes without a counted begin.
    if (render && render->m_lMoviesPlaying > 0)
        --render->m_lMoviesPlaying;
    ZCAMERA* subtitles = FindSubtitleCamera();
    if (render && subtitles) {
        if (ZRenderViewBase* view0 = render->GetViewByIndex(0))
            view0->RemoveCamera(subtitles);
    }
    if (ZCHAROBJ* text = AsText(SceneGeom("FMVSubtitles")))
        text->SetText("");
    ForEachChild(SceneGeom("FMVTextOverlay"), [](ZGEOM* child) {
        if (ZCHAROBJ* text = AsText(child))
            text->SetText("");
    });
    for (int i = 0; i < m_SwitchedOff.Count(); ++i) {
        // The ref is resolved again and its type checked, since the scene may have changed while
        // the movie played.
        ZGEOM* geom = ZGEOM::RefToPtr(m_SwitchedOff.GetRefNr(i));
        if (geom && geom->IsA<ZCAMERA>())
            static_cast<ZCAMERA*>(geom)->ActivateCam();
    }
    // Emptied so that the next movie starts its own record and a second OnEndPlay activates
    // nothing.
    m_SwitchedOff.Clear();
}

void ZBaseVideo::UpdateSubtitles(const TIMETYPE& movieTime)
{
    // Despite its name the field holds ticks of 1/1024 s, the unit of the subtitle table, so the
    // two compare directly.
    const int32_t now = movieTime.secs;
    if (ZCHAROBJ* text = AsText(SceneGeom("FMVSubtitles"))) {
        if (m_pSubtitles && m_iSubtitleCount > 0 && CConfiguration::m_bSubtitles) {
            // The end is compared strictly: a subtitle ending at 2048 is still shown at 2048 and
            // cleared at 2049. The index is kept, so the text is cleared again on each call until
            // the next subtitle starts.
            if (m_iSubtitle >= 0 && m_iSubtitle < m_iSubtitleCount && m_pSubtitles[m_iSubtitle].m_iEnd < now)
                text->SetText("");
            // At most one subtitle is started per call and the index only moves forward, so the
            // table has to be in order of start time. Clearing comes first, so one call can end a
            // subtitle and show the next.
            const int32_t next = m_iSubtitle + 1;
            if (next < m_iSubtitleCount && m_pSubtitles[next].m_iStart < now) {
                m_iSubtitle = next;
                text->SetTextId(m_SubtitleFolder.GetText(), m_pSubtitles[next].m_szKey);
            }
        } else {
            // Also reached when the subtitle option is switched off during the movie, which
            // removes the line on screen at the next call.
            text->SetText("");
        }
    }

    ZGEOM* overlay = SceneGeom("FMVTextOverlay");
    ResourceCollection* texts = g_pEngineData ? g_pEngineData->m_pResources : nullptr;
    if (!overlay || !texts)
        return;
    const char* slash = std::strrchr(m_szFileName, '/');
    const char* back = std::strrchr(m_szFileName, '\\');
    // Takes the part after the last separator of either kind, then cuts it at its first dot:
    // "movies/intro.avi" gives "intro", and "a.b.avi" gives "a".
    const char* base = slash > back ? slash + 1 : (back ? back + 1 : m_szFileName);
    char name[kFileNameSize];
    SDL_strlcpy(name, base, sizeof name);
    if (char* dot = std::strchr(name, '.'))
        *dot = '\0';
    char caption[kFileNameSize + 32];
    SDL_snprintf(caption, sizeof caption, "/FMVSubtitles/DateOnAvi/%s", name);
    // A movie without a caption resource leaves the overlay's texts as they are.
    if (!texts->HasResource(caption))
        return;
    ZRender* render = Renderer();
    const float width = render ? float(render->GetSizeX()) : 512.0f;
    const float height = render ? float(render->GetSizeY()) : 448.0f;
    const float at[3] = {width / 2.0f, height * 0.6f, 0.0f};
    overlay->SetPos(at);
    float opacity = MovieCaptionOpacity(now);
    bool first = true;
    ForEachChild(overlay, [&](ZGEOM* child) {
        ZCHAROBJ* text = AsText(child);
        if (!text)
            return;
        // At zero opacity the text is emptied rather than drawn with alpha 0.
        if (opacity <= 0.0f) {
            text->SetText("");
        } else {
            text->SetTextId("", caption);
            text->SetAlignment(4);
            text->SetAlpha(static_cast<unsigned char>(opacity * 255.0f));
        }
        // The first text child gets the full opacity and the later ones 0.3 of it. At opacity 1
        // that is alpha 255 for the first and 76 for the others. Children that are not texts
        // return above and do not count as the first.
        if (first) {
            opacity *= 0.3f;
            first = false;
        }
    });
}
