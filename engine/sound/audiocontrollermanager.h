// The audio components: ZAudioControllerManager holds one object of every controller type
// (1-32 without 20), reached by type; IAudioInterface turns offsets of the scene's packed sound
// block into records and records into offsets, through the system object's sound module.
#pragma once

#include "engine/foundation/component.h"
#include "engine/sound/audiotypes.h"
#include "engine/sound/controllers.h"

class ZAudioControllerManager;

namespace AudioUpdaters {
// A new updater of the type for the context set on the type object; null for the types without
// behaviour (10, 11, 12) and for unknown types.
IAudioControllerType::ZUpdater* Make(uint32_t type, IAudioControllerType& context);
}  // namespace AudioUpdaters

// The controller type object of type N.
template <int N>
class TAudioControllerType : public IAudioControllerType {
public:
    uint32_t GetType() const override { return N; }

    // The base every type's updater is built on: subscribed and enabled from birth, with the
    // creation context of the type object.
    class TUpdater : public IAudioControllerType::ZUpdater {
    public:
        explicit TUpdater(const IAudioControllerType& context)
        {
            m_pRecord = context.m_pRecord;
            m_pController = context.m_pController;
            m_pSound = context.m_pSound;
            m_lType = N;
            m_bEnabled = true;
            this->_RegisterEvents();
        }
        ~TUpdater() override
        {
            if (m_bEnabled) {
                m_bEnabled = false;
                this->_RemoveEvents();
            }
        }
    };
};

template <int N>
class ZAudioControllerType : public TAudioControllerType<N> {
public:
    ZAudioControllerType();
    IAudioControllerType::ZUpdater* GetNewUpdater() override { return AudioUpdaters::Make(N, *this); }
};

class ZAudioControllerManager : public ZComponent<ZStandardComponentBase, ZRuntimeComponentDescription> {
public:
    ZAudioControllerManager();
    ~ZAudioControllerManager() override;

    // The type object of a controller type; null for 0, 20 and values above 32.
    IAudioControllerType* Type(uint32_t type) const { return type < ZAudioControllerTypes::eCount ? m_apTypes[type] : nullptr; }
    static ZAudioControllerManager* Instance();

private:
    IAudioControllerType* m_apTypes[ZAudioControllerTypes::eCount] = {};
};

using ZAudioControllerManagerSingleton = ZComponentSingleton<ZAudioControllerManager, ZStandardComponentBase>;

class IAudioInterface : public ZComponent<ZStandardComponentBase, ZRuntimeComponentDescription> {
public:
    ZAudioTypeBase::ZPackedBase* GetPackedData(unsigned offset) const;
    template <class T>
    T* GetPackedObject(unsigned offset) const
    {
        return static_cast<T*>(GetPackedData(offset));
    }
    unsigned GetPackedAsIndex(const ZAudioTypeBase::ZPackedBase& record) const { return record.AsIndex(); }
    unsigned GetPackedAsIndex(const IAudioControllerType::ZPacked& record) const { return record.AsIndex(); }
};

using IAudioInterfaceSingleton = ZComponentSingleton<IAudioInterface, ZStandardComponentBase>;
