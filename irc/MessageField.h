#pragma once

#include <QString>

class TIRCForm;

// What the message field does beside sending: Up and Down bring back the
// lines sent before (the connection's TInputHistory), Tab completes the
// nick or channel being typed (TNickCompletion), and a paste longer than
// the field holds is cut with a system line that says so.

// Binds the field's note on its length limit.
void InstallMessageField(TIRCForm& form);
// A key pressed in the field other than Enter (the binder's key code);
// returns whether it was used (Tab only when there was a word to complete).
bool MessageFieldKey(TIRCForm& form, int key);
// The field's text was sent: the newest line of the history.
void MessageFieldSent(const QString& text);
