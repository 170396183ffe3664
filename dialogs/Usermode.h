#pragma once

#include "ui_Usermode.h"

#include <QDialog>

// The user mode dialog: a box per mode of the user's own nick. OK turns
// every ticked mode on and every other one off; the ticks stay as the
// user left them.
class TUserModeBox : public QDialog, public Ui::TUserModeBox {
    Q_OBJECT
public:
    explicit TUserModeBox(QWidget* parent = nullptr);

public slots:
    // Sends the two MODE lines of the boxes and hides the dialog.
    void OKButtonClick(QObject* Sender = nullptr);
};

extern TUserModeBox* UserModeBox;
