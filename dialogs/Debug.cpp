/*
 * Sets up the traffic box and hands the line typed in Edit1 to the main form when Enter is
 * pressed.
 */
#include "Debug.h"

#include "DialogFrame.h"
#include "app/Irc.h"
#include "widgets/BigTextSearch.h"

#include <QStyle>

TDebugBox* DebugBox = nullptr;

TDebugBox::TDebugBox(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    BigText1->SetScrollBars(ssBoth);
    new TBigTextSearch(BigText1);
    OKButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SetupDialogFrame(this, TDialogFrame::SystemMenu, false);
    binder.BindEventProperties();
}

void TDebugBox::OKButtonClick(QObject*)
{
    hide();
}

void TDebugBox::Edit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key != EnterKeyCode)
        return;
    IRCForm->AnalystUserInput(ShortString::fromQString(Edit1->text()));
    Edit1->clear();
    // Key is a reference: the caller gets 0 back and no longer sees an Enter.
    Key = 0;
}
