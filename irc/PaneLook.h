#pragma once

class TIniFile;

// How the panes show what others write: the section "Display" of the
// settings file, read once at start.
//
// [Display]
// Colours=1    0: the formatting codes of others are left out, not drawn
// Times=1      0: conversation lines without the time they came in
struct TPaneLook {
    bool Colours = true;
    bool Times = true;
};

// A key the file does not hold is on, the times as TimesByDefault says
// (app/ConnectionState.h).
TPaneLook ReadPaneLook(const TIniFile& settings);
