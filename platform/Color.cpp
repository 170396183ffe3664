#include "Color.h"

#include <QGuiApplication>
#include <iterator>

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The palette role that plays the part of each system colour index.
constexpr SystemRole SystemRoles[] = {
    {QPalette::Current, QPalette::Button},          // scroll bar
    {QPalette::Current, QPalette::Window},          // desktop background
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Inactive, QPalette::Highlight},      // inactive caption
    {QPalette::Current, QPalette::Window},          // menu
    {QPalette::Current, QPalette::Base},            // window
    {QPalette::Current, QPalette::Shadow},          // window frame
    {QPalette::Current, QPalette::WindowText},      // menu text
    {QPalette::Current, QPalette::Text},            // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Current, QPalette::Button},          // active border
    {QPalette::Current, QPalette::Button},          // inactive border
    {QPalette::Current, QPalette::Dark},            // application work space
    {QPalette::Current, QPalette::Highlight},       // highlight
    {QPalette::Current, QPalette::HighlightedText}, // highlighted text
    {QPalette::Current, QPalette::Button},          // button face
    {QPalette::Current, QPalette::Dark},            // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Current, QPalette::ButtonText},      // button text
    {QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    {QPalette::Current, QPalette::Light},           // button highlight
};

} // namespace

QColor ColorToQColor(TColor color, const QPalette& palette)
{
    if (color >= 0)
        return QColor(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
    unsigned index = unsigned(color) & 0xFF;
    if (index >= std::size(SystemRoles))
        return palette.color(QPalette::Window);
    const SystemRole& system = SystemRoles[index];
    return palette.color(system.group, system.role);
}

QColor ColorToQColor(TColor color)
{
    return ColorToQColor(color, QGuiApplication::palette());
}
