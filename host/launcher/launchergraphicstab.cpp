// The GRAPHICS tab: brightness, field of view, anti-aliasing, ambient occlusion, mipmaps, bloom
// precision and per-pixel lighting, then the mods' graphics settings with CHARACTERS first.
#include "host/launcher/launcherframe.h"
#include "host/launcher/launchersettingstabs.h"
#include "host/settings.h"

// Draws the tab's rows from top to bottom and writes each change straight into the shared settings
// record. Switch rows get a pointer to their field, while number rows edit a copy that is stored
// when the row reports a change. The mods' rows follow, with the group named here first and the
// remaining groups after it.
void DrawGraphicsTab()
{
    SSettingsSDL* s = Settings();
    int value = s->m_lBrightness;
    if (IntRow("Brightness", "Adjust overall image brightness. The tick marks the default.", &value, 50, 150, 5, "%d%%", nullptr, 100))
        s->m_lBrightness = value;
    value = s->m_lFieldOfView;
    if (IntRow("Field of view",
               "Horizontal field of view in degrees for gameplay cameras. Cutscenes and scopes keep theirs.", &value, 60, 120, 1,
               "%d\xC2\xB0", nullptr, 83))
        s->m_lFieldOfView = value;
    const int aa = LauncherAntiAliasingChoice(s->m_eAntiAliasing);
    // There are two choices, so a step in either direction flips them: 0 becomes 1 and 1 becomes
    // 0.
    if (LauncherChoiceRow("Anti-aliasing", "Smooth jagged edges after the game's post filter.", s_apszAntiAliasing[aa]) != 0)
        s->m_eAntiAliasing = 1 - aa;
    value = s->m_lAmbientOcclusion;
    if (IntRow("Ambient occlusion",
               "Darken corners and contact points. The levels have shading baked in, so keep it subtle.", &value, 0, 100, 10,
               "%d%%", "OFF", 0))
        s->m_lAmbientOcclusion = value;
    LauncherSwitchRow("Mipmaps", "Stop distant textures shimmering, most visible at high render resolutions.", &s->m_bMipmaps);
    LauncherSwitchRow("High-precision bloom", "Remove the banding in bright halos and blurs.", &s->m_bHdrBloom);
    LauncherSwitchRow("Per-pixel lighting", "Light non-bump-mapped characters per pixel instead of per vertex.", &s->m_bPixelLighting);

    // The same entry names the group drawn first and the one DrawOtherModSettings leaves out, so
    // CHARACTERS is not drawn twice.
    static const char* const s_apszOwn[1] = {"CHARACTERS"};
    DrawModSettings("graphics", s_apszOwn[0]);
    DrawOtherModSettings("graphics", s_apszOwn, 1);
}
