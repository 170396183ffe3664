#pragma once

#include "ui_Dialog.h"

#include <QDialog>

// The status box shown while a connection is set up; Abort hides it and
// disconnects.
class TCommonDlg : public QDialog, public Ui::TCommonDlg {
    Q_OBJECT
public:
    explicit TCommonDlg(QWidget* parent = nullptr);
};

extern TCommonDlg* CommonDlg;
