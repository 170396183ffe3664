#pragma once

#include <QDialog>

class TChannelModeBox : public QDialog {
    Q_OBJECT
public:
    explicit TChannelModeBox(QWidget* parent = nullptr);
};

extern TChannelModeBox* ChannelModeBox;
