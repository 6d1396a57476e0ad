// The network and the issue of a configured nodelist: the FTN domain its
// NODELIST line names and the date its first line gives. Addresses carry
// the domain ("2:5020/113.8@fidonet") wherever a network is named.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orblex {

struct ConfigState;

// The domain of nodelist fileNumber (1 to NodelistCount); empty when its
// line names none or there is no such nodelist.
std::string_view NetworkDomain(const ConfigState& config, std::uint8_t fileNumber);
// The issue's date from the nodelist's first line as YYYY-MM-DD (the file
// the nodelist resolves to, in the browser's session when one runs); empty
// when the line names no date or the file cannot be read.
std::string NodelistIssueDate(const ConfigState& config, std::uint8_t fileNumber);
// The issue of a file already resolved, from one read of its first line:
// its date as YYYY-MM-DD and as NodelistHeader's DateNumber (19961227);
// empty and 0 when the line names no date or the file cannot be read.
struct FileIssue {
    std::string Date;
    std::uint32_t DateNumber = 0;
};
FileIssue ReadFileIssue(const std::string& fileName);
// The network and the issue in one short text: "fidonet 2014-05-02", the
// one that is known alone, or empty.
std::string NetworkAndIssue(std::string_view domain, std::string_view date);

}  // namespace orblex
