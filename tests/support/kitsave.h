// What the program's in-play save test leaves of a kit run (KELVANE_SAVE_TEST_FRAME with
// KELVANE_SAVE_TEST_RESAVE): the two saved images, and what a restore changes between them.
#pragma once

#include "tests/support/testsupport.h"

#include <string>

namespace kvntest {

// The inflated data block of a save the program's save test wrote (`stem` "savetest" or
// "savetest2") into `dir`'s home, its size read from the save test's line in `log`; empty when
// it is not whole.
std::string KitSaveImage(const TempDir& dir, const std::string& log, const std::string& stem);

// What a restore changed in each differing byte of the second image, one letter each (a
// four-byte value counts once): 'S' a sleep's time left, shorter by exactly the clock's step
// between the two saves (never between images of one clock); 'B' a bounding radius the
// restore's moved-object update grew from 0; 'Q' a control word's top byte without its
// moved-object queue mark, 'L' with light-list marks (0x03) added; 'P' a previous move-set
// entry back to 0; 'A' a byte from 0xFF to 5: an actor's locomotion program in control, none at
// the save (a path just ended, the next full frame's program selection not yet run), the idle
// program after the load's own program selection; '?' anything else. The clock block's stepped words (system, previous actual,
// actual, frame and previous frame time) are skipped.
std::string KitRestoreChanges(const std::string& a, const std::string& b);

}  // namespace kvntest
