#pragma once
// Selecting and opening the driver's link for one run of the tool.
#include <string>

namespace vireow::link_cli {

struct LinkOpenResult {
    bool selected = false;  // false: the driver refused the link spec
    int openResult = 0;     // Velk_Open's result
    std::string reason;     // why the link spec was refused or the link cannot be used; empty when usable
};

// Velk_Select_Link(spec), Velk_Open(port), then Velk_Link_Reason.
LinkOpenResult openLink(const std::string& spec, int port);

// Velk_Close on leaving the scope, whatever the command did.
class LinkCloser {
public:
    LinkCloser() = default;
    LinkCloser(const LinkCloser&) = delete;
    LinkCloser& operator=(const LinkCloser&) = delete;
    ~LinkCloser();
};

}  // namespace vireow::link_cli
