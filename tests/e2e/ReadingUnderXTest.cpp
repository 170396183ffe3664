// Reading the conversation on a real X display: the pointer drags and
// clicks through the X server, Ctrl+C is a key press there, and what the
// X clipboard and the primary selection hold is read back by another
// program (xclip). The lines come from a scripted server, a flood among
// them. Run under Xvfb with the xcb platform; elsewhere it is skipped.
#include "tests/e2e/AppSession.h"
#include "tests/e2e/ScriptedServer.h"
#include "tests/support/PaneTexts.h"
#include "tests/support/Wait.h"

#include "app/ConnectionState.h"
#include "app/Irc.h"
#include "widgets/BigText.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

using namespace e2e;

namespace {

// Runs a program to its end while the event loop runs (xclip waits for
// this process to hand over the selection); its output.
QString RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!WaitUntil([&] { return process.state() == QProcess::NotRunning; }, 5000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not end";
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString XSelection(const char* which)
{
    return RunProgram("xclip", {"-o", "-selection", which});
}

class ReadingUnderX : public testing::Test {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X display (the test is run under xvfb-run)";
        ASSERT_TRUE(server.Listening());
        app.Connect(server.Port());
        ASSERT_TRUE(server.Accept());
        ASSERT_TRUE(server.WaitForReceived("USER ").has_value());
        ASSERT_TRUE(WaitUntil([] { return LoggedIn; }));
        IRCForm->move(0, 0);
        IRCForm->resize(640, 480);
        IRCForm->TabbedNotebook1->setCurrentWidget(IRCForm->ChatPage);
        IRCForm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(IRCForm));
        pane = IRCForm->BigText1;
    }

    // Lines from bob, and a probe whose answer says they were all read.
    void Say(const QList<QByteArray>& texts)
    {
        QByteArray lines;
        for (const QByteArray& text : texts)
            lines += ":bob!b@h PRIVMSG ann :" + text + "\r\n";
        Sync(lines);
    }
    void Sync(const QByteArray& lines)
    {
        const QByteArray probe = "sync" + QByteArray::number(++syncs);
        const qsizetype from = server.Received().size();
        server.Send(lines + "PING :" + probe + "\r\n");
        ASSERT_TRUE(server.WaitForReceived("PONG :" + probe, from, 20000).has_value());
        ASSERT_TRUE(WaitUntil([this] { return !pane->ChangesPending(); }));
    }

    // The screen point of a character of a line shown in the pane.
    QPoint At(int32_t line, int column) const
    {
        const QPoint inPane(column * pane->CharWidth() + pane->CharWidth() / 4,
                            (line - pane->VPos()) * pane->LineHeight() + pane->LineHeight() / 2);
        return pane->viewport()->mapToGlobal(inPane);
    }
    static QStringList Place(QPoint at) { return {"mousemove", QString::number(at.x()), QString::number(at.y())}; }
    // xdotool's steps through the X server; the test then waits for what
    // they are to do.
    static void XDo(const QStringList& steps) { RunProgram("xdotool", steps); }
    void Drag(QPoint from, QPoint to)
    {
        XDo(Place(from) + QStringList{"mousedown", "1"} + Place((from + to) / 2) + Place(to) +
            QStringList{"mouseup", "1"});
    }
    void Click(QPoint at, int times)
    {
        XDo(Place(at) + QStringList{"click", "--repeat", QString::number(times), "--delay", "60", "1"});
    }
    // Ctrl+C in the pane, then the clipboard as another program reads it.
    QString CopiedWithCtrlC()
    {
        QGuiApplication::clipboard()->setText("before the copy");
        XDo({"key", "ctrl+c"});
        WaitUntil([] { return QGuiApplication::clipboard()->text() != "before the copy"; });
        return XSelection("clipboard");
    }
    // Waits for the pane's selection to become `text`; it.
    QString SelectionOnceIt(const QString& text) const
    {
        WaitUntil([&] { return pane->SelectedText() == text; });
        return pane->SelectedText();
    }
    int32_t FirstLineOf(const QByteArray& text) const
    {
        for (int32_t i = 0; i < pane->Count(); ++i)
            if (pane->LineText(i).view().find(text.toStdString()) != std::string_view::npos)
                return i;
        return -1;
    }

    ScriptedServer server;
    AppSession app;
    TBigText* pane = nullptr;
    int syncs = 0;
};

TEST_F(ReadingUnderX, ADragAcrossThreeLinesAWordAndALineAreCopied)
{
    Say({"the first line", "the second line", "the third line", "the fourth line"});
    const int32_t first = FirstLineOf("the first line");
    ASSERT_GE(first, 0);

    // From "first" to the end of "third", the nick columns between included.
    const QString three = "first line\n[bob      ] the second line\n[bob      ] the third";
    Drag(At(first, 16), At(first + 2, 21));
    EXPECT_EQ(SelectionOnceIt(three), three);
    EXPECT_EQ(CopiedWithCtrlC(), "first line\n[bob      ] the second line\n[bob      ] the third");
    EXPECT_EQ(XSelection("primary"), "first line\n[bob      ] the second line\n[bob      ] the third");

    Click(At(first + 1, 18), 2);
    EXPECT_EQ(SelectionOnceIt("second"), "second");
    EXPECT_EQ(XSelection("primary"), "second");
    EXPECT_EQ(CopiedWithCtrlC(), "second");

    Click(At(first + 3, 14), 3);
    EXPECT_EQ(SelectionOnceIt("[bob      ] the fourth line"), "[bob      ] the fourth line");
    EXPECT_EQ(XSelection("primary"), "[bob      ] the fourth line");
    EXPECT_EQ(CopiedWithCtrlC(), "[bob      ] the fourth line");
}

TEST_F(ReadingUnderX, ReadingBackThroughAFloodKeepsThePlaceAndTheSelection)
{
    QList<QByteArray> early;
    for (int i = 0; i < 100; ++i)
        early.append("early " + QByteArray::number(i));
    Say(early);
    ASSERT_TRUE(pane->Following());

    // Back a few pages with Page Up in the message field, then a word
    // selected there.
    Click(IRCForm->Edit2->mapToGlobal(IRCForm->Edit2->rect().center()), 1);
    ASSERT_TRUE(WaitUntil([] { return IRCForm->Edit2->hasFocus(); }));
    XDo({"key", "Prior", "Prior", "Prior"});
    ASSERT_TRUE(WaitUntil([this] { return pane->VPos() == pane->VMax() - 3 * pane->VisibleRows(); }));
    const int32_t top = pane->VPos();
    const ShortString firstShown = pane->LineText(top);
    Drag(At(top + 1, 12), At(top + 1, 17));
    ASSERT_TRUE(WaitUntil([this] { return pane->SelectedText().size() == 5; }));
    const QString selected = pane->SelectedText();

    QByteArray flood;
    for (int i = 0; i < 10000; ++i)
        flood += ":bob!b@h PRIVMSG ann :flood " + QByteArray::number(i) + "\r\n";
    Sync(flood);

    EXPECT_EQ(pane->LineText(pane->VPos()), firstShown);
    EXPECT_TRUE(pane->MoreBelowShown());
    EXPECT_EQ(pane->SelectedText(), selected);
    EXPECT_EQ(CopiedWithCtrlC(), selected);

    // End in the pane follows the conversation again.
    Click(At(top, 3), 1);
    XDo({"key", "End"});
    EXPECT_TRUE(WaitUntil([this] { return pane->Following(); }));
    EXPECT_FALSE(pane->MoreBelowShown());
    Say({"after the flood"});
    EXPECT_EQ(pane->LineText(pane->Count() - 1), "[bob      ] after the flood");
    EXPECT_EQ(pane->VPos(), pane->VMax());
}

} // namespace
