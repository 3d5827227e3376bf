// The pad configuration text of a PC installation: three blocks of bindings compiled into the
// program, formatted once into a buffer of 4,096 characters.
#include "host/pcdata/pcpad.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Formats the pad configuration text from constant tables: blocks hold bindings, and bindings hold
// up to three alternatives. Build walks the tables in order and passes each piece to Append, which
// adds it to a static buffer and moves the shared length forward. PcPadBindingsText runs Build on
// its first call only and returns the same buffer each time. Since the length is not reset, a
// second run of Build would append the text again.
struct SPadAlternative {
    int32_t lTrigger;
    const char* pszButton;   // null ends the alternatives
    uint8_t bNegated;
};

// Alternatives that a row leaves out are zero-initialised, so their null button ends the list. The
// prefix stands once before all alternatives, with one operator sign fewer than there are
// alternatives: two signs join three.
struct SPadBinding {
    const char* pszKey;
    const char* pszPrefix;
    SPadAlternative aAlternatives[3];
};
// Two pointers and three alternatives of 24 bytes make 88, which holds only with eight-byte
// pointers.
static_assert(sizeof(SPadBinding) == 88, "binding record");

struct SPadBlock {
    const char* pszName;
    uint8_t bGameController;
    const SPadBinding* pBindings;
    uint32_t lCount;
};

// The order is fixed by the tables: lTrigger is an index into this list, used without a range
// check.
const char* const s_apszTriggers[] = {"tap", "fasttap", "hold", "holddown", "release", "ana"};

// A row with one alternative gives text such as ZW_CANCEL=release(gc,triangle);
const SPadBinding s_aMenuBindings[] = {
    {"ZW_DOWN", nullptr, {{0, "down", 0}}},
    {"ZW_UP", nullptr, {{0, "up", 0}}},
    {"ZW_LEFT", nullptr, {{0, "left", 0}}},
    {"ZW_RIGHT", nullptr, {{0, "right", 0}}},
    {"ZW_SELECT", nullptr, {{0, "cross", 0}}},
    {"ZW_SELECT2", nullptr, {{0, "circle", 0}}},
    {"ZW_SELECT3", nullptr, {{0, "triangle", 0}}},
    {"ZW_SELECT4", nullptr, {{0, "square", 0}}},
    {"ZW_CANCEL", nullptr, {{4, "triangle", 0}}},
    {"ZW_START", nullptr, {{0, "start", 0}}},
    {"ZW_L1", nullptr, {{0, "left1", 0}}},
    {"ZW_R1", nullptr, {{0, "right1", 0}}},
};

// Keys and buttons may repeat, as each row is written out independently. The Map row shows prefix
// and negation together: Map=& tap(gc,left2) !hold(gc,right2);
const SPadBinding s_aPlayBindings[] = {
    {"ReloadWeapon", nullptr, {{0, "right2", 0}}},
    {"FireWeapon", nullptr, {{2, "right1", 0}}},
    {"FireWeapon2", "|", {{2, "right", 0}, {2, "left", 0}}},
    {"CrouchSneak", nullptr, {{2, "left1", 0}}},
    {"Stick1h", nullptr, {{5, "leftx", 0}}},
    {"Stick1v", nullptr, {{5, "lefty", 0}}},
    {"Stick2h", nullptr, {{5, "rightx", 0}}},
    {"Stick2v", nullptr, {{5, "righty", 0}}},
    {"CancelExit", nullptr, {{0, "triangle", 0}}},
    {"UseAction", nullptr, {{1, "cross", 0}}},
    {"DropItem", nullptr, {{0, "triangle", 0}}},
    {"ThrowItem", nullptr, {{3, "leftstick", 0}}},
    {"ToggleCamera", nullptr, {{0, "rightstick", 0}}},
    {"CameraZoomIn", nullptr, {{0, "up", 0}}},
    {"CameraZoomOut", nullptr, {{0, "down", 0}}},
    {"ZW_DOWN", nullptr, {{0, "down", 0}}},
    {"ZW_UP", nullptr, {{0, "up", 0}}},
    {"ZW_LEFT", nullptr, {{0, "left", 0}}},
    {"ZW_RIGHT", nullptr, {{0, "right", 0}}},
    {"ZW_SELECT", nullptr, {{0, "cross", 0}}},
    {"ZW_CANCEL", nullptr, {{1, "triangle", 0}}},
    {"Holster", nullptr, {{1, "square", 0}}},
    {"InventoryMenuOpen", nullptr, {{3, "square", 0}}},
    {"InventoryMenuClose", nullptr, {{4, "square", 0}}},
    {"PickupFast", nullptr, {{1, "circle", 0}}},
    {"PickupMenuOpen", nullptr, {{3, "circle", 0}}},
    {"PickupMenuClose", nullptr, {{4, "circle", 0}}},
    {"ActionMenuFast", nullptr, {{1, "cross", 0}}},
    {"ActionMenuOpen", nullptr, {{3, "cross", 0}}},
    {"ActionMenuClose", nullptr, {{4, "cross", 0}}},
    {"ContainerMenuClose", nullptr, {{4, "cross", 0}}},
    {"IngameMenu", nullptr, {{0, "start", 0}}},
    {"Briefing", nullptr, {{0, "select", 0}}},
    {"MenuRight", nullptr, {{0, "right", 0}}},
    {"MenuLeft", nullptr, {{0, "left", 0}}},
    {"MenuUp", nullptr, {{0, "up", 0}}},
    {"MenuDown", nullptr, {{0, "down", 0}}},
    {"Map", "&", {{0, "left2", 0}, {2, "right2", 1}}},
    {"Accept", nullptr, {{0, "cross", 0}}},
    {"Back", nullptr, {{1, "triangle", 0}}},
    {"Enter", nullptr, {{0, "cross", 0}}},
    {"CheatsMenuGC", "&&", {{2, "right1", 0}, {2, "right2", 0}, {0, "up", 0}}},
    {"MapLegend", nullptr, {{0, "square", 0}}},
    {"MapSelect", nullptr, {{0, "cross", 0}}},
    {"MapMoveDown", nullptr, {{5, "lefty", 0}}},
    {"MapPrev", nullptr, {{0, "right", 0}}},
    {"MapNext", nullptr, {{0, "left", 0}}},
    {"MapCameraRight", nullptr, {{5, "rightx", 0}}},
    {"MapCameraDown", nullptr, {{5, "righty", 0}}},
    {"StatUp", nullptr, {{5, "righty", 0}}},
    {"StatLeft", nullptr, {{5, "rightx", 0}}},
    {"StatIn", nullptr, {{0, "up", 0}}},
    {"StatOut", nullptr, {{0, "down", 0}}},
    {"StatContinue", nullptr, {{0, "cross", 0}}},
    {"DropVideo", "|", {{2, "start", 0}, {2, "cross", 0}}},
    {"DropCutSequence", "|", {{0, "start", 0}, {0, "cross", 0}}},
    {"ScopeHolster", nullptr, {{4, "square", 0}}},
};

const SPadBinding s_aDeathBindings[] = {
    {"EndDeathSequence", nullptr, {{0, "start", 0}}},
};

// Blocks appear in the text in this order. The counts come from the arrays, so a new row needs no
// other change as long as the whole text stays within the buffer.
const SPadBlock s_aBlocks[] = {
    {"ZWINDOWSKEYS_1", 0, s_aMenuBindings, SDL_arraysize(s_aMenuBindings)},
    {"TKControl", 1, s_aPlayBindings, SDL_arraysize(s_aPlayBindings)},
    {"DeathSequenceInput", 0, s_aDeathBindings, SDL_arraysize(s_aDeathBindings)},
};

// Length without the terminator, and at the same time the position where the next piece goes.
size_t s_lText = 0;
char s_szText[4096];
bool s_bBuilt = false;

// Appends a piece while the text stays within 4,095 characters; a piece that would not fit is
// dropped.
void Append(const char* piece)
{
    const size_t n = SDL_strlen(piece);
    // One byte is held back for the terminator. The test is made for each piece, so a shorter one
    // can still be added after a longer one was dropped.
    if (s_lText + n > sizeof s_szText - 1)
        return;
    SDL_memcpy(s_szText + s_lText, piece, n);
    s_lText += n;
    // Ending the text after each piece keeps the buffer a valid string at every stage.
    s_szText[s_lText] = '\0';
}

void Build()
{
    char piece[128];
    for (const SPadBlock& block : s_aBlocks) {
        Append(block.pszName);
        Append("={");
        // Of the three blocks only TKControl sets this, and the line precedes its bindings.
        if (block.bGameController == 1)
            Append("UseGameController=true;");
        for (uint32_t i = 0; i < block.lCount; ++i) {
            const SPadBinding& binding = block.pBindings[i];
            Append(binding.pszKey);
            Append("=");
            if (binding.pszPrefix) {
                Append(binding.pszPrefix);
                Append(" ");
            }
            // The index is tested before the button, because a binding with three alternatives has
            // no null entry to stop at.
            for (uint32_t k = 0; k < 3 && binding.aAlternatives[k].pszButton; ++k) {
                const SPadAlternative& alt = binding.aAlternatives[k];
                // The space goes before the second and third alternative only; before the first,
                // the prefix has already brought its own.
                SDL_snprintf(piece, sizeof piece, "%s%s%s(gc,%s)", k ? " " : "", alt.bNegated ? "!" : "",
                             s_apszTriggers[alt.lTrigger], alt.pszButton);
                Append(piece);
            }
            Append(";");
        }
        Append("};");
        Append("\r\n");
    }
}

}  // namespace

// The text lives in static storage, so the caller must not free it. The length leaves out the
// terminator, and a null pointer is accepted when it is not wanted.
const char* PcPadBindingsText(size_t* length)
{
    if (!s_bBuilt) {
        Build();
        s_bBuilt = true;
    }
    if (length)
        *length = s_lText;
    return s_szText;
}
