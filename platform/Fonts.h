#pragma once

class QWidget;

// Maps the face names the forms use to faces that a Debian desktop has
// (fonts-liberation): "Arial" and "MS Sans Serif" to Liberation Sans,
// "Courier" to Liberation Mono, "System" to Liberation Sans, fully hinted
// so that captions have the widths the forms were laid out for. Call it
// once the application object exists; safe to call more than once.
void RegisterFontSubstitutions();

// The mapped faces keep the weight and size of the design's faces: "System"
// is a bold face, the others are regular unless a control asks for bold,
// and a point size is the whole number of pixels it came to on the screen.
// Gives every control of the form (and the form) that sets a font the
// weight and size its face has; call it once, when the controls exist.
void ApplyDesignFaces(QWidget* form);
