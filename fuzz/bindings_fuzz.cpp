// Binding texts (as a pad binding file or a block added at run time) parsed into a manager
// holding the default texts, then every bound name evaluated, overridden and reverted, with
// the test pad, mouse and keyboard moving between evaluations. The first byte picks whether the
// text is merged as the pad binding file, debug keys, joined controllers and the clock steps.
// Texts are kept to 4,095 bytes, the most a binding file may hold.
#include "host/input/actionmanager.h"
#include "host/input/portbindings.h"
#include "tests/support/testsysinterface.h"

#include "host/input/tests/inputtestdevices.cpp"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void CollectNames(const ZActionMapTree* node, std::vector<std::string>& names)
{
    if (names.size() >= 512)
        return;
    if (node->m_szName[0])
        names.emplace_back(node->m_szName);
    for (const ZActionMapTree* c = node->m_pFirstChild; c; c = c->m_pNext)
        CollectNames(c, names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    static kvntest::TestSysInterface* s_pSystem = new kvntest::TestSysInterface;
    static inputtest::StandardInput* s_pInput = new inputtest::StandardInput;
    const uint8_t mode = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    s_pSystem->SetTime(10000);
    s_pInput->m_pInput->ResetTables(true);
    Action::Initialize();
    ZActionManager* manager = Action::instance;
    manager->SetDebugKeys(mode & 2);
    g_bPortLoadingDiscBindings = mode & 1;
    manager->AddBindings(text.c_str());
    g_bPortLoadingDiscBindings = 0;
    if (mode & 4)
        manager->AddBindings(text.c_str());  // everything again: replacements and re-merges
    manager->SetJoinControllers(mode & 8, (mode & 8) ? -1 : 0);

    std::vector<std::string> names;
    CollectNames(&manager->m_Root, names);
    const int32_t step = (mode & 16) ? -40 : 34;  // the clock may run backwards
    size_t k = 0;
    for (const std::string& name : names) {
        s_pSystem->m_SystemTime.secs += step;
        const int32_t now = s_pSystem->m_SystemTime.secs;
        const int control = int(k++ % 40);
        inputtest::Press(s_pInput->m_pPad, control % 32, (k & 1) != 0, now);
        inputtest::Press(s_pInput->m_pKeyboard, control * 7, (k & 2) != 0, now);
        inputtest::Press(s_pInput->m_pMouse, control % 7, (k & 4) != 0, now);
        s_pInput->m_pPad->AnalogSample(control % 4, float(control) / 40.0f, TIMETYPE(now));
        Action::ZHandle handle(name.c_str());
        handle.Digital();
        handle.Analog();
        handle.ActivatedBy();
        manager->GetKeyName(name.c_str());
        manager->GetSystemKeyName(name.c_str(), (k & 1) != 0);
        if (mode & 32) {
            int device = int(k % 4) - 1;
            int override = control - 1;
            handle.Override(&device, &override);
            handle.Digital();
        }
    }
    if (mode & 64)
        manager->DisableInputTimer(float(mode) / 64.0f);
    manager->RevertToDefault();
    for (const std::string& name : names)
        Action::ZHandle(name.c_str()).Digital();
    Action::Free();
    return 0;
}
