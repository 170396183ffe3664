/*
 * Turns the text of the server's CAP lines into values and answers questions about them.
 * CapabilityList does the splitting for both TOfferedCapabilities::Add and ListsCapability. Its
 * items are views into the caller's text, so Add copies them into strings that outlast the line.
 * CapabilitiesToRequest reads that stored offer, so it needs the whole LS reply added first.
 */
#include "Capabilities.h"

#include <algorithm>

std::vector<TCapability> CapabilityList(std::string_view list)
{
    std::vector<TCapability> items;
    size_t at = 0;
    while (at < list.size()) {
        // Without a further blank, find gives npos and min cuts it to the list's size; at then
        // passes the end and the loop stops.
        const size_t end = std::min(list.find(' ', at), list.size());
        const std::string_view item = list.substr(at, end - at);
        at = end + 1;
        if (item.empty())
            continue;
        // "sasl=" and "sasl" both give an empty value; an item that begins with '=' has no name
        // and is dropped.
        const size_t equals = item.find('=');
        if (equals == std::string_view::npos)
            items.push_back({item, {}});
        else if (equals > 0)
            items.push_back({item.substr(0, equals), item.substr(equals + 1)});
    }
    return items;
}

std::optional<TCapReply> ReadCapReply(const std::vector<std::string_view>& parameters)
{
    // target subcommand [*] [list]
    if (parameters.size() < 2 || parameters.size() > 4)
        return std::nullopt;
    const std::string_view subcommand = parameters[1];
    // The test for empty is needed because all_of is true of an empty range.
    if (subcommand.empty() || !std::all_of(subcommand.begin(), subcommand.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return std::nullopt;
    TCapReply reply{subcommand, false, {}};
    if (parameters.size() == 4) {
        if (parameters[2] != "*")
            return std::nullopt;
        reply.more = true;
        reply.list = parameters[3];
    } else if (parameters.size() == 3) {
        // "CAP * LS * :" with an empty list arrives as three parameters.
        reply.more = parameters[2] == "*";
        reply.list = reply.more ? std::string_view() : parameters[2];
    }
    return reply;
}

void TOfferedCapabilities::Add(std::string_view list)
{
    for (const TCapability& item : CapabilityList(list)) {
        if (offered.size() >= MaxOffered)
            return;
        // A name offered again takes the later value.
        offered.insert_or_assign(std::string(item.name), std::string(item.value));
    }
}

bool TOfferedCapabilities::Offers(std::string_view name) const
{
    return offered.find(name) != offered.end();
}

std::string_view TOfferedCapabilities::Value(std::string_view name) const
{
    // The view returned points into the map, so it holds only while that entry is unchanged.
    const auto found = offered.find(name);
    return found == offered.end() ? std::string_view() : std::string_view(found->second);
}

std::string CapabilitiesToRequest(const TOfferedCapabilities& offered, bool accountLogin)
{
    std::string list;
    for (const char* name : {"multi-prefix", "sasl"}) {
        if (!offered.Offers(name) || (name == std::string_view("sasl") && !accountLogin))
            continue;
        if (!list.empty())
            list += ' ';
        list += name;
    }
    return list;
}

bool ListsCapability(std::string_view list, std::string_view name)
{
    const std::vector<TCapability> items = CapabilityList(list);
    // The minus stays part of the item's name, so "-sasl" does not equal "sasl".
    return std::any_of(items.begin(), items.end(), [&](const TCapability& item) { return item.name == name; });
}

bool OffersMechanism(std::string_view saslValue, std::string_view mechanism)
{
    if (saslValue.empty())
        return true;
    size_t at = 0;
    // For "PLAIN,EXTERNAL" at goes 0, 6, 15 and ends past size 14; names must match whole, in the
    // same letter case.
    while (at <= saslValue.size()) {
        const size_t end = std::min(saslValue.find(',', at), saslValue.size());
        if (saslValue.substr(at, end - at) == mechanism)
            return true;
        at = end + 1;
    }
    return false;
}
