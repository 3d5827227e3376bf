/*
 * Supplies the listener and the level arithmetic for sounds that have a shape instead of a single
 * point. A caller takes the measuring position from ShapeListener, turns an angle into an ear
 * difference with StereoHeadModel, and can fold further sources into a running total with
 * LevelSum. Levels here are attenuations in dB, so a smaller number is louder.
 */
#include "engine/sound/soundshape.h"

#include "engine/sound/dllsound.h"

namespace Audio {

const float SOURCE_SUMMATION[76] = {
    3.0103000f, 2.9114511f, 2.8149035f, 2.7206534f, 2.6286947f, 2.5390189f, 2.4516153f, 2.3664707f,
    2.2835697f, 2.2028947f, 2.1244260f, 2.0481419f, 1.9740185f, 1.9020304f, 1.8321501f, 1.7643486f,
    1.6985954f, 1.6348584f, 1.5731042f, 1.5132982f, 1.4554046f, 1.3993869f, 1.3452073f, 1.2928274f,
    1.2422084f, 1.1933105f, 1.1460937f, 1.1005178f, 1.0565420f, 1.0141257f, 0.9732279f, 0.9338081f,
    0.8958254f, 0.8592395f, 0.8240102f, 0.7900975f, 0.7574621f, 0.7260649f, 0.6958674f, 0.6668316f,
    0.6389203f, 0.6120968f, 0.5863248f, 0.5615693f, 0.5377954f, 0.5149694f, 0.4930582f, 0.4720294f,
    0.4518516f, 0.4324941f, 0.4139269f, 0.3961209f, 0.3790479f, 0.3626804f, 0.3469918f, 0.3319562f,
    0.3175486f, 0.3037446f, 0.2905208f, 0.2778546f, 0.2657238f, 0.2541072f, 0.2429844f, 0.2323356f,
    0.2221416f, 0.2123840f, 0.2030451f, 0.1941077f, 0.1855554f, 0.1773722f, 0.1695429f, 0.1620528f,
    0.1548877f, 0.1480340f, 0.1414787f, 0.1352092f,
};

// The breakpoints are 60, 80, 100 and 120 degrees in radians. At 70 degrees (1.2217) the second
// piece gives -(6 · 0.5 + 2) = -5.
float StereoHeadModel(float a)
{
    if (a >= 0.0f && a <= 1.0471f)
        return -(2.0f * (1.0471f - a) / 1.0471f + 8.0f);
    if (a > 1.0471f && a <= 1.3962f)
        return -(6.0f * (1.3962f - a) / 0.3491f + 2.0f);
    if (a > 1.3962f && a < 1.7454f)
        return 2.0f * (a - 1.5708f) / 0.1746f;
    if (a >= 1.7454f && a < 2.0944f)
        return 6.0f * (a - 1.7454f) / 0.349f + 2.0f;
    if (a >= 2.0944f && a <= 3.1416f)
        return 2.0f * (a - 2.0944f) / 1.0472f + 8.0f;
    return 0.0f;
}

// Keeps the louder level less the table gain: 6 and 6 give 2.99. The result can drop below 0.
void LevelSum(float& e, float x)
{
    if (x >= e) {
        const float delta = x - e;
        if (delta < 15.0f)
            e -= SOURCE_SUMMATION[static_cast<int>(5.0f * delta)];
        return;
    }
    const float delta = e - x;
    e = x;
    // A gap of exactly 15 reaches entry 75, the last.
    if (delta <= 15.0f)
        e -= SOURCE_SUMMATION[static_cast<int>(5.0f * delta)];
}

ZGEOM* ShapeListener()
{
    ZDllSound* module = Module();
    if (!module)
        return nullptr;
    ZGEOM* player = module->GetPlayerListener();
    ZGEOM* camera = module->GetCameraListener();
    if (!player || (camera && module->IsListenerFreeCam(camera)))
        return camera;
    return player;
}

}  // namespace Audio
