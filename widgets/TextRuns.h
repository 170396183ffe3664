#pragma once

#include "widgets/TextRun.h"

#include <QColor>
#include <QList>
#include <QTextLayout>
#include <span>
#include <string_view>

// How the runs of a line are drawn: as format ranges of its layout, over
// its shown text (`stored` decoded as the view decodes it, `shownLength`
// UTF-16 units long). A run without a colour of its own takes the line's
// `foreground` or `background`; reverse swaps the two; a coloured or
// reversed run's text is kept readable on its ground.
QList<QTextLayout::FormatRange> RunFormats(std::span<const TTextRun> runs, std::string_view stored,
                                           qsizetype shownLength, const QColor& foreground,
                                           const QColor& background);
