/*
 * Switches Qt's application-wide override cursor, replacing an existing one instead of stacking.
 */
#include "ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

void ShowHourglassCursor()
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void ShowDefaultCursor()
{
    // Each restore pops one entry, so loop until none remain.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}
