#include "game/gui/menus/tk3menuelements.h"

#include "game/gui/menus/tk3options.h"

ZTK3MenuElements::ZTK3MenuElements()
{
    m_pFactory = new ZTK3MenuFactory();
    AddFactory(m_pFactory);
    m_pOptions = new ZTK3Options();
}

void ZTK3MenuElements::Init()
{
    ZMenuElements::Init();
    m_pOptions->Init();
}

ZDefaultOptions* ZTK3MenuElements::GetOptionsInterface()
{
    return m_pOptions;
}

ZTK3MenuElements::~ZTK3MenuElements()
{
    DeleteMenuElements();
    delete m_pFactory;
    delete m_pOptions;
}

void ZTK3MenuElements::ReadXML()
{
    DeleteMenuElements();
    static const char* const kFiles[] = {"default.xml", nullptr};
    ReadFiles(kFiles);
}
