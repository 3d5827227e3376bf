/*
 * Gathers the mixing groups marked as user options when the options object is constructed, and
 * owns that collection and a text buffer until destruction.
 */
#include "engine/sound/audiouseroptions.h"

#include "engine/sound/dllsound.h"

void TAudioOptionParameters<eAudioOptionGroups>::_FindAudioGroups()
{
    ZDllSound* module = Audio::Module();
    if (!module)
        return;
    const uint32_t count = module->GetPackedObjectTypeCount(ZAudioTypes::eGroup);
    for (uint32_t i = 0; i < count; ++i) {
        ZAudioTypeBase::ZPackedBase* record = module->GetPackedObjectTypeAt(ZAudioTypes::eGroup, i);
        if (!record || record->GetType() != ZAudioTypes::eGroup)
            continue;
        auto* group = static_cast<ZAudioType<23>::ZPacked*>(record);
        if (group->IsUserOption())
            m_Groups.Append(group);
    }
}

IAudioUserOptions::IAudioUserOptions() : m_pGroups(new TAudioOptionParameters<eAudioOptionGroups>), m_pText(new char[1])
{
    m_pText[0] = '\0';
    // Without a sound module at this point the group list stays empty, because the search runs
    // only once, here.
    m_pGroups->_FindAudioGroups();
}

IAudioUserOptions::~IAudioUserOptions()
{
    delete m_pGroups;
    delete[] m_pText;
}
