/*
 * Joins name and address, code page 437 turned into UTF-8; an empty address gives nothing.
 */
#include "driver/pick_command.h"

#include "platform/cp437.h"

namespace orblex {

std::string PickedLine(const BoundedText<50>& name, std::string_view address) {
    if (address.empty()) return {};
    return Cp437ToUtf8(name.view()) + "\t" + Cp437ToUtf8(address) + "\n";
}

}  // namespace orblex
