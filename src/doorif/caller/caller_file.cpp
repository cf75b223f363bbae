#include "board/board_file_names.h"
#include "board/gtuser_bbs.h"
#include "common/text_rules.h"
#include "doorif/caller/call_state_builder.h"
#include "doorif/run.h"
#include "platform/host/run_ended.h"

namespace hgears {

void ReadCallerFile(Run& run) {
  int error = 0;
  auto file = run.Files().TryOpen(run.host.hostDirectory + std::string(board::file_name::kCallerFileOpened),
                                  platform::OpenMode::kRead, &error);
  if (!file) {
    // The door title was just written on the box's border without a line end;
    // the message starts a line of its own below the status screen instead
    // of running on from it.
    run.Console().StartLineBelowScreen();
    run.Console().MarkFatalMessage();
    run.Console().WriteLine("Cannot open " + run.host.hostDirectory + std::string(board::file_name::kCallerFile) +
                            ".  Exiting w/errorlevel 1");
    throw platform::RunEnded{1};
  }
  run.callerFields.field = board::ReadCallerWords(*file);
  file->Close();

  const auto& fields = run.callerFields.field;

  auto& call = run.call;
  call.callerMark = fields[1].substr(0, 1);
  call.firstName = fields[2];
  call.lastName = fields[3];
  if (call.lastName == ";") {
    call.lastName.clear();
    call.callerName = call.firstName;
  } else {
    call.callerName = call.firstName + " " + call.lastName;
  }
  if (run.settings.capitalize != 0) call.callerName = common::UpperCase(call.callerName);
}

}  // namespace hgears
