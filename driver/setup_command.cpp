/*
 * Builds the outcome of the two set-up commands without printing it: every path, good or bad, ends
 * in a filled SetupResult. Both start from a fresh ConfigState given its program directory, so
 * neither loads an existing configuration. Initialisation runs in a fixed order, from existence
 * test through directory and new file to write and close, and stops at the first failure.
 */
#include "driver/setup_command.h"

#include "nodelist/config.h"
#include "platform/files.h"

namespace orblex {

// The header's extern declaration gives this const external linkage, so its include must stay.
// Exactly one NODELIST line is active; the other examples start with %.
const std::string_view InitConfigurationText =
    "% ORBLEX configuration.\n"
    "%\n"
    "% One NODELIST line for each nodelist to browse, up to 255, used in the\n"
    "% order they are written. A line that starts with % is a comment; other\n"
    "% lines whose first word is not NODELIST are ignored.\n"
    "%\n"
    "% The value is a path without blanks. A leading ~/ is your home directory,\n"
    "% and a relative path is taken from the directory of this file. A \"*\" or\n"
    "% \"?\" in the file name picks, of the matching files whose names end in a\n"
    "% number, the newest issue by the date and day number of its first line:\n"
    "% NODELIST.* follows the weekly issues NODELIST.100, NODELIST.107 and so on.\n"
    "%\n"
    "% After the path, each optional: the network's domain (fidonet, fsxnet),\n"
    "% zone=<n> for a list without Zone lines (a net's segment, its pointlist),\n"
    "% and charset=cp437, cp866 or latin1 for the characters it is written in.\n"
    "%\n"
    "NODELIST ~/nodelist/NODELIST.* fidonet\n"
    "%\n"
    "% A fixed file name is used as it stands:\n"
    "% NODELIST ~/nodelist/REGION24.107 fidonet\n"
    "%\n"
    "% A pointlist in the Boss format is named the same way:\n"
    "% NODELIST ~/nodelist/POINTS24.* fidonet\n"
    "%\n"
    "% A net's own segment and its pointlist, which have no Zone line:\n"
    "% NODELIST ~/nodelist/net5020.ndl fidonet zone=2 charset=cp866\n"
    "% NODELIST ~/nodelist/pnt5020.ndl fidonet zone=2 charset=cp866\n";

namespace {
// Strips trailing slashes but keeps a lone one: "/a/b//" gives "/a/b", while "/" stays because the
// size test ends the loop.
std::string WithoutSlash(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}
}  // namespace

SetupResult WhereCommand() {
    ConfigState places;
    SetProgramDir(places);
    SetupResult result;
    result.output = ConfigFileName(places) + "\n" + WithoutSlash(places.ProgramDir) + "\n";
    return result;
}

SetupResult InitCommand() {
    ConfigState places;
    SetProgramDir(places);
    SetupResult result;
    const std::string file = ConfigFileName(places);
    if (PlatformFileIdentity(file).Exists) {
        result.code = 1;
        result.error = "a configuration exists already at " + file + "; it is left as it is";
        return result;
    }
    // Keeps the last slash: "/a/b/orblex.cfg" gives "/a/b/". Without a slash, rfind gives npos,
    // npos + 1 wraps to 0 and dir is empty, so no directory is made.
    const std::string dir = file.substr(0, file.rfind('/') + 1);
    if (!dir.empty() && !PlatformMakeDirectories(WithoutSlash(dir), 0700)) {
        result.code = 1;
        result.error = "cannot create the directory " + WithoutSlash(dir) + ": " + PlatformErrorText();
        return result;
    }
    int fd = PlatformCreateNew(file, 0644);
    if (fd < 0) {
        result.code = 1;
        // Tested again because another process may have made the file since the first test.
        result.error = PlatformFileIdentity(file).Exists
                           ? "a configuration exists already at " + file + "; it is left as it is"
                           : "cannot create " + file + ": " + PlatformErrorText();
        return result;
    }
    bool written = PlatformWriteAll(fd, InitConfigurationText.data(), InitConfigurationText.size());
    // Taken before the close, which could replace the error text; a close that fails alone
    // supplies its own reason below.
    std::string reason = written ? std::string() : PlatformErrorText();
    bool closed = PlatformClose(fd);
    if (!written || !closed) {
        if (reason.empty()) reason = PlatformErrorText();
        (void)PlatformDelete(file);
        result.code = 1;
        result.error = "cannot write " + file + ": " + reason;
        return result;
    }
    result.output = "Wrote a configuration to " + file +
                    "\nEdit its NODELIST lines to name your nodelists, then run orblex.\n";
    return result;
}

}  // namespace orblex
