#pragma once
// A small board whose door list and door log cover the bulletins' cases, with
// the exact bytes of both bulletins it gives on 21 Dec 1991 with the usual
// test colours (HF 14, OF 3, WR 9, WF 11, CF 1, WU 10).

#include <string>
#include <vector>

namespace report_fixture {

inline const std::vector<std::string> kDoorList = {
    "TOP [Top_Door] C:\\DOORS\\TOP",           // 1: 120 minutes, the full bar
    "TW [Trade_Wars] C:\\DOORS\\TW",           // 2: three logouts, 60/3, half the bar
    "ALPHA [Alpha] C:\\DOORS\\ALPHA",          // 3: 50 minutes, tied with 7
    "IDLE [Unused] C:\\DOORS\\IDLE",           // 4: never used
    "MOON [Moon_Miner_(new)] C:\\DOORS\\MOON",  // 5: a "(" in the name
    "TINY [Tiny] C:\\DOORS\\TINY",             // 6: 1 minute of 120: no blocks
    "OMEGA [Omega] C:\\DOORS\\OMEGA",          // 7: 50 minutes, listed before 3
};

inline const std::string kDoorLog =
    "I I 3 16 1991 6 14 5 9 JOHN DOE M\r\n"
    "2 10 3 16 1991 6 14 15 9 JOHN DOE M\r\n"
    "I I 3 16 1991 6 15 0 0 JANE ROE M\r\n"
    "1 120 3 16 1991 6 17 0 0 JANE ROE M\r\n"
    "2 20 3 17 1991 0 9 0 0 JOHN DOE M\r\n"
    "3 50 3 17 1991 0 10 0 0 JOHN DOE M\r\n"
    "5 3 3 18 1991 1 10 0 0 JOHN DOE M\r\n"
    "7 50 3 18 1991 1 11 0 0 JOHN DOE M\r\n"
    "2 30 3 19 1991 2 11 0 0 JOHN DOE M\r\n"
    "5 4 3 19 1991 2 12 0 0 JOHN DOE M\r\n"
    "6 1 3 19 1991 2 13 0 0 JOHN DOE \r\n"
    "0 40 3 20 1991 3 13 0 0 JOHN DOE M\r\n"     // no door 0
    "1000 40 3 20 1991 3 13 0 0 JOHN DOE M\r\n"  // nor door 1000
    "I I 3 20 1991 3 14 0 0 JOHN DOE M\r\n";

inline std::string Rule() { return std::string(78, '\xC4'); }
inline std::string Bar(int blocks) { return std::string(static_cast<std::size_t>(blocks), '\xB0') + "\xDD"; }

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

inline const std::string kHeading =
    "              Door History from Mar 16, 1991 through Dec 21, 1991";
inline const std::string kCompiledBy = "   Compiled by Hatchgear Log Reporter v2.10 for GT Power";

inline std::string PlainBulletin() {
  return Lines({
      "",
      kHeading,
      Rule(),
      kCompiledBy,
      Rule(),
      "",
      "  Door Name (Min/# Open): Usage bar",
      "",
      "        Top Door (120/1): " + Bar(50),
      "       Trade Wars (60/3): " + Bar(25),
      "            Omega (50/1): " + Bar(20),
      "            Alpha (50/1): " + Bar(20),
      "   Moon Miner (new (7/2): " + Bar(2),
      "              Tiny (1/1): " + Bar(0),
      "",
      Rule(),
      "Total time used in doors: 288 minutes",
      " Total # of doors opened: 9",
      Rule(),
      "",
  });
}

// The colours of the test board.
inline const std::string kHF = "\x1b[1;33m";  // 14
inline const std::string kOF = "\x1b[0;36m";  // 3
inline const std::string kWR = "\x1b[1;34m";  // 9
inline const std::string kCF = "\x1b[0;34m";  // 1
inline const std::string kWU = "\x1b[1;32m";  // 10

inline std::string AnsiDoor(const std::string& name, const std::string& minutes,
                            const std::string& opens, int blocks) {
  return kHF + name + kOF + "(" + kCF + minutes + kOF + "/" + kCF + opens + kOF + "): " + kWU +
         Bar(blocks);
}

inline std::string AnsiBulletin() {
  return Lines({
      "",
      kHF + kHeading,
      kWR + Rule(),
      kCF + kCompiledBy,
      kWR + Rule(),
      "",
      kHF + "  Door Name " + kOF + "(" + kCF + "Min" + kOF + "/" + kCF + "# Open" + kOF + "): " + kWU +
          "Usage bar",
      "",
      AnsiDoor("        Top Door ", "120", "1", 50),
      AnsiDoor("       Trade Wars ", "60", "3", 25),
      AnsiDoor("            Omega ", "50", "1", 20),
      AnsiDoor("            Alpha ", "50", "1", 20),
      // Split at the name's own "(": the colours change inside the name.
      AnsiDoor("   Moon Miner ", "new (7", "2", 2),
      AnsiDoor("              Tiny ", "1", "1", 0),
      "",
      kWR + Rule(),
      kCF + "Total time used in doors: " + kWU + "288 minutes",
      kCF + " Total # of doors opened: " + kWU + "9",
      kWR + Rule(),
      "\x1b[0m",
  });
}

}  // namespace report_fixture
