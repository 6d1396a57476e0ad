/*
 * Takes a nodelist's domain from the configuration and its issue date from the file's first line,
 * and joins the two as text.
 */
#include "catalog/network.h"

#include "catalog/levels.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "nodelist/resolve.h"

namespace orblex {

std::string_view NetworkDomain(const ConfigState& config, std::uint8_t fileNumber) {
    const NodelistConfigRecord& n = config.NodelistConfig;
    // File numbers start at 1 and index Networks directly, so its size bounds them too, whatever
    // NodelistCount says.
    if (fileNumber < 1 || fileNumber > n.NodelistCount || fileNumber >= std::size(n.Networks)) return {};
    return n.Networks[fileNumber].Domain;
}

std::string NodelistIssueDate(const ConfigState& config, std::uint8_t fileNumber) {
    if (fileNumber < 1 || fileNumber > config.NodelistConfig.NodelistCount) return {};
    return IssueDateText(SessionFirstLine(config, fileNumber));
}

FileIssue ReadFileIssue(const std::string& fileName) {
    if (fileName.empty()) return {};
    // Read once, so both forms of the date come from the same line.
    const std::string first = FirstLineOfFile(fileName);
    return FileIssue{IssueDateText(first), ParseNodelistHeader(first).DateNumber};
}

std::string NetworkAndIssue(std::string_view domain, std::string_view date) {
    std::string text(domain);
    // No stray blank: an empty domain with "2014-05-02" gives the date alone.
    if (!text.empty() && !date.empty()) text += ' ';
    text += date;
    return text;
}

}  // namespace orblex
