/*
 * Resolves a named action to its node in the binding tree and evaluates that node. The handle
 * caches the node, or null for an unknown name, and searches again once the manager's sequence
 * number has moved. When controllers are joined, the node is moved to each pad in turn and the
 * results are combined.
 */
#include "host/input/actionmanager.h"
#include "host/input/sysinput.h"

ZActionMapTree* Action::ZHandle::Lookup()
{
    ZActionManager* manager = Action::instance;
    if (!manager)
        return nullptr;
    if (m_iSeq != ZActionManager::m_iSeq) {
        m_pNode = manager->GetMapping(m_pAction);
        m_iSeq = ZActionManager::m_iSeq;
    }
    return m_pNode;
}

bool Action::ZHandle::Digital()
{
    ZActionMapTree* node = Lookup();
    if (!node)
        return false;
    if (!Action::instance->GetJoinControllers())
        return node->Digital();
    ZSysInput* input = SysInput::instance;
    const int count = input ? input->DeviceCount(SysInput::eGameController) : 0;
    bool fired = false;
    for (int j = 0; j < count; ++j) {
        node->SetDevice(input->GetNthDevice(SysInput::eGameController, j));
        // Digital() stands first so that it runs on every pad, recording firings even after an
        // earlier pad has fired.
        fired = node->Digital() || fired;
    }
    return fired;
}

float Action::ZHandle::Analog()
{
    ZActionMapTree* node = Lookup();
    if (!node)
        return 0.0f;
    if (!Action::instance->GetJoinControllers())
        return node->Analog();
    ZSysInput* input = SysInput::instance;
    const int count = input ? input->DeviceCount(SysInput::eGameController) : 0;
    float sum = 0.0f;
    for (int j = 0; j < count; ++j) {
        node->SetDevice(input->GetNthDevice(SysInput::eGameController, j));
        // Pads add up without a clamp: 0.75 and 0.5 read as 1.25.
        sum += node->Analog();
    }
    return sum;
}

int Action::ZHandle::ActivatedBy()
{
    ZActionMapTree* node = Lookup();
    return node ? node->m_iActivatedBy : -1;
}

bool Action::ZHandle::CheckMap()
{
    return Lookup() != nullptr;
}

int Action::ZHandle::Override(int* device, int* control)
{
    ZActionMapTree* node = Lookup();
    return node ? node->Override(device, control) : 0;
}
