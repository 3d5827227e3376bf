/*
 * Answers size and aspect queries for an object that draws itself, with 0 or 1 as fallback when
 * view or render is absent, and hands its bone array to the view as an extended prim-instance
 * entry.
 */
#include "engine/render/drawbuffer.h"

#include "engine/foundation/sysinterface.h"
#include "engine/render/drawentries.h"
#include "engine/render/oldview.h"
#include "engine/render/render.h"
#include "engine/render/viewentries.h"

int ZDrawBuffer::GetSizeX()
{
    const uint32_t* rect = m_pView ? m_pView->Viewport() : nullptr;
    return rect ? int(rect[2] - rect[0]) : 0;
}

int ZDrawBuffer::GetSizeY()
{
    const uint32_t* rect = m_pView ? m_pView->Viewport() : nullptr;
    return rect ? int(rect[3] - rect[1]) : 0;
}

float ZDrawBuffer::PixelAspectXY()
{
    if (!m_pRender)
        return 1.0f;
    float x, y;
    m_pRender->PixelAspectXY(&x, &y);
    return y != 0.0f ? x / y : 1.0f;
}

float ZDrawBuffer::ViewAspectXY()
{
    ZRender* main = g_pSysInterface ? g_pSysInterface->m_pRenderList : nullptr;
    const int w = GetSizeX(), h = GetSizeY();
    if (!main || !main->GetSizeX() || !main->GetSizeY() || w <= 0 || h <= 0)
        return 1.0f;
    // A view of 400 by 600 on a main render of 800 by 600 gives 1 / 0.5 = 2. The checks above keep
    // zero out of the divisors.
    return (float(h) / float(main->GetSizeY())) / (float(w) / float(main->GetSizeX()));
}

ZPrimInstViewEntry* ZDrawBuffer::DrawBonesArray(int32_t id, uint32_t* bonesArray)
{
    if (!bonesArray || bonesArray[0] == 0 || !m_pView)
        return nullptr;
    ZPrimInstViewEntry* entry = m_pView->ExtendPrimInstanceNotify(id, kBonesSortPriority, false);
    if (!entry)
        return nullptr;
    // Only the pointer is stored, so the array must stay alive for as long as the entry is used.
    entry->m_pNext = bonesArray;
    m_pView->ReleaseExtendedMatrix(entry);   // bones carry their own transforms
    return entry;
}

float* ZDrawBuffer::GetObjectToRootMatrix()
{
    if (!m_pGeomEntry || !m_pGeomEntry->m_pDrawEntry)
        return nullptr;
    // The rotation is followed directly by the position.
    return m_pGeomEntry->m_pDrawEntry->m_Mat;
}
