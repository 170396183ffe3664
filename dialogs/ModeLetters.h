#pragma once

#include "irc/ModeChanges.h"

#include <QCheckBox>
#include <functional>
#include <vector>

// A box of a mode dialog and the mode letter it stands for.
struct TModeBox {
    QCheckBox* box;
    char letter;
};

// Ticks each box as the modes have its letter; a box whose letter the
// server does not offer is disabled.
inline void ShowModes(const std::vector<TModeBox>& boxes, const TModeSet& modes, const std::function<bool(char)>& offered)
{
    for (const TModeBox& mode : boxes) {
        mode.box->setChecked(modes.Has(mode.letter));
        mode.box->setEnabled(offered(mode.letter));
    }
}

// What the user changed in the boxes against the modes: a ticked box whose
// letter the modes lack sets it, an unticked one whose letter they have
// takes it off, in the order of the boxes.
inline std::vector<TModeChange> ChangedBoxes(const std::vector<TModeBox>& boxes, const TModeSet& modes)
{
    std::vector<TModeChange> changes;
    for (const TModeBox& mode : boxes)
        if (mode.box->isEnabled() && mode.box->isChecked() != modes.Has(mode.letter))
            changes.push_back({mode.box->isChecked(), mode.letter, std::nullopt});
    return changes;
}
