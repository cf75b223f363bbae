// The setup menu in a terminal window too small for it, in process: a window
// whose size changes between the scripted keys.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>

#include "board/settings_record.h"
#include "doorif/flow/host_config_loader.h"
#include "doorif/run.h"
#include "doorif/settings/settings_file.h"
#include "doorif/settings/setup_menu.h"
#include "platform/host/run_ended.h"
#include "platform/host/screen_window.h"
#include "support/board/host_builder.h"
#include "support/test_run.h"

namespace {

using testing_support::ReadFile;

// Keys typed into a window that '<' makes too small for the screen and '>'
// large enough again; those two are no keys.
class ResizingWindow : public platform::Keyboard, public platform::ScreenWindow {
 public:
  void Type(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  void FlushTypeAhead() override {}
  std::optional<std::uint8_t> ReadKeyByte() override {
    while (!keys_.empty() && (keys_.front() == '<' || keys_.front() == '>')) {
      shown_ = keys_.front() == '>';
      keys_.pop_front();
    }
    if (keys_.empty()) return std::nullopt;
    const auto key = static_cast<std::uint8_t>(keys_.front());
    keys_.pop_front();
    return key;
  }
  void HoldScreen(Notice notice) override {
    held = true;
    shownNotice = notice(platform::WindowSize{40, 12});
  }
  void ReleaseScreen() override { held = false; }
  bool ScreenShown() const override { return shown_; }

  bool held = false;
  std::string shownNotice;

 private:
  std::deque<char> keys_;
  bool shown_ = true;
};

ino_t Inode(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A board with its GT.CNF and settings loaded, and the menu's run on the window.
struct SmallWindowMenu {
  testing_support::TestRun test;
  ResizingWindow window;
  hgears::Run run{hgears::Services{test->services.environment, test->services.clock,
                                   test->services.files, test->services.console, window,
                                   test->services.exitHooks}};
  SmallWindowMenu() {
    board::WriteGtCnf(test.HostDir(), board::StandardGtCnf());
    hgears::LoadHostConfig(test.Run());
    hgears::LoadSettings(test.Run());
    run.host = test->host;
    run.settings = test->settings;
    test->Console().SetWindow(&window);
  }
  std::string SettingsPath() const { return test.HostFile("hgears.cnf"); }
  int Menu(std::string_view keys) {
    window.Type(keys);
    try {
      hgears::RunSetupMenu(run);
    } catch (const platform::RunEnded& end) {
      EXPECT_FALSE(window.held);  // the screen is given back at every end
      return end.code;
    }
    ADD_FAILURE() << "the setup menu returned";
    return -1;
  }
};

TEST(SetupMenuSmallWindow, TheNoticeSaysWhatIsNeededAndHowBigTheWindowIs) {
  SmallWindowMenu menu;
  EXPECT_EQ(menu.Menu("Q"), 0);
  EXPECT_EQ(menu.window.shownNotice,
            "HGEARS: the setup menu needs a terminal of 80x25; this one is 40x12.\n"
            "Make the window larger, or press Q or Esc to leave.");
}

// Q, q or Esc at the notice leave the menu; with nothing changed the file is
// not written. Every other key, an extended one too, does nothing there.
TEST(SetupMenuSmallWindow, LeavingAtTheNoticeWithNothingChangedWritesNothing) {
  for (const std::string quit : {"Q", "q", "\x1b"}) {
    SmallWindowMenu menu;
    const std::string before = ReadFile(menu.SettingsPath());
    const ino_t inode = Inode(menu.SettingsPath());
    EXPECT_EQ(menu.Menu("<ct" + std::string("\0\x3B", 2) + "x\r" + quit), 0) << quit;
    EXPECT_EQ(Inode(menu.SettingsPath()), inode) << quit;
    EXPECT_EQ(ReadFile(menu.SettingsPath()), before) << quit;
    EXPECT_EQ(menu.test.ConsoleText().find("Saving settings"), std::string::npos) << quit;
  }
}

// What was changed before the window became too small is kept.
TEST(SetupMenuSmallWindow, LeavingAtTheNoticeKeepsTheChanges) {
  SmallWindowMenu menu;
  EXPECT_EQ(menu.Menu("cT<q"), 0);
  EXPECT_NE(menu.test.ConsoleText().find("Saving settings into " + menu.SettingsPath()),
            std::string::npos);
  const std::string saved = ReadFile(menu.SettingsPath());
  std::array<std::uint8_t, hgears::kSettingsRecordSize> record{};
  ASSERT_EQ(saved.size(), record.size());
  std::copy(saved.begin(), saved.end(), record.begin());
  EXPECT_EQ(hgears::DecodeSettings(record).capitalize, 1);
}

// Once the window is large enough the menu takes keys again; a line typed
// meanwhile took none of the keys typed at the notice.
TEST(SetupMenuSmallWindow, ALargerWindowTakesKeysAgain) {
  SmallWindowMenu menu;
  EXPECT_EQ(menu.Menu("<c>cNThe <lost>Board\rQQ"), 0);
  const std::string saved = ReadFile(menu.SettingsPath());
  EXPECT_EQ(saved.substr(0, 10), std::string("\x09") + "The Board");
}

}  // namespace
