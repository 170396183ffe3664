#pragma once

#include "platform/ShortString.h"
#include "ui_Irc.h"

#include <QMainWindow>

class TSocket;
class QObject;

// The main window. Its form (controls, menus, hints, bindings) comes from
// Irc.ui; its IRC logic is split by concern over the files of irc/, each
// section below naming the file that implements it.
class TIRCForm : public QMainWindow, public Ui::TIRCForm {
    Q_OBJECT
public:
    explicit TIRCForm(QWidget* parent = nullptr);
    ~TIRCForm() override;

public slots:
    // --- form, settings and resizing (app/Irc.cpp) ---

    // --- display routing (irc/Display.cpp) ---

    // --- outgoing command sender (irc/Sender.cpp) ---

    // --- server line reader (irc/LineReader.cpp) ---

    // --- server message tokenizer (irc/Tokenizer.cpp) ---

    // --- server commands (irc/ServerCommands.cpp) ---
    // The word-command rules for the tokenized line; a rule that leaves the
    // line to the default display sets ReplyCode to -1.
    void ServerCommand(int& ReplyCode);

    // --- numeric replies (irc/NumericReplies.cpp) ---
    // The numeric reply table for the tokenized line (-1: default display).
    void NumericReply(int ReplyCode);

    // --- channel list and names results (irc/ChannelResults.cpp) ---
    // The replies 322, 323, 353 and 366, routed here by the numeric table.
    void ChannelResultReply(int ReplyCode);

    // --- connection lifecycle (irc/Connection.cpp) ---
    // IRC Server > Connect: the nick and full name from the settings into
    // the connect dialog, the panes cleared, the dialog shown.
    void Connect1Click(QObject* Sender = nullptr);
    // The connection is up: the login steps start half a second later.
    void ClientSocket1Connect(QObject* Sender, TSocket* Socket);
    // Sends the login step that is due, else checks the connection.
    void Timer1Timer(QObject* Sender = nullptr);
    void SXConnectMsg();  // NICK
    void SXConnectMsg2(); // USER
    // The connect did not complete within the socket's TimeOut.
    void ClientSocket1TimeOut(QObject* Sender, TSocket* Socket);
    // QUIT, the socket closed once logged in, the window back to Idle.
    void Disconnect1Click(QObject* Sender = nullptr);
    // Closes the main window, which ends the program; no QUIT is sent.
    void Exit1Click(QObject* Sender = nullptr);
    // Closes the connection's socket without QUIT (bound to no control).
    void CloseButtonClick(QObject* Sender = nullptr);

private:
};

extern TIRCForm* IRCForm;
