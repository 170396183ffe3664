#pragma once

// A text view set up as the program's panes are: "Courier" 13 pixels high,
// both scroll bars, shown on the offscreen screen.

#include "widgets/BigText.h"

#include <QApplication>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

class BigTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<TBigText>();
        QFont courier("Courier");
        courier.setPixelSize(13);
        view->SetFont(courier);
        view->SetScrollBars(ssBoth);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        SetRows(10);
    }

    // Sizes the view so that `rows` whole rows and `spare` more pixels fit.
    void SetRows(int rows, int spare = 0)
    {
        int chrome = view->height() - view->viewport()->height();
        view->resize(view->width(), rows * view->LineHeight() + spare + chrome);
        QApplication::processEvents();
        ASSERT_EQ(view->VisibleRows(), rows);
    }

    // Lines "line 0", "line 1", ... following the ones held.
    void AddLines(int n, bool repaint = true, TColor foreground = clBlack, TColor background = clWhite)
    {
        for (int i = 0; i < n; ++i)
            view->AddLine(ShortString(("line " + std::to_string(next++)).c_str()), foreground, background, repaint);
    }

    std::unique_ptr<TBigText> view;
    int next = 0;
};

// The exception an operation raises, with its message; fails when it raises none.
template <class E, class F>
QString ErrorText(F&& operation)
{
    try {
        operation();
    } catch (const E& error) {
        return error.Message;
    }
    ADD_FAILURE() << "no error raised";
    return {};
}
