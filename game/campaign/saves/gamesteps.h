// The save-game steps of the menus: checking that the game can be saved, saving it, checking
// that the profile in play can load a game, loading it, and formatting the device.
#pragma once

#include "game/campaign/loadsavestatemachine.h"

class ZSaveCheck : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;
    void InitCheck() override;
    // Every status opens a window: 3 overwrite, 8 no device, any other the write confirmation.
    const zstring* RouteFor(int status) const;

    zstring m_MCNotAvailableMenu, m_WriteSaveDataMenu, m_OverwriteSaveDataMenu, m_CreateNewProfileMenu;
    bool m_bEnumerateSaveGames = true;
};

class ZGUISaveGame : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // A failed save opens "SaveErrorMenu" and the step goes on to its completion.
    bool DoStateAction(EState state, bool start) override;
    // Counts the save, then the base completion.
    void Complete() override;

    zstring m_SaveErrorMenu;
    // Under the engine option "CreateDefaultProfile" the first save of a program run makes the
    // default profile first.
    static bool s_bDefaultProfileMade;
};

class ZLoadGameCheck : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;
    void InitCheck() override;
    // The window for a status, else for the profile in play (none for a sound profile).
    const zstring* RouteFor(int status) const;

    zstring m_MCNotAvailableMenu, m_NoProfileMenu, m_MCUnformattedMenu, m_DataCorruptMenu, m_NoSaveDataPresetMenu;
};

// Loads the chosen game: the check state asks, the action state loads; it never finishes.
class ZGUILoadGame : public ZLoadSaveStateMachine {
public:
    bool DoStateAction(EState state, bool start) override;
};

class ZFormatMC : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;

    zstring m_FormatSuccessMenu, m_FormatFailureMenu;
    bool m_bSuccess = false;
};
