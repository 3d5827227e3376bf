// The menu mouse's hit test over real window objects: the earliest camera in the manager's list
// that hits anything wins, the camera root's own place counts once (as it does when drawn), the
// menu camera scale stretches the point about the screen centre, and a control's hidden pieces
// take hits only while its element is on the hidden-object hit list.
#include "game/gui/desktop/menuhiddencoli.h"
#include "game/gui/desktop/menuhit.h"
#include "game/gui/toolkit/control.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/xmlmenu/guielement.h"
#include "game/gui/xmlmenu/tests/menuscene.h"

#include "engine/objects/zcamera.h"

#include <gtest/gtest.h>

namespace {

class MenuHit : public kvntest::MenuScene {
protected:
    void TearDown() override
    {
        while (PortMouseColiOnHiddenCount() > 0 && m_pListed) {
            PortRemoveMouseColiOnHidden(m_pListed);
            m_pListed = nullptr;
        }
        MenuScene::TearDown();
    }
    // A camera of the window manager drawing `root`, with its priority (higher comes first).
    ZCAMERA* Camera(const char* name, ZWINGROUP* root, int priority)
    {
        auto* camera = Make<ZCAMERA>(m_pRoot, name);
        camera->SetCameraRoot(root->GetRef());
        camera->m_iPriority = priority;
        m_pWindows->AddCamera(camera);
        return camera;
    }
    // A 20 x 20 piece centred on (x, y) of its group.
    ZWINOBJ* Piece(ZWINGROUP* parent, const char* name, float x, float y)
    {
        auto* piece = Make<ZWINOBJ>(parent, name);
        Quads(piece, {{0, 0, 20, 20}});
        piece->SetAlignment(0);
        piece->SetType(1);
        piece->SetPos(x, y, 0.0f);
        return piece;
    }
    unsigned long HitAt(float x, float y)
    {
        const float at[2] = {x, y};
        return PortMouseHitScaled(m_pWindows, at, nullptr);
    }
    IGUIElement* m_pListed = nullptr;
};

TEST_F(MenuHit, TheEarliestCameraThatHitsWins)
{
    ZWINGROUP* front = Make<ZWINGROUP>(m_pWindows, "Front");
    ZWINGROUP* back = Make<ZWINGROUP>(m_pWindows, "Back");
    Camera("FrontCam", front, 2);
    Camera("BackCam", back, 1);
    ZWINOBJ* over = Piece(front, "Over", 100.0f, 100.0f);
    ZWINOBJ* under = Piece(back, "Under", 100.0f, 100.0f);
    ZWINOBJ* alone = Piece(back, "Alone", 300.0f, 100.0f);
    EXPECT_EQ(HitAt(102.0f, 98.0f), over->GetRef()) << "both cameras hit: the first in the list wins";
    EXPECT_NE(HitAt(102.0f, 98.0f), under->GetRef());
    EXPECT_EQ(HitAt(301.0f, 101.0f), alone->GetRef()) << "a miss of the first camera keeps the second's hit";
    EXPECT_EQ(HitAt(200.0f, 300.0f), 0u) << "empty space";
}

// Drawing places a piece by its place in the world seen from the camera; moving the camera root
// by some distance and its piece back by the same leaves the picture and so the hit unchanged.
TEST_F(MenuHit, TheCameraRootsOwnPlaceCountsOnce)
{
    ZWINGROUP* moved = Make<ZWINGROUP>(m_pWindows, "Moved");
    Camera("MovedCam", moved, 1);
    const float shift[3] = {100.0f, 40.0f, 0.0f};
    moved->SetPos(shift);
    ZWINOBJ* piece = Piece(moved, "Piece", 50.0f, 60.0f);
    float world[3];
    piece->GetWorldPosition(world);
    ASSERT_EQ(world[0], 150.0f);
    EXPECT_EQ(HitAt(150.0f, 100.0f), piece->GetRef());
    EXPECT_EQ(HitAt(250.0f, 140.0f), 0u) << "the root's place counted twice";
    EXPECT_EQ(HitAt(50.0f, 60.0f), 0u) << "the root's place left out";
}

// A camera without a root of its own (it answers the scene root) tests the window manager's
// mouse-test group from the camera's own place alone: the group's own place counts, the place
// of the group it stands in does not.
TEST_F(MenuHit, ARootlessCameraTestsTheMouseTestGroupFromItsOwnPlace)
{
    ZWINGROUP* outer = Make<ZWINGROUP>(m_pWindows, "Outer");
    const float outerAt[3] = {30.0f, 20.0f, 0.0f};
    outer->SetPos(outerAt);
    ZWINGROUP* layer = Make<ZWINGROUP>(outer, "Layer");
    const float layerAt[3] = {100.0f, 40.0f, 0.0f};
    layer->SetPos(layerAt);
    ZWINOBJ* piece = Piece(layer, "Piece", 50.0f, 60.0f);
    auto* camera = Make<ZCAMERA>(m_pRoot, "BareCam");
    camera->m_iPriority = 1;
    m_pWindows->AddCamera(camera);
    float cam[3];
    camera->GetWorldPosition(cam);
    ASSERT_EQ(cam[0], 0.0f);
    ASSERT_EQ(cam[1], 0.0f);
    EXPECT_EQ(HitAt(150.0f, 100.0f), 0u) << "no root and no mouse-test group: the camera is skipped";
    m_pWindows->m_pMouseCapture = layer;
    EXPECT_EQ(HitAt(150.0f, 100.0f), piece->GetRef());
    EXPECT_EQ(HitAt(180.0f, 120.0f), 0u) << "the outer group's place counted";
    m_pWindows->m_pMouseCapture = nullptr;
}

TEST_F(MenuHit, TheMenuCameraScaleStretchesThePointAboutTheCentre)
{
    ZWINGROUP* layer = Make<ZWINGROUP>(m_pWindows, "Layer");
    Camera("LayerCam", layer, 1);
    ZWINOBJ* piece = Piece(layer, "Piece", 356.0f, 274.0f);
    const auto half = [](const ZCAMERA*, float* sx, float* sy) {
        *sx = 0.5f;
        *sy = 0.5f;
        return true;
    };
    // The layer is drawn at half size about (256, 224): the piece at (356, 274) shows at (306, 249).
    const float shown[2] = {306.0f, 249.0f};
    EXPECT_EQ(PortMouseHitScaled(m_pWindows, shown, half), piece->GetRef());
    EXPECT_EQ(PortMouseHitScaled(m_pWindows, shown, nullptr), 0u);
    const float unscaled[2] = {356.0f, 274.0f};
    EXPECT_EQ(PortMouseHitScaled(m_pWindows, unscaled, half), 0u);
}

TEST_F(MenuHit, HiddenPiecesOfListedElementsTakeHits)
{
    ReadMenu("<ColorSetDefinition Name=\"Default\" />\n<Window Name=\"W\">\n"
             "  <GuiElement Type=\"OpenWindow\" Name=\"Brief\" Text=\"%Brief\" />\n</Window>\n");
    int index = -1;
    for (int i = 0; i < m_Defs.Count(); ++i)
        if (m_Defs.KindAt(i) == ZMenuElements::GUIBASE_Element && m_Defs.GetGUIElement(i) == m_Defs.GetGUIElement("Brief"))
            index = i;
    ASSERT_GE(index, 0);
    auto* element = dynamic_cast<IGUIElement*>(m_Defs.GetGUIElement(index));
    ASSERT_NE(element, nullptr);
    ZWINGROUP* layer = Make<ZWINGROUP>(m_pWindows, "Layer");
    Camera("LayerCam", layer, 1);
    auto* control = Make<ZCONTROL>(layer, "Control");
    control->SetControlId(index);
    ZWINOBJ* hidden = Piece(control, "Hidden", 100.0f, 100.0f);
    hidden->Hide(true);
    auto* other = Make<ZCONTROL>(layer, "Other");
    other->SetControlId(-1);
    ZWINOBJ* otherHidden = Piece(other, "OtherHidden", 300.0f, 100.0f);
    otherHidden->Hide(true);
    ZWINOBJ* inactive = Piece(control, "Inactive", 200.0f, 100.0f);
    inactive->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInactive;

    EXPECT_EQ(HitAt(100.0f, 100.0f), 0u) << "an empty list: hidden pieces take no hits";
    PortAddMouseColiOnHidden(element);
    m_pListed = element;
    EXPECT_EQ(HitAt(100.0f, 100.0f), hidden->GetRef());
    EXPECT_EQ(HitAt(300.0f, 100.0f), 0u) << "a control without an element admits nothing";
    EXPECT_EQ(HitAt(200.0f, 100.0f), 0u) << "inactive pieces never take hits";
    PortRemoveMouseColiOnHidden(element);
    m_pListed = nullptr;
    EXPECT_EQ(HitAt(100.0f, 100.0f), 0u);
}

}  // namespace
