#include "catalog/network.h"

#include "catalog/levels.h"
#include "nodelist/config.h"
#include "nodelist/header.h"
#include "platform/mapped_file.h"

namespace orblex {

std::string_view NetworkDomain(const ConfigState& config, std::uint8_t fileNumber) {
    const NodelistConfigRecord& n = config.NodelistConfig;
    if (fileNumber < 1 || fileNumber > n.NodelistCount || fileNumber >= std::size(n.Networks)) return {};
    return n.Networks[fileNumber].Domain;
}

std::string NodelistIssueDate(const ConfigState& config, std::uint8_t fileNumber) {
    if (fileNumber < 1 || fileNumber > config.NodelistConfig.NodelistCount) return {};
    return FileIssueDate(SessionNodelistName(config, fileNumber));
}

std::string FileIssueDate(const std::string& fileName) {
    MappedFile file;
    std::string problem;
    if (fileName.empty() || !file.Open(fileName, problem)) return {};
    std::string_view bytes = file.Bytes();
    return IssueDateText(bytes.substr(0, bytes.find_first_of("\r\n\x1A")));
}

std::string NetworkAndIssue(std::string_view domain, std::string_view date) {
    std::string text(domain);
    if (!text.empty() && !date.empty()) text += ' ';
    text += date;
    return text;
}

}  // namespace orblex
