#pragma once

// What assistive technology (a screen reader over AT-SPI) reads of a
// TBigText: the text of every line the view stores, oldest first, one line
// of text each, joined by line feeds, so reading by lines reads the view's
// lines. The caret stands at the start of the topmost line shown; moving it
// or asking for a part of the text to be shown scrolls its line into view.
// Each line's colours are its text attributes ("fg-color", "bg-color"), so a
// highlighted line can be told apart. The view has no selection to offer.
//
// The view's name for assistive technology is its accessible name, or its
// tool tip when it has none.

// Lets Qt's accessibility make the interface of every TBigText; once is
// enough, more calls change nothing.
void InstallBigTextAccessibility();
