// The events of menu scenes: ZOpenMenu brings a named menu of the game's XML GUI system up when
// the scene starts or some time after a message; ZAddResourcesFrontend and ZAddResourcesBriefing
// move the children of their geom's groups into the groups of the same name in the scene's
// widget resource group, where the widget pools find them.
#pragma once

#include "engine/scene/baseconrout.h"
#include "engine/scene/zmsg.h"

#include <cstdint>

class ZSDOwner;
class ZRTString;

class ZOpenMenu : public ZBaseConRout {
public:
    static constexpr int kMaxName = 127;
    // The wait after the open message, in game-clock ticks (1/1024 s).
    static constexpr int32_t kOpenDelayTicks = 307;

    ~ZOpenMenu() override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    int GetEventPriority() override { return 1; }
    void Init2() override;
    void FrameUpdate() override;
    int Command(unsigned short id, void* data) override;
    // Asks the menu root for its views and hands the menu sounds to the game data.
    void Initialize();
    // A name longer than kMaxName is ignored.
    void SetMenuName(const char* name);
    const char* GetMenuName() const { return m_szMenuName; }

    static void GetMenuNameProperty(ZOpenMenu& o, ZRTString& value);
    static void SetMenuNameProperty(ZOpenMenu& o, const ZRTString& value);

    char m_szMenuName[kMaxName + 1] = {};
    bool m_bFlag = false;
    ZSDOwner* m_pSounds = nullptr;
    ZMsg m_nOpenMessage;
    // The game clock when the open message came, while one is pending (a message at game time 0
    // waits as well).
    int32_t m_tMessageTime = 0;
    bool m_bMessagePending = false;
    static const RTP::ZPropertyInfo Info;
};

// Moves prepared widgets into the resource group.
void MenuAddResources(ZEventBase& event);

class ZAddResourcesFrontend : public ZBaseConRout {
public:
    int GetEventPriority() override { return 1; }
    void Init2() override { MenuAddResources(*this); }
};

class ZAddResourcesBriefing : public ZBaseConRout {
public:
    int GetEventPriority() override { return 1; }
    void Init2() override { MenuAddResources(*this); }
};
