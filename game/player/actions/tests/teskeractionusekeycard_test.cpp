// The use-keycard action: where the player stands to swipe beside readers thin along x or z, on
// either side, and which way he then faces.
#include "game/player/tests/teskertestsupport.h"

#include "game/player/actions/teskeractionusekeycard.h"

#include <gtest/gtest.h>

namespace {

class TeskerUseKeyCard : public kvntest::TeskerTest {};

TEST_F(TeskerUseKeyCard, ThePlayerStandsOnHisSideOfTheReaderFacingIt)
{
    ZTesker3* hero = Hero();
    ASSERT_NE(hero, nullptr);
    struct SCase {
        float size[3];     // the reader's half size
        float reader[3];   // where the reader stands (unturned); the player stays at the origin
        float expect[3];   // where he stands to swipe
        float facing[3];   // the matrix's z row: from the reader towards him
    };
    const SCase cases[] = {
        // Thin along x: 40 out on the player's side.
        {{2, 10, 10}, {-100, 50, 0}, {-60, 0, 0}, {1, 0, 0}},
        {{2, 10, 10}, {100, 50, 0}, {60, 0, 0}, {-1, 0, 0}},
        // Thin along z: 40 out in front (-z), 5 to one side or the other by the side he is on.
        {{10, 10, 2}, {0, 50, -100}, {5, 0, -140}, {0.124035f, 0, -0.992278f}},
        {{10, 10, 2}, {0, 50, 100}, {-5, 0, 60}, {-0.124035f, 0, -0.992278f}},
    };
    int n = 0;
    for (const SCase& c : cases) {
        ZGEOM* reader = Object(m_pRoot, "Reader");
        reader->m_pBaseGeom->SetSize(c.size);
        reader->SetPos(c.reader);
        ZTeskerActionUseKeyCard action(nullptr, reader, true);
        float matrix[9], position[3];
        ASSERT_TRUE(action.CalculateDestPosAndOrientation(matrix, position));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(position[k], c.expect[k], 1e-3f) << n << " position " << k;
            EXPECT_NEAR(matrix[6 + k], c.facing[k], 1e-4f) << n << " z row " << k;
        }
        EXPECT_FLOAT_EQ(matrix[4], 1.0f) << n;
        // The x row completes an upright frame: y x z.
        EXPECT_NEAR(matrix[0], matrix[8], 1e-5f) << n;
        EXPECT_NEAR(matrix[2], -matrix[6], 1e-5f) << n;
        reader->Delete();
        ++n;
    }
    ZTeskerActionUseKeyCard none(nullptr, nullptr, true);
    float matrix[9], position[3];
    EXPECT_FALSE(none.CalculateDestPosAndOrientation(matrix, position));
}

}  // namespace
