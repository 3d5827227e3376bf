#include "host/input/actionmanager.h"

#include "engine/foundation/inifile.h"
#include "host/hostalloc.h"

ZActionManager* ZActionManager::s_pInstance = nullptr;

struct ActionLife {
    static void Create()
    {
        if (!ZActionManager::s_pInstance)
            ZActionManager::s_pInstance = HostNew<ZActionManager>();
    }
    static void Destroy()
    {
        HostDelete(ZActionManager::s_pInstance);
        ZActionManager::s_pInstance = nullptr;
    }
};

bool ZActionManager::LoadBindings(const char* fileName)
{
    char* text = nullptr;
    return LoadConfigFile(fileName, &text) > 0;
}

void Action::Initialize()
{
    ActionLife::Create();
}

void Action::Free()
{
    ActionLife::Destroy();
}
