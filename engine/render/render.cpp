/*
 * Keeps the renderer's cameras, views and level-of-detail tables and runs its frame, handing the
 * drawing itself to the draw base. Each renderer links itself into the system interface's list and
 * owns a priority-sorted list of camera references. Cameras can be added before the draw base is
 * initialised: they wait in that list until AllocateDrawBuffers starts it and attaches them to
 * view 0. Once the renderer is open, Update runs one frame: begin the scene, update the views, end
 * the scene, flip. Without a draw base the calls that depend on it do nothing or return null, zero
 * or false.
 */
#include "engine/render/render.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/linkreftab.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbase.h"
#include "engine/render/primskeleton.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/renderview.h"
#include "engine/render/staticshadow.h"
#include "engine/scene/enginedatabase.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdlib>
#include <cstring>

// Each row gives, per level, the largest distance bucket that still uses it. In row 3 every limit
// is beyond the 256 buckets, so it yields level 0 throughout.
const float ZRender::fLODRangeTables[5][8] = {
    {0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f, 32.0f, 128.0f},
    {3.0f, 6.0f, 12.0f, 24.0f, 48.0f, 96.0f, 192.0f, 384.0f},
    {6.0f, 12.0f, 24.0f, 48.0f, 96.0f, 192.0f, 384.0f, 384.0f},
    {100000.0f, 100000.0f, 100000.0f, 100000.0f, 100000.0f, 100000.0f, 100000.0f, 100000.0f},
    {3.0f, 8.0f, 12.0f, 24.0f, 48.0f, 96.0f, 192.0f, 384.0f},
};

ZRender::ZRender() : m_pCameraList(new LINKSORTREFTAB(8, 0))
{
    Initialize();
}

ZRender::~ZRender()
{
    if (ZSysInterface* system = g_pSysInterface) {
        // Walking the links rather than the nodes lets the list head and a middle entry be
        // unlinked the same way.
        for (ZRender** link = &system->m_pRenderList; *link; link = &(*link)->m_pNext) {
            if (*link == this) {
                *link = m_pNext;
                if (m_pNext)
                    m_pNext->m_pPrev = m_pPrev;
                break;
            }
        }
    }
    m_pNext = m_pPrev = nullptr;
    FreeDrawBuffers();
    delete m_pCameraList;
    m_pCameraList = nullptr;
}

void ZRender::Initialize()
{
    m_lCutSequenceCount = 0;
    m_fFrameRate = 60.0f;
    m_nShadowMode = 0;
    m_pLockedGeoms = nullptr;
    m_lLockedGeomsSize = 0;
    m_bOpen = 0;
    m_lMaxFrameInterval = 1;
    m_fEditCursor = 0.0f;
    m_lTextLine = m_lPrevTextLine = 10;
    // New renderers go to the front, so the list head is the one made last. Run this once per
    // object: a second run would link the renderer to itself.
    if (ZSysInterface* system = g_pSysInterface) {
        m_pNext = system->m_pRenderList;
        m_pPrev = nullptr;
        if (m_pNext)
            m_pNext->m_pPrev = this;
        system->m_pRenderList = this;
    }
    int row = 1;
    const char* text = nullptr;
    if (g_pSysInterface && g_pSysInterface->GetOption("LevelOfDetail", &text) && text && *text) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // `end == text` means that no digits were read. Text without a number or outside 0 to 2
        // leaves row 1 in place.
        if (end != text && value >= 0 && value <= 2)
            row = int(value);
    }
    // Ordinary geometry may go down to level 7, characters stop at 6.
    SetLOD(m_anGeomLOD, row, 7);
    SetLOD(m_anCharacterLOD, 4, 6);
    // "DisableCharacterLOD" (a non-zero integer) keeps characters at their finest level.
    text = nullptr;
    if (g_pSysInterface && g_pSysInterface->GetOption("DisableCharacterLOD", &text) && text && *text) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && value != 0)
            std::memset(m_anCharacterLOD, 0, sizeof(m_anCharacterLOD));
    }
}

// Fills all 256 bytes of `table`, one level per distance bucket from 1 to 256. In row 1, index 9
// is bucket 10, and the first limit that reaches it is 12, so it gets level 2.
void ZRender::SetLOD(uint8_t* table, int row, int maxLevel)
{
    if (row < 0 || row > 4)
        row = 1;
    for (int j = 0; j < 256; ++j) {
        const float bucket = float(j + 1);
        // Stays 8 when no limit reaches the bucket, as for bucket 129 and up in row 0; the cap
        // below then turns it into maxLevel.
        int level = 8;
        for (int k = 0; k < 8; ++k) {
            if (fLODRangeTables[row][k] >= bucket) {
                level = k;
                break;
            }
        }
        table[j] = uint8_t(level < maxLevel ? level : maxLevel);
    }
}

void ZRender::Close()
{
    if (m_pDrawBase)
        m_pDrawBase->RemoveViewsUsingRender(this);
    m_bOpen = 0;
}

bool ZRender::BeginScene()
{
    // The counter belongs to the system, so it advances for each renderer's scene, even without a
    // draw base.
    if (ZSysInterface* system = g_pSysInterface)
        ++system->m_lFrameCount;
    if (m_pDrawBase && m_pDrawBase->ShouldFlush())
        m_pDrawBase->Flush();
    return true;
}

void ZRender::ForceAllLeave()
{
    if (m_pDrawBase)
        m_pDrawBase->Invalidate();
}

void ZRender::FreeDrawBuffers()
{
    if (m_pDrawBase)
        m_pDrawBase->End();
}

void ZRender::InvalidateDraw()
{
    if (m_pDrawBase)
        m_pDrawBase->Flush();
}

uint32_t ZRender::LockDrawBaseGeomsBuffer(void** out)
{
    *out = nullptr;
    InvalidateDraw();
    if (!m_pDrawBase)
        return 0;
    m_pDrawBase->Flush();
    // This much of the largest free block is left for others: of 1000000 free bytes, 795200 are
    // locked. At or below the reserve nothing is locked and the caller gets 0 and a null pointer.
    constexpr int kKeptFree = 204800;
    const int largest = m_pDrawBase->GetLargestFreeBlock();
    if (largest <= kKeptFree)
        return 0;
    const uint32_t size = uint32_t(largest - kKeptFree);
    void* block = m_pDrawBase->Alloc(int(size), nullptr, 0);
    if (!block)
        return 0;
    // One lock is remembered at a time, so unlock before locking again, or the first block's
    // address is lost.
    m_pLockedGeoms = block;
    m_lLockedGeomsSize = size;
    *out = block;
    return size;
}

void ZRender::UnlockDrawBaseGeomsBuffer()
{
    // The block goes back with the exact size it was allocated with, which is why that size is
    // kept.
    if (m_pLockedGeoms && m_pDrawBase)
        m_pDrawBase->Free(m_pLockedGeoms, int(m_lLockedGeomsSize));
    m_pLockedGeoms = nullptr;
    m_lLockedGeomsSize = 0;
}

ZRenderViewBase* ZRender::CreateView(uint32_t id, uint32_t target)
{
    return m_pDrawBase ? m_pDrawBase->CreateView(this, id, target) : nullptr;
}

ZRenderViewBase* ZRender::FindView(uint32_t id)
{
    return m_pDrawBase ? m_pDrawBase->FindView(id) : nullptr;
}

ZRenderViewBase* ZRender::GetViewByIndex(int i)
{
    return m_pDrawBase ? m_pDrawBase->GetViewByIndex(i) : nullptr;
}

bool ZRender::RemoveView(ZRenderViewBase* view)
{
    return m_pDrawBase && m_pDrawBase->RemoveView(view);
}

ZRenderViewBase* ZRender::MakeView0()
{
    ZRenderViewBase* view = CreateView(0, 1);
    if (!view)
        return nullptr;
    view->EnablePostfilter();
    // The view takes its size from the renderer at the head of the system's list, which need not
    // be this one; this one serves only when there is no list.
    ZRender* system = g_pSysInterface && g_pSysInterface->m_pRenderList ? g_pSysInterface->m_pRenderList : this;
    const uint32_t rect[4] = {0, 0, system->GetSizeX(), system->GetSizeY()};
    view->SetViewport(rect);
    return view;
}

void ZRender::AllocateDrawBuffers()
{
    FreeDrawBuffers();
    if (m_pDrawBase && !m_pDrawBase->IsInitialised()) {
        m_pDrawBase->Init();
        // A view the scene's objects made before the start (the display's, the menus') is not
        // view 0: the camera list's cameras still get a view 0 of their own.
        ZRenderViewBase* main = FindView(0);
        // FindView(0) can return a view with another id, so the id is tested here and again in the
        // loop.
        if (!main || main->Id() != 0) {
            for (REF* entry = m_pCameraList->FirstEntry(); entry; entry = m_pCameraList->GetNextRefPtr(entry)) {
                auto* camera = static_cast<ZCAMERA*>(ZGEOM::RefToPtr(static_cast<unsigned long>(*entry)));
                if (!camera)
                    continue;
                ZRenderViewBase* view = FindView(0);
                if (view && view->Id() != 0)
                    view = nullptr;
                // The first live camera makes view 0 and the later ones find it. If making it
                // fails, the next camera tries again.
                if (!view) {
                    view = MakeView0();
                    // For automated runs that read the debug log.
                    if (view)
                        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "render: view 0 made for camera \"%s\"",
                                     camera->GetName() ? camera->GetName() : "<NONAME>");
                }
                if (view)
                    view->AddCamera(camera);
            }
        }
    }
    float limit = 0.0f;
    if (ZEngineDataBase* database = g_pEngineData)
        database->GetSceneCom()->GetVal("StaticShadowSampleHeightLimit", &limit);
    // Limits below 100, including the 0 left when no value is set, mean 10000: 50 becomes 10000,
    // 250 stays.
    SetStaticShadowSampleHeightLimit(limit < 100.0f ? 10000.0f : limit);
}

void ZRender::AddCamera(ZCAMERA* camera, unsigned viewId, float priority)
{
    if (!camera)
        return;
    const char* name = camera->GetName() ? camera->GetName() : "<NONAME>";
    if (SDL_strcasecmp(name, "mousecamera") == 0)
        return;
    // The camera keeps the priority cut to an integer (1.9 becomes 1), while the list sorts by the
    // full float. A camera already in the list still gets the new integer but is not moved or
    // added twice.
    camera->m_iPriority = int32_t(priority);
    const REF ref = camera->GetRef();
    if (m_pCameraList->Find(ref))
        return;
    m_pCameraList->AddSort(ref, priority, 0);
    InitCamera(camera);
    AddCameraToView(camera, viewId);
}

void ZRender::AddCameraToView(ZCAMERA* camera, unsigned viewId)
{
    // Before the draw base is initialised the camera stays in the list only, and
    // AllocateDrawBuffers attaches it to view 0 later, whatever `viewId` was.
    if (!m_pDrawBase || !m_pDrawBase->IsInitialised())
        return;
    ZRenderViewBase* view = FindView(viewId);
    if (!view)
        view = MakeView0();
    if (view)
        view->AddCamera(camera);
}

void ZRender::InitCamera(ZCAMERA* camera)
{
    if (camera)
        camera->Init(this);
}

ZCAMERA* ZRender::GetCamera(int i)
{
    // References to cameras that no longer exist are dropped first, so `i` counts live ones only.
    // The next entry is fetched before the deletion, since the current one may not be used after
    // it.
    for (REF* entry = m_pCameraList->FirstEntry(); entry;) {
        REF* next = m_pCameraList->GetNextRefPtr(entry);
        if (!ZGEOM::RefToPtr(static_cast<unsigned long>(*entry)))
            m_pCameraList->DelRefPtr(entry);
        entry = next;
    }
    if (i < 0)
        return nullptr;
    return static_cast<ZCAMERA*>(ZGEOM::RefToPtr(static_cast<unsigned long>(m_pCameraList->GetRefNr(i))));
}

void ZRender::RemoveCamera(ZCAMERA* camera, unsigned viewId)
{
    if (!camera)
        return;
    REF* entry = m_pCameraList->Find(camera->GetRef());
    // A camera that is not in the list is not taken out of the view either.
    if (!entry)
        return;
    m_pCameraList->DelRefPtr(entry);
    if (ZRenderViewBase* view = FindView(viewId))
        view->RemoveCamera(camera);
}

void ZRender::RemoveCameras()
{
    m_pCameraList->Clear();
}

bool ZRender::ChkCamera(ZCAMERA* camera)
{
    return camera && m_pCameraList->Find(camera->GetRef()) != nullptr;
}

void ZRender::SetCameraPrio(ZCAMERA* camera, float priority)
{
    if (!camera)
        return;
    if (REF* entry = m_pCameraList->Find(camera->GetRef()))
        m_pCameraList->SetSortNr(entry, priority);
}

void ZRender::UpdateCameras()
{
    if (!m_pDrawBase)
        return;
    m_pDrawBase->BeginFrame();
    m_pDrawBase->Update(this);
    m_pDrawBase->EndFrame();
}

void ZRender::Update()
{
    ZSysInterface* system = g_pSysInterface;
    // A frame needs a started system, an open renderer and a render module with its prim buffer;
    // otherwise there is not even a flip.
    if (!system || !system->m_bStarted || m_bOpen != 1 || !g_pRenderDll || !g_pRenderDll->m_pPrimBuffer)
        return;
    if (BeginScene()) {
        UpdateCameras();
        ++m_lFramesRendered;
        RenderUpdateAnimationCache();
        // The line reached in this frame is saved before the counter returns to 10, the value
        // Initialize also sets.
        m_lPrevTextLine = m_lTextLine;
        m_lTextLine = 10;
        UpdateShortCuts();
        EndScene();
    }
    if (!m_bFlipSuppressed)
        Flip();
}

void ZRender::PixelAspectXY(float* x, float* y)
{
    // The ratio is relative to a 4:3 screen: 640 by 480 gives x = 1.0, 1920 by 1080 about 1.333. A
    // height of 0 gives 0.75 instead of a division by zero.
    const unsigned sy = GetSizeY();
    *x = sy ? float(GetSizeX()) / float(sy) * 0.75f : 0.75f;
    *y = 0.75f;
}

void ZRender::RemoveBaseGeom(ZBaseGeom* record)
{
    // Without a draw base this and the three record calls below are silently ignored.
    if (m_pDrawBase)
        m_pDrawBase->RemoveBaseGeom(record, true);
}

void ZRender::ReevaluatePrimHiding(ZBaseGeom* record)
{
    if (m_pDrawBase)
        m_pDrawBase->ReevaluatePrimHiding(record);
}

void ZRender::UpdateBaseGeom(ZBaseGeom* record)
{
    if (m_pDrawBase)
        m_pDrawBase->UpdateBaseGeom(record);
}

void ZRender::ChangePrim(ZBaseGeom* record, uint32_t oldPrim)
{
    if (m_pDrawBase)
        m_pDrawBase->ChangePrim(record, oldPrim);
}
