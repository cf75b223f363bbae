#include "node/sysop_log.h"

#include <ctime>
#include <string>

#include "common/text_rules.h"
#include "platform/host/descriptor_transfers.h"
#include "platform/host/descriptor_writes.h"
#include "platform/host/local_time.h"

namespace hgnode {

void LogEvent(int node, std::string_view address, std::string_view text) {
  std::string line = platform::FormatLocalTime(std::time(nullptr), "%Y-%m-%d %H:%M:%S") + " node " + (node > 0 ? std::to_string(node) : std::string("-")) + " " +
                     common::BlankControls(address) + ": " + common::BlankControls(text) + "\n";
  std::string_view rest = line;
  while (!rest.empty()) {
    const platform::Transfer written = platform::WriteSome(platform::kStandardError, rest);
    if (!written.Moved() || written.count == 0) break;
    rest.remove_prefix(written.count);
  }
}

}  // namespace hgnode
