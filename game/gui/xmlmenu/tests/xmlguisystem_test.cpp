// The GUI system's window stack as scripted call sequences: windows that log what is done to
// them, elements that take every key, and the requests that windows make while the system
// updates.
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "engine/scene/gamedata.h"
#include "engine/script/tests/scriptlogcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

Log Lines(const kvntest::ScriptLogCapture& capture)
{
    Log out;
    for (const auto& line : capture.m_Lines)
        out.push_back(line.second);
    return out;
}

class SLoggedWindow : public ZStandardWindow {
public:
    void OpenWindow(ZResourceManager* r, bool push, ZWINGROUP* parent, bool focus) override
    {
        ZStandardWindow::OpenWindow(r, push, parent, focus);
        m_pLog->push_back(std::string("open ") + GetName() + (m_pSystem->IsOpening() ? "" : " kept"));
    }
    void CloseWindow(ZResourceManager* r, bool all) override
    {
        ZStandardWindow::CloseWindow(r, all);
        m_pLog->push_back(std::string("close ") + GetName());
    }
    bool Update(int id) override
    {
        m_pLog->push_back(std::string("update ") + GetName());
        if (m_OnUpdate)
            m_OnUpdate();
        return ZStandardWindow::Update(id);
    }
    void Invalidate() override { m_pLog->push_back(std::string("invalidate ") + GetName()); }
    void Cancel() override
    {
        m_pLog->push_back(std::string("cancel ") + GetName());
        if (m_OnCancel)
            m_OnCancel();
    }
    Log* m_pLog = nullptr;
    ZXMLGUISystem* m_pSystem = nullptr;
    std::function<void()> m_OnUpdate;
    std::function<void()> m_OnCancel;  // what its elements' Cancel does
};

class SDefs : public kvntest::SMenuWindowDefs {
public:
    SLoggedWindow* Add(const char* name, bool dialog = false, bool trc = false, int priority = 0)
    {
        auto* w = new SLoggedWindow();
        w->SetName(name);
        w->m_bDialog = dialog;
        w->m_bTRC = trc;
        w->m_iTRCPriority = priority;
        w->m_pLog = &m_Log;
        w->m_pSystem = m_pSystem;
        AddGUIBase(w, GUIBASE_Window);
        return w;
    }
    ZXMLGUISystem* m_pSystem = nullptr;
    Log m_Log;
};

// An element that takes every key; it may leave the list when it gets one.
class SListener : public IGUIElement {
public:
    void Click(int event, int, ZXMLGUISystem* system) override
    {
        m_Events.push_back(event);
        if (m_bLeave)
            system->RemoveRecieveAllInput(this);
    }
    std::vector<int> m_Events;
    bool m_bLeave = false;
};

class XmlGuiSystem : public ::testing::Test {
protected:
    XmlGuiSystem() { m_Defs.m_pSystem = m_System.Get(); }
    Log Take()
    {
        Log out;
        out.swap(m_Defs.m_Log);
        return out;
    }
    std::string Stack() const
    {
        std::string out;
        for (int i = 0; i < m_System->OpenWindowCount(); ++i)
            out += std::string(i ? "," : "") + m_System->WindowAt(i)->GetName();
        return out;
    }
    SDefs m_Defs;
    kvntest::SMenuSystem m_System{&m_Defs};
};

TEST_F(XmlGuiSystem, DialogsStayOverTheirWindowAndPlainWindowsDropThem)
{
    SLoggedWindow* main = m_Defs.Add("Main");
    m_Defs.Add("Dialog", true);
    m_Defs.Add("Other");
    EXPECT_TRUE(m_System->OpenWindow("Main", false, false));  // replacing on an empty stack pushes
    EXPECT_TRUE(m_System->OpenWindow("Dialog", true, false));
    EXPECT_EQ(Stack(), "Main,Dialog");
    EXPECT_TRUE(main->IsOpen());
    EXPECT_EQ(m_System->CurrentLayer(), ZXMLGUISystem::LAYER_Dialogs);
    EXPECT_EQ(Take(), (Log{"open Main", "open Dialog"}));

    // Closing the dialog invalidates the window below; it is not opened again.
    m_System->CloseWindow(false);
    EXPECT_EQ(Stack(), "Main");
    EXPECT_EQ(m_System->CurrentLayer(), ZXMLGUISystem::LAYER_Windows);
    EXPECT_EQ(Take(), (Log{"close Dialog", "invalidate Main"}));
    EXPECT_EQ(m_Defs.m_Closed, (std::vector<std::string>{"Dialog"}));

    // A plain window over a dialog closes the dialog and the window under it.
    m_System->OpenWindow("Dialog", true, false);
    Take();
    m_System->OpenWindow("Other", true, false);
    EXPECT_EQ(Stack(), "Main,Other");
    EXPECT_EQ(Take(), (Log{"close Dialog", "close Main", "open Other"}));
    EXPECT_FALSE(main->IsOpen());

    // Closing a plain window opens the one below again; an unknown name changes nothing.
    EXPECT_FALSE(m_System->OpenWindow("Missing", true, false));
    m_System->CloseWindow(false);
    EXPECT_EQ(Take(), (Log{"close Other", "open Main kept"}));
    EXPECT_TRUE(m_System->IsOnStack("Main"));
    EXPECT_FALSE(m_System->IsOnStack("Other"));
    m_System->CloseWindow(true);
    EXPECT_EQ(m_System->OpenWindowCount(), 0);
}

// A dialog or message that replaces a window of another layer closes it: the window leaves the
// stack and gives its widgets back.
TEST_F(XmlGuiSystem, ReplacingAWindowOfAnotherLayerClosesIt)
{
    SLoggedWindow* main = m_Defs.Add("Main");
    SLoggedWindow* dialog = m_Defs.Add("Dialog", true);
    m_Defs.Add("Message", false, true, 1);
    m_System->OpenWindow("Main", true, false);
    m_System->OpenWindow("Dialog", false, false);
    EXPECT_EQ(Stack(), "Dialog");
    EXPECT_FALSE(main->IsOpen());
    m_System->OpenWindow("Message", false, false);
    EXPECT_EQ(Stack(), "Message");
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(Take(), (Log{"open Main", "close Main", "open Dialog", "close Dialog", "open Message"}));
}

TEST_F(XmlGuiSystem, TRCWindowsByPriorityAndTheQueueKeepsTheMenuUp)
{
    m_Defs.Add("Low", false, true, 1);
    m_Defs.Add("High", false, true, 2);
    m_Defs.Add("Main");
    m_System->OpenWindow("Main", true, false);
    m_System->OpenWindow("Low", true, false);
    m_System->OpenWindow("High", true, false);  // closes and queues Low, takes its place
    EXPECT_EQ(Stack(), "Main,High");
    EXPECT_EQ(m_System->TRCQueueCount(), 1);
    EXPECT_TRUE(m_System->IsOnStack("Low"));
    m_System->OpenWindow("Low", true, false);   // lower than the top: queued
    EXPECT_EQ(Stack(), "Main,High");
    EXPECT_EQ(m_System->TRCQueueCount(), 1);    // replaces the queued one of equal priority
    EXPECT_EQ(Take(), (Log{"open Main", "open Low", "close Low", "open High"}));

    m_System->CloseWindow(true);
    EXPECT_EQ(Stack(), "Low");                 // the queue keeps the menu up
    EXPECT_EQ(m_System->TRCQueueCount(), 0);
    EXPECT_EQ(m_System->CurrentLayer(), ZXMLGUISystem::LAYER_TRC);
    m_System->CloseWindow(false);
    EXPECT_EQ(m_System->OpenWindowCount(), 0);
    EXPECT_EQ(m_System->CurrentLayer(), ZXMLGUISystem::LAYER_Windows);
}

TEST_F(XmlGuiSystem, TheTopHighestFirstAndAFifthQueuedWindowIsRefused)
{
    SLoggedWindow* w[6];
    for (int i = 0; i < 6; ++i)
        w[i] = m_Defs.Add(("T" + std::to_string(i)).c_str(), false, true, i == 5 ? 9 : i - 1);
    for (int i = 0; i < 4; ++i)
        m_System->AddTRCWindow(w[i]);
    kvntest::ScriptLogCapture capture;
    m_System->AddTRCWindow(w[4]);
    EXPECT_EQ(m_System->TRCQueueCount(), 4);
    EXPECT_EQ(Lines(capture), (std::vector<std::string>{"menu: window \"T4\" is not queued: 4 wait already"}));
    // Priorities -1 and 0 both count as 0: the first of them wins among equals.
    EXPECT_EQ(m_System->GetNextTRCWindow(), w[3]);
    EXPECT_EQ(m_System->GetNextTRCWindow(), w[2]);
    EXPECT_EQ(m_System->GetNextTRCWindow(), w[0]);
    EXPECT_EQ(m_System->GetNextTRCWindow(), w[1]);
    EXPECT_EQ(m_System->GetNextTRCWindow(), nullptr);
}

TEST_F(XmlGuiSystem, ThirtyThirdPushIsRefused)
{
    m_Defs.Add("W");
    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE(m_System->OpenWindow("W", true, false));
    kvntest::ScriptLogCapture capture;
    EXPECT_FALSE(m_System->OpenWindow("W", true, false));
    EXPECT_EQ(m_System->OpenWindowCount(), 32);
    EXPECT_EQ(Lines(capture), (std::vector<std::string>{"menu: window \"W\" is refused: 32 windows are open"}));
    // A message that takes the top's place still comes up on a full stack.
    m_Defs.Add("Low", false, true, 1);
    m_Defs.Add("High", false, true, 2);
    EXPECT_TRUE(m_System->OpenWindow("W", false, false));
    EXPECT_TRUE(m_System->OpenWindow("Low", false, false));
    EXPECT_TRUE(m_System->OpenWindow("High", true, false));
    EXPECT_EQ(m_System->OpenWindowCount(), 32);
    EXPECT_STREQ(m_System->GetTopWindow()->GetName(), "High");
    EXPECT_EQ(m_System->TRCQueueCount(), 1);
    EXPECT_TRUE(m_System->OpenWindow("W", true, true));  // a reset still opens
    EXPECT_EQ(m_System->OpenWindowCount(), 1);
}

TEST_F(XmlGuiSystem, RequestsDuringTheUpdateRunAfterItInTheFixedOrder)
{
    SLoggedWindow* main = m_Defs.Add("Main");
    m_Defs.Add("Next");
    m_Defs.Add("Third");
    m_System->OpenWindow("Main", true, false);
    main->m_OnUpdate = [this] {
        m_System->RollBack("Main", nullptr, false);
        m_System->CloseWindow(false);
        m_System->OpenWindow("Third", true, false);
        m_System->OpenWindow("Next", true, false);  // overwrites the earlier open
        EXPECT_EQ(Stack(), "Main");
    };
    Take();
    m_System->FrameUpdate();
    // Open Next, close it (Main comes back), then roll back to Main, which opens again kept.
    EXPECT_EQ(Take(), (Log{"update Main", "close Main", "open Next", "close Next", "open Main kept", "close Main",
                           "open Main kept"}));
    EXPECT_EQ(Stack(), "Main");
}

TEST_F(XmlGuiSystem, BackKeyAndRollBack)
{
    SLoggedWindow* options = m_Defs.Add("Options");
    SLoggedWindow* sub = m_Defs.Add("Sub");
    m_Defs.Add("Top");
    m_Defs.Add("Dialog", true);
    sub->m_RollBackWindow = "Options";
    options->m_bRollBackMark = true;
    m_System->OpenWindow("Options", true, false);
    m_System->OpenWindow("Sub", true, false);
    Take();
    // The back key rolls back to Options and opens it again without the opening flag.
    EXPECT_FALSE(m_System->OnKeyPress(0x86));
    EXPECT_EQ(Stack(), "Options");
    EXPECT_EQ(Take(), (Log{"cancel Sub", "close Sub", "open Options kept"}));

    // RollBack("") finds the nearest RollBackMark window; windows under a dialog are closed once.
    m_System->OpenWindow("Top", true, false);
    m_System->OpenWindow("Dialog", true, false);
    Take();
    m_System->RollBack("", "Top", false);
    EXPECT_EQ(Stack(), "Top");
    EXPECT_EQ(Take(), (Log{"close Dialog", "close Top", "open Top"}));
    m_System->RollBack("Nowhere", nullptr, false);
    EXPECT_EQ(Stack(), "Top");
    EXPECT_TRUE(Take().empty());

    // The back key closes a window that pops on back, and does nothing on an empty stack.
    m_System->OnKeyPress(0x86);
    EXPECT_EQ(m_System->OpenWindowCount(), 0);
    EXPECT_FALSE(m_System->OnKeyPress(0x86));
}

// The back key takes the roll-back window and the first pop-on-back of the window it was pressed
// on, also when an element's Cancel opened a dialog over it; only the close asks the window now
// on top.
TEST_F(XmlGuiSystem, BackKeyFollowsThePressedWindowWhenCancelOpensADialog)
{
    m_Defs.Add("Options");
    SLoggedWindow* sub = m_Defs.Add("Sub");
    SLoggedWindow* plain = m_Defs.Add("Plain");
    m_Defs.Add("Ask", true);
    sub->m_RollBackWindow = "Options";
    plain->m_bPopOnBack = false;
    for (SLoggedWindow* w : {sub, plain})
        w->m_OnCancel = [this] { m_System->OpenWindow("Ask", true, false); };

    // Sub rolls back to Options: the dialog its Cancel opened goes with it.
    m_System->OpenWindow("Options", true, false);
    m_System->OpenWindow("Sub", true, false);
    Take();
    EXPECT_FALSE(m_System->OnKeyPress(0x86));
    EXPECT_EQ(Stack(), "Options");

    // Plain does not pop on back: the dialog its Cancel opened stays up.
    m_System->OpenWindow("Plain", true, false);
    m_System->OnKeyPress(0x86);
    EXPECT_EQ(Stack(), "Options,Plain,Ask");
    // Back on the dialog itself closes it.
    plain->m_OnCancel = nullptr;
    m_System->OnKeyPress(0x86);
    EXPECT_EQ(Stack(), "Options,Plain");
}

TEST_F(XmlGuiSystem, ReceiveAllElements)
{
    SListener listeners[17];
    listeners[0].m_bLeave = true;
    for (SListener& l : listeners)
        m_System->AddRecieveAllInput(&l);
    EXPECT_EQ(m_System->Layer(ZXMLGUISystem::LAYER_Windows).m_lRecieveAllCount, 16u);  // the 17th is ignored
    // No control has the focus: every listener gets the key, also after the first left.
    EXPECT_FALSE(m_System->OnKeyPress(123));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(listeners[i].m_Events, (std::vector<int>{123})) << i;
    EXPECT_TRUE(listeners[16].m_Events.empty());
    EXPECT_EQ(m_System->Layer(ZXMLGUISystem::LAYER_Windows).m_lRecieveAllCount, 15u);
    m_System->SendEventToRecieveAll(124, &listeners[1]);
    EXPECT_EQ(listeners[1].m_Events.size(), 1u);
    EXPECT_EQ(listeners[2].m_Events, (std::vector<int>{123, 124}));
    EXPECT_EQ(listeners[0].m_Events.size(), 1u);
}

// Elements ask the GUI system of the game data's menu definitions; without one they do nothing.
TEST_F(XmlGuiSystem, ElementWindowRequests)
{
    m_Defs.Add("Main");
    m_Defs.Add("Sub");
    m_Defs.Add("Top");
    ZGameData* game = g_pGameData;  // the game data whose definitions hold the system
    ASSERT_EQ(game->m_pMenuElements, &m_Defs);
    struct SCase {
        const char* m_szStart;
        std::function<void()> m_Request;
        const char* m_szStack;
        const char* m_szLast;  // the last window call, or "" for none
    };
    const SCase cases[] = {
        {"Main", [] { IGUIElement::OpenWindow("Sub", true, false); }, "Main,Sub", "open Sub"},
        {"Main,Sub", [] { IGUIElement::OpenWindow("Top", false, false); }, "Main,Top", "open Top"},
        {"Main,Sub", [] { IGUIElement::OpenWindow("Top", true, true); }, "Top", "open Top"},
        {"Main,Sub", [] { IGUIElement::CloseWindow(false); }, "Main", "open Main kept"},
        {"Main,Sub", [] { IGUIElement::CloseWindow(true); }, "", "close Sub"},
        {"Main,Sub,Top", [] { IGUIElement::RollBackIfOnStack("Sub", true, true); }, "Main,Sub", "open Sub kept"},
        {"Main,Sub,Top", [] { IGUIElement::RollBackIfOnStack("Main", false, false); }, "Main", "open Main kept"},
        {"Main", [] { IGUIElement::RollBackIfOnStack("Sub", true, false); }, "Main,Sub", "open Sub"},
        {"Main,Sub", [] { IGUIElement::RollBackIfOnStack("Top", true, true); }, "Top", "open Top"},
        {"Main", [] { IGUIElement::RollBackIfOnStack("Nowhere", true, false); }, "Main", ""},
    };
    for (const SCase& c : cases) {
        m_System->CloseWindow(true);
        std::string start = c.m_szStart;
        for (size_t at = 0; at < start.size();) {
            const size_t end = std::min(start.find(',', at), start.size());
            m_System->OpenWindow(start.substr(at, end - at).c_str(), true, false);
            at = end + 1;
        }
        Take();
        c.m_Request();
        EXPECT_EQ(Stack(), c.m_szStack) << c.m_szStart << " -> " << c.m_szStack;
        const Log log = Take();
        EXPECT_EQ(log.empty() ? "" : log.back(), c.m_szLast) << c.m_szStart << " -> " << c.m_szStack;
    }

    // No system on the definitions, no definitions, no game data: nothing happens.
    m_System->CloseWindow(true);
    m_System->OpenWindow("Main", true, false);
    Take();
    SDefs lone;
    game->m_pMenuElements = &lone;
    IGUIElement::OpenWindow("Sub", true, false);
    IGUIElement::RollBackIfOnStack("Sub", true, false);
    IGUIElement::CloseWindow(true);
    game->m_pMenuElements = nullptr;
    IGUIElement::OpenWindow("Sub", true, false);
    IGUIElement::CloseWindow(false);
    g_pGameData = nullptr;
    IGUIElement::OpenWindow("Sub", true, false);
    IGUIElement::RollBackIfOnStack("Main", true, false);
    IGUIElement::CloseWindow(true);
    g_pGameData = game;
    game->m_pMenuElements = &m_Defs;
    EXPECT_EQ(Stack(), "Main");
    EXPECT_TRUE(Take().empty());
}

}  // namespace
