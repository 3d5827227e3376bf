#include "game/gui/menus/tk3menuelements.h"

ZTK3MenuElements::ZTK3MenuElements()
{
    m_pFactory = new ZTK3MenuFactory();
    AddFactory(m_pFactory);
}

ZTK3MenuElements::~ZTK3MenuElements()
{
    DeleteMenuElements();
    delete m_pFactory;
}

void ZTK3MenuElements::ReadXML()
{
    DeleteMenuElements();
    static const char* const kFiles[] = {"default.xml", nullptr};
    ReadFiles(kFiles);
}
