#include "Fonts.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void RegisterFontSubstitutions()
{
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
    // Fully hinted, these faces advance by the whole pixels the forms' places
    // were measured in ("Channel" in Arial 10 point is 47 pixels wide); every
    // control's font inherits the hinting from the application's font.
    if (QCoreApplication::instance()) {
        QFont base = QApplication::font();
        base.setHintingPreference(QFont::PreferFullHinting);
        QApplication::setFont(base);
    }
}

void ApplyDesignFaces(QWidget* form)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
    QList<QWidget*> controls{form};
    controls += form->findChildren<QWidget*>();
    // Inner controls first: each control that sets a font of its own keeps
    // the weight it has now, before a bold parent could pass its weight on.
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        QWidget* control = *it;
        if (!control->testAttribute(Qt::WA_SetFont))
            continue;
        QFont font = control->font();
        font.setWeight(font.family() == QStringLiteral("System") ? QFont::Bold : font.weight());
        // A point size stood for a whole number of pixels, rounded at the
        // screen's resolution: 10 point is 13 pixels at 96 dots per inch.
        if (const qreal points = font.pointSizeF(); points > 0)
            font.setPointSizeF(qRound(points * dpi / 72) * 72 / dpi);
        control->setFont(font);
    }
}
