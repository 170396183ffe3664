#pragma once

#include <string_view>

// Whether a text names a nick as a word: the nick, with letter case ignored
// as servers compare nicks ("[\]^" the capitals of "{|}~"), between the
// text's ends or characters no nick can hold. "ann:", "@ann" and "ann's"
// name ann; "joanna" and "ann_" do not. An empty nick is named nowhere.
bool MentionsNick(std::string_view text, std::string_view nick);
