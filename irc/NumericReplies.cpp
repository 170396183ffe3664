// The numeric replies of a server line: login replies bring the connected
// look and the server information box, user queries fill the Who Is box,
// error replies raise an error box, a taken nick falls back to the second
// nick, and whatever the table does not know is shown as one raw line.
#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "dialogs/Dialog.h"
#include "dialogs/Ircconn.h"
#include "dialogs/Server.h"
#include "dialogs/Whois.h"
#include "platform/Color.h"
#include "platform/ModalBox.h"

namespace {

// Tokens past the table's end read as empty texts, like missing ones.
const LineString& token(int index)
{
    static const LineString none{};
    return index >= 0 && index < int(TokenTable.size()) ? TokenTable[size_t(index)] : none;
}

// " " + token first + " " + ... + token last.
LineString eachWithBlankBefore(int first, int last)
{
    LineString text;
    for (int i = first; i <= last; ++i)
        text += " " + token(i);
    return text;
}

// token first + " " + ... + token last + " ".
LineString eachWithBlankAfter(int first, int last)
{
    LineString text;
    for (int i = first; i <= last; ++i)
        text += token(i) + " ";
    return text;
}

bool isErrorReply(int code)
{
    return (code >= 401 && code <= 421) || (code >= 423 && code <= 432) || (code >= 434 && code <= 490) ||
           (code >= 492 && code <= 502);
}

void information(const LineString& text)
{
    IRCForm->ServerLineMessage(text.toQString(), TMsgDlgType::mtInformation);
}

void showServerBox()
{
    ServerBox->show();
    ServerBox->raise();
}

void serverBoxLine(const LineString& text)
{
    AddLineRows(*ServerBox->BigText1, WithoutFormatting(text.view()).view(), clBlue);
}

// The replies that end the login (2, or 422 without a message of the day)
// give the window its connected look; the first also joins the channel
// the command line named.
void showConnected(TIRCForm& form)
{
    form.ServerName->setText(ConnectDlg->HostNameEdit->currentText());
    form.Connect1->setEnabled(false);
    form.Disconnect1->setEnabled(true);
    form.JoinStartChannel();
}

// The server refused the nick: first the second nick of the preferences,
// after that whatever the user types.
void nickInUse(TIRCForm& form)
{
    ShortString nick;
    if (SecondNickTried == 0) {
        nick = ShortString::fromQString(SetupDlg->tNickName2->text());
        information("Nick Name " + CurrentNick + " is used, try " + nick);
    } else {
        // The second nick was refused too: the user picks one, starting from
        // the first. In a flood no one is asked, and a nick sent unasked
        // would be refused again, without end: the user changes the nick
        // from the menu instead.
        const std::optional<QString> picked =
            form.ServerLineInputBox("Both Nick Names Used", "New NickName", SetupDlg->tNickName->text());
        if (!picked)
            return;
        nick = ShortString::fromQString(*picked);
    }
    form.SendMsgToServer("Nick " + nick);
    CurrentNick = nick;
    form.PNickName->setText(CurrentNick.toQString());
    SecondNickTried = 1;
}

} // namespace

void TIRCForm::NumericReply(int ReplyCode)
{
    const int count = TokenCount();
    switch (ReplyCode) {
    case 311:
        WhoisBox->show();
        WhoisBox->Edit1->setText(token(3).toQString());
        WhoisBox->Edit2->setText(token(7).toQString());
        WhoisBox->Edit3->setText((token(4) + "@" + token(5)).toQString());
        break;
    case 491:
        ServerLineMessage("This IRC Server doesn't allow connections from the client's host as an operator.",
                          TMsgDlgType::mtError);
        ConnectDlg->show();
        ConnectDlg->raise();
        break;
    case 433:
        nickInUse(*this);
        break;
    case 314:
        information("[" + token(3) + "] is " + token(4) + "@" + token(5) + "(" + token(7) + ")");
        break;
    case 312:
        WhoisBox->Edit6->setText((token(4) + " (" + token(5) + ")").toQString());
        break;
    case 313:
        AddSystemMsg("*** " + token(3) + " is an IRC operator");
        if (token(3).toQString() == WhoisBox->Edit1->text())
            WhoisBox->CheckBox1->setChecked(true);
        break;
    case 317:
        WhoisBox->Edit4->setText(("Has been idle for " + token(4) + " seconds").toQString());
        break;
    case 319:
        WhoisBox->Edit5->setText(token(4).toQString());
        break;
    case 301:
        AddSystemMsg("*** " + token(3) + " is away : " + token(4));
        break;
    case 332:
        TopicLine->setText(token(4).toQString());
        break;
    case 321:
        break;
    case 322:
    case 353:
        ChannelResultReply(ReplyCode);
        break;
    case 333: case 318: case 368: case 369: case 214: case 256: case 341:
        break;
    case 2:
        showServerBox();
        CommonDlg->hide();
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        showConnected(*this);
        break;
    case 1: case 3: case 4: case 6:
    case 250: case 251: case 252: case 253: case 254: case 255:
    case 364: case 371: case 372: case 375:
        serverBoxLine(eachWithBlankBefore(3, count - 1));
        break;
    case 213:
        serverBoxLine(eachWithBlankBefore(4, count - 1));
        break;
    case 352:
        serverBoxLine(eachWithBlankBefore(2, count - 1));
        break;
    case 376:
        break;
    case 219:
        showServerBox();
        break;
    case 422:
        showConnected(*this);
        showServerBox();
        CommonDlg->hide();
        break;
    case 365: case 374: case 315:
        showServerBox();
        break;
    case 391:
        information("[" + token(3) + "] " + token(6));
        break;
    case 323:
        ChannelResultReply(ReplyCode);
        break;
    case 351:
        information("[" + token(4) + "] " + token(3));
        break;
    case 381:
        information(token(3));
        break;
    case 257: case 258:
        serverBoxLine(token(3));
        break;
    case 259:
        serverBoxLine(token(3));
        showServerBox();
        break;
    case 366:
        ChannelResultReply(ReplyCode);
        break;
    default:
        if (isErrorReply(ReplyCode)) {
            const LineString text = eachWithBlankAfter(2, count);
            // Folded in a flood, the box leaves this same line.
            if (ServerLineMessage(text.toQString(), TMsgDlgType::mtError))
                AddSystemMsg("*** ERROR : " + text);
        } else {
            AddSystemMsg("? *** - " + eachWithBlankBefore(3, count));
        }
        break;
    }
}
