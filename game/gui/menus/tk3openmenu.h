// ZTK3OpenMenu: the event of a menu scene that opens its first menu once the scene runs: the
// load-failure menu after a failed load, the press-start menu after the attract mode, the main
// menu when a profile is signed in, or the menu it names, after an open message and a cut
// sequence when it is given them. While a TRC window is shown the menu waits.
#pragma once

#include "engine/foundation/zstring.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zmsg.h"

class ZSDOwner;
class ZRTString;

class ZTK3OpenMenu : public ZBaseConRout {
public:
    static constexpr int kNameBuffer = 128;

    ~ZTK3OpenMenu() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    void Init2() override {}
    void CopyData(ZEventBase*) override {}
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    // Asks the menu root for its views and hands the menu sounds to the game data.
    void Initialize();
    // Opens the menu, or keeps it for a later frame while the GUI system is busy. With
    // checkLevelList, a level chosen from the hideout's level list opens the mission choice too.
    void ActivateMenu(const char* name, bool checkLevelList);
    // A name of 128 characters or more, or an empty one, is ignored.
    void SetMenuName(const char* name);
    const char* GetMenuName() const { return m_szMenuName; }
    // The GUI system shows a TRC window.
    static bool IsGUIBusy();

    static void GetMenuNameProperty(ZTK3OpenMenu& o, ZRTString& value);
    static void SetMenuNameProperty(ZTK3OpenMenu& o, const ZRTString& value);

    char m_szMenuName[kNameBuffer] = {};
    bool m_bFlag = false;
    ZSDOwner* m_pSoundOwner = nullptr;
    ZMsg m_msgOpen;
    ZGEOMREF m_rCutSequence;
    bool m_bOpenReceived = false;
    bool m_bPending = false;
    zstring m_sPendingMenu;
    static const RTP::ZPropertyInfo Info;

private:
    // Opens or defers; true when the menu was activated.
    bool Open(const char* name);
};
