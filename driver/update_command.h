// orblex --update [DIR]: the week's diffs and lists from the inbound
// folder, applied to every configured list, then one compile.
#pragma once

#include <string>

namespace orblex {

struct ConfigState;

// DIR, or the configuration's INBOUND when it is empty. One line per step
// on standard output, each step skipped with its reason on standard
// error. Returns 0 when the newest issue of every list is in place (also
// when nothing was to be done, which it says), 3 when a step was skipped,
// 1 when nothing could be done (no configuration, no inbound, an inbound
// that cannot be read, or every step skipped).
int RunUpdateCommand(ConfigState& config, const std::string& inbound);

}  // namespace orblex
