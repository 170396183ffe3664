/*
 * Gives a dialog its fonts, title bar, fixed size and place in the middle of the primary screen.
 */
#include "DialogFrame.h"

#include "platform/Fonts.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

void SetupDialogFrame(QDialog* dialog, TDialogFrame frame, bool stayOnTop)
{
    ApplyDesignFaces(dialog);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (frame == TDialogFrame::SystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // Qt hides a visible window when its flags change, so this belongs before the dialog is shown.
    dialog->setWindowFlags(flags);
    // The form's size is its client area; the user cannot change it.
    dialog->setFixedSize(dialog->size());
    // The available geometry leaves out task bars and docks; without a screen the dialog keeps its
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, dialog->size(),
                                                screen->availableGeometry()));
}
