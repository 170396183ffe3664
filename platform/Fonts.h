#pragma once

// Maps the face names the forms use to faces that a Debian desktop has:
// "Arial" and "MS Sans Serif" to Liberation Sans, "Courier" to Liberation
// Mono, "System" to a sans face. Safe to call more than once.
void RegisterFontSubstitutions();
