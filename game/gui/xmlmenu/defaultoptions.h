// ZDefaultOptions: the engine's option set behind the menus' option elements: five volumes,
// mouse sensitivity, the inverted axes, subtitles, blood and vibration, kept in the engine
// configuration and the audio user options and saved as eleven integers. The game derives its
// own option set from it; the two abstract operations have bodies its derivatives call.
#pragma once

class CConfiguration;
class IAudioUserOptions;

class ZDefaultOptions {
public:
    enum EDEFAULT_OPTIONS {
        Audio_Volume_Sfx, Audio_Volume_Dialog, Audio_Volume_Music, Audio_Volume_Ambience, Audio_Volume_Movie,
        MouseSensitivity, InvertVertical, InvertHorizontal, Subtitles, ShowBlood, Vibration, kOptionCount
    };
    static constexpr int kVolumes = 5;
    static const char* const kOptionNames[kOptionCount];
    // The audio group each volume sets.
    static const char* const kAudioGroups[kVolumes];
    // The haptic effect that tells the player vibration is now on.
    static constexpr unsigned kVibrationEffect = 12;

    ZDefaultOptions();
    virtual ~ZDefaultOptions();
    ZDefaultOptions(const ZDefaultOptions&) = delete;
    ZDefaultOptions& operator=(const ZDefaultOptions&) = delete;

    virtual int GetOptionValue(const char* name, int controller) = 0;
    virtual void SetOptionValue(const char* name, int value, int controller) = 0;
    // The eleven values in option order; nothing for a count below eleven.
    virtual void SaveOptions(int* values, int count, int controller);
    // Sets the eleven options from values in order, without the vibration pulse; nothing for a
    // count below eleven.
    virtual void LoadOptions(const int* values, int count, int controller);
    virtual int GetSize() { return kOptionCount; }
    virtual void SetFeedback(bool on) { m_bFeedback = on; }
    // Takes the volumes of main.ini once, makes the audio user options and sets the groups'
    // levels from the configuration.
    virtual void Init();

    // kOptionCount for a name not in the set.
    static int GetEnum(const char* name);
    int GetOption(int option, int controller);
    void SetOption(int option, int value, int controller);

    CConfiguration* m_pConfiguration = nullptr;
    IAudioUserOptions* m_pAudioOptions = nullptr;
    bool m_bLoading = false;
    bool m_bFeedback = true;

private:
    void SetVolume(int option, float value);
    void SetGroupLevel(int option, float level);
};
