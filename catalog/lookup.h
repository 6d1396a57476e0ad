// Addresses typed by people, and the entries the index holds for one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalog/search.h"
#include "nodelist/address.h"

namespace orblex {

// An address as it was typed, with the parts that were given. The full
// forms give the zone ("zone:", "zone:net", "zone:net/node",
// "zone:net/node.point"); the short forms "net/node", "net/node.point",
// "node" and "node.point" leave the zone (and for "node" the net) to be
// taken from where the browser stands: HasZone (HasNet) is then false and
// those numbers are 0.
struct TypedAddress {
    NodeAddress Address;
    bool HasZone = false;
    bool HasNet = false;
    bool HasNode = false;
    bool HasPoint = false;
    // The network after "@" ("fidonet"), empty when none was typed.
    std::string Domain;
};

// Strict parse: decimal numbers of 0 to 65535 only, an "@domain" after
// them (IsDomainName), blanks around the whole text allowed, nothing else.
// False (typed left cleared) for an empty text, letters or other
// characters, a missing part ("2:/5", "2:5020/", "5020/443.", "2:5020/1@"),
// or a number out of range.
bool ParseTypedAddress(std::string_view text, TypedAddress& typed);
// The same for a full form only (the zone given): what the command line
// takes.
bool ParseFullAddress(std::string_view text, TypedAddress& typed);

// The short forms completed from the zone and net where the browser stands.
TypedAddress CompleteAddress(const TypedAddress& typed, std::uint16_t zone, std::uint16_t net);

// Every entry with that address, in index order (a zone may exist in two
// nodelists: all of them). The index (orblex.idx) leads to the net; only
// that net's lines are read. "zone:" gives the zone lines; "zone:net" and
// "zone:net/0" the net's own line (the zone line for the zone's own net, a
// region line for a region); a node its line in the net; a point its line
// in the net whose host carries the boss flag of that node (point 0 is the
// node itself). The typed address must give the zone (complete it first).
// With a domain only the nodelists of that network are read (the domain
// of their NODELIST lines, letter case aside); without one every nodelist.
// With a file number only that nodelist is read. A line read at a record's
// offset that is not the record's line (a nodelist replaced under its
// index, its time stamp kept) is passed over, as the browser's levels do,
// and sets *outOfDate when it is given.
std::vector<FoundEntry> LookupAddress(const ConfigState& config, const TypedAddress& typed,
                                      std::uint8_t fileNumber = 0, bool* outOfDate = nullptr);
// The address as typed, completed, with its domain: "2:", "2:280",
// "2:280/1", "2:280/1.5@fidonet".
std::string TypedText(const TypedAddress& typed);

// What is said of an address that no nodelist holds, in the browser (the
// G box, the start at an address) and on the command line (--lookup)
// alike: "2:9999/1 is not in the nodelists".
std::string NotInNodelists(std::string_view address);

}  // namespace orblex
