#include "Whois.h"

TWhoisBox* WhoisBox = nullptr;

TWhoisBox::TWhoisBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Who Is"));
}
