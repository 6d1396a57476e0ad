// What --pick prints for the picked entry.
#include <gtest/gtest.h>

#include <string>

#include "driver/command_line.h"
#include "driver/pick_command.h"

using namespace orblex;

TEST(PickedLine, SysopTabAddressAsUtf8AndNothingWhenNothingWasPicked) {
    EXPECT_EQ(PickedLine("Alex Exler", "2:5020/443.0"), "Alex Exler\t2:5020/443.0\n");
    // Code page 437 names come out as UTF-8: 81h is u-umlaut, E1h sharp s.
    EXPECT_EQ(PickedLine("J\x81rgen Stra\xE1" "e", "2:2449/442"), "J\xC3\xBCrgen Stra\xC3\x9F" "e\t2:2449/442\n");
    // A pick with an empty name (an index that cannot be read) still
    // prints its address; Esc leaves both empty and nothing is printed.
    EXPECT_EQ(PickedLine("", "0:0/0"), "\t0:0/0\n");
    EXPECT_EQ(PickedLine("", ""), "");
}

TEST(PickedLine, TheHelpNamesTheStartAddressPickAndTheBrowsersKeys) {
    std::string help = HelpText;
    for (const char* text : {"Usage: orblex [OPTION] [ADDRESS]", "  ADDRESS     open the browser at that address",
                             "  --pick [ADDRESS]", "/dev/tty", "--pick ends with 0 after Enter", "G goes to an address",
                             "/ searches every", "move it to the entry of that number", "F1 lists every key"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
    // Every line fits a terminal of 80 columns.
    std::size_t start = 0;
    while (start < help.size()) {
        std::size_t end = help.find('\n', start);
        if (end == std::string::npos) end = help.size();
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
}
