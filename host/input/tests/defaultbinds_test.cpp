// The default binding texts, the tree they make, the pad binding file and its merge with the
// player's keyboard and mouse defaults.
#include "engine/foundation/inifile.h"
#include "host/input/portbindings.h"
#include "host/input/tests/actiontestsupport.h"
#include "host/pcdata/pcpad.h"
#include "host/sysfilesdl.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace inputtest;

namespace {

// The expected texts, one for each slot, compared character by character: the spaces after some
// equals signs and the spellings esc and escape, spc and space all count. Adjacent literals join
// into one text. The texts of eBindsPlayerInputControl and eBindsGameGuiInput both fill the block
// TKControl and both bind CycleInventory, Stick1h and Stick1v, so the order in which texts are
// applied can matter to the tree.
const struct {
    Action::EStaticBinds slot;
    const char* text;
} kDefaultTexts[] = {
    {Action::eBindsBaseCamera,
     "ccc={TiltCamera=ana(gc0,righty);TurnCamera=ana(gc0,rightx);MoveX=ana(gc0,leftx);"
     "MoveY=ana(gc0,lefty);Turbo=&hold(gc,right1) hold(gc,right2);Mode1=0;Mode2=0;Mode3=0;"
     "Mode4=1;};"},
    {Action::eBindsPostFilters,
     "DebugAlways={EditPostfilter={EPFViewFinishAlpha= hold(gc,left1);"
     "EPFViewZBufferAlpha= hold(gc,left2);EPFViewLast= hold(gc,right1);"
     "EPFViewBloom= hold(gc,right2);};};"},
    {Action::eBindsEngineDatabase,
     "DebugKeys={Pause= tap(kb,pause);};"},
    {Action::eBindsCutSequences,
     "CutSequence2={DropCutSequence11=|tap(gc,cross) tap(gc, a);"
     "DropCutSequence22=|tap(kb,esc) tap(gc,start);};"},
    {Action::eBindsLinkedObjects,
     "DebugAlways={spawn=tap(gc,triangle);variant_up=tap(gc,up);variant_down=tap(gc,down);"
     "};"},
    {Action::eBindsVideoPlayer,
     "Video={DropVideo=|hold(gc,cross) hold(gc,start);};"},
    {Action::eBindsGuiWindowInput,
     "ZWINDOWSKEYS_1={ZW_DOWN=hold(gc,down);ZW_UP=hold(gc,up);ZW_LEFT=hold(gc,left);"
     "ZW_RIGHT=hold(gc,right);ZW_SELECT=hold(gc,cross);ZW_SELECT2=hold(gc,circle);"
     "ZW_SELECT3=hold(gc,triangle);ZW_SELECT4=hold(gc,square);ZW_START=tap(gc,start);"
     "ZW_CANCEL=hold(gc,triangle);ZW_CANCEL2=hold(gc,square);ZW_RBUTTON=tap(gc,square);"
     "ZW_L1=tap(gc,left1);ZW_R1=tap(gc,right1);Analog_Horizontal=ana(gc0,leftx);"
     "Analog_Vertical=ana(gc0,lefty);};"},
    {Action::eBindsScreenAdjustment,
     "ADJUST_SCREEN_1={AdjustScreenX=ana(gc,leftx);AdjustScreenY=ana(gc,lefty);};"},
    {Action::eBindsPlayerActions,
     "DeathSequenceInput={EndDeathSequence=tap(kb,escape);};"},
    {Action::eBindsPlayerInputControl,
     "TKControl={ReloadWeapon=tap(kb,r);FireWeapon=hold(ms,left);"
     "FireWeapon2=|hold(ms,mb4) hold(kb,x);CrouchSneak=hold(kb,lctrl);MoveLeft=hold(kb,a);"
     "MoveRight=hold(kb,d);MoveUp=hold(kb,w);MoveDown=hold(kb,s);"
     "MoveHor=- get(MoveRight) get(MoveLeft);MoveVer=- get(MoveUp) get(MoveDown);"
     "TurnHor=rel(mouse,x);TurnVer=rel(mouse,y);Stick1h=ana(gc,leftx);"
     "Stick1v=ana(gc,lefty);Stick2h=ana(gc,rightx);Stick2v=ana(gc,righty);"
     "UseAction=fasttap(kb,e);LeanOutLeftShoot=clickhold(kb,z);"
     "LeanOutRightShoot=clickhold(kb,c);LeanOutLeft=& hold(kb,z) ! get(LeanOutLeftShoot);"
     "LeanOutRight=& hold(kb,c) ! get(LeanOutRightShoot);CancelExit=tap(mouse,right);"
     "MovementIncrease=tap(mouse,wheelup);MovementDecrease=tap(mouse,wheeldown);"
     "DropItem=fasttap(kb,g);ThrowItem=holddown(kb,g);PickupItem=fasttap(kb,space);"
     "Run=hold(kb,lshift);ToggleCamera=tap(kb,f1);ToggleBinoculars=tap(kb,5);"
     "CameraZoomIn=tap(ms,wheelup);CameraZoomOut=tap(ms,wheeldown);CameraZoom=tap(kb,v);"
     "CycleInventory=tap(kb,i);BocTest=tap(kb,t);Swap=tap(kb,q);WeaponStatus=tap(kb,b);};"},
    {Action::eBindsPlayerInputDebug,
     "DebugAlways={};"},
    {Action::eBindsWeaponDetails,
     "WEAPONDETAILS_1={WeaponDetailsPanX=ana(gc,leftx);WeaponDetailsPanY=ana(gc,lefty);"
     "WeaponDetailsRotateX=ana(gc,rightx);WeaponDetailsRotateY=ana(gc,righty);"
     "WeaponDetailsZoomIn=hold(gc,up);WeaponDetailsZoomOut=hold(gc,down);};"},
    {Action::eBindsStatistics,
     "StatisticsTestActions={StatUp=ana(gc,righty);StatLeft=ana(gc,rightx);"
     "StatIn=tap(gc,up);StatOut=tap(gc,down);StatInA=ana(gc,lefty);StatContinue=tap(gc,a);"
     "};"},
    {Action::eBindsGameGuiInput,
     "TKControl={CycleInventory=tap(kb,i);Holster=fasttap(ms,right);"
     "IMOSanitycheck=tap(ms,right);InventoryMenuOpen=holddown(ms,right);"
     "InventoryMenuClose=release(ms,right);MenuRight=tap(kb,right);MenuLeft=tap(kb,left);"
     "MenuUp=|tap(ms,wheelup) tap(kb,up);MenuDown=|tap(ms,wheeldown) tap(kb,down);"
     "Stick1h=ana(gc,leftx);Stick1v=ana(gc,lefty);PickupFast=fasttap(kb,spc);"
     "PickupMenuOpen=holddown(kb,spc);PickupMenuClose=release(kb,spc);"
     "ActionMenuFast=fasttap(kb,e);ActionMenuOpen=holddown(kb,e);"
     "ActionMenuClose=release(kb,e);IngameMenu=fasttap(kb,esc);PauseNoOSD=fasttap(kb,8);"
     "CycleCCs=tap(kb,1);CyclePistols=tap(kb,2);CycleSmgs=tap(kb,3);"
     "CycleAssaultRifles=tap(kb,4);CycleSnipers=tap(kb,5);CycleBinoculars=tap(kb,6);"
     "CycleCoins=tap(kb,7);CheatsMenu=fasttap(kb,c);"
     "CheatsMenuGC=seq(tap(gc,left1),tap(gc,right1),tap(gc,right2));Briefing=tap(kb,b);"
     "Map=tap(kb,m);Back=tap(kb,esc);Accept=tap(kb,e);Enter=tap(kb,return);"
     "MouseClick=tap(ms,left);ContainerMenuClose=release(kb,e);"
     "ScopeHolster=release(ms,right);};"},
    {Action::eBindsLevelControl,
     "Debug={CompleteLevel=& tap(kb,c) hold(kb,lshift);"
     "FailLevel=& tap(kb,f) hold(kb,lshift);};"},
};

std::string Golden()
{
    // A file that cannot be opened gives an empty string here, not an error; ExpectGoldenTree()
    // reports that case.
    std::ifstream in(kvntest::SourceDir() + "/host/input/tests/data/defaulttree.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Compares the default tree with the checked-in one; on a difference the actual tree is written
// beside the test executable for inspection.
void ExpectGoldenTree(const char* what)
{
    const std::string actual = DumpTree(&Action::instance->m_Root);
    const std::string expected = Golden();
    if (actual != expected)
        std::ofstream(std::string(what) + ".tree.txt") << actual;
    // Tells a missing or empty expected file apart from a real difference between the trees.
    EXPECT_FALSE(expected.empty());
    // Compared as a bool so that a failure prints the short name and not two whole trees.
    EXPECT_TRUE(actual == expected) << what;
}

// Unlike ActionTest, this fixture leaves the program's default texts registered and makes no
// manager: each test calls Action::Initialize() once the list of texts is as it wants it.
class InputDefaultBindings : public ::testing::Test {
protected:
    void SetUp() override { m_System.SetTime(10000); }
    // This also runs after tests that made no manager or have freed it themselves, so Free() has
    // to accept a second call.
    void TearDown() override { Action::Free(); }

    kvntest::TestSysInterface m_System;
    StandardInput m_Input;
};

TEST_F(InputDefaultBindings, TextsAreRegisteredOnceEach)
{
    // Grouping by slot lets a slot registered twice show up as a list of two texts.
    std::map<int, std::vector<const char*>> registered;
    for (const Action::ZStaticBinds* b = Action::ZStaticBinds::First(); b; b = b->pNext)
        registered[b->m_eSlot].push_back(b->pText);
    // The equal count rules out a registered slot that the table lacks, provided every slot of the
    // table is found below.
    ASSERT_EQ(registered.size(), std::size(kDefaultTexts));
    for (const auto& d : kDefaultTexts) {
        // For a slot nobody registered, the map's operator[] makes an empty list, so the size is 0
        // and the test stops before reading element 0.
        ASSERT_EQ(registered[d.slot].size(), 1u) << d.slot;
        EXPECT_STREQ(registered[d.slot][0], d.text) << d.slot;
    }
}

TEST_F(InputDefaultBindings, EveryTextParses)
{
    for (const auto& d : kDefaultTexts) {
        // Each text is parsed alone in a fresh manager, so it cannot lean on a block or name from
        // another text. The guard ends with each round and puts the list back, so the next round
        // saves the full list again.
        NoStaticTexts none;
        Action::Free();
        Action::Initialize();
        EXPECT_TRUE(Action::instance->AddBindings(d.text)) << d.text;
    }
}

TEST_F(InputDefaultBindings, TreeMatchesTheCheckedInOne)
{
    // The first comparison uses the list just as the program registered it.
    Action::Initialize();
    ExpectGoldenTree("registered");
    Action::Free();

    // The same texts registered in either order make the same tree.
    std::vector<std::pair<Action::EStaticBinds, const char*>> texts;
    // The texts are copied out while the list is still visible; inside the loop NoStaticTexts
    // hides it.
    for (const Action::ZStaticBinds* b = Action::ZStaticBinds::First(); b; b = b->pNext)
        texts.emplace_back(b->m_eSlot, b->pText);
    for (int reversed = 0; reversed < 2; ++reversed) {
        // Declared before the vector of new registrations, so on leaving the round those are
        // destroyed first and the program's own list is put back last.
        NoStaticTexts none;
        std::vector<std::unique_ptr<Action::ZStaticBinds>> again;
        for (size_t i = 0; i < texts.size(); ++i) {
            // The first round registers the texts from the last collected to the first, the second
            // round from the first to the last.
            const auto& t = reversed ? texts[i] : texts[texts.size() - 1 - i];
            again.push_back(std::make_unique<Action::ZStaticBinds>(t.first, t.second));
        }
        Action::Initialize();
        ExpectGoldenTree(reversed ? "reversed" : "forward");
        Action::Free();
        again.clear();
        // Destroying the registrations must have taken each of them off the list again. The
        // program's texts are still hidden here, so an empty list is the right result.
        EXPECT_EQ(Action::ZStaticBinds::First(), nullptr);
    }
}

// A file object that serves texts from memory.
class MemoryFiles : public ZSysFileSDL {
public:
    std::map<std::string, std::string> m_Files;
    int32_t GetSize(const char* name, bool) override
    {
        // An unknown name gives -1, which sets a missing file apart from an empty one of size 0.
        auto it = m_Files.find(name);
        return it == m_Files.end() ? -1 : static_cast<int32_t>(it->second.size());
    }
    int32_t Load(const char* name, void* buffer, int32_t size, int32_t offset, bool) override
    {
        auto it = m_Files.find(name);
        // Only reads from the start are served; any other offset fails like a missing file.
        if (it == m_Files.end() || offset != 0)
            return -1;
        const int32_t n = static_cast<int32_t>(it->second.size());
        // Copies no more than the buffer holds and adds no terminator: 100 bytes of text with a
        // size of 64 copy 64 and return 64.
        std::memcpy(buffer, it->second.data(), static_cast<size_t>(n < size ? n : size));
        return n < size ? n : size;
    }
};

// Starts from the full default tree and lays a pad file from memory over it, as pad.cfg.
class InputPadBindingFile : public InputDefaultBindings {
protected:
    void SetUp() override
    {
        InputDefaultBindings::SetUp();
        ResetIniFiles();
        Action::Initialize();
    }
    void TearDown() override
    {
        ResetIniFiles();
        InputDefaultBindings::TearDown();
    }
    bool Load(const char* text)
    {
        // Tests load different texts under the one name pad.cfg, so the ini files are reset before
        // each load. A null text removes the file, to play an installation without one.
        ResetIniFiles();
        if (text)
            m_Files.m_Files["pad.cfg"] = text;
        else
            m_Files.m_Files.erase("pad.cfg");
        return Action::instance->LoadBindings("pad.cfg");
    }
    bool Fires(Action::ZHandle& handle, int32_t now)
    {
        // The clock moves before the evaluation. The handle comes by reference, so one handle
        // keeps its history over several calls and can be asked ActivatedBy() afterwards.
        m_System.m_SystemTime.secs = now;
        return handle.Digital();
    }
    // The block's child of that name.
    ZActionMapTree* Binding(const char* block, const char* name)
    {
        // The name is looked up only if the block exists; without the block the result is null.
        ZActionMapTree* b = ZActionManager::GetMapping(&Action::instance->m_Root, block);
        return b ? ZActionManager::GetMapping(b, name) : nullptr;
    }

    MemoryFiles m_Files;
};

// The pad has a second set of control numbers 16 above the first: cross is 6 in the first and 22
// in the second. A pad binding joined to a keyboard default reads the second set.
enum : int { kKeyE = 8, kCross = 6, kSecondCross = 22 };

TEST_F(InputPadBindingFile, PadBindingJoinsTheKeyboardDefault)
{
    ASSERT_TRUE(Load("TKControl={UseAction=tap(gc,cross);};"));
    ZActionMapTree* use = Binding("TKControl", "UseAction");
    ASSERT_NE(use, nullptr);
    // The default, a fast tap of E, stays as the first child and keeps its name; the file's pad
    // binding becomes the second, unnamed child. The or node above them reads no device itself,
    // hence the two -1.
    EXPECT_EQ(DumpTree(use),
              "UseAction kind=13 device=-1 control=-1 flags=0x40\n"
              "  UseAction kind=7 device=2 control=8 flags=0x00\n"
              "  - kind=4 device=0 control=22 flags=0x00\n");

    Action::ZHandle handle("UseAction");
    Press(m_Input.m_pKeyboard, kKeyE, true, 20000);
    // 50 ticks are short enough for the fast tap of the default.
    Press(m_Input.m_pKeyboard, kKeyE, false, 20050);
    EXPECT_TRUE(Fires(handle, 20060));  // E natively
    EXPECT_EQ(handle.ActivatedBy(), -1);  // the pair itself names no device
    Press(m_Input.m_pPad, kCross, true, 21000);  // a key mapped onto cross presses only the first set
    EXPECT_FALSE(Fires(handle, 21010));
    Press(m_Input.m_pPad, kSecondCross, true, 22000);
    EXPECT_TRUE(Fires(handle, 22010));
    // The button is still down, and a tap reports a press only once.
    EXPECT_FALSE(Fires(handle, 22044));

    // Loading the file again replaces the pad part instead of nesting pairs.
    ASSERT_TRUE(Load("TKControl={UseAction=tap(gc,circle);};"));
    use = Binding("TKControl", "UseAction");
    // There is still one or node with two children: E is kept, and circle's 21 has taken the place
    // of cross's 22.
    EXPECT_EQ(DumpTree(use),
              "UseAction kind=13 device=-1 control=-1 flags=0x40\n"
              "  UseAction kind=7 device=2 control=8 flags=0x00\n"
              "  - kind=4 device=0 control=21 flags=0x00\n");

    int control = -1;
    // The search goes below the or node and finds the pad's control there, not the key.
    EXPECT_TRUE(PortTreeFindDigitalControl(use, 0, &control));
    EXPECT_EQ(control, 21);
    EXPECT_TRUE(PortTreeUsesControl(use, 2, kKeyE));
    EXPECT_FALSE(PortTreeUsesControl(use, 2, kKeyE + 1));
    const std::string before = DumpTree(use);
    // The tree reads nothing from device 1, so nothing is unbound and the tree must stay as it
    // was.
    EXPECT_EQ(PortTreeUnbindControl(use, 1, 0), 0);
    EXPECT_EQ(DumpTree(use), before);
    EXPECT_EQ(PortTreeUnbindControl(use, 2, kKeyE), 1);
    EXPECT_FALSE(PortTreeUsesControl(use, 2, kKeyE));
    // The unbound leaf is not removed from the tree but flagged, and the flag is what makes
    // PortTreeUsesControl() pass over it.
    EXPECT_TRUE(use->m_pFirstChild->m_nFlags & ZActionMapTree::kFlagOverridden);
}

TEST_F(InputPadBindingFile, OtherAssignmentsReplaceTheDefault)
{
    ASSERT_TRUE(Load("Video={DropVideo=tap(gc,cross);};TKControl={Stick1h=hold(gc,cross);"
                     "Run=hold(kb,rshift);};"));
    // Outside TKControl the file's binding stands alone and reads the first set, so cross is 6
    // here and not 22.
    EXPECT_EQ(DumpTree(Binding("Video", "DropVideo")), "DropVideo kind=4 device=0 control=6 flags=0x00\n");
    // A pad binding whose default reads no key or mouse button, and a key binding.
    EXPECT_EQ(DumpTree(Binding("TKControl", "Stick1h")), "Stick1h kind=3 device=0 control=6 flags=0x00\n");
    // A key binding takes the default's place even within TKControl: right shift, 229, instead of
    // left shift.
    EXPECT_EQ(DumpTree(Binding("TKControl", "Run")), "Run kind=3 device=2 control=229 flags=0x00\n");
}

// The death's end input: the player actions' default taps Escape; a PC installation's pad file
// binds the block anew to the pad's start, and as an assignment outside TKControl it replaces
// the default outright, so Escape no longer ends the death there and the start does.
TEST_F(InputPadBindingFile, TheDeathsEndIsEscapeUntilThePcPadFileBindsTheStartInstead)
{
    enum : int { kEscape = 41, kStart = 11 };
    // Made before the file is loaded and used again after it, so the handle must follow the action
    // to its new binding.
    Action::ZHandle end("EndDeathSequence");
    Press(m_Input.m_pKeyboard, kEscape, true, 30000);
    Press(m_Input.m_pKeyboard, kEscape, false, 30050);
    EXPECT_TRUE(Fires(end, 30060)) << "Escape without a pad file";

    size_t length = 0;
    const char* pad = PcPadBindingsText(&length);
    ASSERT_NE(pad, nullptr);
    // The text comes with a length, so it is copied into a string that gives Load() a terminated
    // one.
    ASSERT_TRUE(Load(std::string(pad, length).c_str()));
    EXPECT_EQ(DumpTree(Binding("DeathSequenceInput", "EndDeathSequence")),
              "EndDeathSequence kind=4 device=0 control=11 flags=0x00\n");
    // The same short press of Escape as before the load, now without effect.
    Press(m_Input.m_pKeyboard, kEscape, true, 31000);
    Press(m_Input.m_pKeyboard, kEscape, false, 31050);
    EXPECT_FALSE(Fires(end, 31060)) << "Escape after the PC pad file";
    Press(m_Input.m_pPad, kStart, true, 32000);
    Press(m_Input.m_pPad, kStart, false, 32050);
    EXPECT_TRUE(Fires(end, 32060)) << "the pad's start";
}

TEST_F(InputPadBindingFile, FixedAdditions)
{
    const std::string untouched = DumpTree(&Action::instance->m_Root);
    // Without a file the load fails and adds nothing, so the tree stays the default one to the
    // last character.
    EXPECT_FALSE(Load(nullptr));
    EXPECT_EQ(DumpTree(&Action::instance->m_Root), untouched);

    // A malformed file still gets all four additions.
    EXPECT_TRUE(Load("TKControl={UseAction=tap(gc,cross);Broken=&;};"));
    EXPECT_EQ(Binding("TKControl", "UseAction")->m_nKind, ZActionMapTree::eOr);
    EXPECT_EQ(Binding("TKControl", "MoveHor")->m_nKind, ZActionMapTree::eAdd);
    EXPECT_EQ(Binding("TKControl", "MoveVer")->m_nKind, ZActionMapTree::eAdd);
    // The defaults bind ZW_CANCEL in ZWINDOWSKEYS_1 and StatLeft in StatisticsTestActions, yet
    // after the load a lookup under TKControl finds both as well.
    EXPECT_EQ(Binding("TKControl", "ZW_CANCEL")->m_nKind, ZActionMapTree::eOr);
    EXPECT_EQ(Binding("TKControl", "StatLeft")->m_nKind, ZActionMapTree::eAdd);
    EXPECT_EQ(DumpTree(Binding("ZWINDOWSKEYS_1", "ZW_CANCEL")),
              "ZW_CANCEL kind=13 device=-1 control=-1 flags=0x00\n"
              "  - kind=3 device=2 control=41 flags=0x00\n"
              "  - kind=5 device=0 control=4 flags=0x00\n");
    EXPECT_EQ(Binding("StatisticsTestActions", "StatContinue")->m_nKind, ZActionMapTree::eOr);
    // The flag has to be down again after the load, even when the text was malformed.
    EXPECT_EQ(g_bPortLoadingDiscBindings, 0);

    // The movement axes add the left stick to the keys.
    Action::ZHandle hor("MoveHor");
    Action::ZHandle ver("MoveVer");
    // Control 0 is the stick's horizontal axis and control 1 its vertical one, as the two results
    // below show.
    m_Input.m_pPad->AnalogSample(0, 0.5f, TIMETYPE(30000));
    m_Input.m_pPad->AnalogSample(1, 0.25f, TIMETYPE(30000));
    Press(m_Input.m_pKeyboard, 7, true, 30000);  // d
    m_System.m_SystemTime.secs = 30010;
    // The key d gives 1 through MoveRight, MoveLeft gives 0 and the stick adds 0.5. The sum is not
    // held to 1.
    EXPECT_FLOAT_EQ(hor.Analog(), 1.5f);
    // No vertical key is down, so only the stick counts, and its 0.25 enters with the sign turned.
    EXPECT_FLOAT_EQ(ver.Analog(), -0.25f);
}

}  // namespace
