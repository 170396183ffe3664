#pragma once

#include <QDialog>

class TUserModeBox : public QDialog {
    Q_OBJECT
public:
    explicit TUserModeBox(QWidget* parent = nullptr);
};

extern TUserModeBox* UserModeBox;
