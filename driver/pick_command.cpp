#include "driver/pick_command.h"

#include "browser/lookup.h"
#include "driver/command_line.h"
#include "platform/cp437.h"

namespace orblex {

std::string StartAddressProblem(const std::vector<std::string>& operands) {
    if (operands.size() > 1) return "unexpected argument '" + PrintableText(operands[1]) + "'";
    TypedAddress typed;
    if (operands.empty() || ParseFullAddress(operands.front(), typed)) return {};
    return "'" + PrintableText(operands.front()) +
           "' is not a node address (zone:net/node.point, zone:net/node, zone:net or zone:)";
}

std::string PickedLine(const BoundedText<50>& name, const BoundedText<30>& address) {
    if (address.empty()) return {};
    return Cp437ToUtf8(name.view()) + "\t" + Cp437ToUtf8(address.view()) + "\n";
}

}  // namespace orblex
