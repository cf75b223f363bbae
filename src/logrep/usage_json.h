#pragma once
// The usage figures as JSON (UTF-8), for scripts and other boards' pages:
// the fields are described in hgearlog(1).

#include <string>

#include "logrep/usage_report.h"

namespace hgearlog {

std::string UsageJson(const UsageReport& report);

}  // namespace hgearlog
