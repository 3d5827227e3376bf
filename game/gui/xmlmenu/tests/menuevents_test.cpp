// The events of menu scenes: ZOpenMenu bringing its menu up on the first free frame or 0.3 s of
// game clock after its message, the resource events moving prepared widgets into the resource
// group, and the menu 3-D camera turning its geom against numpy (tests/fixtures/menurotation.py).
#include "engine/objects/zcamera.h"
#include "engine/render/render.h"
#include "engine/render/renderview.h"
#include "engine/foundation/sharedcom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/groupwalkskip.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/guiscene.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/xmlmenu/menu3dcam.h"
#include "game/gui/xmlmenu/menuevents.h"
#include "game/gui/xmlmenu/resourcemanager.h"
#include "game/gui/xmlmenu/tests/menuwindowdefs.h"
#include "game/gui/xmlmenu/xmlguisystem.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Fixture for the menu tests: a window manager under the root, a menu system that knows the
// windows Main and Message, and a game clock at 5000. Message is the TRC window that the first
// test uses to hold Main back. The tests call FrameUpdate and Command by hand and move the clock
// themselves, so nothing depends on real time.
class MenuEvents : public kvntest::GuiTest {
protected:
    void SetUp() override
    {
        // The base goes first, because m_pRoot and m_pSys used below belong to what it sets up.
        kvntest::GuiTest::SetUp();
        m_pWindows = Make<ZWINDOWS>(m_pRoot, "Windows");
        m_Defs.Add("Main");
        m_Defs.Add("Message", false, true, 1);
        m_pMenus = std::make_unique<kvntest::SMenuSystem>(&m_Defs);
        m_pSystem = m_pMenus->Get();
        m_pSystem->SetWindow(Make<ZWINDOW>(m_pWindows, "Menu"));
        m_pSys->m_SystemTime.secs = 5000;
    }
    void TearDown() override
    {
        // The menu system is released while the scene made by the base still stands. m_pSystem
        // points into it and must not be used after this.
        m_pMenus.reset();
        kvntest::GuiTest::TearDown();
    }
    // A ZOpenMenu made by name on a group, its properties set before it initialises.
    ZOpenMenu* OpenMenu(const char* menu, unsigned short message)
    {
        const int status = ZEventBase::m_DefaultStatus;
        // The default status is 0 just while AddEvent runs, so that menu name and message can be
        // set ahead of the DoInit below. The old value is put back before the null check, so an
        // early return does not leave the changed default to later events.
        ZEventBase::m_DefaultStatus = 0;
        auto* event = dynamic_cast<ZOpenMenu*>(Group(m_pRoot, "Opener")->AddEvent("ZOpenMenu"));
        ZEventBase::m_DefaultStatus = status;
        if (!event)
            return nullptr;
        event->SetMenuName(menu);
        event->m_nOpenMessage = message;
        return static_cast<ZOpenMenu*>(ZEventBase::DoInit(event));
    }
    // The GUI system made by name on a root window, with its resource and font groups, initialised;
    // null when either step fails.
    static ZXMLGUISystem* AddSystem(ZWINDOW* root, ZWINGROUP* resources, ZGROUP* fonts)
    {
        const int status = ZEventBase::m_DefaultStatus;
        ZEventBase::m_DefaultStatus = 0;
        auto* system = dynamic_cast<ZXMLGUISystem*>(root->AddEvent("ZWINDOW_ZXMLGUISystem"));
        ZEventBase::m_DefaultStatus = status;
        // A name that the factory does not know, or that makes another type, ends here as null
        // through the dynamic_cast.
        if (!system)
            return nullptr;
        ZXMLGUISystem::SetResourcesProperty(*system, ZGEOMREF(resources->GetRef()));
        // Fonts are optional: a null group is passed on as reference 0, which the camera tests
        // rely on.
        ZXMLGUISystem::SetFontProperty(*system, ZGEOMREF(fonts ? fonts->GetRef() : 0));
        // DoInit can answer with something other than the event it was given; that counts as a
        // failed init.
        return ZEventBase::DoInit(system) == system ? system : nullptr;
    }
    static ZGROUP* Group(ZGROUP* parent, const char* name)
    {
        return static_cast<ZGROUP*>(parent->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
    }
    // Tells whether the event asks for frame calls. As the tests call FrameUpdate directly, this
    // flag is their evidence that the event would start or stop running by itself.
    static bool Updating(const ZEventBase* e) { return (e->m_lEventFlags & ZEventBase::kFrameUpdate) != 0; }

    // Declared ahead of m_pMenus, which is given its address, so that it is destroyed after it.
    kvntest::SMenuWindowDefs m_Defs;
    std::unique_ptr<kvntest::SMenuSystem> m_pMenus;
    ZXMLGUISystem* m_pSystem = nullptr;
    ZWINDOWS* m_pWindows = nullptr;
};

// Message 0 stands for no message, so the event polls from its init on. The test blocks it with a
// TRC window, frees it, and checks that it opens Main once and then stops polling.
TEST_F(MenuEvents, WithoutAMessageTheMenuOpensOnTheFirstFreeFrame)
{
    ZOpenMenu* open = OpenMenu("Main", 0);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(Updating(open));
    // A TRC message on screen keeps the menu back.
    ASSERT_TRUE(m_pSystem->OpenWindow("Message", true, false));
    open->FrameUpdate();
    // The one open window is still Message.
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);
    m_pSystem->CloseWindow(false);
    open->FrameUpdate();
    ASSERT_EQ(m_pSystem->OpenWindowCount(), 1);
    // The count is 1 before and after the switch, so it takes the name to tell Main from Message.
    EXPECT_STREQ(m_pSystem->GetTopWindow()->GetName(), "Main");
    EXPECT_FALSE(Updating(open));
    EXPECT_EQ(m_pWindows->m_WindowStack.Count(), 1) << "brought up by ActivateMenu";

    // An empty name never opens anything; a name past 127 characters is not taken.
    ZOpenMenu* none = OpenMenu("", 0);
    ASSERT_NE(none, nullptr);
    // 128 characters is one past the limit. The name must be refused whole: a shortened copy would
    // show up as 127 letters instead of the earlier empty name.
    none->SetMenuName(std::string(128, 'M').c_str());
    EXPECT_STREQ(none->GetMenuName(), "");
    none->FrameUpdate();
    // With no name to open, the event keeps polling; the one window counted next is still Main.
    EXPECT_TRUE(Updating(none));
    EXPECT_EQ(m_pSystem->OpenWindowCount(), 1);
}

// The delay is counted from the clock value at the message, and has to be exceeded: 0.3 s lies
// between 307 and 308 ticks. From 5000 the menu is still closed at 5307 and open at 5308; from 0
// the same happens at 307 and 308.
TEST_F(MenuEvents, WithAMessageTheMenuOpensOnceAfterMoreThan307Ticks)
{
    const unsigned short go = m_pDb->RegisterZMsg("OpenTheMenu", 0, nullptr, 0);
    // The game clock at 0 when the message comes still waits.
    for (int32_t start : {5000, 0}) {
        // Closes the Main left by the previous pass, so that the counts of 0 and 1 below hold for
        // both start values.
        m_pSystem->CloseWindow(true);
        m_pSys->m_SystemTime.secs = start;
        ZOpenMenu* open = OpenMenu("Main", go);
        ASSERT_NE(open, nullptr);
        EXPECT_FALSE(Updating(open)) << "waits for its message";
        // The command just starts the wait and the frame calls; opening is left to FrameUpdate.
        open->Command(go, nullptr);
        EXPECT_TRUE(Updating(open));
        m_pSys->m_SystemTime.secs = start + 307;
        open->FrameUpdate();
        EXPECT_EQ(m_pSystem->OpenWindowCount(), 0) << start;
        m_pSys->m_SystemTime.secs = start + 308;
        open->FrameUpdate();
        EXPECT_EQ(m_pSystem->OpenWindowCount(), 1) << start;
        EXPECT_FALSE(Updating(open));
    }
}

// Two groups are prepared, Buttons with two children and Other with one, while the resource group
// has just a Buttons group. The move therefore has one match and one miss.
TEST_F(MenuEvents, ResourceEventsMoveChildrenIntoTheGroupsOfTheSameName)
{
    ZGROUP* prepared = Group(m_pRoot, "Prepared");
    ZGROUP* buttons = Group(prepared, "Buttons");
    ZGROUP* other = Group(prepared, "Other");
    Group(buttons, "B1");
    Group(buttons, "B2");
    Group(other, "O1");
    ZGROUP* resources = Group(m_pRoot, "Resources");
    ZGROUP* pool = Group(resources, "Buttons");
    // Counts direct children along the sibling chain, so a moved widget leaves one count and joins
    // the other.
    auto count = [](ZGROUP* g) {
        int n = 0;
        for (ZBaseGeom* c = g->m_pFirstChild; c; c = c->Next())
            ++n;
        return n;
    };
    // Without "rResourceGroup" nothing moves.
    ASSERT_NE(prepared->AddEvent("ZAddResourcesFrontend"), nullptr);
    // The event does its work while being added, so both widgets still being here shows that it
    // found no resource group.
    EXPECT_EQ(count(buttons), 2);
    SetGuiSceneGeom("rResourceGroup", resources);
    // The second event type takes the same path, now with the scene value set: B1 and B2 change
    // parent, and O1 stays where it was.
    ASSERT_NE(prepared->AddEvent("ZGROUP_ZAddResourcesBriefing"), nullptr);
    EXPECT_EQ(count(buttons), 0);
    EXPECT_EQ(count(pool), 2);
    EXPECT_EQ(count(other), 1) << "no group of that name";
}

// The system made by the routine factory on a menu root window: the pools, layer groups and scene
// values from Init, the cameras from Init2, the window messages of the window manager reaching
// its key handler, and "CreateViews" keeping the background camera clearing.
TEST_F(MenuEvents, TheSystemIsAnEventOnTheMenuRootWindow)
{
    auto* root = Make<ZWINDOW>(m_pWindows, "Root");
    auto* dialog = Make<ZWINGROUP>(root, "Dialog");
    ZGROUP* background = Group(root, "Background");
    auto* resources = Make<ZWINGROUP>(m_pRoot, "Resources");
    auto* groups = Make<ZWINGROUP>(resources, "Groups");
    for (int i = 0; i < 3; ++i)
        Make<ZWINGROUP>(groups, "Group");
    ZGROUP* fonts = Group(m_pRoot, "Fonts");
    ZGROUP* backStage = Group(m_pRoot, "BackStage");
    ZGROUP* dialogStage = Group(m_pRoot, "DialogStage");
    auto* backCam = static_cast<ZCAMERA*>(backStage->CreateGeom("BackCam", ZCAMERA::kClass, false));
    auto* dialogCam = static_cast<ZCAMERA*>(dialogStage->CreateGeom("DialogCam", ZCAMERA::kClass, false));
    // Scene values are how the system finds its cameras, so they have to be in place before
    // AddSystem runs the init.
    SetGuiSceneGeom("BackgroundCam", backCam);
    SetGuiSceneGeom("DialogCam", dialogCam);
    ZGROUP* showcase = Group(m_pRoot, "Showcase");
    auto* showCam = static_cast<ZCAMERA*>(showcase->CreateGeom("ShowCam", ZCAMERA::kClass, false));
    SetGuiSceneGeom("Menu3DCam02", showCam);

    ZXMLGUISystem* system = AddSystem(root, resources, fonts);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetEventPriority(), 1);
    // The fixture has already made a system of its own; Instance() must answer with the one made
    // here.
    EXPECT_EQ(ZXMLGUISystem::Instance(), system);
    EXPECT_EQ(ZXMLGUISystem::CurrentSystem(), m_pWindows);
    EXPECT_EQ(GuiSceneGeom("rMenu"), root);
    EXPECT_EQ(GuiSceneGeom("rResourceGroup"), resources);
    EXPECT_TRUE(resources->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    // The window layer's group hangs directly under the root window, and the dialog layer's under
    // its Dialog child. The root has no such child for TRC, so that layer stays without a group.
    ASSERT_NE(system->Layer(ZXMLGUISystem::LAYER_Windows).m_pGroup, nullptr);
    EXPECT_EQ(system->Layer(ZXMLGUISystem::LAYER_Windows).m_pGroup->ParentGroup(), root);
    ASSERT_NE(system->Layer(ZXMLGUISystem::LAYER_Dialogs).m_pGroup, nullptr);
    EXPECT_EQ(system->Layer(ZXMLGUISystem::LAYER_Dialogs).m_pGroup->ParentGroup(), dialog);
    EXPECT_EQ(system->Layer(ZXMLGUISystem::LAYER_TRC).m_pGroup, nullptr) << "no TRC group";
    EXPECT_EQ(system->GetResources()->m_pBackground, background);
    for (ZCAMERA* cam : {backCam, dialogCam}) {
        // Init prepares the cameras but leaves them asleep; they wake when a menu is activated
        // below.
        EXPECT_FALSE(cam->IsActive());
        EXPECT_TRUE(cam->m_lFlags & ZCAMERA::kFlag200000);
        EXPECT_TRUE(cam->ParentGroup()->m_GeomControl & 0x400);
        EXPECT_TRUE(static_cast<ZGROUP*>(cam->ParentGroup())->GroupControl() & kGroupWalkSkip);
        EXPECT_EQ(cam->m_rCameraRoot, cam->ParentGroup()->GetRef());
    }
    EXPECT_FALSE(backCam->m_lFlags & ZCAMERA::kNoClear) << "no 3-D background";
    // Views 2 and 177 for the two cameras, 134 for the second 3-D menu view.
    ZRender* render = m_pSys->m_pRenderList;
    ASSERT_NE(render, nullptr);
    for (uint32_t id : {2u, 177u, 134u})
        EXPECT_NE(render->FindView(id), nullptr) << id;
    // Views 1, 3 and 178 go with the scene values 3dBackgroundCam, MenuCam and TRCCam, and 133
    // with the first 3-D menu view. This scene names none of those cameras, so no view may exist
    // for them.
    for (uint32_t id : {1u, 3u, 133u, 178u})
        EXPECT_EQ(render->FindView(id), nullptr) << id;
    ZMenu3DCam* shown = system->GetResources()->GetMenu3DCam();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetCamera(), showCam);
    EXPECT_EQ(showCam->m_lFlags, ZMenu3DCam::kCameraModes);
    // The dialog camera draws over the background camera's picture, which a clear of its own would
    // wipe out.
    EXPECT_TRUE(dialogCam->m_lFlags & ZCAMERA::kNoClear);

    // "CreateViews" with a true flag: the background camera goes on clearing.
    bool clear = true;
    // Sent before ActivateMenu, because it is the activation that would otherwise switch the
    // background camera to not clearing, as the camera tests further down show.
    m_pRoot->SendCommand(root, m_pDb->RegisterZMsg("CreateViews", 0, nullptr, 0), &clear);
    ASSERT_TRUE(system->ActivateMenu("Main", true));
    EXPECT_TRUE(backCam->IsActive() && dialogCam->IsActive());
    EXPECT_FALSE(backCam->m_lFlags & ZCAMERA::kNoClear);
    EXPECT_TRUE(system->m_lEventFlags & ZEventBase::kFrameUpdate);
    // The back key as the window manager sends it to the focused window geom.
    EXPECT_EQ(m_pWindows->GetFocusedControl(), root);
    // Message 4 is a key press going down and 0x86 the back key. It closes the last window, after
    // which both cameras sleep and the system gives up its frame calls.
    m_pWindows->Notify(4, 0x86, 0, root);
    EXPECT_EQ(system->OpenWindowCount(), 0);
    EXPECT_FALSE(backCam->IsActive() || dialogCam->IsActive());
    EXPECT_FALSE(system->m_lEventFlags & ZEventBase::kFrameUpdate);
}

// The camera's matrix rows as the engine stores them (z, y, x) from rows x, y, z, and back.
void Stored(const double* rows, float* out)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[(2 - r) * 3 + c] = float(rows[r * 3 + c]);
}

// The rotation is taken from the matrix the model had when it was attached, not from its current
// one. The expected matrix comes from a Python script, so the engine's maths is not checked
// against itself.
TEST_F(MenuEvents, ForcedRotationTurnsFromTheMatrixAtAttachTime)
{
    ZGROUP* stage = Group(m_pRoot, "Stage");
    auto* camera = static_cast<ZCAMERA*>(stage->CreateGeom("Camera", ZCAMERA::kClass, false));
    ZGROUP* shelf = Group(m_pRoot, "Shelf");
    ZGROUP* model = Group(shelf, "Model");
    // A turned and tilted start.
    const double c = std::cos(0.4), s = std::sin(0.4);
    const double rows[9] = {c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0};
    float start[9];
    Stored(rows, start);
    // Must come before the attach, which is when the camera object takes the matrix it later turns
    // from and gives back.
    model->SetMat(start);

    ZMenu3DCam cam;
    cam.SetCamera(camera);
    cam.CreateView(133);
    EXPECT_EQ(camera->m_lFlags, ZMenu3DCam::kCameraModes & ~uint32_t(0x20));
    EXPECT_TRUE(stage->m_GeomControl & 0x400);
    EXPECT_TRUE(stage->GroupControl() & kGroupWalkSkip) << "left out of enclosing walks";
    // Attaching moves the model from its shelf into the camera's group and wakes the camera.
    cam.AttachGeomToCamParent(model);
    EXPECT_EQ(model->ParentGroup(), stage);
    EXPECT_TRUE(camera->IsActive());

    // The script gets the angle in degrees and the nine values in x, y, z row order.
    // std::to_string keeps six decimals, so the input is already rounded by up to 0.0000005; the
    // tolerance of 1e-5 below leaves room for that.
    std::vector<std::string> call = {kvntest::FixturePath("menurotation.py"), "90"};
    for (double v : rows)
        call.push_back(std::to_string(v));
    kvntest::SProcessResult r = kvntest::RunPython(call);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    double expected[9];
    for (double& v : expected)
        in >> v;
    float want[9];
    Stored(expected, want);
    // The second call must give the same matrix as the first. If turns added up, the model would
    // stand at 180 degrees after it.
    for (int turn = 0; turn < 2; ++turn) {
        cam.ForceRotation(90.0f);
        float got[9];
        model->GetMat(got);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5) << "turn " << turn << " value " << i;
    }
    // Detaching undoes the attach: the model goes to the group passed in, the camera sleeps, and
    // the matrix is the one from before the turns.
    cam.DetachGeom(shelf);
    EXPECT_EQ(model->ParentGroup(), shelf);
    EXPECT_FALSE(camera->IsActive());
    float back[9];
    model->GetMat(back);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(back[i], start[i], 1e-6);
}

// The view's rectangle in whole pixels, also for a view that starts left of or above the screen:
// its ends stay a width and a height from its start. Its width is drawn at the window manager's
// UI scale, as the frames and scroll areas of the window holding it are (0.8 on a 512-wide
// screen), so a view laid out inside a window stays inside the window's frame.
TEST_F(MenuEvents, AViewPortPartlyOffTheScreenKeepsItsSize)
{
    ZGROUP* stage = Group(m_pRoot, "Stage");
    ZMenu3DCam cam;
    cam.SetCamera(static_cast<ZCAMERA*>(stage->CreateGeom("Camera", ZCAMERA::kClass, false)));
    cam.CreateView(133);
    ZRenderViewBase* view = m_pSys->m_pRenderList->FindView(133);
    ASSERT_NE(view, nullptr);
    // One layout: UI scale, position and size as given to SetViewPort, then the expected left,
    // top, right and bottom edges.
    struct SCase {
        float m_fScale;
        float m_afAt[2], m_afSize[2];
        int32_t m_aiRect[4];
    };
    // Edges are cut towards zero after adding: -30.5 becomes -30, and -30.5 + 50 = 19.5 becomes
    // 19, not -30 + 50 = 20. The scale applies to the width alone: at 0.8 a width of 360 is drawn
    // as 288, so the right edge is 76 + 288 = 364, while the bottom stays 64 + 240 = 304.
    const SCase cases[] = {{1.0f, {-10.0f, 5.0f}, {100.0f, 50.0f}, {-10, 5, 90, 55}},
                           {1.0f, {20.75f, -30.5f}, {100.0f, 50.0f}, {20, -30, 120, 19}},
                           {1.0f, {0.0f, 0.0f}, {512.0f, 448.0f}, {0, 0, 512, 448}},
                           {0.8f, {76.0f, 64.0f}, {360.0f, 240.0f}, {76, 64, 364, 304}},
                           {0.8f, {-10.0f, 5.0f}, {100.0f, 50.0f}, {-10, 5, 70, 55}}};
    for (const SCase& c : cases) {
        m_pWindows->m_fUIScale = c.m_fScale;
        cam.SetViewPort(c.m_afAt, c.m_afSize);
        // The cast to a signed type lets an edge left of or above the screen compare as a negative
        // number such as -10.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(int32_t(view->Viewport()[i]), c.m_aiRect[i])
                << c.m_afAt[0] << "," << c.m_afAt[1] << " at " << c.m_fScale << " " << i;
    }
}

// An event that logs every window message its handlers get, answering as told.
class SRecordingWinEvent : public CWinEvent<ZWINDOW> {
public:
    // Writes the call down before answering, so the log shows order and arguments even for refused
    // messages.
    bool Log(const std::string& line)
    {
        m_Log.push_back(line);
        return m_bAnswer;
    }
    static std::string Pair(const float* p)
    {
        // A stream prints 1.5 and -2 in short form, where std::to_string would give 1.500000 and
        // -2.000000 and miss the expected text.
        std::ostringstream out;
        out << p[0] << " " << p[1];
        return out.str();
    }
    static std::string N(uint32_t v) { return std::to_string(v); }
    bool OnCommand(uint32_t a) override { return Log("command " + N(a)); }
    bool OnMouseMove(const float* p) override { return Log("move " + Pair(p)); }
    bool OnKeyUp(uint32_t a) override { return Log("up " + N(a)); }
    // Has an answer of its own, because a refused key down is offered to OnKeyPress next. With one
    // shared answer, a refused key down followed by an accepted press could not be tested.
    bool OnKeyDown(uint32_t a) override
    {
        m_Log.push_back("down " + N(a));
        return m_bDownAnswer;
    }
    bool OnKeyPress(uint32_t a) override { return Log("press " + N(a)); }
    bool OnFocusReceived(uint32_t a) override { return Log("received " + N(a)); }
    bool OnFocusLost(uint32_t a) override { return Log("lost " + N(a)); }
    bool OnClick(const float* p) override { return Log("click " + Pair(p)); }
    bool OnWindowOpen(uint32_t a, bool b) override { return Log("open " + N(a) + " " + N(b)); }
    bool OnWindowClose(uint32_t a, bool b) override { return Log("close " + N(a) + " " + N(b)); }
    bool OnSliderChange(uint32_t a, uint32_t b) override { return Log("slider " + N(a) + " " + N(b)); }
    bool OnFocusChanged(uint32_t a, uint32_t b) override { return Log("focus " + N(a) + " " + N(b)); }
    std::vector<std::string> m_Log;
    bool m_bAnswer = true;
    bool m_bDownAnswer = false;
};

// The message's data fields are integers, so a float travels in them as its bit pattern. A plain
// conversion would turn 1.5 into 1 and lose the fraction.
uint32_t MessageFloatBits(float f)
{
    uint32_t out;
    std::memcpy(&out, &f, sizeof out);
    return out;
}

// Each window message goes through command 0x8000 to its handler with its parameters; the handled
// byte is set only when the handler answers true, and the command answers 0 either way. The base
// answers every message false.
TEST_F(MenuEvents, WindowMessagesReachTheirHandlers)
{
    struct SCase {
        uint32_t m_lMessage, m_lData1, m_lData2;
        bool m_bAnswer, m_bDownAnswer;
        std::vector<std::string> m_Log;
        uint8_t m_nResult;
    };
    // For message 0x4 an accepted key down ends there, while a refused one goes on to OnKeyPress,
    // whose answer then decides the result. Any non-zero second value counts as true, so data 5
    // and 2 are logged as "open 5 1". Message numbers are compared whole: 0x3 is not taken as 0x1
    // and 0x2 together and reaches no handler.
    const SCase cases[] = {
        {0x1, 7, 9, true, false, {"command 7"}, 1},
        {0x2, MessageFloatBits(1.5f), MessageFloatBits(-2.0f), true, false, {"move 1.5 -2"}, 1},
        {0x4, 9, 0, true, true, {"down 9"}, 1},
        {0x4, 9, 0, true, false, {"down 9", "press 9"}, 1},
        {0x4, 9, 0, false, false, {"down 9", "press 9"}, 0},
        {0x8, 9, 1, true, false, {"press 9"}, 1},
        {0x10, 9, 1, true, false, {"up 9"}, 1},
        {0x20, 3, 1, true, false, {"received 3"}, 1},
        {0x40, 3, 1, false, false, {"lost 3"}, 0},
        {0x80, MessageFloatBits(4.25f), MessageFloatBits(8.0f), true, false, {"click 4.25 8"}, 1},
        {0x100, 5, 2, true, false, {"open 5 1"}, 1},
        {0x200, 5, 0, true, false, {"close 5 0"}, 1},
        {0x10000, 11, 12, true, false, {"slider 11 12"}, 1},
        {0x100000, 11, 12, true, false, {"focus 11 12"}, 1},
        {0x3, 1, 1, true, true, {}, 0},
        {0x8000, 1, 1, true, true, {}, 0},
    };
    // Both events come from the event buffer, so they are given back through ZEventBase::Delete at
    // the end and not with delete.
    auto* event = ZEventBuffer::m_Instance->NewEvent<SRecordingWinEvent>();
    auto* base = ZEventBuffer::m_Instance->NewEvent<CWinEvent<ZWINDOW>>();
    for (const SCase& c : cases) {
        event->m_Log.clear();
        event->m_bAnswer = c.m_bAnswer;
        event->m_bDownAnswer = c.m_bDownAnswer;
        ZWMEVENT message;
        message.m_lMessage = c.m_lMessage;
        message.m_lData1 = c.m_lData1;
        message.m_lData2 = c.m_lData2;
        EXPECT_EQ(event->Command(0x8000, &message), 0);
        EXPECT_EQ(event->m_Log, c.m_Log) << std::hex << c.m_lMessage;
        EXPECT_EQ(message.m_nResult, c.m_nResult) << std::hex << c.m_lMessage;
        // Another command, or none, leaves the message alone.
        message.m_nResult = 0;
        event->m_Log.clear();
        EXPECT_EQ(event->Command(0x8001, &message), 0);
        EXPECT_EQ(event->Command(0x8000, nullptr), 0);
        EXPECT_TRUE(event->m_Log.empty());
        // The plain base gets the same message with the right command, which shows that the 0
        // comes from its handlers answering false.
        EXPECT_EQ(base->Command(0x8000, &message), 0);
        EXPECT_EQ(message.m_nResult, 0) << std::hex << c.m_lMessage;
    }
    // The loop uses EXPECT checks, which do not leave the test, so both events are given back even
    // after a failure.
    ZEventBase::Delete(event);
    ZEventBase::Delete(base);
}

// The menu cameras over scene set-ups: a scene that says it has a 3-D background, one that names
// the camera of one, one with neither, and one without any menu camera.
struct SCameraCase {
    const char* m_szName;
    bool m_bExists;   // "3dBackgroundCamExists"
    bool m_bScenery;  // "3dBackgroundCam" names a camera
    bool m_bCameras;  // "BackgroundCam", "MenuCam" and "TRCCam" name cameras
};

class MenuCameras : public MenuEvents, public ::testing::WithParamInterface<SCameraCase> {};

// Builds the scene described by the case, makes the system on it, and checks views, camera flags,
// layer and pause against the case's three switches. The state Init should change is set the other
// way first, so a step that did nothing would be noticed.
TEST_P(MenuCameras, ViewsFlagsAndThePause)
{
    const SCameraCase& c = GetParam();
    auto* root = Make<ZWINDOW>(m_pWindows, "Root");
    auto* resources = Make<ZWINGROUP>(m_pRoot, "Resources");
    Make<ZWINGROUP>(Make<ZWINGROUP>(resources, "Groups"), "Group");
    // Indexes for both names and cams; the two arrays must keep this order.
    enum { kScenery, kBackground, kMenu, kTRC };
    const char* names[] = {"3dBackgroundCam", "BackgroundCam", "MenuCam", "TRCCam"};
    ZCAMERA* cams[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The scenery camera follows its own switch and the other three share one. A skipped
        // camera stays null in cams, which the view table below reads as no view expected.
        if (i == kScenery ? !c.m_bScenery : !c.m_bCameras)
            continue;
        // A stage group for each camera, because control bits of the parent group are checked
        // camera by camera.
        ZGROUP* stage = Group(m_pRoot, (std::string(names[i]) + "Stage").c_str());
        cams[i] = static_cast<ZCAMERA*>(stage->CreateGeom(names[i], ZCAMERA::kClass, false));
        SetGuiSceneGeom(names[i], cams[i]);
    }
    m_pDb->GetSceneCom()->SetVal("3dBackgroundCamExists", c.m_bExists, eCOMTypeBool);
    // Clearing and the 0x10 class call are switched on here so that the system can be seen
    // switching them off.
    m_pWindows->SetClearScreen(true);
    SetGuiSceneGeom("MenuZWindows", m_pWindows);
    m_pWindows->EnableClassCall(0x10);
    // Looks through the manager's events, up to eight, for a class call that has the 0x10 flag.
    auto frameCall = [this] {
        ZEventBase* events[8];
        const unsigned n = m_pWindows->CollectEvents(events, 8);
        for (unsigned i = 0; i < n; ++i)
            if (events[i]->m_bClassCall && (events[i]->m_lEventFlags & 0x10))
                return true;
        return false;
    };
    // Confirms the starting state; without it the later false could mean that the call was never
    // on.
    ASSERT_TRUE(frameCall());

    ZXMLGUISystem* system = AddSystem(root, resources, nullptr);
    ASSERT_NE(system, nullptr);

    // Either sign is enough for a 3-D background: the flag alone or a named camera alone.
    const bool threeD = c.m_bExists || c.m_bScenery;
    ZRender* render = m_pSys->m_pRenderList;
    const uint32_t screen[4] = {0, 0, uint32_t(m_pSys->m_alScreenSize[0]), uint32_t(m_pSys->m_alScreenSize[1])};
    const struct {
        uint32_t m_lId;
        // View 1 is expected when a scenery camera is named and the scene does not already say it
        // has one, so the ExistsAndScenery case gets none. View 177 belongs to DialogCam, which no
        // case here names.
        ZCAMERA* m_pCamera;
    } views[] = {{1, c.m_bExists ? nullptr : cams[kScenery]}, {2, cams[kBackground]}, {3, cams[kMenu]}, {177, nullptr},
                 {178, cams[kTRC]}};
    for (const auto& v : views) {
        ZRenderViewBase* view = render->FindView(v.m_lId);
        ASSERT_EQ(view != nullptr, v.m_pCamera != nullptr) << v.m_lId;
        if (!view)
            continue;
        EXPECT_TRUE(view->IsCameraInView(v.m_pCamera)) << v.m_lId;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(view->Viewport()[i], screen[i]) << v.m_lId;
        // Of these views, the 3-D background's is the one with the postfilter on.
        EXPECT_EQ(view->m_bPostfilterEnabled != 0, v.m_lId == 1) << v.m_lId;
    }
    if (c.m_bCameras) {
        // Over a 3-D background the background camera must not clear, or it would wipe the scene;
        // without one it has to. The TRC camera draws over the others and does not clear in either
        // case, and the menu camera gets neither flag.
        const uint32_t both = ZCAMERA::kFlag200000 | ZCAMERA::kNoClear;
        EXPECT_EQ(cams[kBackground]->m_lFlags & both, threeD ? both : ZCAMERA::kFlag200000);
        EXPECT_EQ(cams[kTRC]->m_lFlags & both, both);
        EXPECT_EQ(cams[kMenu]->m_lFlags & both, 0u);
        for (int i : {kBackground, kTRC}) {
            EXPECT_TRUE(cams[i]->ParentGroup()->m_GeomControl & 0x400) << names[i];
            EXPECT_TRUE(static_cast<ZGROUP*>(cams[i]->ParentGroup())->GroupControl() & kGroupWalkSkip) << names[i];
            EXPECT_EQ(cams[i]->m_rCameraRoot, cams[i]->ParentGroup()->GetRef()) << names[i];
        }
        EXPECT_FALSE(cams[kMenu]->ParentGroup()->m_GeomControl & 0x400);
        EXPECT_FALSE(static_cast<ZGROUP*>(cams[kMenu]->ParentGroup())->GroupControl() & kGroupWalkSkip);
        for (int i : {kBackground, kMenu, kTRC})
            EXPECT_FALSE(cams[i]->IsActive()) << names[i];
        // With a MenuCam the root window itself is the window layer; without one the layer is a
        // group below the root.
        EXPECT_EQ(system->Layer(ZXMLGUISystem::LAYER_Windows).m_pGroup, root) << "the menu camera's windows";
    } else {
        ASSERT_NE(system->Layer(ZXMLGUISystem::LAYER_Windows).m_pGroup, nullptr);
        EXPECT_EQ(system->Layer(ZXMLGUISystem::LAYER_Windows).m_pGroup->ParentGroup(), root);
    }
    EXPECT_FALSE(m_pWindows->m_bClearScreen);
    EXPECT_FALSE(frameCall()) << "the window manager's frame call is off";

    // The menu pauses the scene only without a 3-D background, and wakes the cameras while up.
    m_pDb->m_bPaused = false;
    ASSERT_TRUE(system->ActivateMenu("Main", true));
    EXPECT_EQ(m_pDb->m_bPaused, !threeD);
    if (c.m_bCameras) {
        for (int i : {kBackground, kMenu, kTRC})
            EXPECT_TRUE(cams[i]->IsActive()) << names[i];
        // Holds for the Flat case too, where Init left the camera clearing: activating a menu sets
        // the flag unless "CreateViews" has asked for clearing.
        EXPECT_TRUE(cams[kBackground]->m_lFlags & ZCAMERA::kNoClear);
    }
    system->CloseWindow(false);
    // Closing the last window leaves the scene running in every case, including those that had
    // paused it.
    EXPECT_FALSE(m_pDb->m_bPaused);
    for (int i : {kBackground, kMenu, kTRC})
        if (cams[i])
            EXPECT_FALSE(cams[i]->IsActive()) << names[i];
    // The names are removed whether the case set them or not, so no scene value is left pointing
    // at this case's cameras.
    for (const char* name : names)
        RemoveGuiSceneGeom(name);
    RemoveGuiSceneGeom("MenuZWindows");
}

// The cases cover both signs of a 3-D background alone, together and absent, with and without menu
// cameras. Flat and Bare are the two that pause the scene. The name becomes part of the test's
// name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, MenuCameras,
                         ::testing::Values(SCameraCase{"Flat", false, false, true},
                                           SCameraCase{"Exists", true, false, true},
                                           SCameraCase{"Scenery", false, true, true},
                                           SCameraCase{"ExistsAndScenery", true, true, true},
                                           SCameraCase{"Bare", false, false, false},
                                           SCameraCase{"BareScenery", false, true, false}),
                         [](const ::testing::TestParamInfo<SCameraCase>& info) { return std::string(info.param.m_szName); });

}  // namespace
