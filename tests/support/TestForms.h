#pragma once

// The program's nine forms as a test uses them: created fresh on a
// settings folder of their own (XDG_CONFIG_HOME points at a temporary
// folder, XDG_CACHE_HOME and XDG_DATA_HOME (where the conversation logs
// go) at folders inside it), with the connection state at its start values and every box
// answered by a scripted responder. Whatever it changed is put back when it
// ends: the forms are destroyed, the connection state reset, the
// responder removed and the three folders' variables restored.
#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "tests/support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

class TestForms {
public:
    TestForms()
        : previousConfigHome(qgetenv("XDG_CONFIG_HOME")), previousCacheHome(qgetenv("XDG_CACHE_HOME")),
          previousDataHome(qgetenv("XDG_DATA_HOME"))
    {
        if (!config.isValid())
            ADD_FAILURE() << "no temporary settings folder";
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        ResetConnectionState();
        // The rules for a lost connection without reconnecting hold unless
        // a test turns reconnecting on.
        ReconnectByDefault = false;
        // The panes' texts and pictures are those without times; the
        // times' own tests turn them on.
        TimesByDefault = false;
        // Every line goes at once: the tests that send many lines in a row
        // test what they send, not the pace; the pace's own tests set it.
        SendQueue.Pace.IntervalMs = 0;
        CreateForms();
    }
    ~TestForms()
    {
        DestroyForms();
        ResetConnectionState();
        for (const auto& [name, previous] :
             {std::pair{"XDG_CONFIG_HOME", previousConfigHome}, std::pair{"XDG_CACHE_HOME", previousCacheHome},
              std::pair{"XDG_DATA_HOME", previousDataHome}}) {
            if (previous.isNull())
                qunsetenv(name);
            else
                qputenv(name, previous);
        }
    }
    TestForms(const TestForms&) = delete;
    TestForms& operator=(const TestForms&) = delete;

    // The folder XDG_CONFIG_HOME names, and the settings file in it.
    QString configHome() const { return config.path(); }
    QString cacheHome() const { return config.path() + QStringLiteral("/cache"); }
    QString dataHome() const { return config.path() + QStringLiteral("/data"); }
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
    QByteArray previousCacheHome;
    QByteArray previousDataHome;
};

// A test on the forms: a fresh set for each case.
class FormsTest : public testing::Test, public TestForms {};
