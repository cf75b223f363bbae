#include "node/sysop_log.h"

#include <ctime>
#include <string>

#include "common/text_rules.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/local_time.h"

namespace hgnode {

void LogEvent(int node, std::string_view address, std::string_view text) {
  const std::string line = platform::FormatLocalTime(std::time(nullptr), "%Y-%m-%d %H:%M:%S") + " node " +
                           (node > 0 ? std::to_string(node) : std::string("-")) + " " +
                           common::BlankControls(address) + ": " + common::BlankControls(text) + "\n";
  // A log line that cannot go out is dropped: the call goes on without it.
  platform::WriteAllTo(platform::kStandardError, line);
}

}  // namespace hgnode
