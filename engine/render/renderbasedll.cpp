#include "engine/render/renderbasedll.h"

#include "engine/render/drawbase.h"
#include "engine/render/primcontrol.h"

ZRenderBaseDll* g_pRenderDll = nullptr;

ZRenderBaseDll::ZRenderBaseDll() : m_pDrawBase(new ZOldDrawBase()) {}

ZRenderBaseDll::~ZRenderBaseDll()
{
    PopScene();
    delete m_pPrimControl;
    delete m_pDrawBase;
}

void ZRenderBaseDll::PopScene()
{
    delete[] m_pPrimBuffer;
    delete[] m_pTextureBuffer;
    m_pPrimBuffer = nullptr;
    m_pTextureBuffer = nullptr;
    m_lPrimBufferSize = 0;
    m_lTextureBufferSize = 0;
}

void ZRenderBaseDll::CreatePrimControl()
{
    if (!m_pPrimControl)
        m_pPrimControl = new ZPrimControlBase();
}

void ZRenderBaseDll::InstallPrimBuffer(void* buffer, unsigned size)
{
    if (buffer != m_pPrimBuffer)
        delete[] m_pPrimBuffer;
    m_pPrimBuffer = static_cast<unsigned char*>(buffer);
    m_lPrimBufferSize = size;
}

void ZRenderBaseDll::InstallTextureBuffer(void* buffer, unsigned size)
{
    if (buffer != m_pTextureBuffer)
        delete[] m_pTextureBuffer;
    m_pTextureBuffer = static_cast<unsigned char*>(buffer);
    m_lTextureBufferSize = size;
}
