#include "game/gui/toolkit/guiwindows.h"

void ZCONTROL::MouseEnter(bool /*sound*/)
{
    if (!m_bDisabled && m_pWindows)
        m_pWindows->SetFocusedControl(this);
}

ZWINDOWS::~ZWINDOWS()
{
    if (CWinEvent<ZWINDOW>::GetSystem() == this)
        CWinEvent<ZWINDOW>::SetSystem(nullptr);
}

bool ZWINDOWS::OnInput(int id, int value, void* /*windows*/)
{
    if (m_iQueued >= kInputQueue)
        return false;
    m_aQueue[m_iQueued++] = {id, value};
    return true;
}

bool ZWINDOWS::TakeInput(SInput* input)
{
    if (m_iQueued <= 0)
        return false;
    *input = m_aQueue[0];
    for (int i = 1; i < m_iQueued; ++i)
        m_aQueue[i - 1] = m_aQueue[i];
    --m_iQueued;
    return true;
}

bool ZWINDOWS::AddHitArea(ZGUIELEMENT* element, float x0, float y0, float x1, float y1)
{
    if (!element || m_iAreas >= kMaxHitAreas)
        return false;
    m_aAreas[m_iAreas++] = {element, {x0, y0}, {x1, y1}};
    return true;
}

ZGUIELEMENT* ZWINDOWS::ElementAt(float x, float y) const
{
    for (int i = m_iAreas - 1; i >= 0; --i) {
        const SHitArea& a = m_aAreas[i];
        if (x >= a.m_afMin[0] && x < a.m_afMax[0] && y >= a.m_afMin[1] && y < a.m_afMax[1])
            return a.m_pElement;
    }
    return nullptr;
}
