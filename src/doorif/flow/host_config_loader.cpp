/*
 * Fills run.host from what LoadGtCnf finds, moving the texts out of the record and deriving the
 * node and port numbers from it.
 */
#include "doorif/flow/host_config_loader.h"

#include "board/gt_cnf.h"
#include "common/integer_rule.h"
#include "common/product.h"
#include "doorif/run.h"
#include "platform/host/dos_path.h"

namespace hgears {

void LoadHostConfig(Run& run) {
  auto& host = run.host;
  host.currentDirectory = platform::WithSeparator(run.Files().CurrentDirectory());

  board::HostGtCnf found = board::LoadGtCnf(run.services.environment, run.Files(), run.Console(),
                                            std::string(common::kProductName) + " ERROR:  Cannot access ");
  host.hostDirectory = std::move(found.hostDirectory);
  board::GtCnf& cnf = found.values;
  host.portText = std::move(cnf.portText);
  host.hostLogDirectory = platform::WithSeparator(std::move(cnf.hostLogDirectory));
  host.userBaseDirectory = platform::WithSeparator(std::move(cnf.userBaseDirectory));
  // A nodeValue of 0 gives node "1". The sum is made in long long, so the + 1 cannot overflow a
  // narrower integer.
  host.nodeText = std::to_string(static_cast<long long>(common::IntegerOf(cnf.nodeValue)) + 1);
  // Read from host.portText, since cnf.portText has been moved from by now.
  host.portNumber = common::Integer16Of(host.portText);
  board::TakeColours(cnf, host);
}

}  // namespace hgears
