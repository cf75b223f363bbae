// The built hgearlog over several door logs (three nodes, one of them
// rotated and gzipped, and a copy), writing its web page and JSON figures;
// the page opened in a real browser, its screenshot and text checked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "logrep/report_fixture.h"
#include "support/board/host_builder.h"
#include "support/gzipped.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ProgramResult;
using testing_support::ProgramRun;
using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::Gzipped;
using testing_support::WriteFile;

// Splits on the newline and puts it back, so a carriage return before it stays in the line. A last
// line without a newline gains one, and empty text gives an empty list.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

class HgearlogPages : public ::testing::Test {
 protected:
  HgearlogPages() {
    std::filesystem::create_directories(dir.Path() / "GT" / "BULL");
    std::filesystem::create_directories(dir.Path() / "NODE2");
    std::filesystem::create_directories(dir.Path() / "WWW");
    auto cnf = board::StandardGtCnf();
    // DD names the directory in which the tests look for the bulletins. It is a DOS path that ends
    // up at dir/GT/BULL, because HGEARS_DRIVE_C puts C: on the temporary directory.
    cnf.push_back({"DD", "C:\\GT\\BULL"});
    board::WriteGtCnf(host, cnf);
    board::WriteDoorList(host, report_fixture::kDoorList);
  }

  // The fixture's log dealt out over three nodes: node 1's current log, its
  // rotated and gzipped one, node 2's log in a directory of its own, and a
  // copy of node 1's log taken earlier.
  std::vector<std::string> ThreeNodes() {
    // Returns the --log parameters that go with the files written here, so a caller adds only the
    // bulletin number and its output options.
    const std::vector<std::string> lines = LinesOf(report_fixture::kDoorLog);
    std::string rotated, current, node2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      (i < 4 ? rotated : i % 2 == 0 ? current : node2) += line.substr(0, line.size() - 2) + "\r\n";
    }
    WriteFile(host + "hgeardor.log.1.gz", Gzipped(rotated));
    WriteFile(host + "hgeardor.log", current);
    // Half the bytes of current plus one, so the copy may stop in the middle of a record. What it
    // holds is already in hgeardor.log, and counting it again would raise the totals.
    WriteFile(host + "hgeardor.log.copy", current.substr(0, current.size() / 2 + 1));
    WriteFile(dir / "NODE2/hgeardor.log", node2);
    // Given in no particular order, as a shell's glob or a sysop lists them.
    return {"--log", "C:\\GT\\hgeardor.log", "--log", "C:\\NODE2\\hgeardor.log", "--log",
            dir / "GT/hgeardor.log.1.gz", "--log", "C:\\GT\\hgeardor.log.copy"};
  }

  // C:\GT and dir/GT are the same place here, so parameters may name a file either way. The fixed
  // clock matters wherever the day of the run shows in the output, as it does for an empty log.
  ProgramResult Run(std::vector<std::string> parameters) {
    ProgramRun run;
    run.command = {testing_support::HgearlogBinary()};
    run.command.insert(run.command.end(), parameters.begin(), parameters.end());
    run.env = {{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "dumb"}};
    run.workingDirectory = dir.Path().string();
    run.fakeTime = "1991-12-21 14:05:09";
    return RunProgram(run);
  }

  // Must stay the first member: the paths below are built from it in order of declaration, and the
  // constructor body already uses host.
  testing_support::TempDir dir;
  // Keeps its trailing slash, since file names are appended to it directly; the same holds for
  // bull.
  std::string host = dir / "GT/";
  std::string bull = dir / "GT/BULL/";
  std::string page = dir / "WWW/doors.html";
  std::string json = dir / "WWW/doors.json";
};

TEST_F(HgearlogPages, ThreeNodesLogsGiveTheBulletinsOfTheirRecordsByteForByte) {
  std::vector<std::string> parameters = ThreeNodes();
  // The bulletin number goes ahead of the --log options and is also the name of the file written:
  // 100, and 100.CBS for the coloured one.
  parameters.insert(parameters.begin(), "100");
  // The second run repeats the first with --html and --json added, so the bulletins are shown to
  // be the same with and without them. The JSON read after the loop comes from that second run.
  for (bool pages : {false, true}) {
    std::vector<std::string> withPages = parameters;
    if (pages) withPages.insert(withPages.end(), {"--html", page, "--json", json});
    const ProgramResult result = Run(withPages);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
    EXPECT_EQ(ReadFile(bull + "100.CBS"), report_fixture::AnsiBulletin());
    // Only the end of the message is compared, so the test does not depend on how many records the
    // cut copy happens to share.
    EXPECT_NE(result.output.find(" found in more than one log, counted once.\n"), std::string::npos) << result.output;
  }
  const nlohmann::json figures = nlohmann::json::parse(ReadFile(json));
  EXPECT_EQ(figures["period"]["from"], "1991-03-16");
  EXPECT_EQ(figures["period"]["through"], "1991-12-21");
  EXPECT_EQ(figures["totals"]["minutes"], 288);
  EXPECT_EQ(figures["totals"]["sessions"], 9);
  // Compared as a list, so the order counts too: most minutes first, and at 50 minutes each door 7
  // stands before door 3. The rows add up to the totals above: 120+60+50+50+7+1 = 288 minutes and
  // 1+3+1+1+2+1 = 9 sessions.
  std::vector<std::tuple<int, std::string, int, int>> doors;
  for (const auto& door : figures["doors"]) doors.emplace_back(door["number"], door["name"], door["minutes"], door["sessions"]);
  EXPECT_EQ(doors, (std::vector<std::tuple<int, std::string, int, int>>{{1, "Top Door", 120, 1},
                                                                          {2, "Trade Wars", 60, 3},
                                                                          {7, "Omega", 50, 1},
                                                                          {3, "Alpha", 50, 1},
                                                                          {5, "Moon Miner (new", 7, 2},
                                                                          {6, "Tiny", 1, 1}}));
  EXPECT_EQ(figures["doors"][2]["rank"], 3);
  // Compares the whole object, so a field added to the days fails here until it is listed.
  EXPECT_EQ(figures["days"][0], (nlohmann::json{{"date", "1991-03-16"}, {"minutes", 130}, {"sessions", 2}}));
}

TEST_F(HgearlogPages, TheSessionLogGivesHowEachDoorsSessionsEnded) {
  WriteFile(host + "hgeardor.log", report_fixture::kDoorLog);
  // Builds one complete session record as a JSON line. The start argument is only a date; both
  // times are made from it, 20 minutes apart.
  auto session = [](int door, const char* ended, const char* start) {
    return std::string("{\"node\":1,\"caller\":\"JOHN DOE\",\"door\":") + std::to_string(door) +
           ",\"type\":\"GAP\",\"start\":\"" + start + "T10:00:00+01:00\",\"end\":\"" + start +
           "T10:20:00+01:00\",\"minutes\":20,\"ended\":\"" + ended + "\",\"status\":null,\"signal\":null}\n";
  };
  // Seven lines: four sessions count, two are skipped, and one is a proper record that lies before
  // the period, so it is neither counted nor reported as skipped. The skipped ones are the line
  // that is not JSON and the object without a start. The two equal hangup lines count as two
  // sessions.
  WriteFile(host + "hgeardor.jsonl", session(2, "exited", "1991-03-17") + session(2, "hangup", "1991-03-19") +
                                         session(2, "hangup", "1991-03-19") + "not a session\n" +
                                         session(1, "crashed", "1991-03-16") +
                                         session(1, "timeup", "1991-03-01") +  // before the period
                                         "{\"node\":1,\"door\":2,\"ended\":\"exited\"}\n");
  const ProgramResult result = Run({"100", "--json", json, "--html", page});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  // The bulletin is the same as without a session log: its minutes come from the door log, not
  // from the 20 minutes in the records above.
  EXPECT_EQ(ReadFile(bull + "100"), report_fixture::PlainBulletin());
  EXPECT_NE(result.output.find("    Session log: 2 lines skipped, no session record.\n"), std::string::npos)
      << result.output;
  const nlohmann::json figures = nlohmann::json::parse(ReadFile(json));
  EXPECT_EQ(figures["sessionLog"], (nlohmann::json{{"found", true}, {"sessions", 4}, {"skippedLines", 2}}));
  // The doors array is in ranking order, so index 0 is door 1 and index 1 is door 2. An ending
  // that did not occur is present with the value 0 rather than left out, and door 1's timeup stays
  // 0 because that session precedes the period.
  EXPECT_EQ(figures["doors"][0]["ended"]["crashed"], 1);
  EXPECT_EQ(figures["doors"][0]["ended"]["timeup"], 0);
  EXPECT_EQ(figures["doors"][1]["ended"],
            (nlohmann::json{{"exited", 1}, {"hangup", 2}, {"timeup", 0}, {"stopped", 0}, {"crashed", 0}}));
  EXPECT_NE(ReadFile(page).find("<th scope=\"col\" class=\"n\">hung up</th>"), std::string::npos);
}

TEST_F(HgearlogPages, AnEmptyLogGivesTheDayOfTheRunEverywhere) {
  // The file exists but holds no record, which is a valid run with exit code 0; a log that cannot
  // be found is an error, as the next test shows. With no record to take a period from, both ends
  // become the day of the fixed clock.
  WriteFile(host + "hgeardor.log", "");
  const ProgramResult result = Run({"100", "--json", json, "--html", page});
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(ReadFile(bull + "100").find("Door History from Dec 21, 1991 through Dec 21, 1991\r\n"), std::string::npos);
  EXPECT_NE(ReadFile(bull + "100").find("\r\n  No door was used in this period.\r\n"), std::string::npos);
  const nlohmann::json figures = nlohmann::json::parse(ReadFile(json));
  EXPECT_EQ(figures["period"]["from"], "1991-12-21");
  EXPECT_EQ(figures["noRecord"], true);
  EXPECT_TRUE(figures["doors"].empty());
  EXPECT_NE(ReadFile(page).find("No door was used in this period."), std::string::npos);
}

TEST_F(HgearlogPages, ADamagedOrMissingLogStopsTheRunBeforeAnythingIsWritten) {
  WriteFile(host + "hgeardor.log", report_fixture::kDoorLog);
  const std::string whole = Gzipped(report_fixture::kDoorLog);
  // A gzip file ends in eight bytes of checksum and length. Without them the compressed data is
  // still whole, so the loss shows only to a reader that insists on the end of the file.
  WriteFile(host + "old.gz", whole.substr(0, whole.size() - 8));
  // The good log is named first, so the run has usable records in hand when it meets the damaged
  // one and must still write nothing.
  const ProgramResult damaged = Run({"100", "--log", "C:\\GT\\hgeardor.log", "--log", "C:\\GT\\old.gz", "--html", page});
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.output.find("ERROR: Cannot read C:\\GT\\old.gz: the compressed log ends before its end.\n"),
            std::string::npos)
      << damaged.output;
  const ProgramResult missing = Run({"100", "--log", "C:\\GT\\hgeardor.log", "--log", "C:\\GT\\gone.log"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("ERROR: Cannot access C:\\GT\\gone.log\n"), std::string::npos) << missing.output;
  const ProgramResult noFile = Run({"100", "--html"});
  EXPECT_EQ(noFile.exitCode, 1);
  // The whole output is compared, so the refusal has to come before anything else is printed.
  EXPECT_EQ(noFile.output, "HGEARLOG: --html needs a file name. See hgearlog --help.\n");
  // Checked once for all three runs. The constructor creates both directories empty, so a single
  // file left by one of the runs would show.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "GT" / "BULL"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "WWW"));
}

// The nightly run as a node user (uid 1001) of the board's group meets links
// that another user (uid 1002) planted at the page's and the JSON's names in
// the group's web directory: the links are replaced, what they point at is
// left alone. Other users are played through setpriv, which needs root.
TEST_F(HgearlogPages, LinksPlantedAtThePageAndTheJsonAreReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "other users are played through setpriv as root";
  constexpr int kNode = 1001, kPlanter = 1002, kGroup = 2000;
  namespace fs = std::filesystem;
  WriteFile(host + "hgeardor.log", report_fixture::kDoorLog);
  // The node user has to pass through the temporary directory to reach the files below it.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  // Replacing a name takes write permission on its directory, not on the link. The group has that
  // here, and mode 0775 has no sticky bit that would keep a member from removing another user's
  // link.
  for (const std::string& directory : {dir / "GT", dir / "GT/BULL", dir / "WWW"}) {
    ASSERT_EQ(::chown(directory.c_str(), 0, kGroup), 0);
    ASSERT_EQ(::chmod(directory.c_str(), 0775), 0);
  }
  // The host's files still belong to root, so the node user reads them through the permission for
  // others. The door log has to be written before this loop to be included.
  for (const auto& entry : fs::directory_iterator(host)) {
    if (entry.is_regular_file()) {
      ASSERT_EQ(::chmod(entry.path().c_str(), 0664), 0);
    }
  }
  fs::create_directories(dir / "home");
  // The file belongs to the user who runs hgearlog, so writing through a link would succeed and
  // change it. If that user could not write there, the test would pass without proving anything.
  const std::string victim = dir / "home/.profile";
  WriteFile(victim, "the node user's own\n");
  ASSERT_EQ(::chown((dir / "home").c_str(), kNode, kNode), 0);
  ASSERT_EQ(::chown(victim.c_str(), kNode, kNode), 0);
  for (const std::string& name : {page, json}) {
    fs::create_symlink(victim, name);
    // lchown changes the owner of the link itself; chown would follow it and hand the victim to
    // the planter.
    ASSERT_EQ(::lchown(name.c_str(), kPlanter, kPlanter), 0);
  }
  ProgramRun run;
  // The group with write permission is given as a supplementary group, while the primary group is
  // the node user's own. setpriv has to come first, so this test builds its command itself instead
  // of calling Run.
  run.command = {"setpriv", "--reuid=" + std::to_string(kNode), "--regid=" + std::to_string(kNode),
                 "--groups=" + std::to_string(kGroup), "--"};
  // The clock's command stands behind setpriv's --, so it runs as the node user around hgearlog;
  // run.fakeTime stays unset for that reason.
  for (const std::string& word : testing_support::FaketimeCommand("1991-12-21 14:05:09")) run.command.push_back(word);
  run.command.insert(run.command.end(), {testing_support::HgearlogBinary(), "100", "--html", page, "--json", json});
  run.env = {{"GTPATH", "C:\\GT"}, {"HGEARS_DRIVE_C", dir.Path().string()}, {"TERM", "dumb"}};
  run.workingDirectory = dir.Path().string();
  const ProgramResult result = RunProgram(run);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_EQ(ReadFile(victim), "the node user's own\n");
  for (const std::string& name : {page, json}) {
    // Both checks are needed: is_regular_file follows links and would also be true for a link that
    // still points at the victim.
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    EXPECT_TRUE(fs::is_regular_file(name)) << name;
  }
  EXPECT_EQ(nlohmann::json::parse(ReadFile(json))["totals"]["minutes"], 288);
}

// The manual's example of a month's page from the rotated log and of a
// board of two nodes, as the installed page shows it, run on such a board.
TEST_F(HgearlogPages, TheManualsExampleRuns) {
  ProgramRun man;
  man.command = {"man", "-l", std::string(HGEARS_INSTALLED_DIR) + "/share/man/man1/hgearlog.1.gz"};
  // The wide page keeps man from folding the commands at places where the manual has no backslash,
  // which the parser below could not join again.
  man.env = {{"MANWIDTH", "200"}, {"LC_ALL", "C"}};
  const std::string page = RunProgram(man).output;
  const std::string start = "GTPATH=/srv/bbs/c/GT HGEARS_DRIVE_C=/srv/bbs/c hgearlog ";
  std::vector<std::string> commands;
  std::istringstream lines(page);
  // True while the last line taken ended in a backslash. The next line is then added to the same
  // command whatever it starts with: "--log A \" followed by an indented "--log B" becomes "--log
  // A --log B". Blank lines are passed over and leave the state as it is.
  bool continued = false;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos) continue;
    line.erase(0, text);
    if (!continued && line.starts_with(start)) commands.emplace_back();
    if (continued || line.starts_with(start)) {
      continued = line.ends_with("\\");
      commands.back() += (continued ? line.substr(0, line.size() - 1) : line);
    }
  }
  // Only the examples of several logs are this test's.
  std::erase_if(commands, [](const std::string& command) { return command.find("--log") == std::string::npos; });
  // The loop below would pass with no commands at all, so a change in the manual's wording or
  // layout has to stop the test here.
  ASSERT_EQ(commands.size(), 2u) << page;
  // The board of the example, under this test's directory.
  const std::string bbs = dir / "bbs", www = dir / "www";
  std::filesystem::create_directories(bbs + "/c/GT/BULL");
  std::filesystem::create_directories(bbs + "/node2/GT");
  std::filesystem::create_directories(www);
  auto cnf = board::StandardGtCnf();
  cnf.push_back({"DD", "C:\\GT\\BULL"});
  board::WriteGtCnf(bbs + "/c/GT/", cnf);
  board::WriteDoorList(bbs + "/c/GT/", report_fixture::kDoorList);
  const std::vector<std::string> records = LinesOf(report_fixture::kDoorLog);
  std::string older, current, node2;
  // Records 0 to 4 go to older, then odd ones to current and even ones to node2. These three
  // together make up the same log that hgeardor.log.1 holds whole, which is why bulletins 100 and
  // 101 can be compared with the same text.
  for (std::size_t i = 0; i < records.size(); ++i) (i < 5 ? older : i % 2 ? current : node2) += records[i];
  WriteFile(bbs + "/c/GT/hgeardor.log.1", report_fixture::kDoorLog);
  WriteFile(bbs + "/c/GT/hgeardor.log.2.gz", Gzipped(older));
  WriteFile(bbs + "/c/GT/hgeardor.log", current);
  WriteFile(bbs + "/node2/GT/hgeardor.log", node2);
  for (std::string command : commands) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"/srv/bbs", bbs}, {"/var/www/html", www}}) {
      // Each search starts again at the front, so the loop ends only if the new path does not
      // contain the old one. With it, /srv/bbs/c/GT becomes the c/GT directory under bbs.
      for (std::size_t at; (at = command.find(from)) != std::string::npos;) command.replace(at, from.size(), to);
    }
    ProgramRun run;
    // The examples set GTPATH and HGEARS_DRIVE_C in front of the program name, which takes a
    // shell. The environment below therefore leaves both out, and its PATH makes the bare name
    // hgearlog find the installed program first.
    run.command = {"bash", "-c", command};
    run.env = {{"PATH", std::string(HGEARS_INSTALLED_DIR) + "/bin:/usr/bin:/bin"}, {"TERM", "dumb"}};
    run.fakeTime = "1991-12-21 14:05:09";
    const ProgramResult result = RunProgram(run);
    ASSERT_EQ(result.exitCode, 0) << command << "\n" << result.output;
  }
  EXPECT_EQ(ReadFile(bbs + "/c/GT/BULL/101"), report_fixture::PlainBulletin());
  EXPECT_EQ(ReadFile(bbs + "/c/GT/BULL/100"), report_fixture::PlainBulletin());
  EXPECT_EQ(nlohmann::json::parse(ReadFile(www + "/doors.json"))["totals"]["minutes"], 288);
  EXPECT_NE(ReadFile(www + "/doors.html").find("Trade Wars"), std::string::npos);
}

// --- The page in a real browser ---------------------------------------------

struct Screenshot {
  int width = 0, height = 0;
  std::string rgb;  // width * height * 3 bytes
  // Does not check the range: x and y must lie inside the image. Pixels are stored row by row, so
  // at a width of 1000 the point (2, 1) starts at byte (1000 + 2) * 3 = 3006. The casts to
  // unsigned char matter where char is signed: a stored 0xBF would read as -65 and never equal
  // 191.
  bool Is(int x, int y, int r, int g, int b) const {
    const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return static_cast<unsigned char>(rgb[at]) == r && static_cast<unsigned char>(rgb[at + 1]) == g &&
           static_cast<unsigned char>(rgb[at + 2]) == b;
  }
};

// Adds the browser to the board: Run must have written the page before Chromium or Shot is called.
class PageInBrowser : public HgearlogPages {
 protected:
  static bool Have(const char* program) {
    // The name goes into a shell line unquoted, so it has to be a plain program name.
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
  }
  // Chromium headless on the page's file:// address, with a profile of its own.
  ProgramResult Chromium(std::vector<std::string> what) {
    ProgramRun run;
    // Scale factor 1 and the sRGB profile make one CSS pixel one image pixel and keep colours
    // exact; the bar measurement relies on both. A bar below the window's 1400 rows would not be
    // in the screenshot.
    run.command = {"chromium", "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--user-data-dir=" + (dir / "profile"), "--hide-scrollbars", "--force-device-scale-factor=1",
                   "--force-color-profile=srgb", "--window-size=1000,1400"};
    // Chromium refuses to start as root with its sandbox on.
    if (geteuid() == 0) run.command.push_back("--no-sandbox");
    run.command.insert(run.command.end(), what.begin(), what.end());
    run.command.push_back("file://" + page);
    run.env = {{"HOME", dir.Path().string()}};
    // Keeps the browser's own messages out of output, which for --dump-dom is searched as the
    // page's text.
    run.separateErrors = true;
    run.timeoutSeconds = 120;
    return RunProgram(run);
  }
  Screenshot Shot() {
    const std::string png = dir / "shot.png", raw = dir / "shot.rgb";
    const ProgramResult shot = Chromium({"--screenshot=" + png});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one. The caller checks the width instead.
    EXPECT_EQ(shot.exitCode, 0) << shot.errors;
    ProgramRun size;
    size.command = {"identify", "-format", "%w %h", png};
    const ProgramResult dimensions = RunProgram(size);
    ProgramRun convert;
    // The raw file has no header, so the size has to come from identify. Three bytes a pixel must
    // then match the file's length: 1000 by 1400 gives 4,200,000.
    convert.command = {"convert", png, "-depth", "8", "rgb:" + raw};
    EXPECT_EQ(RunProgram(convert).exitCode, 0);
    Screenshot image;
    std::istringstream(dimensions.output) >> image.width >> image.height;
    image.rgb = ReadFile(raw);
    EXPECT_EQ(image.rgb.size(), static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3);
    return image;
  }
};

TEST_F(PageInBrowser, TheBarsAreDrawnInRankingOrderInTheRatioOfTheMinutesAndTheTextHoldsEveryFigure) {
  if (!Have("chromium")) GTEST_SKIP() << "chromium is not installed";
  ASSERT_TRUE(Have("convert")) << "imagemagick is needed to read the screenshot";
  // A hostile door name among the fixture's doors.
  std::vector<std::string> doors = report_fixture::kDoorList;
  // Index 5 is door 6, the one with a single minute in the log, so the name reaches the page. The
  // list has to be rewritten before the run reads it.
  doors[5] = "TINY [<script>alert(1)</script>] C:\\DOORS\\TINY";
  board::WriteDoorList(host, doors);
  std::vector<std::string> parameters = ThreeNodes();
  parameters.insert(parameters.begin(), "100");
  parameters.insert(parameters.end(), {"--html", page, "--json", json});
  const ProgramResult result = Run(parameters);
  ASSERT_EQ(result.exitCode, 0) << result.output;
  const nlohmann::json figures = nlohmann::json::parse(ReadFile(json));

  // The door bars: runs of rows in the bars' colour, top to bottom.
  const Screenshot image = Shot();
  ASSERT_GT(image.width, 0);
  std::vector<int> widths;
  bool inBar = false;
  for (int y = 0; y < image.height; ++y) {
    int width = 0;
    for (int x = 0; x < image.width; ++x) width += image.Is(x, y, 0x1F, 0x5F, 0xBF);
    // A bar begins at a coloured row that follows an uncoloured one, and its widest row is its
    // width. Two bars without a row between them would count as one.
    if (width > 0 && !inBar) widths.push_back(0);
    if (width > 0) widths.back() = std::max(widths.back(), width);
    inBar = width > 0;
  }
  std::vector<int> expected;
  // The top door gets 400 pixels and the others their share, rounded: 60 of 120 minutes gives 200,
  // 50 gives 167, 7 gives 23 and 1 gives 3.
  const double top = figures["doors"][0]["minutes"];
  for (const auto& door : figures["doors"])
    expected.push_back(static_cast<int>(400.0 * static_cast<double>(door["minutes"]) / top + 0.5));
  EXPECT_EQ(widths, expected);

  // The page's text, as the browser read it: every figure, the hostile name as text.
  const ProgramResult dom = Chromium({"--dump-dom"});
  ASSERT_EQ(dom.exitCode, 0) << dom.errors;
  const std::string& text = dom.output;
  // Holds for the whole document, so a script of the page's own would fail here as well.
  EXPECT_EQ(text.find("<script"), std::string::npos);
  EXPECT_NE(text.find("&lt;script&gt;alert(1"), std::string::npos);
  EXPECT_NE(text.find("Mar 16, 1991</time> through <time datetime=\"1991-12-21\">Dec 21, 1991"), std::string::npos);
  // The brackets tie the number to a whole element: ">1<" is not found inside ">120<".
  auto cell = [](const auto& value) {
    std::ostringstream out;
    out << ">" << value << "<";
    return out.str();
  };
  for (const auto& door : figures["doors"]) {
    for (const char* field : {"rank", "number", "minutes", "sessions"})
      EXPECT_NE(text.find(cell(door[field].get<long long>())), std::string::npos) << field << " " << door;
    char share[32];
    std::snprintf(share, sizeof share, ">%.1f%%<", door["share"].get<double>());
    EXPECT_NE(text.find(share), std::string::npos) << share;
  }
  EXPECT_NE(text.find(cell(figures["totals"]["minutes"].get<long long>())), std::string::npos);
  EXPECT_NE(text.find(cell(figures["totals"]["sessions"].get<long long>())), std::string::npos);
  for (const char* month : {">1991-03<", ">1991-12<"}) EXPECT_NE(text.find(month), std::string::npos) << month;
}

}  // namespace
