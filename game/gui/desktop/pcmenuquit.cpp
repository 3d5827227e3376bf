// The quit-to-launcher entries of the front-end and in-game menu files and their windows.
#include "game/gui/desktop/pcmenufragments.h"
#include "game/gui/desktop/pcmenupatchsteps.h"

namespace {

// Adds launcher entries behind the exit, quit-game and level-quit entries, then adds or replaces a
// quit window. Entries are collected over the unchanged text, so new ones are not scanned again,
// and the windows are searched for after the commit because offsets have moved by then.
bool Has(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}

}  // namespace

void AddQuitToLauncher(SPcMenuText& text)
{
    const bool ingame = PcMenuContains(text, "<Window Name=\"IngameMenu\"");
    if (!ingame && !PcMenuContains(text, "<Window Name=\"MainMenu\""))
        return;
    // Type has to be the first attribute for an element to be considered.
    constexpr std::string_view kElement = "<GuiElement Type=\"";
    const std::string_view view = PcMenuView(text);
    SPcMenuBuilder builder;
    int copied = 0;
    bool changed = false;
    int at = PcMenuFind(text, kElement);
    while (at >= 0) {
        const int close = PcMenuFind(text, "/>", at);
        if (close < 0)
            break;
        const int after = close + 2;
        const std::string_view element = view.substr(size_t(at), size_t(after - at));
        const char* entry = nullptr;
        // The template value is left open, so names such as SaveLoadButtonTop match too.
        if (Has(element, "Text=\"ExitGame\""))
            entry = Has(element, "Template=\"SaveLoadButton") ? kPcMenuQuitToLauncherSaveLoad : kPcMenuQuitToLauncherLeft;
        else if (ingame && Has(element, "Text=\"QuitGame\""))
            entry = kPcMenuQuitToLauncherIngame;
        else if (ingame && Has(element, "Type=\"QuitLevel\"") && Has(element, "Scene=\"TeskerAshenTally\""))
            entry = kPcMenuQuitToLauncherLevel;
        if (entry) {
            PcMenuBuilderAppend(builder, view.substr(size_t(copied), size_t(after - copied)));
            PcMenuBuilderAppend(builder, entry);
            copied = after;
            changed = true;
        }
        at = PcMenuFind(text, kElement, after);
    }
    if (changed) {
        PcMenuBuilderAppend(builder, view.substr(size_t(copied)));
        PcMenuBuilderCommit(builder, text);  // a failed build leaves out only the entries
    }
    if (ingame) {
        // The dialog goes in even if no entry was added above.
        const int windows = PcMenuFind(text, "</Windows>");
        if (windows >= 0)
            PcMenuReplaceRange(text, windows, windows, kPcMenuQuitToLauncherDialog);
        return;
    }
    const int quit = PcMenuFind(text, "<Window Name=\"QuitGameMenu\"");
    if (quit < 0)
        return;
    const int end = PcMenuFind(text, "</Window>", quit);
    // The size of the literal counts its terminating zero, hence the minus one: 9 characters are
    // covered. The search text can't match "</Windows>", which has an s before the bracket.
    if (end >= 0)
        PcMenuReplaceRange(text, quit, end + int(sizeof("</Window>") - 1), kPcMenuQuitGameWindow);
}
