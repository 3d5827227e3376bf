// IAudioUserOptions: the audio groups of the scene that the game offers to the player as volume
// options (groups whose user-option byte is 1), in directory order.
#pragma once

#include "engine/sound/audiotypes.h"
#include "engine/sound/controllers.h"

enum EAudioOptions : int { eAudioOptionGroups = 0 };

template <EAudioOptions O>
class TAudioOptionParameters;

template <>
class TAudioOptionParameters<eAudioOptionGroups> {
public:
    void _FindAudioGroups();
    unsigned Size() const { return m_Groups.Size(); }
    ZAudioType<23>::ZPacked* At(unsigned i) const { return m_Groups[i]; }

private:
    ZGrowArray<ZAudioType<23>::ZPacked> m_Groups;
};

class IAudioUserOptions {
public:
    IAudioUserOptions();
    ~IAudioUserOptions();
    IAudioUserOptions(const IAudioUserOptions&) = delete;
    IAudioUserOptions& operator=(const IAudioUserOptions&) = delete;

    TAudioOptionParameters<eAudioOptionGroups>* m_pGroups;
    char* m_pText;
};
