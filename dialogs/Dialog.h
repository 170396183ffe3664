#pragma once

#include <QDialog>

class TCommonDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCommonDlg(QWidget* parent = nullptr);
};

extern TCommonDlg* CommonDlg;
