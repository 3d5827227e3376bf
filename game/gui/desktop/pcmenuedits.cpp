// The text edits of the menu-file rewrite before the block scan: the key column, the hidden-object
// hits, the check-box offset, the memory-card texts and the replaced windows and legends.
#include "game/gui/desktop/pcmenufragments.h"
#include "game/gui/desktop/pcmenupatchsteps.h"

namespace {

// Rewrites parts of a menu file's XML text in place by plain string search, before the file is
// parsed. PortPcMenuPrepareEdits and PortPcMenuPrepareBlocks run first and PortPcMenuExitEntry
// later, all on the same SPcMenuText. Small edits replace one range directly. Edits that may hit
// many places read a view of the unchanged text, collect the pieces in a builder and commit them
// once at the end. Which edits run depends on the conditions and on the window or template names
// found in the text, and an edit whose search text is missing does nothing.
struct SMemoryCardPair {
    // Both strings keep their quotes, because MemoryCardTexts relies on old and new values
    // starting and ending with one when two values share a quote.
    const char* m_pszOld;
    const char* m_pszNew;
    const char* m_pszNewIngame;  // null: the same in every file
};

// Each value with its quotes, so that only whole attribute values match.
const SMemoryCardPair kMemoryCardPairs[] = {
    {"\"MemoryCard/SaveMessageIngame\"", "\"SaveLoad/SavingGame\"", nullptr},
    {"\"MemoryCard/Overwriting\"", "\"SaveLoad/SavingGame\"", nullptr},
    {"\"MemoryCard/12\"", "\"SaveLoad/SavingProfile\"", nullptr},
    {"\"MemoryCard/CreateProfileIngame\"", "\"SaveLoad/SavingProfile\"", nullptr},
    {"\"MemoryCard/Loading\"", "\"SaveLoad/LoadingProfile\"", "\"SaveLoad/LoadingGame\""},
    {"\"MemoryCard/21\"", "\"SaveLoad/LookingForProfiles\"", "\"SaveLoad/EnumerateGames\""},
    {"\"MemoryCard/32\"", "\"SaveLoad/DeletingProfile\"", nullptr},
    {"\"MemoryCard/10\"", "\"SaveLoad/SaveFailed\"", nullptr},
    {"\"MemoryCard/OverwriteFailed\"", "\"SaveLoad/SaveFailed\"", nullptr},
    {"\"MemoryCard/16\"", "\"SaveLoad/NoSaveData\"", nullptr},
    {"\"MemoryCard/17\"", "\"SaveLoad/LoadFailed\"", nullptr},
    {"\"MemoryCard/LoadFailed\"", "\"SaveLoad/LoadFailed\"", nullptr},
    {"\"MemoryCard/LoadGameFailed\"", "\"SaveLoad/LoadFailed\"", nullptr},
    {"\"MemoryCard/DeleteFailed\"", "\"SaveLoad/DeleteFailed\"", nullptr},
    {"\"MemoryCard/NoAvailableProfiles\"", "\"SaveLoad/NoAvailableProfiles\"", nullptr},
    {"\"MemoryCard/19\"", "\"SaveLoad/LoadSuccessful\"", nullptr},
    {"\"MemoryCard/SaveConfirmation\"", "\"MemoryCard/SaveProgress\"", nullptr},
    {"\"MemoryCard/MCChangedOverwriteSaveData\"", "\"MemoryCard/35\"", nullptr},
    {"\"MemoryCard/MCChangedWriteSaveData\"", "\"MemoryCard/SaveProgress\"", nullptr},
    {"\"MemoryCard/07\"", "\"SaveLoad/LoadFailed\"", nullptr},
    {"\"MemoryCard/NoMCFrontendSave\"", "\"SaveLoad/SaveFailed\"", nullptr},
    {"\"MemoryCard/LoadGameNoProfile\"", "\"SaveLoad/NoSaveData\"", nullptr},
    {"\"MemoryCard/LoadGameProfileCorrupt\"", "\"SaveLoad/LoadFailed\"", nullptr},
};

constexpr std::string_view kKeyColumn = "<GuiElement Type=\"TextBlock\" Y=\"0\" X=\"350\" />";
constexpr std::string_view kKeyColumnRight = "<GuiElement Type=\"TextBlock\" Y=\"0\" X=\"385\" Alignment=\"Right\" />";
constexpr std::string_view kKeyList = "Interface=\"ButtonConfigurationList\"";
// Left open without a closing quote, so that it matches every graphic whose name begins with
// BriefingMega.
constexpr std::string_view kBriefingMega = "ButtonGraphic=\"BriefingMega";
constexpr std::string_view kHiddenColi = "MouseColiOnHiddenObjects";
// Starts with a blank because it goes directly behind the element name; the blank that was already
// there then separates it from the next attribute.
constexpr std::string_view kHiddenColiAttribute = " MouseColiOnHiddenObjects=\"True\"";
constexpr std::string_view kCheckBoxOffset = "<Template Name=\"CheckBoxOffset\" X=\"23\" Y=\"-16\" />";
// Exactly as long as the text it replaces, so this edit moves nothing behind it.
constexpr std::string_view kCheckBoxOffsetPc = "<Template Name=\"CheckBoxOffset\" X=\"12\" Y=\"-14\" />";

// Moves the first key column from X 350 to a right-aligned 385, but only when a
// ButtonConfigurationList comes before it. The same TextBlock without such a list ahead of it is
// left alone.
void KeyColumn(SPcMenuText& text)
{
    const int at = PcMenuFind(text, kKeyColumn);
    // A column at offset 0 is refused together with a missing one, since no list could stand
    // before it.
    if (at <= 0)
        return;
    const int list = PcMenuFind(text, kKeyList);
    if (list < 0 || list >= at)
        return;
    PcMenuReplaceRange(text, at, at + int(kKeyColumn.size()), kKeyColumnRight);
}

// After the name of every element that shows a BriefingMega button graphic: the element also
// takes mouse hits on its hidden pieces.
void HiddenObjectHits(SPcMenuText& text)
{
    const std::string_view view = PcMenuView(text);
    int at = PcMenuFind(text, kBriefingMega);
    if (at < 0)
        return;
    SPcMenuBuilder builder;
    int copied = 0;
    int lastBracket = -1;
    bool changed = false;
    while (at >= 0) {
        // Walks back to the bracket that opens the element, but not past the last one handled. A
        // second BriefingMega graphic in the same element stops at lastBracket and is skipped, so
        // the attribute goes in once. With no bracket at all the walk ends at -1, which the same
        // test rejects.
        int bracket = at - 1;
        while (bracket > lastBracket && view[size_t(bracket)] != '<')
            --bracket;
        if (bracket > lastBracket) {
            lastBracket = bracket;
            const std::string_view element = view.substr(size_t(bracket), size_t(at - bracket));
            if (element.find(kHiddenColi) == std::string_view::npos) {
                // Finds the end of the element name. For <GuiElement
                // ButtonGraphic="BriefingMega... with the bracket at 0, nameEnd becomes 11; the
                // text up to there is copied, the attribute follows, and copying resumes at the
                // blank.
                int nameEnd = bracket + 1;
                while (nameEnd < at && view[size_t(nameEnd)] != ' ' && view[size_t(nameEnd)] != '\t')
                    ++nameEnd;
                if (nameEnd < at) {
                    PcMenuBuilderAppend(builder, view.substr(size_t(copied), size_t(nameEnd - copied)));
                    PcMenuBuilderAppend(builder, kHiddenColiAttribute);
                    copied = nameEnd;
                    changed = true;
                }
            }
        }
        at = PcMenuFind(text, kBriefingMega, at + int(kBriefingMega.size()));
    }
    if (!changed)
        return;
    // The tail behind the last insertion has to be added before the commit, or the file would end
    // at that element. The view belongs to the old text and must not be used after the commit.
    PcMenuBuilderAppend(builder, view.substr(size_t(copied)));
    PcMenuBuilderCommit(builder, text);
}

// One pass over the quoted memory-card values; no new value is an old one of a later pair and a
// value's closing quote may open the next, so this is the pairs applied one after the other.
void MemoryCardTexts(SPcMenuText& text, bool ingame)
{
    // The opening quote is part of the prefix, so every hit is a possible start of a table value.
    constexpr std::string_view kPrefix = "\"MemoryCard/";
    int at = PcMenuFind(text, kPrefix);
    if (at < 0)
        return;
    const std::string_view view = PcMenuView(text);
    SPcMenuBuilder builder;
    int copied = 0;
    bool changed = false;
    while (at >= 0) {
        // For a value that is not in the table the search goes on one character further, and the
        // text is copied unchanged with the next piece.
        int next = at + 1;
        // The comparison includes the closing quote, so "MemoryCard/12" can't match the start of a
        // longer name, and at most one pair fits at a position. Matching reads the old view: a new
        // pair whose result is the old value of another pair would not be replaced a second time.
        for (const SMemoryCardPair& pair : kMemoryCardPairs) {
            const std::string_view old = pair.m_pszOld;
            if (view.substr(size_t(at), old.size()) != old)
                continue;
            const std::string_view value = ingame && pair.m_pszNewIngame ? pair.m_pszNewIngame : pair.m_pszNew;
            // A hit before copied can only be one character back, on the shared quote. In
            // "MemoryCard/12"MemoryCard/21" the first value is 15 long; from offset 0, copied is
            // 15 and the next hit is at 14, so the second value is written without its first
            // character.
            if (at >= copied) {
                PcMenuBuilderAppend(builder, view.substr(size_t(copied), size_t(at - copied)));
                PcMenuBuilderAppend(builder, value);
            } else {
                // This value opens with the quote that closed the last one, already written.
                PcMenuBuilderAppend(builder, value.substr(size_t(copied - at)));
            }
            copied = at + int(old.size());
            // The closing quote may open the next value, as it would for the pairs in turn.
            next = copied - 1;
            changed = true;
            break;
        }
        at = PcMenuFind(text, kPrefix, next);
    }
    if (!changed)
        return;
    PcMenuBuilderAppend(builder, view.substr(size_t(copied)));
    PcMenuBuilderCommit(builder, text);
}

// Puts in the legends that match the file, which is recognised by a name it contains. A front-end
// file wins over an in-game one, and the other names are tried just for files that are neither.
// Each call names the opening of the first and of the last element to be replaced, the text that
// closes the last, and the fragment; a single element is named twice.
void Legends(SPcMenuText& text, bool frontEnd, bool ingame)
{
    if (frontEnd || ingame) {
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"Legend\">", "<Template Name=\"Legend6\">", "</Template>",
                                   frontEnd ? kPcMenuFrontEndLegends : kPcMenuIngameLegends);
        return;
    }
    if (PcMenuContains(text, "Name=\"TK3Briefing\"")) {
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"Legend1\">", "<Template Name=\"Legend4\">", "</Template>",
                                   kPcMenuBriefingLegends);
    } else if (PcMenuContains(text, "Name=\"WeaponSelectMenu\"")) {
        // This range covers loose elements, from the back entry to the start-mission entry, so it
        // closes with "/>" where the template ranges close with "</Template>".
        PcMenuReplaceInPs2Platform(text, "<GuiElement Text=\"Buttons/Back\" Type=\"TextBlock\"",
                                   "Type=\"CheckForNonConcealableWeapons\"", "/>", kPcMenuWeaponSelectLegend);
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"WeaponDetailsLegend\">",
                                   "<Template Name=\"WeaponDetailsLegend\">", "</Template>", kPcMenuWeaponDetailsLegend);
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"CustomWeaponLegend\">",
                                   "<Template Name=\"CustomWeaponLegend\">", "</Template>", kPcMenuCustomWeaponLegend);
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"UpgradeLegend\">", "<Template Name=\"ItemUpgradeLegend\">",
                                   "</Template>", kPcMenuUpgradeLegends);
    } else if (PcMenuContains(text, "Name=\"MissionBreakdown\"")) {
        PcMenuReplaceInPs2Platform(text, "<GuiElement X=\"140\" Y=\"420\" Type=\"TextBlock\" Text=\"LevelStats/LS_BACK\"",
                                   "Type=\"LevelCompletedBeforeLoadNextScene\"", "/>", kPcMenuBreakdownFooter);
    } else if (PcMenuContains(text, "Name=\"SaveLoadDialogLegend\"")) {
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"SaveLoadDialogLegend\">",
                                   "<Template Name=\"SaveLoadLegend2\">", "</Template>", kPcMenuSaveLoadLegends);
    }
}

}  // namespace

void PortPcMenuPrepareEdits(SPcMenuText& text, const SPcMenuConditions& conditions)
{
    KeyColumn(text);
    if (conditions.m_bPcMouse)
        HiddenObjectHits(text);
}

void PortPcMenuPrepareBlocks(SPcMenuText& text, const SPcMenuConditions& conditions)
{
    const int offset = PcMenuFind(text, kCheckBoxOffset);
    if (offset >= 0)
        PcMenuReplaceRange(text, offset, offset + int(kCheckBoxOffset.size()), kCheckBoxOffsetPc);
    // Both flags are taken once, before the larger replacements, and steer the memory-card values,
    // the windows and the legends below.
    const bool frontEnd = PcMenuContains(text, "Name=\"MainMenu\"");
    const bool ingame = PcMenuContains(text, "Name=\"IngameMenu\"");
    MemoryCardTexts(text, ingame);
    if (frontEnd) {
        // The fragment holds two windows, EnterProfileNameMenu and EnterProfileNamePadMenu,
        // although the range names just the first.
        PcMenuReplaceInPs2Platform(text, "<Window Name=\"EnterProfileNameMenu\"", "<Window Name=\"EnterProfileNameMenu\"",
                                   "</Window>", kPcMenuProfileWindows);
    }
    if (PcMenuContains(text, "Name=\"TrainingBriefing\"")) {
        PcMenuReplaceInPs2Platform(text, "<Template Name=\"TrainingLegend\">", "<Template Name=\"TrainingLegend\">",
                                   "</Template>", kPcMenuTrainingLegend);
    }
    // With the skip condition off, the timer that leads to PressStartMenu stays as it is in the
    // file.
    if (frontEnd && conditions.m_bSkipIntros) {
        PcMenuReplaceInPs2Platform(text, "<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\"",
                                   "<GuiElement Type=\"OpenWindowTimer\" Window=\"PressStartMenu\"", "/>",
                                   kPcMenuStartTimer);
    }
    if (conditions.m_bPcMenus)
        Legends(text, frontEnd, ingame);
}

// Adds the exit entry behind the first element with the ExitProfile text. It has to run before
// AddQuitToLauncher, which looks for the ExitGame text of this new entry and puts its own entry
// behind it.
void PortPcMenuExitEntry(SPcMenuText& text, const SPcMenuConditions& conditions)
{
    if (conditions.m_bPcMenus)
        return;
    const int exit = PcMenuFind(text, "Text=\"ExitProfile\"");
    if (exit < 0)
        return;
    const int close = PcMenuFind(text, "/>", exit);
    if (close < 0)
        return;
    // An empty range just past the two characters of "/>" makes this an insertion; nothing is
    // overwritten.
    PcMenuReplaceRange(text, close + 2, close + 2, kPcMenuExitEntry);
}
