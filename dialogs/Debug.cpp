#include "Debug.h"

TDebugBox* DebugBox = nullptr;

TDebugBox::TDebugBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Debug"));
}
