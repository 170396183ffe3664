#pragma once

#include "platform/ShortString.h"

#include <QCheckBox>
#include <initializer_list>
#include <utility>

// The letters of the mode boxes, sorted into those to turn on and those
// to turn off, each in the order the boxes are given.
struct TModeLetters {
    ShortString plus;
    ShortString minus;

    void Add(std::initializer_list<std::pair<const QCheckBox*, char>> boxes)
    {
        for (auto [box, letter] : boxes)
            (box->isChecked() ? plus : minus) += letter;
    }
};
