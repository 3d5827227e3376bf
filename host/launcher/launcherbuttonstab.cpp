// The BUTTONS tab: one binding row per game action (key, alternate key and, except for the
// stick-driven moves, a controller cell), then the key bindings of the mods that show settings,
// with the column headings drawn above the scrolling list.
#include "host/input/moderninput.h"
#include "host/input/sysinputsdl.h"
#include "host/launcher/launcherbuttons.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherwidgets.h"
#include "host/mods/modmanager.h"
#include "host/mods/modsettings.h"
#include "host/settings.h"

#include <SDL3/SDL_stdinc.h>

// Draws the binding list and carries out clears; giving a cell a new control is the work of
// LauncherCaptureBind. The tables are indexed by action number, which is also the row identifier
// and the first index of m_alKeys. DrawButtonsTab hands the current bindings to BindingRowCells
// and writes back the cell reported as cleared, straight into Settings() for game actions and
// through the mod manager for mods. The headings are drawn apart from the rows, so both must keep
// the same column geometry.
const char* const s_apszActionNames[kSettingsActionCount] = {
    "Map", "Reload", "Sneak", "Fire", "Drop / cancel", "Pick up", "Action", "Holster / inventory", "Objectives", "Throw",
    "Camera", "Pause", "Zoom in", "Menu right", "Zoom out", "Menu left", "Move left", "Move right", "Move forward",
    "Move back", "Look left", "Look right", "Look up", "Look down", "Quick save", "Quick load", "Debug menu",
    "Mod inspector", "Reload mods", "Toggle fullscreen"};

// What the mouse does for an action, shown in its key cell when a mouse is present.
const char* const s_apszPcMouse[kSettingsActionCount] = {
    nullptr, nullptr, nullptr, "LEFT MOUSE", nullptr, nullptr, nullptr, "RIGHT MOUSE", nullptr, "HOLD G",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "MOUSE", "MOUSE", "MOUSE", "MOUSE", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

const char* const s_apszHeads[3] = {"KEY", "ALTERNATE", "CONTROLLER"};

}  // namespace

bool LauncherModShowsBindings(const SModInfo* mod)
{
    // The null test comes first, so a caller may pass what ModManagerGet returned unchecked.
    return mod && !mod->m_bErrorEntry && mod->m_iBindingCount > 0 && (mod->m_bBuiltIn || ModManagerIsModActive(mod));
}

int* LauncherActionPadSlot(SSettingsSDL* settings, int action)
{
    // The first 16 actions have their pad slot looked up, the later ones use their own number.
    // Indexing m_alPad by action directly would reach the wrong slot wherever the two differ.
    return &settings->m_alPad[action < 16 ? InputPadBindingSlot(action) : action];
}

float DrawBindingHeader(ImVec2 at, float width)
{
    const float S = s_Page.m_fScale;
    ImDrawList* list = ImGui::GetWindowDrawList();
    ImFont* bold = LauncherBoldFont();
    const float size = 13.0f * S, tracking = 2.0f * S;
    TrackedTextAt(list, size, ImVec2(at.x + 18.0f * S, at.y), LauncherColour::kGrey, "ACTION", tracking, 1);
    // The same cell centres as the binding rows (their right edge 22 S in, 138 S apart).
    const float right = at.x + width - 22.0f * S;
    // Without a keyboard the loop starts at 2, leaving just the CONTROLLER heading.
    for (int j = InputHasKeyboard() ? 0 : 2; j <= 2; ++j) {
        float textWidth = 0.0f;
        for (const char* p = s_apszHeads[j]; *p; ++p)
            textWidth += bold->CalcTextSizeA(size, FLT_MAX, 0.0f, p, p + 1).x + tracking;
        // With S = 1, at.x = 0 and width = 1000, right is 978 and the headings end at 698, 836 and
        // 974. The measured width has one tracking step after the last letter, which the draw
        // position adds back.
        const float cellRight = right - 138.0f * S * float(2 - j) - 64.0f * S + 60.0f * S;
        TrackedTextAt(list, size, ImVec2(cellRight - textWidth + tracking, at.y), LauncherColour::kGrey, s_apszHeads[j],
                      tracking, 1);
    }
    const float lineY = at.y + size + 10.0f * S;
    list->AddLine(ImVec2(at.x, lineY), ImVec2(at.x + width, lineY), IM_COL32(214, 214, 207, 255), 1.0f);
    return lineY - at.y + 12.0f * S;
}

void DrawButtonsTab()
{
    SSettingsSDL* s = Settings();
    const bool mouse = InputHasMouse();
    for (int a = 0; a < kSettingsActionCount; ++a) {
        int* pad = LauncherActionPadSlot(s, a);
        const bool noController = SettingsActionIsAxis(a);
        // The result names the cell to clear: 0 key, 1 alternate, 2 controller. Other results
        // change nothing.
        const int clear = BindingRowCells(a, s_apszActionNames[a], nullptr, s->m_alKeys[a][0], s->m_alKeys[a][1],
                                          noController ? kPadNone : *pad, noController, mouse ? s_apszPcMouse[a] : nullptr);
        if (clear == 2)
            *pad = kPadNone;
        else if (clear == 0 || clear == 1)
            s->m_alKeys[a][clear] = 0;
    }
    const int mods = SDL_min(ModManagerCount(), kLauncherBindingMods);
    for (int m = 0; m < mods; ++m) {
        const SModInfo* mod = ModManagerGet(m);
        if (!LauncherModShowsBindings(mod))
            continue;
        // The cap keeps row identifiers unique: a ninth binding of mod 0 would get 30 + 8 = 38,
        // which is mod 1's first row.
        const int count = SDL_min(ModManagerBindingCount(m), kLauncherBindingsPerMod);
        for (int b = 0; b < count; ++b) {
            const SModBindingDef* def = ModManagerBindingGet(m, b);
            if (!def)
                continue;
            const int clear = BindingRowCells(LauncherModBindingRow(m, b), def->m_szLabel, def->m_szHelp[0] ? def->m_szHelp : nullptr,
                                              def->m_iKey, def->m_iKey2, def->m_iPad, false, nullptr);
            if (clear == 2)
                ModManagerBindingSetPad(m, b, kPadNone);
            else if (clear == 0 || clear == 1)
                ModManagerBindingSetKey(m, b, clear, 0);
        }
    }
}
