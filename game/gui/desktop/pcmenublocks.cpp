// The block scan of the menu-file rewrite: one action per Platform block, chosen from its start
// tag and content, for the reader to take in the same document order.
#include "game/gui/desktop/pcmenupatchsteps.h"

#include <cstring>

namespace {

// The caller's action array must have at least this many entries, as all of them are cleared.
constexpr int kMaxActions = 256;
// Blocks nested deeper are still counted but keep action 0.
constexpr int kMaxRememberedDepth = 32;

// With the PC menus, a PC block holding one of these is read.
const char* const s_apszPcDataBlockMarkers[] = {
    "Window=\"QuitGameMenu\"",
    "SaveOptions=\"True\" Cancel=\"True\"",
    "Type=\"CloseWindow\" Text=\"Buttons/Back\" Y=\"147\" X=\"15\"",
    "Type=\"StartMission\" Text=\"Buttons/Start\" Y=\"247\" X=\"335\"",
    "<Template Name=\"UDD_Options\">",
    "Window=\"LevelPerformance2\" Alignment=\"Right\"",
    "Window=\"MissionBreakdown\" Alignment=\"Right\"",
    "Type=\"ZBribesNavigator\" Alignment=\"Right\"",
    "Window=\"SC_SaveProfileMenu\" Template=\"SaveLoadButtonTop\"",
    "Window=\"SaveGameCheckMenu\" LimitSaveDialog=\"LimitSaveDialog\"",
};

// With the PC menus, a PS2 block holding one of these is skipped.
const char* const s_apszPcDataSkipPs2Markers[] = {
    "Window=\"ExtrasMenu\"",
    "Window=\"AdjustScreenMenu\"",
    "Option=\"Vibration\"",
    "Text=\"Options/TurnSpeed\"",
    "Template=\"Legend4\"",
    "Template=\"SaveLoadLegend\"",
    "Type=\"TextBlock\" Text=\"Buttons/Back2\" Y=\"147\" X=\"15\"",
    "Type=\"StartMission\" Text=\"Buttons/Start\" Y=\"247\" X=\"335\"",
    "<Template Name=\"UDD_Options\">",
    "Window=\"LevelPerformance2\" Link=\"False\"",
    "Window=\"MissionBreakdown\" Link=\"False\"",
    "Type=\"ZBribesNavigator\" Link=\"False\"",
    "Type=\"TextBlock\" Text=\"Buttons/Select2\" Font=\"Menu\" Y=\"243\" X=\"10\"",
    "Window=\"SaveConfirmationMenu\" Template=\"SaveLoadButtonTop\"",
    "Window=\"SaveConfirmationMenu\" LimitSaveDialog=\"LimitSaveDialog\"",
};

// An exact substring test, so a marker matches only with the same case, spacing and attribute
// order.
bool Has(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

template <size_t N>
bool HasAny(std::string_view text, const char* const (&markers)[N])
{
    for (const char* marker : markers)
        if (Has(text, marker))
            return true;
    return false;
}

// Returns 1 to read the block, -1 to skip it and 0 for no special action. The PC test comes first
// and returns, so a tag with both attributes never reaches the PS2 rule.
int8_t BlockAction(std::string_view tag, std::string_view content, const SPcMenuConditions& conditions)
{
    if (Has(tag, "PC=\"True\"")) {
        if (Has(content, "Type=\"QuitGame\""))
            return 1;
        if (conditions.m_bPcMenus && conditions.m_bHasMouse && Has(content, "Option=\"MouseSensitivity\""))
            return 1;
        // The button configuration depends on a keyboard alone, whereas mouse sensitivity above
        // needs both the PC menus and a mouse.
        if (conditions.m_bHasKeyboard &&
            (Has(content, "Window=\"ButtonConfiguration\"") || Has(content, "Name=\"ButtonConfiguration\"") ||
             Has(content, "Name=\"KbdButtonGraphicUp\"")))
            return 1;
        if (conditions.m_bPcMenus && HasAny(content, s_apszPcDataBlockMarkers))
            return 1;
        return 0;
    }
    // A block defining the Window or SaveLoadWindow template is never skipped, even when it also
    // holds a marker.
    if (Has(tag, "PS2=\"True\"") && conditions.m_bPcMenus && !Has(content, "<Template Name=\"Window\"") &&
        !Has(content, "<Template Name=\"SaveLoadWindow\"") && HasAny(content, s_apszPcDataSkipPs2Markers))
        return -1;
    return 0;
}

}  // namespace

// Numbers blocks by their start tags but writes each action at the closing tag. With block 0
// around block 1, actions[1] is written before actions[0]. A block that is never closed keeps 0.
// The recorded count stops at 256, so 300 blocks give 256.
void PortPcMenuScanBlocks(const SPcMenuText& text, const SPcMenuConditions& conditions, int8_t* actions,
                          int* recorded)
{
    std::memset(actions, 0, kMaxActions);
    *recorded = 0;
    const std::string_view view = PcMenuView(text);
    int openNumber[kMaxRememberedDepth];
    size_t openStart[kMaxRememberedDepth];
    int depth = 0;
    int blocks = 0;
    const char* const data = view.data();
    const size_t size = view.size();
    // The length is tested first, so the comparison never reads past the end of the text.
    auto at_ = [&](size_t i, const char* what, size_t n) { return size - i >= n && std::memcmp(data + i, what, n) == 0; };
    size_t at = 0;
    while (at < size) {
        const void* found = std::memchr(data + at, '<', size - at);
        if (!found)
            break;
        const size_t lt = size_t(static_cast<const char*>(found) - data);
        // Comments are jumped over whole, so Platform tags inside them do not shift the numbering.
        // An unclosed comment ends the scan.
        if (at_(lt, "<!--", 4)) {
            const size_t end = view.find("-->", lt + 4);
            if (end == std::string_view::npos)
                break;
            at = end + 3;
            continue;
        }
        // The character after the name must end it, so a longer tag name beginning with Platform
        // is not counted.
        if (at_(lt, "<Platform", 9) && size - lt > 9 &&
            (data[lt + 9] == ' ' || data[lt + 9] == '\t' || data[lt + 9] == '>')) {
            if (depth < kMaxRememberedDepth) {
                openNumber[depth] = blocks;
                openStart[depth] = lt;
            }
            // Depth grows even when the block is not remembered, which keeps later closing tags
            // paired with their own start tags.
            ++depth;
            ++blocks;
            at = lt + 9;
            continue;
        }
        // A closing tag with no open block is passed over.
        if (depth > 0 && at_(lt, "</Platform", 10)) {
            --depth;
            if (depth < kMaxRememberedDepth && openNumber[depth] < kMaxActions) {
                const size_t start = openStart[depth];
                const size_t tagEnd = view.find('>', start);
                const std::string_view tag = view.substr(start, tagEnd == std::string_view::npos ? std::string_view::npos
                                                                                                 : tagEnd + 1 - start);
                // The content runs from the start tag to the closing tag and includes nested
                // blocks, so a marker inside an inner block also matches the outer one.
                const std::string_view content = view.substr(start, lt - start);
                actions[openNumber[depth]] = BlockAction(tag, content, conditions);
            }
            at = lt + 10;
            continue;
        }
        at = lt + 1;
    }
    *recorded = blocks < kMaxActions ? blocks : kMaxActions;
}
