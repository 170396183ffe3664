#pragma once

#include <QDialog>

class TWhoisBox : public QDialog {
    Q_OBJECT
public:
    explicit TWhoisBox(QWidget* parent = nullptr);
};

extern TWhoisBox* WhoisBox;
