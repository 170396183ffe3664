#pragma once

class QWidget;

// Gives every line edit of a form that carries a "MaxLength" property a
// limit on what the user can type. Unlike QLineEdit::maxLength, the limit
// never cuts text the program sets: a longer value read from the settings
// is shown whole, and the user may shorten it but not lengthen it.
void ApplyTypingLimits(QWidget* form);
