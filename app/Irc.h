#pragma once

#include <QMainWindow>

class TIRCForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TIRCForm(QWidget* parent = nullptr);
};

extern TIRCForm* IRCForm;
