// The briefing's buttons and the tutorial's training pages: the target-detail and hint buttons
// that number themselves in creation order, the bought hints, the training page arrows and the
// training text split into header and body.
#pragma once

#include "game/gui/hud/infodisplay.h"
#include "game/gui/xmlmenu/navigator.h"
#include "game/gui/xmlmenu/windowactions.h"

#include <cstdint>


// The current level's code ("M02"), empty without a campaign level.
const char* BriefingLevelCode();
// The scene's text of a key, null when there is none.
const char* BriefingText(const char* key);

// One objective's target page; shown only for an objective the mission has.
class ZTK3BriefingDetailButton : public ZOpenSubwindow {
public:
    // Objective kinds as the campaign record keeps the current one.
    enum EKind { kNone = 0, kTarget = 1, kRetrieve = 2, kEscape = 3, kDispose = 4, kProtect = 5, kOptional = 6 };

    bool Use() override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    // The label of the objective's type, ending in a line feed.
    void SetText() override;
    // Select would turn the target page over; it does nothing while there is no target page.
    void Click(int event, int subId, ZXMLGUISystem* system) override;

    // The label for a type text: its key under "AllLevels/Interface", whether it is red, whether a
    // target number follows, and the kind; false for a type without a label.
    static bool TypeLabel(const char* type, const char** key, bool* red, bool* numbered, int* kind);

    int m_iObjective = 0;
    zstring m_Label;
    bool m_bRed = false;
    static int m_lElementCount;
    static int m_lCurrentTargetNumber;
};

// One hint; hints after the first show once the one before them is bought.
class ZTK3HintButton : public ZOpenSubwindow {
public:
    static constexpr int kHints = 8;
    static constexpr int kPrice = 3500;

    bool Use() override;
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void SetText() override;
    // Buys the intel up to this hint; a bought one is free and silent.
    void Click(int event, int subId, ZXMLGUISystem* system) override;

    int m_iHint = 0;
    zstring m_Label;
    static int m_lElementCount;
    static int m_lCurrentHintNumber;
};

// The training page arrows: Prev goes to older messages, Next to newer ones.
class ZTK3NextPrev : public ZNavigator {
public:
    // The training messages of the info display now; tests stand in for it.
    virtual int MessageCount();
    // The game data's training page (0 without the game's data).
    static int Page();
    static void SetPage(int page);
    // The game data's page held within the count messages, written back when it was not.
    int ClampedPage(int count);
    void EnableButton(bool on);
    bool ButtonDisabled() const;

    int m_iPage = 0;
    static int8_t m_iCurrentIdx;
    static bool m_bNextTakeFocus;
    static bool m_bPrevTakeFocus;
};

class ZTK3TrainingPrev : public ZTK3NextPrev {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    void Update(bool selected) override;
};

class ZTK3TrainingNext : public ZTK3NextPrev {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Click(int event, int subId, ZXMLGUISystem* system) override;
    void Update(bool selected) override;
};

// A training text's header, the text before a line feed within its first 63 characters, and its
// body, the rest; without such a line feed the whole text is the body. False without a header.
bool TrainingTextSplit(const char* text, zstring& header, zstring& body);
// The training page shown for a page number and a message count: a page past the messages (a
// saved page from a longer list) is the oldest message; -1 without messages.
int TrainingPageShown(int page, int count);

// The objectives of the mission in the briefing (upper-cased, one line each, without gaps for
// the objectives it does not have) and in game, where each line carries its status.
class ZTK3ObjectivesBrief : public ZOpenWindow {
public:
    static constexpr int kObjectives = 6;
    struct SLine {
        int m_iObjective = 0;
        float m_vPosition[2] = {};
        zstring m_Text;
        zstring m_Status;
        bool m_bCompleted = false;
    };
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // The lines the objectives give at a position; the in-game form adds the status.
    void BuildLines(const float* position, bool inGame);

    SLine m_aLines[kObjectives];
    int m_iLines = 0;
    ZWINGROUP* m_apGroups[2 * kObjectives] = {};
    // The in-game form's completed / not completed arrows.
    ZWINGROUP* m_apArrows[kObjectives] = {};
    ZResourceManager* m_pResources = nullptr;
};

class ZTK3Objectives : public ZTK3ObjectivesBrief {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
};

// The tutorial's training page: the info display's message at the game data's training page,
// its header (white, above) and body. Making one turns the page to the newest message. The dialog
// sound waits five updates and is then handed to PlayDialog, which plays nothing yet.
class ZTK3TrainingInfo : public ZOpenWindow {
public:
    static constexpr int kDialogDelay = 5;

    ZTK3TrainingInfo();
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void Update(bool selected) override;
    void Invalidate() override;
    void ReleaseResources(ZResourceManager* resources) override;

    // The info display's messages now; tests stand in for it.
    virtual int MessageCount();
    virtual const ZInfoDisplay::sInfoStruct* Message(int i);
    virtual void PlayDialog(int soundId) { m_iPlayedSound = soundId; }

    zstring m_Header;
    zstring m_Body;
    int m_iShown = -1;
    int m_iPendingSound = 0;
    int8_t m_cDelay = 0;
    int m_iPlayedSound = 0;
    float m_vPosition[2] = {};
    ZResourceManager* m_pResources = nullptr;
    ZWINGROUP* m_pParent = nullptr;
    ZWINGROUP* m_pHeaderGroup = nullptr;
    ZWINGROUP* m_pBodyGroup = nullptr;

private:
    void ReleaseTexts();
};

// Plays the mission's spoken briefing again.
class ZReplayBriefing : public ZNavigator {
public:
    void Click(int event, int subId, ZXMLGUISystem* system) override;
};

// The button to the hints; the last mission has none to give.
class ZTK3OpenHint : public ZOpenWindow {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
};

// A hint's page: the hint text once its intel is bought, else the offer to buy it.
class ZTK3HintDetail : public IGUIElement {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
    void ReleaseResources(ZResourceManager* resources) override;
    // The text for a hint page's name ("Hint2"): the hint's number is its first digits.
    static const char* TextFor(const char* page);

    ZWINGROUP* m_pGroup = nullptr;
    zstring m_Shown;
};

// "Press Start": with keyboard prompts it asks for the keyboard's key instead.
class ZPressStart : public ZOpenWindow {
public:
    ZGUIElementLink Setup(const float* position, ZResourceManager* resources, ZWINGROUP* parent) override;
};
