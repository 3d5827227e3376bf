/*
 * Sorts the listed objects once in PostInit and then watches the volumes among them every frame.
 * Rooms just receive the location number, while other geoms go into m_pVolumes for FrameUpdate to
 * test against the sound listener. The music controller hears only of changes, which m_bInside
 * detects.
 */
#include "engine/events/musiclocations.h"

#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/locationcontroller.h"

namespace {

const ZRoutineRegistration<ZMusicLocations> s_Registration("ZGEOM_MusicLocationDef", "MusicLocationDef", "ZGEOM",
                                                           ZEventBase::kFrameUpdate);

using RTP::kMember;
using RTP::kSaveStream;
using RTP::kSceneStream;
constexpr unsigned kBoth = kSceneStream | kSaveStream;

// Saved but not read from the scene, so a loaded game continues from the last known side of the
// border.
const RTP::ZPropertyBase s_Inside = {nullptr, nullptr, kSaveStream, kMember<&ZMusicLocations::m_bInside>};
const RTP::ZPropertyBase s_Volumes = {&s_Inside, nullptr, kBoth, kMember<&ZMusicLocations::m_pVolumes>};
const RTP::ZPropertyBase s_Number = {&s_Volumes, nullptr, kBoth, kMember<&ZMusicLocations::m_iMusicLocation>};
const RTP::ZPropertyBase s_Locations = {&s_Number, nullptr, kBoth, kMember<&ZMusicLocations::m_aLocations>};

ZDllSound* Sound()
{
    return g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
}

}  // namespace

const RTP::ZPropertyInfo ZMusicLocations::Info = {&s_Locations, &ZEventBase::Info, "ZMusicLocations"};

ZMusicLocations::~ZMusicLocations()
{
    delete m_pVolumes;
}

void ZMusicLocations::PostInit()
{
    REFTAB32 volumes;
    for (int i = 0; i < m_aLocations.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(m_aLocations.GetRefNr(i));
        if (!geom)
            continue;
        if (geom->IsA<ZROOM>())
            static_cast<ZROOM*>(geom)->m_lMusicLocation = m_iMusicLocation;
        else
            volumes.Add(geom->GetRef());
    }
    // Any table from a load or an earlier call is replaced by one built from m_aLocations.
    delete m_pVolumes;
    m_pVolumes = nullptr;
    // With no volumes or no sound module there is nothing to watch, so the routine ends here; the
    // rooms already have their number.
    if (volumes.Count() == 0 || !Sound()) {
        Remove();
        return;
    }
    m_pVolumes = new REFTAB(volumes.Count(), 0);
    for (int i = 0; i < volumes.Count(); ++i)
        m_pVolumes->Add(volumes.GetRefNr(i));
}

bool ZMusicLocations::ListenerInside(ZGEOM* volume)
{
    ZDllSound* sound = Sound();
    ZGEOM* listener = sound ? sound->GetListener() : nullptr;
    if (!listener || !volume)
        return false;
    float point[3];
    // The centre goes from the listener's space to root space and then into the volume's, because
    // the inside test works in local coordinates. The negative margin widens the volume: a half
    // size of 50 reaches 60.
    listener->GetCen(point);
    listener->GetRootPoint(point);
    volume->GetLocalPoint(point);
    return volume->CheckPointInside(point, kInsideMargin);
}

// The location is on while the listener is inside any of its volumes.
void ZMusicLocations::FrameUpdate()
{
    if (!m_pVolumes || m_pVolumes->Count() == 0)
        return;
    bool inside = false;
    // One volume is enough, so moving between overlapping volumes sends nothing. A ref that no
    // longer resolves counts as outside.
    for (int i = 0; i < m_pVolumes->Count() && !inside; ++i)
        inside = ListenerInside(ZGEOM::RefToPtr(m_pVolumes->GetRefNr(i)));
    if (inside == m_bInside)
        return;
    m_bInside = inside;
    ZDllSound* sound = Sound();
    if (ZMusicControllerBase* music = sound ? sound->GetMusicController() : nullptr)
        music->SetLocation(m_iMusicLocation, inside);
}
