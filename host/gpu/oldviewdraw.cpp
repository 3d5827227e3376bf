// The desktop view's draw pass: the sorted entries camera by camera, each camera's area cleared
// once a frame, every entry handed to the routine of its kind.
#include "host/gpu/olddrawsdl.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawcontainers.h"
#include "engine/render/drawentries.h"
#include "engine/render/postfilter.h"
#include "engine/render/viewentries.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "game/campaign/portcamera.h"
#include "host/gpu/cameraviewentrysdl.h"
#include "host/gpu/drawlist.h"
#include "host/gpu/enhance.h"
#include "host/gpu/highlight.h"
#include "host/gpu/shadowblob.h"
#include "host/gpu/shadowmap.h"
#include "host/gpu/waterpatches.h"
#include "host/mods/draw/modprops.h"

#include <SDL3/SDL_atomic.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The kind is the low four bits of a sort key and picks the drawing routine. The kinds named here
// are also tested elsewhere in the draw loop; the remaining ones appear as plain numbers in
// DrawEntry.
constexpr uint32_t kKindSprites = 2;
constexpr uint32_t kKindGrass = 9;
constexpr uint32_t kKindWater = 11;
constexpr uint32_t kKindPostFilter = 13;
constexpr uint32_t kKindBreak = 15;
constexpr uint32_t kDeferredWaterMax = 16;

uint32_t FrameNumber()
{
    return g_pSysInterface ? g_pSysInterface->m_lFrameCount : 0;
}

// Bits 28 to 30 of the key. Key 0x2F00000B, for example, has camera order 2, list 15, sort class 0
// and kind 11. The no-camera value -1 would give order 7, which a real key can have too, so
// callers test for -1 before they compare orders.
uint32_t CameraOrder(int64_t key)
{
    return (uint32_t(key) >> 28) & 7;
}

const char* TraceViews()
{
    static const char* value = SDL_getenv("KELVANE_TRACE_VIEWS");
    return value;
}

// Being set is enough here, even to 0 or to an empty value. PcWaterInSort differs: its text must
// parse to a number other than zero.
bool TraceClears()
{
    static const bool on = SDL_getenv("KELVANE_TRACE_DRAW") != nullptr;
    return on;
}

// Read once per process. The draw loop treats the text as a part of a geom name, and an empty text
// hides nothing.
const char* HiddenEntryText()
{
    static const char* value = SDL_getenv("KELVANE_HIDE_ENTRY");
    return value;
}

// PC water entries are drawn in plain sort order rather than deferred.
bool PcWaterInSort()
{
    static const bool on = [] {
        const char* value = SDL_getenv("KELVANE_PC_WATER_IN_SORT");
        return value && std::strtol(value, nullptr, 10) != 0;
    }();
    return on;
}

// Null means that the chain from instance to geom is broken somewhere; a geom that is there but
// has no name gives the placeholder text instead. Callers that search the result must handle the
// null.
const char* GeomName(const ZPrimInstViewEntry* instance)
{
    const ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
    const ZGeomDrawEntry* draw = owner ? owner->m_pDrawEntry : nullptr;
    const ZBaseGeom* record = draw ? draw->m_pGeom : nullptr;
    const ZGEOM* geom = record ? record->m_pGeom : nullptr;
    if (!geom)
        return nullptr;
    const char* name = geom->GetName();
    return name ? name : "<NONAME>";
}

// The cast needs the owner's camera entry to be the type that NewCameraEntry builds.
ZCameraViewEntrySDL* EntryCamera(const ZPrimInstViewEntry* instance)
{
    const ZGeomViewEntry* owner = instance ? instance->m_pOwner : nullptr;
    return owner ? static_cast<ZCameraViewEntrySDL*>(owner->m_pCamera) : nullptr;
}

// Bits 15 to 19 of the key. Class 6 is the static shadows, which DrawEntry sends off before it
// looks at the kind.
uint32_t SortClass(uint32_t key)
{
    return (key >> 15) & 0x1f;
}

// Bits 24 to 27 of the key. Lists 0 and 15 take the ordinary routines, while 1 to 14 go to the
// mirrors.
uint32_t KeyList(uint32_t key)
{
    return (key >> 24) & 0xf;
}

}  // namespace

// Built in place in the caller's slot, with no allocation, so the slot must be large enough and
// aligned for the derived type. The casts to ZCameraViewEntrySDL throughout the view rely on the
// entries being made here.
ZCameraViewEntry* ZOldViewSDL::NewCameraEntry(SCameraViewEntrySlot* slot)
{
    return ::new (static_cast<void*>(slot)) ZCameraViewEntrySDL();
}

void ZOldViewSDL::UpdateDynamic()
{
    ZOldViewBase::UpdateDynamic();
    for (int i = 0; i < m_iViewCameras; ++i) {
        ZCAMERA* camera = m_apViewCameras[i];
        auto* entry = static_cast<ZCameraViewEntrySDL*>(m_apCameraEntries[i]);
        if (camera && entry && camera->IsActive())
            entry->Update(this);
    }
}

// The scissor is worked out before the base begins the camera, so the base's step already finds
// this frame's rectangle in the entry.
void ZOldViewSDL::BeginCamera()
{
    if (auto* entry = static_cast<ZCameraViewEntrySDL*>(CurrentCameraEntry()))
        entry->CalcScissor(this);
    ZOldViewBase::BeginCamera();
}

SDrawListSDL* ZOldViewSDL::DrawList() const
{
    return &s_DrawList;
}

// One bit per kind in a static shared by all views, so a kind is logged once and not again for
// each entry or frame. Kind 7, for example, sets bit 128.
void ZOldViewSDL::NotDrawnYet(uint32_t kind)
{
    static SDL_AtomicInt s_Logged;
    const int bit = 1 << (kind & 15);
    const int before = SDL_GetAtomicInt(&s_Logged);
    if (before & bit)
        return;
    SDL_SetAtomicInt(&s_Logged, before | bit);
    SDL_Log("SDL view: material %u not drawn yet", kind);
}

// The camera keeps its scissor as left, right, top, bottom with the last pixel included; the draw
// list takes left, top, right, bottom with the end excluded. So {0, 511, 0, 447} becomes 0, 0,
// 512, 448.
void ZOldViewSDL::SetCameraScissor(ZCameraViewEntrySDL* camera)
{
    const int32_t* s = camera->m_alScissor;
    DrawListSetScissor(DrawList(), s[0], s[2], s[1] + 1, s[3] + 1);
}

// Draw calls this whenever the camera order changes or the current key was reset to -1, which can
// happen several times a frame for one camera. The frame number stored in the entry lets only the
// first call fill; a later fill would wipe what the camera has drawn.
void ZOldViewSDL::Clear(ZCameraViewEntrySDL* camera)
{
    if (!camera)
        return;
    const uint32_t frame = FrameNumber();
    if (camera->m_lLastClearFrame == frame) {
        // Cleared already this frame; its entries still draw inside its scissor.
        SetCameraScissor(camera);
        return;
    }
    camera->m_lLastClearFrame = frame;
    SDrawListSDL* list = DrawList();
    ZCAMERA* geom = camera->Camera();
    const uint32_t* v = Viewport();
    if (geom && PortOverlayCoversPicture(geom)) {
        DrawListSetScissor(list, int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        DrawListFillRect(list, 0, 0, 0, 448, 0, true, false, 0x80);
        DrawListFillRect(list, 512, 0, 512, 448, 0, true, false, 0x80);
    }
    if (geom && !(geom->m_lFlags & ZCAMERA::kNoClear)) {
        // The scissor is opened to the whole viewport first, since the previous camera's may still
        // be set and would cut the fills. Clear type 4 also fills outside this camera's own
        // rectangle.
        DrawListSetScissor(list, int(v[0]), int(v[1]), int(v[2]), int(v[3]));
        // A back colour of exactly 1 is taken as 0. Otherwise the top byte is dropped, so
        // 0xff204060 fills with 0x204060.
        const uint32_t back = geom->m_lBackColor == 1 ? 0u : (geom->m_lBackColor & 0xffffffu);
        const int32_t* s = camera->m_alScissor;
        const float x0 = float(s[0]), x1 = float(s[1] + 1), y0 = float(s[2]), y1 = float(s[3] + 1);
        switch (geom->m_lClearType) {
        case 0:
            if (TraceClears())
                SDL_Log("clear: frame %u cam %p type %d back %06x rect %.0f,%.0f-%.0f,%.0f viewport %u,%u-%u,%u", frame,
                        static_cast<void*>(geom), int(geom->m_lClearType), back, double(x0), double(y0), double(x1),
                        double(y1), v[0], v[1], v[2], v[3]);
            DrawListFillRect(list, x0, y0, x1, y1, back, true, true, 0x80);
            break;
        case 5:
            DrawListFillRect(list, x0, y0, x1, y1, 0, false, true, 0x80);
            break;
        // Three bands from the left edge: colour 0 above the camera, the back colour across its
        // rows, colour 0 below. With a viewport 448 high and scissor rows 56 to 391, the bands are
        // 0 to 56, 56 to 392 and 392 to 448.
        case 4:
            DrawListFillRect(list, 0, 0, x1, y0, 0, true, true, 0x80);
            DrawListFillRect(list, 0, y0, x1, y1, back, true, true, 0x80);
            DrawListFillRect(list, 0, y1, x1, float(v[3]), 0, true, true, 0x80);
            break;
        default:
            break;
        }
    }
    // Reached with or without a fill, also for a camera flagged kNoClear, because the entries that
    // follow rely on the scissor being this camera's.
    SetCameraScissor(camera);
}

// The overlap of viewport and camera scissor, as corners with the end excluded. The viewport is
// written first, so an inverted scissor or one that misses the viewport leaves the whole viewport
// and never an empty rectangle. Viewport 0, 0, 512, 448 with scissor {-10, 255, 0, 500} gives 0,
// 0, 256, 448.
void ZOldViewSDL::CameraViewport(const ZCameraViewEntrySDL* camera, unsigned* rect)
{
    const uint32_t* v = Viewport();
    for (int i = 0; i < 4; ++i)
        rect[i] = v[i];
    const int32_t* s = camera->m_alScissor;
    if (s[1] < s[0] || s[3] < s[2])
        return;
    const int32_t x0 = SDL_max(s[0], int32_t(v[0])), x1 = SDL_min(s[1] + 1, int32_t(v[2]));
    const int32_t y0 = SDL_max(s[2], int32_t(v[1])), y1 = SDL_min(s[3] + 1, int32_t(v[3]));
    if (x1 <= x0 || y1 <= y0)
        return;
    rect[0] = unsigned(x0);
    rect[1] = unsigned(y0);
    rect[2] = unsigned(x1);
    rect[3] = unsigned(y1);
}

// Fills what the camera's view leaves free of the 512 by 448 picture. The view comes as fractions:
// left, top, width, height. Top and bottom strips run the full width and the side strips only
// between them, so nothing is filled twice. A view of 0.5, 0, 0.5, 1 gets just the left strip. The
// camera must not be null, and its scissor is set on return.
void ZOldViewSDL::FillCameraViewBorder(ZCameraViewEntrySDL* camera)
{
    ZCAMERA* geom = camera->Camera();
    if (!geom)
        return;
    float f[4];
    geom->GetViewport(f);
    const float x0 = f[0], y0 = f[1], x1 = f[0] + f[2], y1 = f[1] + f[3];
    if (x0 == 0.0f && y0 == 0.0f && x1 == 1.0f && y1 == 1.0f)
        return;
    SDrawListSDL* list = DrawList();
    DrawListSetScissor(list, 0, 0, 512, 448);
    const int32_t* s = camera->m_alScissor;
    const float sx0 = float(s[0]), sx1 = float(s[1] + 1), sy0 = float(s[2]), sy1 = float(s[3] + 1);
    if (y0 != 0.0f)
        DrawListFillRect(list, 0, 0, 512, sy0, 0, true, false, 0x80);
    if (y1 != 1.0f)
        DrawListFillRect(list, 0, sy1, 512, 448, 0, true, false, 0x80);
    if (x0 != 0.0f)
        DrawListFillRect(list, 0, sy0, sx0, sy1, 0, true, false, 0x80);
    if (x1 != 1.0f)
        DrawListFillRect(list, sx1, sy0, 512, sy1, 0, true, false, 0x80);
    SetCameraScissor(camera);
}

void ZOldViewSDL::DrawPostFilter(ZCameraViewEntrySDL* camera)
{
    // Cameras carry no border flag yet; after the entries come the blob shadows, the mod props
    // with the mods' immediate 3-D drawings, the shadow maps, the occlusion, the post filter over
    // the camera's rectangle, the highlights and the edge smoothing, and the next camera's clear
    // follows.
    SDrawListSDL* list = DrawList();
    if (!camera) {
        if (GetPostfilter())
            m_iCurrentCameraKey = -1;
        return;
    }
    if (g_pSysInterface)
        BlobShadowDraw(list, g_pSysInterface->m_lFrameCount, camera, camera->m_FullMatrix, camera->m_fFogScale,
                       camera->m_fFogOffset);
    ModPropsDraw3D(list, camera->m_FullMatrix, camera->m_fFogScale, camera->m_fFogOffset);
    {
        const int32_t* s = camera->m_alScissor;
        // Negative edges are raised to 0 before the conversion, as they would turn into huge
        // unsigned values.
        const unsigned viewport[4] = {unsigned(SDL_max(s[0], 0)), unsigned(SDL_max(s[2], 0)), unsigned(SDL_max(s[1] + 1, 0)),
                                      unsigned(SDL_max(s[3] + 1, 0))};
        ShadowMapFlush(list, camera->m_FullMatrix, viewport);
    }
    unsigned rect[4];
    CameraViewport(camera, rect);
    float toClip[16];
    float projection[16];
    GpuScreenToClip(toClip, 1792.0f, 1824.0f);
    CameraMul44(projection, camera->m_Projection, toClip);
    EnhanceBeforePostFilter(list, projection, camera->m_fFogScale, camera->m_fFogOffset, rect);
    ZPostFilter* filter = GetPostfilter();
    if (filter) {
        // The filter takes a corner with width and height, whereas rect holds two corners.
        filter->SetViewport(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
        filter->Update(this);
    }
    HighlightFlush(list, camera->m_FullMatrix, rect);
    EnhanceAfterPostFilter(list, rect);
    // Resetting the key sends the next entry through Clear, even one of the same camera order.
    // Without a filter the key stays, and entries of the same order simply go on.
    if (filter) {
        m_iCurrentCameraKey = -1;
    }
}

// Returns how many sorted entries were used up, counted from this one; routines that draw a run
// get `remaining` as their limit. The order of the tests matters: list and sort class are decided
// before the kind, so a water entry in a mirror list goes to DrawMirrors and not to DrawWater.
unsigned ZOldViewSDL::DrawEntry(const SDrawSortEntry* entry, unsigned remaining, ZCameraViewEntrySDL* camera)
{
    const uint32_t key = entry->m_lKey;
    const uint32_t kind = key & 15;
    const uint32_t list = KeyList(key);
    if ((kind == 0 || kind == 6) && (list == 0 || list == 15) && SortClass(key) != 6 && BehindNormalPlanes(entry)) {
        DrawTraceReason("strips: behind normal planes");
        return 1;
    }
    if (list != 0 && list != 15)
        return DrawMirrors(camera, entry, remaining);
    if (SortClass(key) == 6)
        return DrawStaticShadows(entry, remaining);
    switch (kind) {
    case kKindPostFilter:
        DrawPostFilter(camera);
        return 1;
    case kKindWater:
        return DrawWater(entry, remaining);
    case kKindSprites:
        DrawSprites(entry);
        return 1;
    case kKindGrass:
        DrawGrass(entry);
        return 1;
    case 0:
        // Three attempts in turn: the PC material routine may take a whole run and returns 0 when
        // it declines, then the lit mesh, and last the plain strips.
        if (const unsigned pc = DrawPcMaterialStrips(entry, remaining))
            return pc;
        if (!DrawLitStrips(entry))
            DrawStrips(entry);
        return 1;
    case 1:
    case 5:
        DrawBoneStrips(entry);
        return 1;
    case 3:
    case 4:
        DrawStrips(entry);
        return 1;
    case 6:
        DrawNormalMapped(entry);
        return 1;
    default:
        NotDrawnYet(kind);
        return 1;
    }
}

void ZOldViewSDL::TraceView()
{
    const ZOldDrawSortList<4096>& sorted = SortList();
    // The cursor is capped at the count, or the unsigned subtraction in the log line could wrap
    // round.
    const uint32_t from = SDL_min(m_lCursor, sorted.m_lCount);
    int postEffects = 0;
    int orders[4] = {};
    for (uint32_t i = from; i < sorted.m_lCount; ++i) {
        const uint32_t key = sorted.m_aEntries[i].m_lKey;
        postEffects += (key & 15) == kKindPostFilter ? 1 : 0;
        const uint32_t order = key >> 28;
        if (order >= 1 && order <= 4)
            ++orders[order - 1];
    }
    auto* first = static_cast<ZCameraViewEntrySDL*>(CameraEntry(0));
    const int32_t none[4] = {-1, -1, -1, -1};
    const int32_t* s = first ? first->m_alScissor : none;
    unsigned active = 0;
    char cameras[129] = "";
    size_t used = 0;
    for (int i = 0; i < m_iViewCameras; ++i) {
        ZCAMERA* camera = m_apViewCameras[i];
        const bool on = camera && camera->IsActive();
        // Counted ahead of the skip below, so the number of active cameras covers them all
        // although only the first three are named.
        active += on ? 1 : 0;
        if (i >= 3 || used >= sizeof(cameras) - 1)
            continue;
        const char* name = camera ? camera->GetName() : nullptr;
        char one[160];
        SDL_snprintf(one, sizeof(one), " %s(back %06x%s)", camera ? (name && *name ? name : "<NONAME>") : "?",
                     camera ? camera->m_lBackColor & 0xffffffu : 0u, on ? ",on" : "");
        SDL_strlcpy(cameras + used, one, sizeof(cameras) - used);
        used = SDL_strlen(cameras);
    }
    SDL_Log("view %u (number %u): viewport %d,%d..%d,%d, %d draw entries, %u cameras (%u active), scissor "
            "%d,%d..%d,%d, default %p, %d post effects, prio %d/%d/%d/%d, cameras:%s",
            Id(), Index(), int(m_alViewport[0]), int(m_alViewport[1]), int(m_alViewport[2]), int(m_alViewport[3]),
            int(sorted.m_lCount - from), unsigned(m_iViewCameras), active, s[0], s[1], s[2], s[3],
            static_cast<void*>(MainCameraEntry()), postEffects, orders[0], orders[1], orders[2], orders[3], cameras);
}

// Must come before the first Draw of a list. The list is kept by pointer, not copied, so it has to
// stay alive and unchanged until Draw returns 0.
void ZOldViewSDL::BeginDraw(ZOldDrawSortListBase* sortList)
{
    ZOldViewBase::BeginDraw(sortList);
    m_pDrawingList = sortList;
    m_lCursor = 0;
    m_iCurrentCameraKey = -1;
}

// Draws up to the next break entry and returns 1 if entries remain after it, so the caller can act
// in between and call again; the cursor carries the position over. With ten entries and a break at
// index 6, the first call handles 0 to 5 and returns 1, the second handles 7 to 9 and returns 0.
int ZOldViewSDL::Draw()
{
    SDrawListSDL* list = DrawList();
    const uint32_t frame = FrameNumber();
    ZOldDrawSortListBase& sorted = m_pDrawingList ? *m_pDrawingList : SortList();
    if (!m_pDrawingList && TraceViews() && frame % 60 == 0)
        TraceView();
    const bool tracing = DrawTraceEnabled();
    if (tracing)
        DrawTraceFrame(frame);
    const char* hidden = HiddenEntryText();
    const SDrawSortEntry* entries = sorted.Entries();
    const uint32_t count = sorted.m_lCount;
    // PC water runs wait until the camera's other entries are drawn: (first entry, length).
    uint32_t deferred[kDeferredWaterMax][2];
    uint32_t deferredCount = 0;
    // Draws entries[first .. first + length) through `draw` and reports them to the trace.
    auto drawTraced = [&](uint32_t first, uint32_t length, auto draw) {
        const uint32_t items = list->m_lCallCount, vertices = list->m_lVertexCount, indices = list->m_lIndexCount;
        // The routine runs once: SDL_min and SDL_max are macros that evaluate their arguments twice.
        const unsigned drawn = draw();
        // A routine that reports 0 still counts as one entry, or the loop would stand still, and a
        // report past the end is cut to the length. A result of 0 with 5 left gives 1; a result of
        // 9 gives 5.
        const unsigned used = SDL_min(SDL_max(drawn, 1u), length);
        if (tracing) {
            // A post-filter entry closes its camera: it is done when it ran, whether or not its
            // passes had anything to add.
            const bool drew = (entries[first].m_lKey & 15) == kKindPostFilter || list->m_lCallCount != items ||
                              list->m_lVertexCount != vertices || list->m_lIndexCount != indices;
            for (unsigned k = 0; k < used; ++k)
                DrawTraceEntry(entries[first + k].m_lKey & 15, GeomName(entries[first + k].m_pEntry), drew);
        }
        return used;
    };
    auto flushWater = [&]() {
        for (uint32_t d = 0; d < deferredCount; ++d) {
            const uint32_t first = deferred[d][0], length = deferred[d][1];
            drawTraced(first, length, [&] { return DrawWater(&entries[first], length); });
        }
        deferredCount = 0;
    };
    uint32_t i = m_lCursor;
    while (i < count) {
        const SDrawSortEntry* entry = &entries[i];
        const uint32_t kind = entry->m_lKey & 15;
        // Waiting water has to go out before sprites, the post filter, a break or another camera.
        // It must also precede Clear, which moves the scissor to the next camera, and the return
        // at a break, since the waiting runs are local to this call.
        if (deferredCount && (kind == kKindSprites || kind == kKindPostFilter || kind == kKindBreak ||
                              m_iCurrentCameraKey == -1 || CameraOrder(m_iCurrentCameraKey) != CameraOrder(entry->m_lKey)))
            flushWater();
        if (kind == kKindBreak) {
            m_lCursor = i + 1;
            m_iCurrentCameraKey = -1;
            return m_lCursor < count ? 1 : 0;
        }
        ZCameraViewEntrySDL* camera = EntryCamera(entry->m_pEntry);
        if (!camera) {
            if (tracing) {
                DrawTraceReason("no camera view entry");
                DrawTraceEntry(kind, GeomName(entry->m_pEntry), false);
            }
            ++i;
            continue;
        }
        if (m_iCurrentCameraKey == -1 || CameraOrder(m_iCurrentCameraKey) != CameraOrder(entry->m_lKey))
            Clear(camera);
        // Set before the hide test, so a hidden entry still counts as its camera's and the camera
        // is not entered again for the next one.
        m_iCurrentCameraKey = entry->m_lKey;
        if (hidden && *hidden) {
            const char* name = GeomName(entry->m_pEntry);
            if (std::strstr(name ? name : "<NONAME>", hidden)) {
                ++i;
                continue;
            }
        }
        const uint32_t list15 = KeyList(entry->m_lKey);
        // Only water in the ordinary lists waits; mirror lists go through DrawEntry. When sixteen
        // runs are already waiting, or the run length is 0, the entry is drawn at its sorted place
        // instead.
        if (!PcWaterInSort() && kind == kKindWater && (list15 == 0 || list15 == 15) &&
            deferredCount < kDeferredWaterMax) {
            if (const uint32_t run = WaterPcRunLength(entry, count - i)) {
                deferred[deferredCount][0] = i;
                deferred[deferredCount][1] = run;
                ++deferredCount;
                i += run;
                continue;
            }
        }
        i += drawTraced(i, count - i, [&] { return DrawEntry(entry, count - i, camera); });
    }
    // Water still waiting after the last entry is drawn here. The cursor then rests at the count,
    // so another call without BeginDraw draws nothing more from an unchanged list.
    flushWater();
    m_lCursor = count;
    m_iCurrentCameraKey = -1;
    return 0;
}
