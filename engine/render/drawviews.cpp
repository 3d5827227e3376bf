// The view list of the draw interface: index slots, drawing order, creation and removal.
#include "engine/render/drawbase.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/renderview.h"
#include "engine/render/render.h"

// Null until both the system interface and a render exist, so early callers have to test the
// result.
IDraw* IDraw::Instance()
{
    ZSysInterface* system = g_pSysInterface;
    ZRender* render = system ? system->m_pRenderList : nullptr;
    return render ? render->GetDrawBase() : nullptr;
}

// The base interface owns no draw memory, so the four memory calls here stop the program. A class
// that hands out draw memory has to bring its own versions.
void* ZRenderDrawBase::Alloc(int size, const char* tag, unsigned)
{
    ZFatalTrap("draw memory requested from the draw interface (%d bytes, %s)", size, tag ? tag : "");
}

void ZRenderDrawBase::Free(void*, int size)
{
    ZFatalTrap("draw memory returned to the draw interface (%d bytes)", size);
}

void* ZRenderDrawBase::AllocSprites(int size)
{
    ZFatalTrap("sprite memory requested from the draw interface (%d bytes)", size);
}

void ZRenderDrawBase::FreeSprites(void*, int size)
{
    ZFatalTrap("sprite memory returned to the draw interface (%d bytes)", size);
}

ZRenderViewBase* ZRenderDrawBase::CreateView(ZRender* render, uint32_t id, uint32_t target)
{
    Invalidate();
    // The lowest free slot becomes the view's index for as long as it lives. It is separate from
    // the place in m_apOrdered, which shifts when views come and go.
    uint32_t index = 0;
    while (index < kMaxViews && m_apViewsByIndex[index])
        ++index;
    if (index == kMaxViews || m_lViewCount >= kMaxViews)
        ZFatalTrap("render: a 33rd view (id %u)", id);
    ZRenderViewBase* view = NewView(render, index, id);
    if (!view)
        return nullptr;
    // The surface is made before Init. If the interface is not initialised yet, the view waits for
    // ZRenderDrawBase::Init.
    view->CreateSurface(target);
    if (m_bInitialised)
        view->Init();
    m_apViewsByIndex[index] = view;
    const uint8_t key = uint8_t(1u - target);
    // View 0, the game's own, comes first among the views of its target even when others were
    // made before it.
    uint32_t at = 0;
    // Keys run downwards through the list. Target 0 has key 1 and target 1 has key 0, so target 0
    // is ahead. With one view of each present, another of target 0 goes to place 1, behind its
    // equal; with id 0 the strict comparison stops at place 0.
    while (at < m_lViewCount && (id == 0 ? m_anOrderKeys[at] > key : m_anOrderKeys[at] >= key))
        ++at;
    for (uint32_t i = m_lViewCount; i > at; --i) {
        m_apOrdered[i] = m_apOrdered[i - 1];
        m_anOrderKeys[i] = m_anOrderKeys[i - 1];
    }
    m_apOrdered[at] = view;
    m_anOrderKeys[at] = key;
    ++m_lViewCount;
    return view;
}

// Id 0 matches whichever view is first in drawing order, whatever its own id is.
ZRenderViewBase* ZRenderDrawBase::FindView(uint32_t id)
{
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        if (id == 0 || m_apOrdered[i]->Id() == id)
            return m_apOrdered[i];
    }
    return nullptr;
}

// The number counts in drawing order and is not the view's index slot.
ZRenderViewBase* ZRenderDrawBase::GetViewByIndex(int i)
{
    return i >= 0 && uint32_t(i) < m_lViewCount ? m_apOrdered[i] : nullptr;
}

// Closes the gap in the drawing order and keeps keys and views in step. The index slot is left to
// the caller, and the view itself is not destroyed.
bool ZRenderDrawBase::TakeOutView(ZRenderViewBase* view)
{
    uint32_t at = 0;
    while (at < m_lViewCount && m_apOrdered[at] != view)
        ++at;
    if (at == m_lViewCount)
        return false;
    for (uint32_t i = at + 1; i < m_lViewCount; ++i) {
        m_apOrdered[i - 1] = m_apOrdered[i];
        m_anOrderKeys[i - 1] = m_anOrderKeys[i];
    }
    --m_lViewCount;
    m_apOrdered[m_lViewCount] = nullptr;
    m_anOrderKeys[m_lViewCount] = 0;
    return true;
}

void ZRenderDrawBase::DestroyView(ZRenderViewBase* view)
{
    delete view;
}

// The flush happens even when the view turns out to be null or unknown and the result is false.
bool ZRenderDrawBase::RemoveView(ZRenderViewBase* view)
{
    Flush();
    if (!view || !TakeOutView(view))
        return false;
    view->RemoveCameras();
    view->End();
    // The slot is emptied only after End, so the view can still be found by its index while it
    // shuts down, and before the view is destroyed, because its Index is needed here.
    if (view->Index() < kMaxViews && m_apViewsByIndex[view->Index()] == view)
        m_apViewsByIndex[view->Index()] = nullptr;
    DestroyView(view);
    Invalidate();
    return true;
}

void ZRenderDrawBase::RemoveViewsUsingRender(ZRender* render)
{
    // The search starts over after each removal, since RemoveView shifts the array being searched.
    // It ends because each round takes one matching view out.
    for (;;) {
        ZRenderViewBase* found = nullptr;
        for (uint32_t i = 0; i < m_lViewCount && !found; ++i) {
            if (m_apOrdered[i]->Render() == render)
                found = m_apOrdered[i];
        }
        if (!found)
            return;
        RemoveView(found);
    }
}

void ZRenderDrawBase::Init()
{
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        m_apOrdered[i]->Init();
    m_bInitialised = 1;
}

// Does nothing before Init has run, so views made but not initialised stay in the lists. The
// arrays are cleared after the loop, because the loop reads the views from them.
void ZRenderDrawBase::End()
{
    if (!m_bInitialised)
        return;
    Flush();
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        m_apOrdered[i]->End();
        DestroyView(m_apOrdered[i]);
    }
    m_bInitialised = 0;
    for (uint32_t i = 0; i < kMaxViews; ++i) {
        m_apViewsByIndex[i] = nullptr;
        m_apOrdered[i] = nullptr;
        m_anOrderKeys[i] = 0;
    }
    m_lViewCount = 0;
}

// The views add to the same totals, so the caller has to start with a cleared info.
void ZRenderDrawBase::GetDrawInfo(ZOldDrawInfo* info)
{
    for (uint32_t i = 0; i < m_lViewCount; ++i)
        m_apOrdered[i]->GetDrawInfo(info);
}

ZPostFilter* ZRenderDrawBase::FindPostFilterForCamera(ZGEOM* camera)
{
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        if (ZPostFilter* filter = m_apOrdered[i]->FindPostFilterForCamera(camera))
            return filter;
    }
    return nullptr;
}

// Views of this render get the full area from 0, 0 as their viewport; a smaller one set before is
// replaced.
void ZRenderDrawBase::UpdateRenderSize(ZRender* render, uint32_t width, uint32_t height)
{
    const uint32_t rect[4] = {0, 0, width, height};
    for (uint32_t i = 0; i < m_lViewCount; ++i) {
        if (m_apOrdered[i]->Render() == render)
            m_apOrdered[i]->SetViewport(rect);
    }
}
