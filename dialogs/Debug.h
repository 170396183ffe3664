#pragma once

#include <QDialog>

class TDebugBox : public QDialog {
    Q_OBJECT
public:
    explicit TDebugBox(QWidget* parent = nullptr);
};

extern TDebugBox* DebugBox;
