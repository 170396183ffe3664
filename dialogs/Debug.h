#pragma once

#include "ui_Debug.h"

#include <QDialog>

// The debug box: the traffic log (received lines blue, sent lines red) and
// a field for typing raw command lines.
class TDebugBox : public QDialog, public Ui::TDebugBox {
    Q_OBJECT
public:
    explicit TDebugBox(QWidget* parent = nullptr);

public slots:
    void OKButtonClick(QObject* Sender = nullptr);
};

extern TDebugBox* DebugBox;
