// Controls under a window manager: an owner group that records the window messages it gets,
// the menu sounds asked for, the scene's global store and game data.
#pragma once

#include "engine/foundation/globalcom.h"
#include "engine/scene/gamedata.h"
#include "engine/sound/sdowner.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/controlsound.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/tests/guitestsupport.h"

#include <string>
#include <vector>

namespace kvntest {

// Provides the fixture for control tests: SetUp swaps the global store, the game data and the
// sound observer for its own and builds a window manager with an owner group beneath it, and
// TearDown puts the globals back. Controls made under the owner send their messages up to it,
// where they are stored as SMessage records. Messages and sounds live in function statics that
// outlast a test, so SetUp empties both.
struct SMessage {
    std::string who;
    uint32_t message, data1, data2;
};

// One list shared by all files that include this header, since an inline function has a single
// static. The reference lets callers clear it midway through a test.
inline std::vector<SMessage>& Messages()
{
    static std::vector<SMessage> s_Messages;
    return s_Messages;
}

inline std::vector<int>& Sounds()
{
    static std::vector<int> s_Sounds;
    return s_Sounds;
}

// A group that records each window message and handles none.
class SOwnerGroup : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x1007E5;
    using ZWINGROUP::ZWINGROUP;
    KVN_GEOM_CLASS_IDENTITY()
    int WndMessage(ZWMEVENT* e) override
    {
        // The braces fill SMessage by position, so the order here must match its fields. Returning
        // 0 marks the message as not handled.
        Messages().push_back({GetName(), e->m_lMessage, e->m_lData1, e->m_lData2});
        return 0;
    }
};

class SControlGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class ControlTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Messages().clear();
        Sounds().clear();
        // The old pointers are kept so that TearDown can restore them for whatever runs next in
        // the same process.
        m_pOldStore = g_pGlobalCom;
        g_pGlobalCom = &g_GlobalCom;
        g_GlobalCom.Clear();
        m_pOldGameData = g_pGameData;
        g_pGameData = &m_GameData;
        m_GameData.m_pAudioOSD = &m_MenuSounds;
        // The lambda captures nothing and writes to the shared list, so it holds no pointer to the
        // fixture.
        ControlSetSoundObserver([](int index) { Sounds().push_back(index); });
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
        m_pOwner = Make<SOwnerGroup>(m_pWindows, "Owner");
    }
    void TearDown() override
    {
        // m_GameData and m_MenuSounds are members and die with the fixture, so no global may still
        // refer to them after this. The base fixture is torn down last, in reverse of SetUp.
        ControlSetSoundObserver(nullptr);
        m_GameData.m_pAudioOSD = nullptr;
        g_pGameData = m_pOldGameData;
        g_pGlobalCom = m_pOldStore;
        GuiTest::TearDown();
    }
    // A control of class T under parent, initialised, with pieces of the given type bytes.
    template <class T>
    T* Control(ZGROUP* parent, const char* name, std::initializer_list<uint8_t> pieces = {})
    {
        T* c = Make<T>(parent, name);
        int i = 0;
        for (uint8_t type : pieces) {
            auto* piece = Make<ZWINOBJ>(c, ("Piece" + std::to_string(i++)).c_str());
            // Types are set before ClassInit because the control works out its available states
            // from its pieces there.
            piece->m_nType = type;
        }
        c->ClassInit();
        c->ClassInit2();
        return c;
    }
    // Looks at the geom's own hidden bit only; a hidden parent does not count.
    static bool Shown(ZGEOM* g) { return !(g->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden); }
    // Returns copies in the order of arrival, so a result stays valid when Messages is cleared.
    std::vector<SMessage> Commands() const
    {
        std::vector<SMessage> out;
        for (const SMessage& m : Messages())
            if (m.message == ZWM_COMMAND)
                out.push_back(m);
        return out;
    }

    CGlobalCom* m_pOldStore = nullptr;
    ZGameData* m_pOldGameData = nullptr;
    SControlGameData m_GameData;
    ZSDOwner m_MenuSounds;
    ZWINDOWS* m_pWindows = nullptr;
    SOwnerGroup* m_pOwner = nullptr;
};

}  // namespace kvntest
