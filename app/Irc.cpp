#include "Irc.h"

TIRCForm* IRCForm = nullptr;

TIRCForm::TIRCForm(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Chatova 1.0"));
}
