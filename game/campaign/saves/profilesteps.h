// The profile steps of the front end's menus: finding the profiles on the save device, checking
// that a new profile can be made, saving, loading and deleting the profile in play. Each opens
// the follow-up window its attributes name for a device status (RouteFor), and goes on for any
// other status.
#pragma once

#include "game/campaign/loadsavestatemachine.h"

class ZEnumerateProfiles : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;
    void InitCheck() override;
    const zstring* RouteFor(int status) const;

    zstring m_MCNotAvailableMenu, m_MCUnformattedMenu, m_NoSaveDataMenu, m_LoadErrorMenu;
};

class ZNewProfileCheck : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;
    void InitCheck() override;
    // A device that goes missing while the step waits is remembered.
    void SaveDeviceUpdate() override;
    const zstring* RouteFor(int status) const;

    zstring m_MCUnformattedMenu, m_MCNotAvailableMenu, m_MCInsufficientSpaceMenu, m_ProfileExistsMenu,
        m_SaveErrorMenu, m_NoAvailableProfilesMenu;
};

class ZSaveProfile : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;
    const zstring* RouteFor(int status) const;

    zstring m_SaveErrorMenu;
    bool m_bNewProfile = false;
};

class ZLoadProfile : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    bool DoStateAction(EState state, bool start) override;
    // No scene change: the loaded profile's buttons and options take effect, the scene's
    // "rLoadProfileMonitor" hears "ProfileLoaded", the record is stored and "Window" opens.
    void Complete() override;
    const zstring* RouteFor(int status) const;

    zstring m_LoadErrorMenu, m_CorruptDataMenu;
};

class ZDeleteProfile : public ZLoadSaveStateMachine {
public:
    void readParams(const char** attributes, ZMenuElements* elements) override;
    // Deleting also starts the campaign record over, empty.
    bool DoStateAction(EState state, bool start) override;
    const zstring* RouteFor(int status) const;

    zstring m_DeleteErrorMenu;
};
