#pragma once

// The screen's mouse cursor, one setting for the whole program: the
// hourglass while a request is outstanding, the default one otherwise.
// Setting the hourglass twice needs only one return to the default.
void ShowHourglassCursor();
void ShowDefaultCursor();
