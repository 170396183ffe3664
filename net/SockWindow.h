#pragma once

#include "Sockets.h"

#include <QObject>

// The hidden notification window of a socket component.
class TSockWindow : public QObject {
    Q_OBJECT
public:
    explicit TSockWindow(TSockCtrl* owner);
    ~TSockWindow() override;

private:
    TSockCtrl* owner;
};
