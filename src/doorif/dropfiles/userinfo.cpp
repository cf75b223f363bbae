#include "doorif/dropfiles/userinfo.h"

#include "board/layout/layout_writer.h"
#include "doorif/dropfiles/meanings.h"
#include "doorif/dropfiles/values.h"
#include "doorif/run.h"

namespace hgears {

namespace {

using namespace layout;
using namespace layout::values;

constexpr Name kLocalPort[] = {{"LOCAL", "local caller"}};

// A caller speed of 0 marks a local call; the word must match the name in kLocalPort.
std::string_view PortOrLocal(const Sources& s) {
  return s.call.callerBaud != 0 ? std::string_view(s.host.portText) : std::string_view("LOCAL");
}

constexpr LineField kLines[] = {
    {"user's full name", kText, From(CallerName)},
    {"baud rate", kSpeed, From(CallerBaud)},
    {"data bits", kDataBits, Fixed("8")},
    {"seconds left", kSecondsLeft, From(SecondsLeft)},
    {"COM port", {Kind::kNumber, 0, 255, kLocalPort}, From(PortOrLocal)},
};

constexpr TextLayout kLayout{kLines};

}  // namespace

const layout::TextLayout& UserinfoLayout() { return kLayout; }

std::string BuildUserinfo(const CallState& call, const HostConfig& host) {
  return WriteLines(kLayout, {call, host, NoSettings(), NoUser()});
}

}  // namespace hgears
