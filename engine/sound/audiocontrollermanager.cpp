/*
 * Creates the controller type objects together with the manager and deletes them with it. Each
 * object's constructor derives from its number alone which audio types the controller applies to.
 * Two static registrations make the manager and the packed data interface known as components.
 * Packed records are looked up in the sound module at each call, so the answer is null while there
 * is no module.
 */
#include "engine/sound/audiocontrollermanager.h"

#include "engine/foundation/componentlist.h"
#include "engine/sound/dllsound.h"

#include <initializer_list>

namespace {

// The audio types each controller type applies to.
bool In(int type, std::initializer_list<int> types)
{
    for (int t : types) {
        if (t == type)
            return true;
    }
    return false;
}

void FillAppliesTo(IAudioControllerType& type, int n)
{
    if (In(n, {1, 5, 6, 7, 14, 16, 17, 18, 19, 21, 22, 23, 24, 27, 29, 30, 32})) {
        type.AddAppliesTo(1);
        type.AddAppliesTo(2);
        type.AddAppliesTo(3);
    } else if (In(n, {2, 3, 8, 9, 13, 25, 26, 28})) {
        type.AddAppliesTo(1);
        type.AddAppliesTo(2);
    } else if (In(n, {4, 15})) {
        type.AddAppliesTo(2);
    } else if (n == 31) {
        type.AddAppliesTo(1);
    } else {
        // Of the types that are made, 10, 11 and 12 end up here and apply to every audio type, 0
        // included.
        for (uint32_t t = 0; t < ZAudioTypes::eTypeCount; ++t)
            type.AddAppliesTo(t);
    }
}

template <int N>
void Make(IAudioControllerType** types)
{
    if constexpr (N > 0) {
        // Slots 0 and 20 keep the null of the array's initializer, which Type() hands on to its
        // callers.
        if constexpr (N != 20)
            types[N] = new ZAudioControllerType<N>();
        Make<N - 1>(types);
    }
}

ZComponentRegistration<ZAudioControllerManagerSingleton, ZStandardComponentBase, ZRuntimeComponentDescription>
    s_ManagerRegistration("ZAudioControllerManager");
ZComponentRegistration<IAudioInterfaceSingleton, ZStandardComponentBase, ZRuntimeComponentDescription>
    s_InterfaceRegistration("IAudioInterface");

}  // namespace

template <int N>
ZAudioControllerType<N>::ZAudioControllerType()
{
    FillAppliesTo(*this, N);
}

ZAudioControllerManager::ZAudioControllerManager()
{
    Make<32>(m_apTypes);
}

ZAudioControllerManager::~ZAudioControllerManager()
{
    for (IAudioControllerType*& type : m_apTypes) {
        delete type;
        type = nullptr;
    }
}

ZAudioControllerManager* ZAudioControllerManager::Instance()
{
    return ZAudioControllerManagerSingleton::m_pInstance;
}

ZAudioTypeBase::ZPackedBase* IAudioInterface::GetPackedData(unsigned offset) const
{
    ZDllSound* module = Audio::Module();
    return module ? module->GetPackedObject(offset) : nullptr;
}
