// The option elements and the engine's option set: toggles, text toggles, sliders and a toggle of
// child elements read from a menu text and bound to the option set, which keeps its values in
// the engine configuration and the audio groups a sound block offers as user options.
#include "engine/foundation/configuration.h"
#include "engine/foundation/globalcom.h"
#include "engine/sound/audiouseroptions.h"
#include "engine/sound/tests/soundtestsupport.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/textres.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/gui/menus/tk3options.h"
#include "game/gui/menus/toggleoption.h"
#include "game/gui/toolkit/wininput.h"
#include "game/gui/xmlmenu/defaultoptions.h"
#include "game/gui/xmlmenu/displayelements.h"
#include "game/gui/xmlmenu/optionelements.h"
#include "game/gui/xmlmenu/tests/menuscene.h"
#include "host/hostalloc.h"
#include "host/input/inputdevice.h"
#include "host/input/sysinput.h"
#include "host/input/tests/inputtestdevices.h"
#include "host/settings.h"

#include <gtest/gtest.h>

#include <functional>

#include <climits>
#include <cstring>

namespace kvntest {
namespace {

// A gamepad that counts the haptic effects it is asked to start.
class SPad : public ZInputDevice {
public:
    // The type is set in the constructor, so the pad already counts as a game controller when
    // AddDevice receives it.
    SPad() { m_lType = SysInput::eGameController; }
    bool Connected() override { return true; }
    // Plays nothing: it notes the request and reports success. The braces fill SEffect in the
    // order of its members, so these must stay in the order of the parameters.
    bool StartHaptic(unsigned effect, float delay, float scale, bool background) override
    {
        m_Effects.push_back({effect, delay, scale, background});
        return true;
    }
    struct SEffect {
        unsigned effect;
        float delay, scale;
        bool background;
    };
    std::vector<SEffect> m_Effects;
};

// Records an engine's configuration statics and the settings the options read, and puts them
// back.
struct SSavedStatics {
    // The plain values are taken by the member initialisers below, before this body runs; arrays
    // cannot be copied that way, hence memcpy.
    SSavedStatics()
    {
        std::memcpy(vertical, CConfiguration::m_bInvertVertical, sizeof vertical);
        std::memcpy(horizontal, CConfiguration::m_bInvertHorizontal, sizeof horizontal);
    }
    // Runs when the fixture is destroyed, after TearDown, so nothing the fixture takes down can
    // change the statics again.
    ~SSavedStatics()
    {
        CConfiguration::m_fMouseSpeed = mouse;
        CConfiguration::m_bSubtitles = subtitles;
        std::memcpy(CConfiguration::m_bInvertVertical, vertical, sizeof vertical);
        std::memcpy(CConfiguration::m_bInvertHorizontal, horizontal, sizeof horizontal);
        Settings()->m_bPcFixes = pcFixes;
        Settings()->m_lPcLayout = pcLayout;
    }
    float mouse = CConfiguration::m_fMouseSpeed;
    bool subtitles = CConfiguration::m_bSubtitles;
    // The copies use the size of these arrays, so they must match the length of the
    // configuration's own: one flag for each of four controllers.
    bool vertical[4], horizontal[4];
    bool pcFixes = Settings()->m_bPcFixes;
    int32_t pcLayout = Settings()->m_lPcLayout;
};

class MenuOptions : public MenuScene {
protected:
    // Takes the options out of the global store, which outlives a test. It is called on both sides
    // of a test, so neither leftovers from before nor values set here carry over.
    static void ForgetEngineVolumes()
    {
        for (int i = 0; i < ZDefaultOptions::kVolumes; ++i)
            g_GlobalCom.RemoveVal(ZDefaultOptions::kOptionNames[i], 0);
        g_GlobalCom.RemoveVal("MouseSpeed", 0);
        g_GlobalCom.RemoveVal("WantBlood", 0);
    }
    // The order matters: the sound block with the user option groups and the configuration must
    // both be in place before Init, which writes the default volumes to the one and sets the
    // levels of the other.
    void SetUp() override
    {
        MenuScene::SetUp();
        ForgetEngineVolumes();
        m_pSys->m_pSoundModule = &m_Sound;
        m_Sound.Initialize();
        m_Sound.PushScene("test");
        // Static, so the block is built once, with the first test's directory, and its bytes serve
        // the tests after it. What is installed is a copy, so the original stays as built.
        static SKitBlock s_Block = MakeBlock(m_Dir, {"useroptions"});
        ASSERT_FALSE(s_Block.data.empty());
        m_Sound.InstallSounds(CopyBlock(s_Block.data), unsigned(s_Block.data.size()));
        m_pConfiguration = new CConfiguration();
        m_pSys->m_pConfiguration = m_pConfiguration;
        m_pOptions = new ZTK3Options();
        m_pOptions->Init();
        m_Defs.m_pOptions = m_pOptions;
        m_pPad = HostNew<SPad>();
        m_Input.AddDevice(m_pPad);
        SysInput::instance = &m_Input;
    }
    // Undoes SetUp from the far end. The menu elements go before the option set they are bound to,
    // and the option set before the configuration and the sound module it works on.
    void TearDown() override
    {
        SysInput::instance = nullptr;
        m_Defs.DeleteMenuElements();
        m_Defs.m_pOptions = nullptr;
        delete m_pOptions;
        m_pSys->m_pConfiguration = nullptr;
        delete m_pConfiguration;
        m_Sound.PopScene();
        m_pSys->m_pSoundModule = nullptr;
        ForgetEngineVolumes();
        MenuScene::TearDown();
    }
    // Gives the group's level, where 1.0 stands for a volume of 100. An unknown name gives -1,
    // which none of the expected levels equals, so the comparison fails with a readable number.
    float GroupLevel(const char* name)
    {
        TAudioOptionParameters<eAudioOptionGroups>* groups = m_pOptions->m_pAudioOptions->m_pGroups;
        for (unsigned i = 0; i < groups->Size(); ++i) {
            if (std::strcmp(groups->At(i)->GetName(), name) == 0)
                return groups->At(i)->OwnVolume();
        }
        return -1.0f;
    }
    // The same search, for tests that look at more than the level. It returns null for an unknown
    // name, and the callers use the result unchecked.
    ZAudioType<23>::ZPacked* Group(const char* name)
    {
        TAudioOptionParameters<eAudioOptionGroups>* groups = m_pOptions->m_pAudioOptions->m_pGroups;
        for (unsigned i = 0; i < groups->Size(); ++i) {
            if (std::strcmp(groups->At(i)->GetName(), name) == 0)
                return groups->At(i);
        }
        return nullptr;
    }
    // Shows the stored text, not the number read from it. "(none)" stands for a missing entry,
    // since a string cannot be made from null.
    std::string Config(const char* name)
    {
        const char* value = m_pConfiguration->GetGenericOption(name);
        return value ? value : "(none)";
    }

    // Declared first and so destroyed last: the statics are recorded before the other members
    // exist and restored after they are gone.
    SSavedStatics m_Statics;
    TempDir m_Dir;
    TestSynthSound m_Sound;
    CConfiguration* m_pConfiguration = nullptr;
    ZTK3Options* m_pOptions = nullptr;
    inputtest::TestSysInput m_Input;
    SPad* m_pPad = nullptr;
};

TEST_F(MenuOptions, VolumesAreStoredInTheCLocaleFormAndSetTheirGroup)
{
    // Init: every volume at its default of 100, every group at level 1.
    EXPECT_EQ(m_pOptions->m_pAudioOptions->m_pGroups->Size(), 5u);
    EXPECT_EQ(Config("Audio_Volume_Music"), "100.000000");
    EXPECT_FLOAT_EQ(GroupLevel("Music_User"), 1.0f);
    // Init leaves this flag at "0", which makes a later Init ignore volumes from the main ini.
    EXPECT_EQ(Config("ReadMainIni"), "0");

    // One call reaches three places: the configuration and the engine's option store get the text
    // "80.000000", the audio group gets 80 / 100 = 0.8.
    m_pOptions->SetOptionValue("Audio_Volume_Sfx", 80, 0);
    EXPECT_EQ(Config("Audio_Volume_Sfx"), "80.000000");
    const char* engine = nullptr;
    ASSERT_TRUE(m_pSys->GetOption("Audio_Volume_Sfx", &engine));
    EXPECT_STREQ(engine, "80.000000");
    EXPECT_FLOAT_EQ(GroupLevel("SFX_User"), 0.8f);
    // The group's other values stay.
    EXPECT_FLOAT_EQ(Group("SFX_User")->OwnPitch(), 25.0f);
    EXPECT_EQ(Group("SFX_User")->Limit(), 3);
    EXPECT_EQ(m_pOptions->GetOptionValue("Audio_Volume_Sfx", 0), 80);
    EXPECT_FLOAT_EQ(GroupLevel("Dialog_User"), 1.0f);

    // The level takes the low byte of the value, the stored text all of it.
    m_pOptions->SetOptionValue("Audio_Volume_Movie", 300, 0);
    EXPECT_EQ(Config("Audio_Volume_Movie"), "300.000000");
    // 300 is 256 + 44, so the low byte gives 44 and the level 0.44.
    EXPECT_FLOAT_EQ(GroupLevel("Movie"), 0.44f);

    // A stored volume past the int range reads as the range's end (its truncation was undefined).
    for (const auto& [text, value] : std::vector<std::pair<const char*, int>>{
             {"1e30", INT_MAX}, {"2147483647", INT_MAX}, {"-1e30", INT_MIN}, {"nan", 0}, {"-12.9", -12}}) {
        // Written past SetOptionValue, as text from a saved configuration would be. A fraction is
        // cut towards zero, so "-12.9" gives -12, and "nan" gives 0.
        m_pConfiguration->SetGenericOption("Audio_Volume_Ambience", text);
        EXPECT_EQ(m_pOptions->GetOptionValue("Audio_Volume_Ambience", 0), value) << text;
    }
    m_pConfiguration->SetGenericOption("Audio_Volume_Ambience", "1e30");
    m_pOptions->Init();
    // Init does not take the low byte as SetOptionValue does: the clamped value goes into the
    // level whole.
    EXPECT_FLOAT_EQ(GroupLevel("Ambient_User"), float(INT_MAX) / 100.0f);
}

TEST_F(MenuOptions, MainIniVolumesAreTakenOnce)
{
    // With the flag at "1", Init takes the volume from the engine's option store. The text keeps
    // its fraction, but the level comes from the whole number: 42.5 is read as 42, which gives
    // 0.42.
    m_pConfiguration->SetGenericOption("ReadMainIni", "1");
    m_pSys->SetOption("Audio_Volume_Dialog", "42.5");
    m_pOptions->Init();
    EXPECT_EQ(Config("Audio_Volume_Dialog"), "42.500000");
    EXPECT_FLOAT_EQ(GroupLevel("Dialog_User"), 0.42f);
    // The first Init used up the flag, so this 10 is not looked at and the stored 42.5 stays.
    m_pSys->SetOption("Audio_Volume_Dialog", "10");
    m_pOptions->Init();
    EXPECT_EQ(Config("Audio_Volume_Dialog"), "42.500000");
    g_GlobalCom.RemoveVal("Audio_Volume_Dialog", 0);
}

TEST_F(MenuOptions, MouseAxesSubtitlesBloodAndUnknownNames)
{
    // The speed is a fifth of the value, held between 0.1 and 2.0; the second column is the speed
    // times ten. So 50 ends at 2.0 and reads back as 10, while 0 ends at 0.1, which is half a step
    // and reads back as 1.
    struct {
        int set, speed10, back;
    } mouse[] = {{10, 20, 10}, {0, 1, 1}, {5, 10, 5}, {50, 20, 10}};
    for (const auto& m : mouse) {
        m_pOptions->SetOptionValue("MouseSensitivity", m.set, 0);
        // Adding a half rounds to the nearest tenth, so a small float error in the speed does not
        // matter.
        EXPECT_EQ(int(CConfiguration::m_fMouseSpeed * 10.0f + 0.5f), m.speed10) << m.set;
        EXPECT_EQ(m_pOptions->GetOptionValue("MouseSensitivity", 0), m.back) << m.set;
    }
    // Anything other than zero turns the axis over; the 3 itself is not kept, and 1 is read back.
    m_pOptions->SetOptionValue("InvertVertical", 3, 0);
    EXPECT_TRUE(CConfiguration::m_bInvertVertical[0]);
    EXPECT_EQ(m_pOptions->GetOptionValue("InvertVertical", 0), 1);

    // InvertHorizontal: the value with the pc_fixes setting, else the controller index.
    Settings()->m_bPcFixes = true;
    m_pOptions->SetOptionValue("InvertHorizontal", 1, 0);
    EXPECT_EQ(m_pOptions->GetOptionValue("InvertHorizontal", 0), 1);
    Settings()->m_bPcFixes = false;
    m_pOptions->SetOptionValue("InvertHorizontal", 1, 0);
    EXPECT_EQ(m_pOptions->GetOptionValue("InvertHorizontal", 0), 0);
    // The value is 0 and the controller index 1, and it is the index that ends up as the flag.
    m_pOptions->SetOptionValue("InvertHorizontal", 0, 1);
    EXPECT_EQ(m_pOptions->GetOptionValue("InvertHorizontal", 1), 1);

    m_pOptions->SetOptionValue("Subtitles", 0, 0);
    EXPECT_FALSE(CConfiguration::m_bSubtitles);
    m_pOptions->SetOptionValue("ShowBlood", 0, 0);
    EXPECT_FALSE(m_pSys->m_bWantBlood);
    // The option and its stored entry have different names: ShowBlood is kept as WantBlood, and
    // the engine's own flag follows it.
    EXPECT_EQ(Config("WantBlood"), "0");
    EXPECT_EQ(ZDefaultOptions::GetEnum("Vibration"), 10);
    // Names are matched with their case. One that is not found gives 11, the number of options,
    // one past the last index.
    EXPECT_EQ(ZDefaultOptions::GetEnum("vibration"), 11);
    m_pOptions->SetOptionValue("NoSuchOption", 5, 0);
    EXPECT_EQ(m_pOptions->GetOptionValue("NoSuchOption", 0), 0);
    // The qualified call asks for the engine's own count and not the game's larger one.
    EXPECT_EQ(m_pOptions->ZDefaultOptions::GetSize(), 11);
}

TEST_F(MenuOptions, VibrationPulsesOnlyWhenTurnedOnWithFeedback)
{
    int values[11];
    // Index 10 is Vibration, as GetEnum gives it. The record is saved, changed in that one place
    // and loaded again, so the other options keep their values.
    m_pOptions->ZDefaultOptions::SaveOptions(values, 11, 0);
    EXPECT_EQ(values[10], 0);
    values[10] = 1;
    m_pOptions->ZDefaultOptions::LoadOptions(values, 11, 0);
    EXPECT_EQ(m_pOptions->GetOptionValue("Vibration", 0), 1);
    // Loading a record turns vibration on without a pulse; the player did not just switch it.
    EXPECT_TRUE(m_pPad->m_Effects.empty());

    // Switched off first, because only the change from off to on gives a pulse.
    m_pOptions->SetOptionValue("Vibration", 0, 0);
    m_pOptions->SetOptionValue("Vibration", 1, 0);
    ASSERT_EQ(m_pPad->m_Effects.size(), 1u);
    EXPECT_EQ(m_pPad->m_Effects[0].effect, 12u);
    EXPECT_FLOAT_EQ(m_pPad->m_Effects[0].delay, 0.0f);
    EXPECT_FLOAT_EQ(m_pPad->m_Effects[0].scale, 1.0f);
    EXPECT_TRUE(m_pPad->m_Effects[0].background);
    m_pOptions->SetOptionValue("Vibration", 1, 0);   // already on
    // Without feedback even the change from off to on is quiet, so the count stays at the one
    // effect from before.
    m_pOptions->SetFeedback(false);
    m_pOptions->SetOptionValue("Vibration", 0, 0);
    m_pOptions->SetOptionValue("Vibration", 1, 0);
    EXPECT_EQ(m_pPad->m_Effects.size(), 1u);
}

TEST_F(MenuOptions, ShortRecordsChangeNothing)
{
    // As written, both would read or write eleven integers whatever the count. The engine's
    // own record, under the game's fourteen.
    Settings()->m_bPcFixes = true;
    // Values that their options give back unchanged: small numbers first, then flags of 0 and 1.
    // This needs the setting above, since without it InvertHorizontal would keep the controller
    // index instead of the value.
    int values[11] = {1, 2, 3, 4, 5, 6, 1, 1, 0, 0, 1};
    // Ten is one short of the eleven options, and the record is refused as a whole: not even the
    // volumes it does hold are taken.
    m_pOptions->ZDefaultOptions::LoadOptions(values, 10, 0);
    EXPECT_EQ(Config("Audio_Volume_Sfx"), "100.000000");
    int out[11];
    // Filled with a number no option has here, so that a write by the refused save would show.
    std::fill(out, out + 11, -7);
    m_pOptions->ZDefaultOptions::SaveOptions(out, 5, 0);
    EXPECT_EQ(out[0], -7);
    m_pOptions->ZDefaultOptions::LoadOptions(values, 11, 0);
    m_pOptions->ZDefaultOptions::SaveOptions(out, 11, 0);
    EXPECT_EQ(std::vector<int>(out, out + 11), (std::vector<int>{1, 2, 3, 4, 5, 6, 1, 1, 0, 0, 1}));
}

// ---------------------------------------------------------------------------------------------

const char* const kOptionsMenu = R"(
<ColorSetDefinition Name="Default" />
<Window Name="Options">
  <GuiElement Type="ToggleTextSimple" Name="Count" Text="%Count" LowerBound="0" UpperBound="3" />
  <GuiElement Type="ToggleTextSimple" Name="Choice" Text="%Pick">
    <ToggleTextItem Text="%one" /><ToggleTextItem Text="%two" /><ToggleTextItem Text="%three" />
    <ToggleTextItem Text="%4" /><ToggleTextItem Text="%5" /><ToggleTextItem Text="%6" />
    <ToggleTextItem Text="%7" /><ToggleTextItem Text="%8" /><ToggleTextItem Text="%9" />
  </GuiElement>
  <GuiElement Type="ToggleText" Name="Lines" Text="%a
b
c" SingleResource="True" />
  <GuiElement Type="ToggleText" Name="Ended" Text="%x
y
" SingleResource="True" />
  <GuiElement Type="ToggleText" Name="Pair" Text="%p{CR}
q" SingleResource="True" />
  <GuiElement Type="Slider" Name="Music" Text="%Music" Option="Audio_Volume_Music" UpperBound="100" Step="10" />
  <GuiElement Type="Slider" Name="Scale" Text="%Scale" UpperBound="20" DisplayAsFloat="True" FloatMultiplier="0.1" />
  <GuiElement Type="SliderText" Name="Named" Text="%Level" UpperBound="8">
    <ToggleTextItem Text="%low" /><ToggleTextItem Text="%high" />
  </GuiElement>
  <GuiElement Type="GUIToggle" Name="Pictures" UpperBound="1">
    <GuiElement Type="TextBlock" Name="Off" Text="%off" />
    <GuiElement Type="TextBlock" Name="On" Text="%on" />
  </GuiElement>
</Window>
<Window Name="Fonts">
  <GuiElement Type="ToggleTextSimple" Name="HeadCount" Text="%Count" UpperBound="3" Font="Header" />
  <GuiElement Type="ToggleText" Name="HeadText" Text="%x" Font="Header" />
  <GuiElement Type="GUIToggle" Name="HeadPictures" UpperBound="1" Font="Header">
    <GuiElement Type="TextBlock" Name="HeadOff" Text="%off" />
  </GuiElement>
</Window>
)";

class MenuOptionElements : public MenuOptions {
protected:
    // The raw string holds a {CR} mark in place of a real carriage return. The mark must be in the
    // text, as replace throws when find comes back empty-handed. Log lines are gathered only while
    // the menu is read.
    void SetUp() override
    {
        MenuOptions::SetUp();
        ScriptLogCapture capture;
        std::string menu = kOptionsMenu;
        menu.replace(menu.find("{CR}"), 4, "\r");
        ReadMenu(menu);
        for (const auto& line : capture.m_Lines)
            m_Logged += line.second + "\n";
        ASSERT_TRUE(m_pSystem->OpenWindow("Options", true, false));
    }
    std::string Shown(const char* name) { return Text(Element<ZToggle>(name)->m_pButton); }
    // Follows the slider to the first of its extra texts, where the value is shown. A missing
    // slider, no extra text, a stale reference, an object that is not a line or a null text each
    // give "".
    std::string Extra(const char* name)
    {
        ZSlider* slider = Element<ZGUISlider>(name)->m_pSlider;
        const REF ref = slider && slider->m_ExtraTexts.Count() ? slider->m_ExtraTexts.GetRefNr(0) : 0;
        ZGEOM* line = ref ? slider->RefToPtr(ref) : nullptr;
        return line && line->IsA<ZLINEOBJ>() && static_cast<ZLINEOBJ*>(line)->GetText()
                   ? static_cast<ZLINEOBJ*>(line)->GetText()
                   : "";
    }
    std::string m_Logged;
};

TEST_F(MenuOptionElements, TogglesWrapBothWaysAndShowTheirValue)
{
    ZToggle* count = Element<ZToggle>("Count");
    ASSERT_NE(count->m_pButton, nullptr);
    // A toggle without choices of its own: "label: value"; no choices for a plain bound range
    // would show nothing, so the simple text toggle here has none and shows nothing.
    count->m_iLocalValue = 3;
    // Select steps forward, and from the upper bound 3 it goes round to 0.
    count->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(count->GetOptionValue(), 0);
    count->Click(ZW_RIGHT, 0, m_pSystem);
    EXPECT_EQ(count->GetOptionValue(), 1);
    count->Click(ZW_LEFT, 0, m_pSystem);
    // The two steps left go from 1 to 0 and then round to 3.
    count->Click(ZW_LEFT, 0, m_pSystem);
    EXPECT_EQ(count->GetOptionValue(), 3);
    count->Click(ZW_RBUTTON, 0, m_pSystem);
    EXPECT_EQ(count->GetOptionValue(), 2);
    // Down is not one of the toggle's keys: the value stays, and no fifth sound is logged.
    count->Click(ZW_DOWN, 0, m_pSystem);
    EXPECT_EQ(count->GetOptionValue(), 2);
    EXPECT_EQ(m_SoundLog, (std::vector<int>{5, 5, 5, 5}));   // left, right and the right button; select is silent
    EXPECT_EQ(Shown("Count"), "");   // a simple text toggle without choices shows nothing

    // A toggle that belongs to no window, so the test sets it up and releases it. Unlike the
    // simple text toggle, it shows the number itself.
    ZToggle plain;
    plain.m_Text = "%Speed";
    plain.m_iUpperBound = 3;
    float at[2] = {0.0f, 0.0f};
    plain.Setup(at, Resources(), m_pLayer);
    EXPECT_EQ(Text(plain.m_pButton), "Speed: 0");
    plain.Click(ZW_LEFT, 0, m_pSystem);
    EXPECT_EQ(Text(plain.m_pButton), "Speed: 3");
    plain.ReleaseResources(Resources());

    // Eight choices at most; the bound follows them.
    ZToggleTextSimple* choice = Element<ZToggleTextSimple>("Choice");
    EXPECT_EQ(choice->m_Keys.size(), 8u);
    // Values count from 0, so eight choices give an upper bound of 7.
    EXPECT_EQ(choice->m_iUpperBound, 7);
    EXPECT_NE(m_Logged.find("menu: Choice: more than 8 ToggleTextItem children; the rest are left out"), std::string::npos);
    EXPECT_EQ(Shown("Choice"), "Pick: one");
    // From 0 round to 7, whose text is "8"; the ninth item was dropped while reading.
    choice->Click(ZW_LEFT, 0, m_pSystem);
    EXPECT_EQ(Shown("Choice"), "Pick: 8");
    choice->m_iLocalValue = 9;   // outside the choices
    // Writing the member does not redraw the button, so the change has to be announced by hand.
    choice->OptionChanged();
    EXPECT_EQ(Shown("Choice"), "");
}

TEST_F(MenuOptionElements, AGameOptionToggleShowsItsChoiceOnLinesSetOffToTheRight)
{
    ZTK3ToggleOption option;
    const char* attributes[] = {"OptionOffset", "120", nullptr};
    // The option makes do without the menu definitions here: this attribute needs none of them.
    option.readParams(attributes, nullptr);
    EXPECT_FLOAT_EQ(option.m_fOptionOffset, 120.0f);
    option.m_Text = "%Vibration";
    // The item is gone at the end of each turn while its text is shown much later, so the option
    // must not hold on to the item itself.
    for (const char* key : {"%Off", "%On"}) {
        ZToggleTextItem item;
        item.m_Text = key;
        option.addElement("ToggleTextItem", &item);
    }
    float at[2] = {40.0f, 60.0f};
    option.Setup(at, Resources(), m_pLayer);
    ASSERT_NE(option.m_pButton, nullptr);
    ASSERT_NE(option.m_apLabelLines[0], nullptr);
    ASSERT_NE(option.m_apValueLines[0], nullptr);
    // The label alone on the button's lines, the choice alone on the added ones at the offset.
    EXPECT_EQ(Text(option.m_pButton), "Vibration");
    EXPECT_STREQ(option.m_apValueLines[0]->GetText(), "Off");
    EXPECT_FLOAT_EQ(option.m_apValueLines[0]->m_pBaseGeom->m_Pos[0] - option.m_apLabelLines[0]->m_pBaseGeom->m_Pos[0],
                    120.0f);
    option.Click(ZW_RIGHT, 0, m_pSystem);
    EXPECT_EQ(option.GetOptionValue(), 1);
    // A line slot may be empty, but those in use must change together, or the old choice would
    // stay visible beneath the new one.
    for (ZLINEOBJ* line : option.m_apValueLines)
        if (line)
            EXPECT_STREQ(line->GetText(), "On");
    EXPECT_EQ(Text(option.m_pButton), "Vibration");
    // Counted just before the release, so the rise can only come from lines that the option gives
    // back.
    const int free = Resources()->NumberOfFreeLineObjects();
    option.ReleaseResources(Resources());
    EXPECT_GT(Resources()->NumberOfFreeLineObjects(), free) << "the value lines go back with the button";
}

TEST_F(MenuOptionElements, OneTextResourceGivesOneChoicePerLine)
{
    EXPECT_EQ(Element<ZToggleText>("Lines")->m_iUpperBound, 2);
    EXPECT_EQ(Shown("Lines"), "a");
    // Three lines give the values 0 to 2, and left from 0 goes round to the last, "c".
    Element<ZToggleText>("Lines")->Click(ZW_LEFT, 0, m_pSystem);
    EXPECT_EQ(Shown("Lines"), "c");
    EXPECT_EQ(Element<ZToggleText>("Ended")->m_Texts.size(), 2u);   // no empty last choice
    ZToggleText* pair = Element<ZToggleText>("Pair");
    // The carriage return and the line feed each end a choice: "p", then nothing, then "q".
    ASSERT_EQ(pair->m_Texts.size(), 3u);   // CR LF: an empty choice between
    EXPECT_STREQ(pair->m_Texts[1].c_str(), "");
    EXPECT_STREQ(pair->m_Texts[2].c_str(), "q");

    // A display line is cut at 255 bytes; a value outside the choices shows nothing.
    ZToggleText* lines = Element<ZToggleText>("Lines");
    // Added after reading, as one more choice at the end of the list.
    lines->AddText(std::string(300, 'w').c_str());
    EXPECT_EQ(lines->m_Texts.back().size(), 255u);
    lines->m_iLocalValue = 9;
    lines->OptionChanged();
    EXPECT_EQ(Shown("Lines"), "");
}

TEST_F(MenuOptionElements, SlidersShowTheirValueAndCancelPutsItBack)
{
    ZGUISlider* music = Element<ZGUISlider>("Music");
    ASSERT_NE(music->m_pSlider, nullptr);
    EXPECT_EQ(music->m_iSavedValue, 100);   // remembered while the window opened
    Settings()->m_lPcLayout = 1;
    // SetValue passes through the bound option, so the stored text and the level of the audio
    // group change with the slider.
    music->SetValue(80);
    EXPECT_EQ(Config("Audio_Volume_Music"), "80.000000");
    EXPECT_FLOAT_EQ(GroupLevel("Music_User"), 0.8f);
    EXPECT_EQ(Extra("Music"), "80");   // "%80": the slider shows what follows the percent sign
    Settings()->m_lPcLayout = 2;
    music->SetValue(70);
    EXPECT_EQ(Extra("Music"), "70");
    ZGUISlider* scale = Element<ZGUISlider>("Scale");
    scale->SetValue(15);
    // 15 times the FloatMultiplier of 0.1.
    EXPECT_EQ(Extra("Scale"), "1.5");

    // The number is shown as it is, never looked up as a text id (one the texts have here).
    struct SNumberTexts : ResourceCollection {
        // Answers for exactly the two numbers the sliders show, so a lookup would be seen on
        // screen; other keys go to the normal texts.
        const char* GetResourceText(const char* prefix, const char* key) override
        {
            return std::strcmp(key, "70") == 0 || std::strcmp(key, "1.5") == 0 ? "looked up"
                                                                                  : ResourceCollection::GetResourceText(prefix, key);
        }
    } numbers;
    ResourceCollection* texts = g_pEngineData->m_pResources;
    // The global pointer now leads to a local object and must be put back before this test ends.
    // That is why the checks in between are EXPECT, which goes on after a failure, and not ASSERT,
    // which would return early.
    g_pEngineData->m_pResources = &numbers;
    for (int32_t layout : {1, 2}) {  // the console layout, the PC layout
        Settings()->m_lPcLayout = layout;
        music->SetValue(70);
        EXPECT_EQ(Extra("Music"), "70") << layout;
        scale->SetValue(15);
        // The multiplier counts in the PC layout alone; the console layout shows the plain 15.
        EXPECT_EQ(Extra("Scale"), layout == 2 ? "1.5" : "15") << layout;
    }
    g_pEngineData->m_pResources = texts;

    ZGUISliderText* named = Element<ZGUISliderText>("Named");
    named->SetValue(1);
    EXPECT_EQ(Extra("Named"), "high");
    // 8 is within the UpperBound but past the two texts, so there is nothing to show.
    named->SetValue(8);
    EXPECT_EQ(Extra("Named"), "");

    // The slider's change reaches the element through the GUI system.
    EXPECT_TRUE(m_pSystem->OnSliderChange(uint32_t(music->m_pSlider->GetRef()), 30));
    // The system finds the element by the slider's reference and hands it the 30, which ends up in
    // the bound option.
    EXPECT_EQ(m_pOptions->GetOptionValue("Audio_Volume_Music", 0), 30);
    // Cancel: the value the window opened with, without a pulse.
    music->Cancel();
    EXPECT_EQ(Config("Audio_Volume_Music"), "100.000000");
}

// A window that the options window leads to gives it back with the value it opened with when
// the back key rolls back to it or the window closes, so that cancelling still puts back the start;
// opening it anew takes the value it has then.
TEST_F(MenuOptionElements, UnsavedValuesOutliveARollBack)
{
    // Read in addition to the menu of SetUp, whose windows stay available.
    ReadMenu(R"(<Window Name="Sub" RollBackWindow="Options" />)");
    ZGUISlider* music = Element<ZGUISlider>("Music");
    // The last column is what Cancel should bring back: 100 where the window merely reappears, 80
    // where it is opened anew and so remembers the changed value.
    const struct {
        const char* m_szHow;
        std::function<void()> m_Back;
        int m_iSaved;
    } cases[] = {
        {"back key", [this] { Press(0x86); }, 100},
        {"close", [this] { m_pSystem->CloseWindow(false); }, 100},
        {"opened anew", [this] { m_pSystem->OpenWindow("Options", true, true); }, 80},
    };
    for (const auto& c : cases) {
        // Clears away the window that SetUp or the previous case left open, so the count of 1
        // below means Options alone.
        m_pSystem->CloseWindow(true);
        // Set before the window opens, because the opening is the moment at which the value is
        // remembered.
        m_pOptions->SetOptionValue("Audio_Volume_Music", 100, 0);
        ASSERT_TRUE(m_pSystem->OpenWindow("Options", true, false));
        music->SetValue(80);
        ASSERT_TRUE(m_pSystem->OpenWindow("Sub", true, false));
        c.m_Back();
        ASSERT_NE(m_pSystem->GetTopWindow(), nullptr) << c.m_szHow;
        EXPECT_STREQ(m_pSystem->GetTopWindow()->GetName(), "Options") << c.m_szHow;
        EXPECT_EQ(m_pSystem->OpenWindowCount(), 1) << c.m_szHow;
        ASSERT_NE(music->m_pSlider, nullptr) << c.m_szHow;
        // Coming back does not itself undo anything: the changed value holds until Cancel.
        EXPECT_EQ(m_pOptions->GetOptionValue("Audio_Volume_Music", 0), 80) << c.m_szHow;
        music->Cancel();
        EXPECT_EQ(m_pOptions->GetOptionValue("Audio_Volume_Music", 0), c.m_iSaved) << c.m_szHow;
    }
}

TEST_F(MenuOptionElements, TheFloatSliderTableHasSixteenEntries)
{
    // The table is static and shared by the sliders, so the test first makes sure that it starts
    // with no entry but Scale's.
    for (const auto& entry : ZGUISlider::s_aFloatSliders)
        ASSERT_TRUE(entry.m_pSlider == nullptr || entry.m_pSlider == Element<ZGUISlider>("Scale"));
    const char* floats[] = {"DisplayAsFloat", "True", "FloatMultiplier", "0.5", nullptr};
    // Sized once, since the table refers to sliders by address.
    std::vector<ZGUISlider> sliders(16);
    ScriptLogCapture capture;
    for (ZGUISlider& s : sliders)
        s.readParams(floats, &m_Defs);
    // The seventeenth (Scale took one) gets no entry, and Scale keeps its own.
    EXPECT_EQ(sliders[15].FloatEntry(), -1);
    EXPECT_GE(Element<ZGUISlider>("Scale")->FloatEntry(), 0);
    // One line for the one slider that found the table full; the fifteen before it were entered
    // quietly.
    EXPECT_EQ(capture.m_Lines.size(), 1u);
    // A slider gives its entry back when it is destroyed, which leaves Scale's.
    sliders.clear();
    int used = 0;
    for (const auto& entry : ZGUISlider::s_aFloatSliders)
        used += entry.m_pSlider != nullptr;
    EXPECT_EQ(used, 1);
}

TEST_F(MenuOptionElements, TogglesShowTheirLabelInTheMenuFont)
{
    m_pSystem->CloseWindow(false);
    ASSERT_TRUE(m_pSystem->OpenWindow("Fonts", true, false));
    ZFONT* menu = Resources()->m_apFonts[IGUIElement::FONT_Menu];
    ASSERT_NE(menu, nullptr);
    // Were both fonts the same object, the comparison at the end would prove nothing.
    ASSERT_NE(menu, Resources()->m_apFonts[IGUIElement::FONT_Header]);
    for (const char* name : {"HeadCount", "HeadText", "HeadPictures"}) {
        SCOPED_TRACE(name);
        ZToggle* toggle = Element<ZToggle>(name);
        ASSERT_NE(toggle, nullptr);
        // The Font attribute was read and kept, so the menu font on the line is the toggle's own
        // choice and not a lost attribute.
        ASSERT_EQ(toggle->m_eFont, IGUIElement::FONT_Header);
        ZLINEOBJ* line = IGUIElement::GetFirstLineObj(toggle->m_pButton);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetFont(), menu);
    }
}

TEST_F(MenuOptionElements, AGuiToggleShowsTheChildOfItsValue)
{
    ZGUIToggle* pictures = Element<ZGUIToggle>("Pictures");
    ASSERT_EQ(pictures->m_Children.size(), 2u);
    auto* off = Element<ZTextBlock>("Off");
    auto* on = Element<ZTextBlock>("On");
    ASSERT_NE(off->m_pGroup, nullptr);
    // Only the child of the current value is set up, and it hangs below the toggle's button; the
    // other one has no group.
    EXPECT_EQ(off->m_pGroup->ParentGroup(), pictures->m_pButton);
    EXPECT_EQ(on->m_pGroup, nullptr);
    // From 0 to 1: the old child's group is released and the new child is set up in its place.
    pictures->Click(ZW_SELECT, 0, m_pSystem);
    EXPECT_EQ(off->m_pGroup, nullptr);
    ASSERT_NE(on->m_pGroup, nullptr);
    EXPECT_EQ(Text(on->m_pGroup), "on");
    m_pSystem->CloseWindow(false);
    // Closing the window also releases the child that is on show, although the window reaches it
    // only through the toggle.
    EXPECT_EQ(on->m_pGroup, nullptr);
}

}  // namespace
}  // namespace kvntest
