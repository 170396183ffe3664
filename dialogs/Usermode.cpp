#include "Usermode.h"

TUserModeBox* UserModeBox = nullptr;

TUserModeBox::TUserModeBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("User Mode"));
}
