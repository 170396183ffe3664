#include "Server.h"

TServerBox* ServerBox = nullptr;

TServerBox::TServerBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Information"));
}
