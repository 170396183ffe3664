#pragma once

#include <QWidget>

// The application's plain hint window: the hint text on a rectangle of the
// hint colour. It never takes focus or activation and lets the mouse through
// to the windows under it. The hint mechanism (platform/Hints.h) creates one
// window of the current hint window class and calls ActivateHint when a hint
// is due; a class that draws hints its own way derives from this one.
class THintWindow : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE explicit THintWindow(QWidget* parent = nullptr);

    QString Caption() const { return caption; }
    // A changed caption runs TextChanged().
    void SetCaption(const QString& text);

    // The window rectangle, at (0, 0), for text wrapped within maxWidth.
    virtual QRect CalcHintRect(int maxWidth, const QString& text) const;
    // Shows text in rect (screen coordinates) without activating the window.
    virtual void ActivateHint(const QRect& rect, const QString& text);

protected:
    // The plain window's sizing for the new caption.
    virtual void TextChanged();
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption;
};
