#pragma once

#include "app/ConnectionState.h"
#include "app/Forms.h"
#include "app/Irc.h"
#include "app/Setup.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedResponder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The program's nine forms, created fresh for each test on a settings
// folder of its own (XDG_CONFIG_HOME points at a temporary folder), with
// the connection state at its start values and every box answered by a
// scripted responder.
class FormTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        previousConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        ResetConnectionState();
        CreateForms();
    }
    void TearDown() override
    {
        DestroyForms();
        ResetConnectionState();
        if (previousConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previousConfig);
    }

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

    QTemporaryDir config;
    QByteArray previousConfig;
    ScriptedResponder responder;
};

// The twelve server entries written on first use, in file form.
inline const QByteArray seededServers = "[Server]\n"
                                        "1=irc.efnet.org\n"
                                        "2=irc.undernet.org\n"
                                        "3=irc.dal.net\n"
                                        "4=irc.quakenet.org\n"
                                        "5=irc.rizon.net\n"
                                        "6=irc.oftc.net\n"
                                        "7=open.ircnet.net\n"
                                        "8=irc.esper.net\n"
                                        "9=irc.libera.chat\n"
                                        "10=irc.hackint.org\n"
                                        "11=irc.gimp.org\n"
                                        "12=localhost\n";

inline QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}
