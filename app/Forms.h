#pragma once

// Creates the program's nine forms in their fixed order; the first one, the
// main window, becomes the application's main form. The dialogs start hidden.
void CreateForms();
// Destroys them again, last created first (tests create a fresh set per case).
void DestroyForms();
