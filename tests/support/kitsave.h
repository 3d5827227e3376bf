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
// between the two saves, or a whole number of ticks within that step told as 0 (the thread is
// due, its turn still to come in the frame; never between images of one clock); 'B' a bounding
// radius the restore's moved-object update grew from 0; 'Q' a control word's top byte without its
// moved-object queue mark, 'L' with light-list marks (0x03) added; 'P' a previous move-set
// entry back to 0; 'G' a record's box (centre, half-size, radius) grown to hold the first's, and
// its control word's bounds-changed bit (0x100000): a restore runs before the scene takes its
// bounds lock, so every record's moved-object update grows its ancestors' boxes to hold it where
// it was saved, while in play the lock keeps the load's boxes and a bird may fly beyond its
// room's; 'A' an actor without a path whose program pair (m_Action0, m_Action1) becomes the
// wanted program and -1 (a path just ended at the save, the next full frame's program selection
// not yet run): the load runs that program switch itself; '?' anything else. The clock block's
// stepped words (system, previous actual, actual, frame and previous frame time) are skipped.
std::string KitRestoreChanges(const std::string& a, const std::string& b);

}  // namespace kvntest
