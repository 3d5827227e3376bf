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

namespace {

const char* s_apStaticBinds[Action::ZStaticBinds::kMaxTexts];
int s_nStaticBinds = 0;

}  // namespace

Action::ZStaticBinds::ZStaticBinds(const char* text)
{
    if (s_nStaticBinds < kMaxTexts)
        s_apStaticBinds[s_nStaticBinds++] = text;
}

int Action::ZStaticBinds::Count()
{
    return s_nStaticBinds;
}

const char* Action::ZStaticBinds::Text(int index)
{
    return index >= 0 && index < s_nStaticBinds ? s_apStaticBinds[index] : nullptr;
}
