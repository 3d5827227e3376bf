// The camera post-filter event: its registration, properties, life cycle and contribution list,
// and the helpers every post-filter event shares.
#include "engine/render/zpostfilters.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/postfilter.h"
#include "engine/render/postfilterpalettes.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/render.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {

// Senders and Command reach these resolvers through the PostFilterMsg functions below, so both
// sides compare the same ids.
ZMessageResolver s_PFMsgUpdate("UpdatePostFilter");
ZMessageResolver s_PFMsgPause("Pause");
ZMessageResolver s_PFMsgSetBlend("SetBlendValue");
ZMessageResolver s_PFMsgSetPriorityBlend("SetPriorityBlendValue");
ZMessageResolver s_PFMsgStopAnim("StopPostFilterAnim");
ZMessageResolver s_PFMsgForceUpdate("ForceUpdatePostFilter");

const ZRoutineRegistration<ZPostFilterEvent> s_PFCameraRegistration("ZCAMERA_PostFilter", "PostFilter", "ZCAMERA",
                                                                   0x220);

// The accessor pair needs a getter, but the record handle is not kept after SetiPrim, so a read is
// only reported.
void PFCameraGetPrim(ZPostFilterEvent&, unsigned&)
{
    RTP::WriteOnlyProperty("the camera post-filter record");
}

void PFCameraSetPrim(ZPostFilterEvent& event, const unsigned& handle)
{
    event.SetiPrim(handle);
}

const RTP::ZPropertyBase s_PFCameraPrim = {nullptr, nullptr, RTP::kSceneStream,
                                           RTP::kAccessor<PFCameraGetPrim, PFCameraSetPrim>};

// Every lookup byte names a slot or 255; one byte per palette of the largest possible block.
uint8_t s_aPFRevLookup[32768];

}  // namespace

const RTP::ZPropertyInfo ZPostFilterEvent::Info = {&s_PFCameraPrim, &ZEventBase::Info, "ZPostFilterEvent"};

uint8_t ZPostFilterEvent::m_bPostFilterOn = 1;
// The block is borrowed, not copied, and shared by all events together with the cache. It must
// stay in memory until SetPaletteBlock replaces or clears it.
const uint8_t* ZPostFilterEvent::m_pPostFilterPalettes = nullptr;
uint32_t ZPostFilterEvent::m_lPostFilterPalettesSize = 0;
uint8_t* ZPostFilterEvent::m_pRevLookup = nullptr;
uint16_t ZPostFilterEvent::m_lLowestPriority = 0;
ZPostFilterEvent::SPaletteCacheSlot ZPostFilterEvent::m_PaletteCache[kCacheSlots] = {};
uint8_t ZPostFilterEvent::m_CachedPalettes[kCacheSlots][256] = {};
uint32_t ZPostFilterEvent::s_lLiveEvents = 0;

ZPostFilterEvent::ZPostFilterEvent()
{
    ++s_lLiveEvents;
}

// The last event to go drops the shared block, so no static pointer to palette data outlives the
// events.
ZPostFilterEvent::~ZPostFilterEvent()
{
    if (--s_lLiveEvents == 0)
        SetPaletteBlock(nullptr, 0);
}

unsigned short PostFilterMsgUpdate() { return s_PFMsgUpdate.Id(); }
unsigned short PostFilterMsgForceUpdate() { return s_PFMsgForceUpdate.Id(); }
unsigned short PostFilterMsgPause() { return s_PFMsgPause.Id(); }
unsigned short PostFilterMsgSetBlend() { return s_PFMsgSetBlend.Id(); }
unsigned short PostFilterMsgSetPriorityBlend() { return s_PFMsgSetPriorityBlend.Id(); }
unsigned short PostFilterMsgStopAnim() { return s_PFMsgStopAnim.Id(); }

// The contribution pointer reaches Command unchanged. A camera reference that no longer resolves
// is ignored.
void PostFilterSend(uint32_t cameraRef, ZPostFilterContribution* contribution)
{
    if (ZGEOM* camera = ZGEOM::RefToPtr(cameraRef))
        camera->SendCommand(PostFilterMsgUpdate(), contribution, nullptr);
}

// The value starts at 0 and stays 0 without engine data, which PostLoad takes as no palette
// handle.
int32_t PostFilterSceneValue(const char* name)
{
    int value = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal(name, &value);
    return value;
}

// Without a render DLL this is false, so only an explicit LOD of exactly 0 turns the effects off.
bool PostFilterLodOff()
{
    return g_pRenderDll && g_pRenderDll->m_Options.m_fPostFilterLOD == 0.0f;
}

// Block, size, lookup and cache change together, because a slot number left from an earlier block
// would return the wrong colours. With a null block the size becomes 0 and m_pRevLookup null.
void ZPostFilterEvent::SetPaletteBlock(const uint8_t* block, uint32_t size)
{
    std::memset(m_CachedPalettes, 0, sizeof(m_CachedPalettes));
    m_pPostFilterPalettes = block;
    m_lPostFilterPalettesSize = block ? size : 0;
    m_pRevLookup = block ? s_aPFRevLookup : nullptr;
    std::memset(s_aPFRevLookup, 255, sizeof(s_aPFRevLookup));
    for (SPaletteCacheSlot& slot : m_PaletteCache) {
        slot.m_nUseCount = 0;
        slot.m_nPalette = 0;
    }
}

// Each event that loads sets the shared block again and so empties the cache. A missing handle or
// primitive leaves the block null, and FrameUpdate then skips the mix. Clearing m_pPostFilter
// makes the next update look the filter up again.
bool ZPostFilterEvent::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZBaseConRout::PostLoad(stream);
    const uint32_t handle = uint32_t(PostFilterSceneValue("PostFilterPalettes"));
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    uint32_t size = 0;
    const uint8_t* block = (handle && prims && prims->GetPrimData(handle)) ? PrimBlock(handle, &size) : nullptr;
    SetPaletteBlock(block, size);
    m_pPostFilter = nullptr;
    return ok;
}

void ZPostFilterEvent::Init()
{
    if (PostFilterLodOff()) {
        Remove();
        return;
    }
    ActivateFrameUpdate(false);
}

// Handle 0 clears the record, and FrameUpdate does not mix without one.
void ZPostFilterEvent::SetiPrim(const unsigned& handle)
{
    m_pData = handle ? PostFilterDataOfPrim(handle) : nullptr;
}

void ZPostFilterEvent::FrameUpdate()
{
    if (!g_pSysInterface || m_bPostFilterOn != 1 || !m_pGeom)
        return;
    // The filter is looked up on first use and kept. A failed lookup is tried again on the next
    // update.
    if (!m_pPostFilter) {
        ZRender* render = g_pSysInterface->m_pRenderList;
        ZRenderDrawBase* draw = render ? render->GetDrawBase() : nullptr;
        m_pPostFilter = draw ? draw->FindPostFilterForCamera(m_pGeom) : nullptr;
        if (!m_pPostFilter)
            return;
    }
    // The type test must come before the cast, since IsActive is called on a ZCAMERA.
    if (!m_pGeom->IsA<ZCAMERA>() || !static_cast<ZCAMERA*>(m_pGeom)->IsActive())
        return;
    // While bit 0 of m_bExternalEditing is set, the mix leaves the filter's values alone.
    // MixPalettes dereferences m_pData without a test, so it relies on this check.
    if ((m_pPostFilter->m_bExternalEditing & 1) || !m_pData || !m_pPostFilterPalettes)
        return;
    MixPalettes(*m_pPostFilter);
}

int ZPostFilterEvent::Command(unsigned short id, void* data)
{
    if (id == 0)
        return 0;
    if (id == PostFilterMsgUpdate()) {
        auto* contribution = static_cast<ZPostFilterContribution*>(data);
        if (!contribution)
            return 0;
        // The list is searched by address before anything is added, so repeated updates of one
        // contribution never list it twice. The list stores the pointer, so later changes to its
        // blend or weights reach the next mix without a message, and the object must outlive its
        // entry. A blend of 0 removes it by moving the last entry into its place: A, B, C without
        // B becomes A, C.
        for (uint32_t i = 0; i < m_lContributions; ++i) {
            if (m_apContributions[i] != contribution)
                continue;
            if (contribution->m_fBlend == 0.0f)
                m_apContributions[i] = m_apContributions[--m_lContributions];
            return 0;
        }
        if (contribution->m_fBlend == 0.0f)
            return 0;
        if (!contribution->m_pData) {
            SDL_Log("render: a post-filter contribution without a record is left out");
            return 0;
        }
        if (m_lContributions >= kMaxContributions) {
            SDL_Log("render: a camera mixes %d post-filter contributions at most; one more is left out",
                    kMaxContributions);
            return 0;
        }
        m_apContributions[m_lContributions++] = contribution;
    } else if (id == PostFilterMsgForceUpdate()) {
        // A forced update passes the same checks as a frame update, so it does nothing for an
        // inactive camera.
        FrameUpdate();
    }
    return 0;
}

void ZPostFilterEvent::End()
{
    // The shared palette tables stay: other cameras of the scene may still mix with them.
    m_lContributions = 0;
}
