// The event camera's saved game: its view position, hide count, the stack's size and each shot
// by field name. A loaded stack is bounded: a size past ten shots is refused whole, records are
// re-inserted by their ids and values that are not numbers read as 0.
#include "game/player/cameras/tk3eventcamera.h"

#include "engine/foundation/serializer.h"
#include "engine/scene/geom.h"
#include "game/gui/gui.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdint>

namespace {

void ExchangeEventRef(ISerializerStream& stream, const char* name, ZGEOMREF& ref)
{
    uint32_t word = uint32_t(ref.m_rRef);
    stream.Exchange(name, word);
    ref.m_rRef = word;
}

void ExchangeEvent(ISerializerStream& stream, EventCamera::SCameraEvent& e)
{
    stream.Exchange("m_iId", e.m_iId);
    ExchangeEventRef(stream, "m_pGeom", e.m_rGeom);
    ExchangeEventRef(stream, "m_pGeom2", e.m_rGeom2);
    stream.ExchangeArray("m_vPosition", e.m_vPosition, 3);
    stream.Exchange("m_iBoneId", e.m_iBoneId);
    stream.Exchange("m_eViewPosition", e.m_eViewPosition);
    stream.Exchange("m_eType", e.m_eType);
    stream.Exchange("EventActivateTime", e.m_fActivateTime);
    stream.Exchange("EventDeactivateTime", e.m_fDeactivateTime);
    stream.Exchange("m_fCurDist", e.m_fCurDist);
    stream.Exchange("m_fAnglePitch", e.m_fAnglePitch);
    stream.Exchange("m_fAngleYaw", e.m_fAngleYaw);
    stream.Exchange("m_fFov", e.m_fFov);
    stream.Exchange("m_bSecOverlay", e.m_bSecOverlay);
    stream.ExchangeArray("m_mCamera", e.m_mCamera, 9);
    stream.ExchangeArray("m_vCamera", e.m_vCamera, 3);
}

void EventFinite(float& v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e7f)
        v = 0.0f;
}

void SanitiseEvent(EventCamera::SCameraEvent& e)
{
    for (float& v : e.m_vPosition)
        EventFinite(v);
    for (float& v : e.m_mCamera)
        EventFinite(v);
    for (float& v : e.m_vCamera)
        EventFinite(v);
    EventFinite(e.m_fActivateTime);
    EventFinite(e.m_fDeactivateTime);
    EventFinite(e.m_fCurDist);
    EventFinite(e.m_fAnglePitch);
    EventFinite(e.m_fAngleYaw);
    EventFinite(e.m_fFov);
    if (e.m_fFov < 1.0f || e.m_fFov > 170.0f)
        e.m_fFov = 67.0f;
    if (e.m_eViewPosition != 1 && e.m_eViewPosition != 2)
        e.m_eViewPosition = 1;
    if (e.m_iBoneId != 57)
        e.m_iBoneId = 1023;
}

}  // namespace

void ZTK3CameraEventCameraClass::LoadSaveStack(ISerializerStream& stream, bool save)
{
    int viewPosition = m_eViewPosition;
    int counter = m_lHiddenCounter;
    bool hidden = m_bHidden;
    // A menu that hid the camera shows it again once the game runs on after loading.
    const ZGui* gui = ZGui::Instance();
    if (save && gui && (gui->m_sUIState & ZGui::kIngameMenu) != 0) {
        if (counter >= -1)
            hidden = false;
        ++counter;
    }
    int size = m_nEvents;
    ZGEOMREF drawn = m_rAlwaysDrawGeom;
    ExchangeEventRef(stream, "m_pCameraAddAlwaysDrawGeom", drawn);
    stream.Exchange("m_eViewPosition", viewPosition);
    stream.Exchange("m_lHiddenCounter", counter);
    stream.Exchange("m_bHidden", hidden);
    stream.Exchange("StackSize", size);
    if (save) {
        for (int i = 0; i < m_nEvents; ++i)
            ExchangeEvent(stream, m_aEvents[i]);
        return;
    }
    RemoveAllEvents();
    SetViewPosition(viewPosition);
    // The shot's subject is drawn again when it is still there; a ref to nothing is dropped.
    if (ZGEOM* geom = ZGEOM::RefToPtr(drawn); geom && Instance())
        Instance()->AddAlwaysDrawGeom(geom);
    else
        m_rAlwaysDrawGeom = 0;
    // Hides and shows come in pairs: a count far from 0 is not one a game could have left.
    // The flag comes back as stored; a count refused here starts the camera shown.
    const bool countKept = counter >= -kMaxEvents && counter <= kMaxEvents;
    m_lHiddenCounter = countKept ? counter : 0;
    m_bHidden = countKept && hidden;
    if (size < 0 || size > kMaxEvents) {
        SDL_Log("eventcamera: saved stack of %d shots refused, the stack starts empty", size);
        return;
    }
    int maxId = 0;
    for (int n = 0; n < size; ++n) {
        EventCamera::SCameraEvent event;
        ExchangeEvent(stream, event);
        SanitiseEvent(event);
        // Ids are positive and unique; a record breaking that is left out.
        if (event.m_iId <= 0 || Find(event.m_iId))
            continue;
        int at = 0;
        while (at < m_nEvents && m_aEvents[at].m_iId > event.m_iId)
            ++at;
        for (int i = m_nEvents; i > at; --i)
            m_aEvents[i] = m_aEvents[i - 1];
        m_aEvents[at] = event;
        ++m_nEvents;
        if (event.m_iId > maxId)
            maxId = event.m_iId;
    }
    if (maxId >= m_iNextId && maxId < INT32_MAX)
        m_iNextId = maxId + 1;
    if (m_nEvents > 0) {
        m_bRunning = true;
        m_fSlideProgress = 0.0f;
        ActivateEvent(m_aEvents[0]);
    }
}
