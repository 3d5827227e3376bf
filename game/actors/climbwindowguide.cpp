// The set-up of a window-climb guide: its position, orientation and two guide points from the
// guide geom's box.
#include "game/player/movement/tk3teskermovementguide.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "host/settings.h"

// The points are built in the base geom's own space and converted in place at the end. GetSize's
// values serve as half extents, so centre plus size is the top.
void ZTK3TeskerMovementGuide::InitializeClimbWindowGuide()
{
    float c[3], s[3];
    m_pBaseGeom->GetCen(c);
    m_pBaseGeom->GetSize(s);
    const float top[3] = {c[0], c[1] + s[1], c[2]};
    for (int k = 0; k < 3; ++k)
        m_vGuidePos[k] = top[k];
    GetRootPoint(m_vGuidePos);
    float facing[3] = {0.0f, 0.0f, -1.0f};
    GetRootVect(facing);
    createmat(m_mGuide, facing, nullptr);
    const SSettingsSDL* settings = Settings();
    const float bottom = c[1] - s[1];
    // With the tuning flag the points are the middles of the two z sides. Otherwise they lie
    // diagonally: for a centre of 0 and half sizes of 50 in x and 10 in z, at (-20, -30) and (20,
    // 30).
    if (settings && settings->m_bPcTuning) {
        const float first[3] = {c[0], bottom, c[2] - s[2]};
        const float second[3] = {c[0], bottom, c[2] + s[2]};
        for (int k = 0; k < 3; ++k) {
            m_vCenterPos[k] = first[k];
            m_vSecondPos[k] = second[k];
        }
    } else {
        const float first[3] = {c[0] - s[0] + 30.0f, bottom, c[2] - s[2] - 20.0f};
        const float second[3] = {c[0] + s[0] - 30.0f, bottom, c[2] + s[2] + 20.0f};
        for (int k = 0; k < 3; ++k) {
            m_vCenterPos[k] = first[k];
            m_vSecondPos[k] = second[k];
        }
    }
    GetRootPoint(m_vCenterPos);
    GetRootPoint(m_vSecondPos);
}
