#include "Debug.h"

#include "DialogFrame.h"

#include <QStyle>

TDebugBox* DebugBox = nullptr;

TDebugBox::TDebugBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    BigText1->SetScrollBars(ssBoth);
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SetupDialogFrame(this, TDialogFrame::SystemMenu, false);
}

void TDebugBox::OKButtonClick(QObject*)
{
    hide();
}
