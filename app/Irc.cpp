#include "Irc.h"

TIRCForm* IRCForm = nullptr;

TIRCForm::TIRCForm(QWidget* parent) : QMainWindow(parent)
{
    setupUi(this);
}

TIRCForm::~TIRCForm() = default;
