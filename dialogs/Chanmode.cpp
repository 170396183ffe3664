#include "Chanmode.h"

TChannelModeBox* ChannelModeBox = nullptr;

TChannelModeBox::TChannelModeBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Channel Mode"));
}
