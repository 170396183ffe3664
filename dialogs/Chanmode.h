#pragma once

#include "ui_Chanmode.h"

#include <QDialog>

// The channel mode dialog: a box per mode of the channel named in the main
// window's Topic. OK turns every ticked mode on and every other one off.
// The ticks stay as the user left them; they are not read from the server.
class TChannelModeBox : public QDialog, public Ui::TChannelModeBox {
    Q_OBJECT
public:
    explicit TChannelModeBox(QWidget* parent = nullptr);

public slots:
    // Sends the four MODE lines of the boxes and hides the dialog.
    void OKButtonClick(QObject* Sender = nullptr);
};

extern TChannelModeBox* ChannelModeBox;
