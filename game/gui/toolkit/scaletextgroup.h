// Scaling a text group: the desktop's credits text sizes its lines through it.
#pragma once

class ZWINGROUP;

// Gives every window object of `group` (its direct children) the scale (x, y); the second window
// object, the text's offset copy, is also placed at (x, y, 0). A null group does nothing.
void ScaleTextGroup(ZWINGROUP* group, float x, float y);
