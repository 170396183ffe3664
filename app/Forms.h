#pragma once

class TApplication;

// The program's start: the socket module, the balloon hint module, the
// application's title, then the nine forms. The message loop is the
// caller's to run.
void StartUp(TApplication& application);

// Creates the program's nine forms in their fixed order; the first one, the
// main window, becomes the application's main form. The dialogs start hidden.
void CreateForms();
// Destroys them again, last created first (tests create a fresh set per case).
void DestroyForms();
