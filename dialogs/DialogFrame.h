#pragma once

class QDialog;

// The window frames the program's small dialogs use. Every one is a fixed
// size, centred on the screen, with a title bar; the others differ only in
// the close box and in staying above other windows.
enum class TDialogFrame {
    NoBorderIcons, // title only; closed through its own buttons
    SystemMenu,    // title with a close box
};

void SetupDialogFrame(QDialog* dialog, TDialogFrame frame, bool stayOnTop);
