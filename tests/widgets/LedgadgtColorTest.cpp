// Colour values: RGB in the low three bytes, system colours through the palette.
#include "platform/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(Color, RgbValuesKeepRedInTheLowByte)
{
    // 0x123456 has three different bytes, so it catches swapped channels: the low byte 0x56 is
    // red, 0x34 green and 0x12 blue.
    const std::pair<TColor, QColor> cases[] = {
        {clBlack, QColor(0, 0, 0)},   {clRed, QColor(255, 0, 0)},      {clBlue, QColor(0, 0, 255)},
        {clLime, QColor(0, 255, 0)},  {clGreen, QColor(0, 128, 0)},    {0x123456, QColor(0x56, 0x34, 0x12)},
        {RGB(0, 64, 0), QColor(0, 64, 0)}, {clWhite, QColor(255, 255, 255)},
    };
    for (const auto& [color, expected] : cases)
        EXPECT_EQ(ColorToQColor(color, QPalette()), expected) << std::hex << color;
    EXPECT_EQ(clBlue, 0xFF0000);
}

TEST(Color, SystemColoursComeFromThePalette)
{
    // A palette with a different colour in every role and group.
    QPalette palette;
    // Counting from 1 keeps black out of the palette. The fifth colour, for example, is (5, 10,
    // 15), so a wrong role or group gives a different colour.
    int shade = 1;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(group, QPalette::ColorRole(role), QColor::fromRgb(QRgb(shade++ * 0x010203)));
    // With Inactive as the current group, a lookup fixed to the Active group would fail for the
    // ordinary roles.
    palette.setCurrentColorGroup(QPalette::Inactive);

    // Most system colours follow the palette's current group. Grey text and the active caption
    // name a state themselves, so they come from the Disabled and Active groups whatever the
    // current one is.
    const std::tuple<TColor, QPalette::ColorGroup, QPalette::ColorRole> cases[] = {
        {clBtnFace, QPalette::Inactive, QPalette::Button},
        {clBtnText, QPalette::Inactive, QPalette::ButtonText},
        {clBtnShadow, QPalette::Inactive, QPalette::Dark},
        {clBtnHighlight, QPalette::Inactive, QPalette::Light},
        {clWindow, QPalette::Inactive, QPalette::Base},
        {clWindowText, QPalette::Inactive, QPalette::Text},
        {clHighlight, QPalette::Inactive, QPalette::Highlight},
        {clHighlightText, QPalette::Inactive, QPalette::HighlightedText},
        {clGrayText, QPalette::Disabled, QPalette::Text},
        {clActiveCaption, QPalette::Active, QPalette::Highlight},
        {SystemColor(200), QPalette::Inactive, QPalette::Window}, // an index no system colour has
    };
    for (const auto& [color, group, role] : cases)
        EXPECT_EQ(ColorToQColor(color, palette), palette.color(group, role)) << (color & 0xFF);
    // A system colour is negative, which no RGB value of three bytes can be; the sign is enough to
    // tell them apart.
    EXPECT_LT(clBtnFace, 0);
}

} // namespace
