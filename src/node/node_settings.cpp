/*
 * Turns the TOML settings file into a NodeSettings, or into one error text that names the place
 * and the key. The text is parsed whole, then the plain keys, the level tables, the doors and the
 * test table are read in turn, and the first failure ends the reading. A missing optional key
 * leaves the default of NodeSettings standing. The lookups at the call's run time rely on what is
 * settled here: names in upper case, levels in numeric order, door numbers given once.
 */
#include "node/node_settings.h"

// Debian's shared toml++ is built with exceptions: a parse error is thrown.
#include <toml++/toml.h>


#include "common/text_rules.h"

namespace hgnode {

namespace {

// Reads typed keys of one table. Each method returns false only after setting error, so calls can
// be chained with || and the first failure is the one reported. It holds references, so the table
// and the error text must outlive it.
struct Reader {
  const toml::table& table;
  std::string& error;
  std::string where;

  // Returns false so that a check can fail and leave in one statement. With where "node.toml:
  // [[door]] 2" the text becomes "node.toml: [[door]] 2: type is missing".
  bool Fail(const std::string& key, const std::string& what) {
    error = where + ": " + key + " " + what;
    return false;
  }
  template <class T>
  bool Integer(const std::string& key, T& value, long long low, long long high) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return true;
    // value_exact converts nothing: 5.0 and "5" are both refused where 5 is meant.
    const std::optional<long long> number = node->value_exact<long long>();
    if (!number || *number < low || *number > high) {
      return Fail(key, "is a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    // The range check comes first, so the cast loses nothing as long as the caller's limits fit in
    // T.
    value = static_cast<T>(*number);
    return true;
  }
  bool Text(const std::string& key, std::string& value, bool required = false) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return !required || Fail(key, "is missing");
    const std::optional<std::string> text = node->value_exact<std::string>();
    // An empty text is refused for optional keys too; to keep the default, the key must be left
    // out.
    if (!text || text->empty()) return Fail(key, "is a text in quotes, not empty");
    value = *text;
    return true;
  }
  bool Flag(const std::string& key, bool& value) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return true;
    const std::optional<bool> flag = node->value_exact<bool>();
    if (!flag) return Fail(key, "is true or false");
    value = *flag;
    return true;
  }
  bool Texts(const std::string& key, std::vector<std::string>& values, bool required = false) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return !required || Fail(key, "is missing");
    const toml::array* array = node->as_array();
    // Only a required list must have entries; an optional one may be empty.
    if (array == nullptr || (required && array->empty())) return Fail(key, "is a list of texts, [\"...\", ...]");
    // The list in the file replaces the default instead of adding to it. A wrong item further on
    // leaves it half filled, which does not matter as the settings are then given up.
    values.clear();
    for (const toml::node& item : *array) {
      const std::optional<std::string> text = item.value_exact<std::string>();
      if (!text) return Fail(key, "is a list of texts, [\"...\", ...]");
      values.push_back(*text);
    }
    return true;
  }
  bool Millis(const std::string& key, std::chrono::milliseconds& value) {
    // Starts from the present value, so a missing key writes the same value back. The upper limit
    // is one day.
    long long number = value.count();
    if (!Integer(key, number, 0, 24LL * 3600 * 1000)) return false;
    value = std::chrono::milliseconds(number);
    return true;
  }
};

// File names are appended to these directories by plain concatenation, as in nodeDirectory +
// "nodes.lck", so the slash must be there.
std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

bool ReadLevels(const toml::table& root, const char* key, std::map<int, int>& out, std::string& error,
                const std::string& where) {
  const toml::node* node = root.get(key);
  if (node == nullptr) return true;
  const toml::table* table = node->as_table();
  if (table == nullptr) {
    error = where + ": [" + key + "] is a table of security level = minutes";
    return false;
  }
  for (const auto& [name, value] : *table) {
    const std::string level(name.str());
    const std::optional<long long> minutes = value.value_exact<long long>();
    // Five digits at most keep stoi below from overflowing, and a sign is refused.
    const bool digits = !level.empty() && level.size() <= 5 && level.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || !minutes || *minutes < 1 || *minutes > 1440) {
      error = where + ": [" + key + "] \"" + common::BlankControls(level) +
              "\": a security level (0 to 99999) = minutes (1 to 1440)";
      return false;
    }
    // The map sorts levels as numbers, 20 before 100, which MinutesFor needs; as text "100" would
    // come first. "7" and "007" share one entry.
    out[std::stoi(level)] = static_cast<int>(*minutes);
  }
  return true;
}

bool ReadDoor(const toml::table& table, NodeSettings& settings, std::string& error, const std::string& where) {
  DoorSetting door;
  Reader reader{table, error, where};
  // Integer passes over a missing key without complaint, so the one number that has no default is
  // checked here.
  if (table.get("number") == nullptr) return reader.Fail("number", "is missing");
  if (!reader.Integer("number", door.number, 1, 999) || !reader.Text("type", door.type, true) ||
      !reader.Text("directory", door.directory, true) || !reader.Texts("command", door.command, true) ||
      !reader.Integer("max_nodes", door.maxNodes, 0, 999) || !reader.Integer("min_security", door.minSecurity, 0, 99999) ||
      !reader.Text("name", door.name)) {
    return false;
  }
  // NamedDoor compares with an upper-case terminal type, so a name kept as written might never
  // match.
  door.name = common::UpperCase(door.name);
  // Asked before the door is added, or it would find itself. It leaves at most one door for each
  // number.
  if (settings.Door(door.number) != nullptr) return reader.Fail("number", std::to_string(door.number) + " is given twice");
  settings.doors.push_back(std::move(door));
  return true;
}

}  // namespace

// The highest level not above the caller's decides. With 10 = 30 and 50 = 60, security 49 gets 30
// minutes and 50 gets 60, while 5 gets the default. The loop may overwrite minutes since the map
// runs upwards.
int NodeSettings::MinutesFor(int security) const {
  int minutes = defaultMinutes;
  for (const auto& [level, value] : minutesByLevel) {
    if (level <= security) minutes = value;
  }
  return minutes;
}

// The name must arrive in upper case, as the keys are stored that way; a name not listed gets the
// default level.
int NodeSettings::SecurityOf(const std::string& upperName) const {
  const auto found = securityByName.find(upperName);
  return found == securityByName.end() ? defaultSecurity : found->second;
}

// The pointer leads into the doors vector, so adding a door may leave it dangling.
const DoorSetting* NodeSettings::Door(int number) const {
  for (const DoorSetting& door : doors) {
    if (door.number == number) return &door;
  }
  return nullptr;
}

std::optional<NodeSettings> ParseNodeSettings(std::string_view text, const std::string& source, std::string& error) {
  toml::table root;
  try {
    root = toml::parse(text, source);
  } catch (const toml::parse_error& failure) {
    // Gives the line where parsing stopped, as in "node.toml:12: ...". The later errors name a key
    // instead.
    error = source + ":" + std::to_string(failure.source().begin.line) + ": " +
            common::BlankControls(std::string(failure.description()));
    return std::nullopt;
  }
  NodeSettings settings;
  Reader reader{root, error, source};
  std::string rloginName = "server";
  // A root key not asked for here or below is passed over without an error, so a misspelt optional
  // key leaves its default in force.
  if (!reader.Text("board", settings.board, true) || !reader.Text("node_directory", settings.nodeDirectory, true) ||
      !reader.Integer("nodes", settings.nodes, 1, 999) || !reader.Text("hgears", settings.hgears) ||
      !reader.Flag("new_callers", settings.newCallers) ||
      !reader.Integer("default_security", settings.defaultSecurity, 0, 99999) ||
      !reader.Integer("default_minutes", settings.defaultMinutes, 1, 1440) ||
      !reader.Integer("caller_speed", settings.callerSpeed, 300, 65535) ||
      !reader.Texts("trusted_boards", settings.trustedBoards) || !reader.Text("rlogin_name", rloginName)) {
    return std::nullopt;
  }
  // The spelling counts: "Server" is refused.
  if (rloginName != "server" && rloginName != "client") {
    reader.Fail("rlogin_name", "is \"server\" (the server user name) or \"client\" (the client user name)");
    return std::nullopt;
  }
  settings.rloginName = rloginName == "client" ? RloginName::kClientUser : RloginName::kServerUser;
  settings.board = WithSlash(settings.board);
  settings.nodeDirectory = WithSlash(settings.nodeDirectory);
  if (!ReadLevels(root, "minutes", settings.minutesByLevel, error, source)) return std::nullopt;
  if (const toml::node* node = root.get("security")) {
    const toml::table* table = node->as_table();
    if (table == nullptr) {
      reader.Fail("[security]", "is a table of \"CALLER NAME\" = security level");
      return std::nullopt;
    }
    for (const auto& [name, value] : *table) {
      const std::optional<long long> level = value.value_exact<long long>();
      if (!level || *level < 0 || *level > 99999) {
        reader.Fail("[security] \"" + common::BlankControls(std::string(name.str())) + "\"", "is a level from 0 to 99999");
        return std::nullopt;
      }
      // Raised to upper case for SecurityOf; two spellings that differ only in case end as one
      // entry.
      settings.securityByName[common::UpperCase(name.str())] = static_cast<int>(*level);
    }
  }
  if (const toml::node* node = root.get("door")) {
    const toml::array* doors = node->as_array();
    // Checked for the whole list at once, so as_table in the loop below cannot return null.
    if (doors == nullptr || !doors->is_array_of_tables()) {
      reader.Fail("door", "is a list of [[door]] tables");
      return std::nullopt;
    }
    int index = 0;
    for (const toml::node& door : *doors) {
      // Counts from 1 in the order of the file, so an error can point to a door whose number is
      // missing or wrong.
      if (!ReadDoor(*door.as_table(), settings, error, source + ": [[door]] " + std::to_string(++index))) {
        return std::nullopt;
      }
    }
  }
  if (const toml::node* node = root.get("test")) {
    const toml::table* table = node->as_table();
    if (table == nullptr) {
      reader.Fail("[test]", "is a table");
      return std::nullopt;
    }
    // A second Reader for the inner table writes to the same error text but names [test] as the
    // place.
    Reader test{*table, error, source + ": [test]"};
    // Integer does not write to a chrono type, so the seconds go through plain numbers that start
    // from the defaults. With a refusal of 0, IsRefused finds no past failure that still refuses.
    long long refusal = settings.refusalTime.count();
    long long window = settings.failureWindow.count();
    if (!test.Millis("wrong_password_wait_ms", settings.wrongPasswordWait) ||
        !test.Millis("menu_idle_ms", settings.menuIdle) || !test.Millis("login_wait_ms", settings.loginWait) ||
        !test.Integer("refusal_seconds", refusal, 0, 86400) || !test.Integer("failure_window_seconds", window, 0, 86400)) {
      return std::nullopt;
    }
    settings.refusalTime = std::chrono::seconds(refusal);
    settings.failureWindow = std::chrono::seconds(window);
  }
  return settings;
}

std::optional<NodeSettings> LoadNodeSettings(const platform::FileSystem& files, const std::string& path,
                                             std::string& error) {
  // Checked apart from the parsing, so that a mistyped path is reported as a missing file and the
  // message can name the manual page.
  if (!files.FileExists(path)) {
    error = "no settings file " + path + " (see hgears-node(1) for its keys)";
    return std::nullopt;
  }
  return ParseNodeSettings(files.ReadWholeFile(path), path, error);
}

}  // namespace hgnode
