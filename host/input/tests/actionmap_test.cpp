// The binding language and the action-map tree: parsing, replacing, references, analog values,
// overrides, key names and handles.
#include "host/hostalloc.h"
#include "host/input/gameplaykeys.h"
#include "host/input/tests/actiontestsupport.h"

#include <string>

using namespace inputtest;

namespace {

// Control numbers for the Pad and Key helpers: cross and circle belong to the controller, a and d
// to the keyboard.
enum : int { kCross = 6, kCircle = 5, kKeyA = 4, kKeyD = 7 };

class InputActionMap : public ActionTest {};

TEST_F(InputActionMap, WhatParses)
{
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"", true},
        {"A=true;B=false;C=1.5;D=get(A);", true},
        {"E=| & hold(gc,cross) ! tap(kb,a) ~ > ana(gc,leftx) 0.5;", true},
        {"F=seq();G=seq(tap(gc,up));H=seq(tap(gc,up),tap(gc,down),release(ms,left));", true},
        {"Blk={Inner={X=hold(kb,5);};Y=rel(ms,x);};", true},
        {"I=hold(nodevice,nocontrol);", true},  // unresolved names still bind (reading nothing)
        {"J=hold(gc,cross)", false},           // no ';'
        {"K=;", false},
        {"L=& hold(gc,cross);", false},        // an operator takes two operands
        {"M=seq(tap(gc,up);tap(gc,down));", false},
        {"N={O=1;", false},
        {"5=1;", true},                         // a number is taken for a name
        {"P=hold(gc cross);", false},
        {"Q=Hold(gc,cross);", false},           // keywords are case-sensitive
        {"R=1;}", false},
        {"S=1;;", false},
        {"T=get(Missing);", true},
    };
    for (const auto& c : cases) {
        const int seq = ZActionManager::m_iSeq;
        EXPECT_EQ(Manager()->AddBindings(c.text), c.ok) << c.text;
        EXPECT_NE(ZActionManager::m_iSeq, seq) << c.text;  // raised after a failure too
    }
    // What parsed before a failing assignment stays.
    EXPECT_FALSE(Manager()->AddBindings("Kept=1;Broken=&;After=1;"));
    // Assignments take effect one at a time: Kept is bound before the parser meets Broken, and
    // After is never reached.
    EXPECT_NE(Manager()->GetMapping("Kept"), nullptr);
    EXPECT_EQ(Manager()->GetMapping("After"), nullptr);
}

TEST_F(InputActionMap, NestingIsBounded)
{
    // Forty is even, so the chain reads true; it also shows that nesting of this depth is
    // accepted.
    std::string deep = "A=";
    for (int i = 0; i < 40; ++i)
        deep += "! ";
    deep += "true;";
    EXPECT_TRUE(Manager()->AddBindings(deep.c_str()));
    EXPECT_TRUE(Digital("A", 10000));  // 40 negations cancel
    // Every & opens another operand level, so this text nests 5000 deep though it is otherwise
    // well formed. It must be refused, leaving B unbound.
    std::string deeper = "B=";
    for (int i = 0; i < 5000; ++i)
        deeper += "& true ";
    deeper += "true;";
    EXPECT_FALSE(Manager()->AddBindings(deeper.c_str()));
    EXPECT_EQ(Manager()->GetMapping("B"), nullptr);
    // None of these blocks is closed, so the text would be refused at any depth; the point here is
    // that the parser returns after 5000 nested openings.
    std::string blocks;
    for (int i = 0; i < 5000; ++i)
        blocks += "b={";
    EXPECT_FALSE(Manager()->AddBindings(blocks.c_str()));
}

TEST_F(InputActionMap, ReplacingAndMergingBlocks)
{
    ASSERT_TRUE(Manager()->AddBindings("Blk={A=hold(gc,cross);B=1;};"));
    ASSERT_TRUE(Manager()->AddBindings("Blk={A=hold(gc,circle);C=2;};"));
    const ZActionMapTree* blk = Manager()->GetMapping("Blk");
    ASSERT_NE(blk, nullptr);
    // B survives because the second text does not mention it. A comes after B now: the old node is
    // taken out and the new one appended, not swapped in place, and its control 5 is circle.
    EXPECT_EQ(DumpTree(blk),
              "Blk kind=0 device=-1 control=-1 flags=0x00\n"
              "  B kind=2 device=-1 control=-1 flags=0x00\n"
              "  A kind=3 device=0 control=5 flags=0x00\n"
              "  C kind=2 device=-1 control=-1 flags=0x00\n");
    EXPECT_EQ(blk->m_pNext, nullptr);  // one block of that name
}

TEST_F(InputActionMap, AnalogValues)
{
    ASSERT_TRUE(Manager()->AddBindings(
        "TKControl={MoveLeft=hold(kb,a);MoveRight=hold(kb,d);MoveHor=- get(MoveRight) get(MoveLeft);"
        "Stick=ana(gc,leftx);Neg=~ana(gc,leftx);Motion=rel(ms,x);Prod=* 2 ana(gc,leftx);Mode1=0;"
        "Gt=> ana(gc,leftx) 0.5;};"));
    EXPECT_EQ(Analog("MoveHor", 10000), 0.0f);
    // The first operand is the right key, the second the left: d alone gives 1 - 0 = 1, both keys
    // 1 - 1 = 0, a alone 0 - 1 = -1.
    Key(kKeyD, true, 10010);
    EXPECT_EQ(Analog("MoveHor", 10020), 1.0f);
    Key(kKeyA, true, 10030);
    EXPECT_EQ(Analog("MoveHor", 10040), 0.0f);
    Key(kKeyD, false, 10050);
    EXPECT_EQ(Analog("MoveHor", 10060), -1.0f);

    // One stick sample serves several bindings: ~ turns 0.75 into -0.75, * 2 makes it 1.5, and >
    // compares it with 0.5, giving true, or 1.0 when read as analog.
    m_Input.m_pPad->AnalogSample(0, 0.75f, TIMETYPE(10070));
    m_Input.m_pMouse->AnalogSample(0, 3.0f, TIMETYPE(10070));
    EXPECT_EQ(Analog("Stick", 10080), 0.75f);
    EXPECT_EQ(Analog("Neg", 10080), -0.75f);
    EXPECT_EQ(Analog("Prod", 10080), 1.5f);
    EXPECT_EQ(Analog("Motion", 10080), 3.0f);
    EXPECT_TRUE(Digital("Gt", 10080));
    EXPECT_EQ(Analog("Gt", 10080), 1.0f);
    EXPECT_FALSE(Digital("Mode1", 10080));
    EXPECT_EQ(Analog("Mode1", 10080), 0.0f);
    EXPECT_EQ(Analog("Missing", 10080), 0.0f);
    EXPECT_FALSE(Digital("Missing", 10080));
    EXPECT_FALSE(Manager()->AddBindings("Sum=+ 1;"));  // one operand: refused
}

TEST_F(InputActionMap, ReferencesNeverReadFreedBindings)
{
    ASSERT_TRUE(Manager()->AddBindings("A=hold(gc,cross);B=get(A);Early=get(Later);"));
    // Replacing A frees the node B was parsed with: B follows the name to the new binding.
    ASSERT_TRUE(Manager()->AddBindings("A=hold(gc,circle);"));
    // Cross is the old binding of A, so B must ignore it; only circle, the new one, may turn B on.
    Pad(kCross, true, 10000);
    EXPECT_FALSE(Digital("B", 10010));
    Pad(kCircle, true, 10020);
    EXPECT_TRUE(Digital("B", 10030));
    EXPECT_FALSE(Digital("Early", 10030));
    ASSERT_TRUE(Manager()->AddBindings("Later=true;"));
    EXPECT_TRUE(Digital("Early", 10030));

    // A binding that reads its old self, and two that read each other, stop and read false.
    ASSERT_TRUE(Manager()->AddBindings("Self=true;Self=get(Self);X=get(Y);Y=get(X);"));
    // Self was true before its second assignment, so a true here would mean the reference still
    // reached the replaced node.
    EXPECT_FALSE(Digital("Self", 10040));
    EXPECT_EQ(Analog("Self", 10040), 0.0f);
    EXPECT_FALSE(Digital("X", 10040));
    int device = 0;
    int control = 6;
    // Override meets the same circle and has to end too, changing no control.
    EXPECT_EQ(Action::ZHandle("X").Override(&device, &control), 0);
    // A circle through operators that read it twice would double its work at every turn.
    ASSERT_TRUE(Manager()->AddBindings("Twice=| get(Twice) get(Twice);Sum=+ get(Sum) get(Sum);"));
    EXPECT_FALSE(Digital("Twice", 10040));
    EXPECT_EQ(Analog("Sum", 10040), 0.0f);
    // Replacing a whole block clears references into it.
    ASSERT_TRUE(Manager()->AddBindings("Blk={In=true;};R=get(In);Blk=false;"));
    // In was true inside the old block; with the block gone R has nothing to refer to.
    EXPECT_FALSE(Digital("R", 10050));
}

TEST_F(InputActionMap, OverrideRevertAndKeyNames)
{
    ASSERT_TRUE(Manager()->AddBindings(
        "Use=tap(gc,cross);Ref=get(Use);Both=|hold(kb,e) hold(ms,left);Stick=ana(gc,rightx);Mode=1;"));
    EXPECT_STREQ(Manager()->GetKeyName("Use"), "cross");
    EXPECT_STREQ(Manager()->GetSystemKeyName("Use", true), "cross");
    EXPECT_STREQ(Manager()->GetKeyName("Stick"), "rightx");
    // Only an action that comes down to one control has a key name; the operator, the constant and
    // the unknown name give an empty string.
    EXPECT_STREQ(Manager()->GetKeyName("Both"), "");
    EXPECT_STREQ(Manager()->GetKeyName("Mode"), "");
    EXPECT_STREQ(Manager()->GetKeyName("Missing"), "");

    int device = 0;
    int control = 5;
    // The override goes through the reference and changes the node of Use itself, so the count is
    // 1 and Use reports circle.
    EXPECT_EQ(Action::ZHandle("Ref").Override(&device, &control), 1);
    EXPECT_STREQ(Manager()->GetKeyName("Use"), "circle");
    EXPECT_TRUE(Manager()->GetMapping("Use")->m_nFlags & ZActionMapTree::kFlagOverridden);
    device = 2;
    control = 8;
    EXPECT_EQ(Action::ZHandle("Both").Override(&device, &control), 2);
    Manager()->RevertToDefault();
    EXPECT_STREQ(Manager()->GetKeyName("Use"), "cross");
    EXPECT_FALSE(Manager()->GetMapping("Use")->m_nFlags & ZActionMapTree::kFlagOverridden);

    Pad(kCross, true, 10000);
    Action::ZHandle use("Use");
    // No read has found the action on yet, so no device is named; after Digital below returns true
    // it is 0, the controller.
    EXPECT_EQ(use.ActivatedBy(), -1);
    At(10010);
    EXPECT_TRUE(use.Digital());
    EXPECT_EQ(use.ActivatedBy(), 0);
    EXPECT_TRUE(use.CheckMap());
    EXPECT_FALSE(Action::ZHandle("Missing").CheckMap());
}

TEST_F(InputActionMap, HandlesWithoutManagerAndAfterChanges)
{
    ASSERT_TRUE(Manager()->AddBindings("H=hold(gc,cross);"));
    Action::ZHandle h("H");
    Pad(kCross, true, 10000);
    At(10010);
    EXPECT_TRUE(h.Digital());
    ASSERT_TRUE(Manager()->AddBindings("H=hold(gc,circle);"));  // the cached node is gone
    // Cross is still held, so false shows the handle found the new circle binding instead of
    // keeping the old node.
    EXPECT_FALSE(h.Digital());
    // With no manager the handle still answers, giving its neutral values, and it picks up H again
    // once a new manager has that binding.
    Action::Free();
    EXPECT_FALSE(h.Digital());
    EXPECT_EQ(h.Analog(), 0.0f);
    EXPECT_EQ(h.ActivatedBy(), -1);
    EXPECT_FALSE(h.CheckMap());
    {
        NoStaticTexts none;
        Action::Initialize();
    }
    EXPECT_FALSE(h.CheckMap());
    ASSERT_TRUE(Manager()->AddBindings("H=hold(gc,cross);"));
    EXPECT_TRUE(h.Digital());
    // Asking again keeps the manager and what was added to it.
    ZActionManager* before = Manager();
    // The timer makes the second Initialize visible: it clears the disable timers but keeps the
    // manager and its bindings.
    Manager()->DisableInputTimer(1.0f);
    Action::Initialize();
    EXPECT_EQ(Manager(), before);
    EXPECT_EQ(Manager()->GetDisableInputTimers(), 0);
    EXPECT_TRUE(h.Digital());
}

TEST_F(InputActionMap, JoinedControllers)
{
    // Devices 0 to 2 are taken, so this pad becomes device 3; the registry owns it once added.
    TestPad* second = HostNew<TestPad>();
    ASSERT_TRUE(m_Input.m_pInput->AddDevice(second));
    ASSERT_TRUE(Manager()->AddBindings("J=hold(gc,cross);S=ana(gc,leftx);K=hold(kb,a);"));
    Action::ZHandle j("J");
    Press(second, kCross, true, 10000);
    At(10010);
    EXPECT_FALSE(j.Digital());
    Manager()->SetJoinControllers(true, -1);
    EXPECT_TRUE(j.Digital());
    EXPECT_EQ(Manager()->GetMapping("J")->m_iDevice, 3);  // left on the last controller
    m_Input.m_pPad->AnalogSample(0, 0.25f, TIMETYPE(10010));
    second->AnalogSample(0, 0.5f, TIMETYPE(10010));
    // Joined controllers add up: 0.25 + 0.5 = 0.75.
    EXPECT_EQ(Action::ZHandle("S").Analog(), 0.75f);
    Manager()->SetJoinControllers(false, 0);
    EXPECT_EQ(Manager()->GetMapping("J")->m_iDevice, 0);
    EXPECT_EQ(Manager()->GetMapping("K")->m_iDevice, 2);  // another device type stays
    EXPECT_FALSE(j.Digital());
}

TEST_F(InputActionMap, GameplayKeysComeFromTKControlKeyboardBindings)
{
    // KVN_OWN_PROCESS: the gameplay keys live as long as the program, so another test's
    // bindings would already have marked the key.
    EXPECT_FALSE(InputIsNativeGameplayKey(229));  // rshift: no default binds it
    // None of these may mark rshift: the first is outside TKControl, the second is a pad control,
    // the third an unresolved key.
    ASSERT_TRUE(Manager()->AddBindings("Other={X=hold(kb,rshift);};TKControl={Y=hold(gc,cross);Z=hold(kb,nokey);};"));
    EXPECT_FALSE(InputIsNativeGameplayKey(229));
    ASSERT_TRUE(Manager()->AddBindings("TKControl={X=hold(kb,rshift);};"));
    EXPECT_TRUE(InputIsNativeGameplayKey(229));
    // Neither number stands for a key that can be marked, and neither may end up marking key 0.
    InputRegisterGameplayKey(-1);
    InputRegisterGameplayKey(512);
    EXPECT_FALSE(InputIsNativeGameplayKey(0));
}

}  // namespace
