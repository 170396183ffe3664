#pragma once

// The program's nine forms as a test uses them: created fresh on a
// settings folder of their own (XDG_CONFIG_HOME points at a temporary
// folder), with the connection state at its start values and every box
// answered by a scripted responder. Whatever it changed is put back when it
// ends: the forms are destroyed, the connection state reset, the
// responder removed and XDG_CONFIG_HOME restored.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "tests/support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TestForms {
public:
    TestForms() : previousConfigHome(qgetenv("XDG_CONFIG_HOME"))
    {
        if (!config.isValid())
            ADD_FAILURE() << "no temporary settings folder";
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ResetConnectionState();
        // The rules for a lost connection without reconnecting hold unless
        // a test turns reconnecting on.
        ReconnectByDefault = false;
        CreateForms();
    }
    ~TestForms()
    {
        DestroyForms();
        ResetConnectionState();
        if (previousConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfigHome);
    }
    TestForms(const TestForms&) = delete;
    TestForms& operator=(const TestForms&) = delete;

    // The folder XDG_CONFIG_HOME names, and the settings file in it.
    QString configHome() const { return config.path(); }
    QString settingsPath() const { return config.path() + QStringLiteral("/chatova/CHATOVA.INI"); }
    void writeSettings(const QByteArray& contents) const
    {
        ASSERT_TRUE(QDir().mkpath(config.path() + QStringLiteral("/chatova")));
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QByteArray settingsBytes() const
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ScriptedResponder boxes;

private:
    QTemporaryDir config;
    QByteArray previousConfigHome;
};

// A test on the forms: a fresh set for each case.
class FormsTest : public testing::Test, public TestForms {};
