#include "node/node_host.h"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "board/board_file_names.h"
#include "board/gt_cnf.h"
#include "common/integer_rule.h"
#include "platform/host/directory_making.h"

namespace hgnode {

namespace {

// The files the nodes share, linked from each node's directory. The door
// log and the session log are made in the board when missing, so that the
// first door start appends to the shared one, not to a file of its node.
struct Shared {
  std::string_view name;
  bool makeWhenMissing;
};
constexpr Shared kShared[] = {
    {board::file_name::kUserBase, false}, {board::file_name::kSettings, false},
    {board::file_name::kDoorList, false}, {board::file_name::kDoorLog, true},
    {board::file_name::kSessionLog, true},
};

void MakeDirectory(const std::string& path) {
  const int error = platform::MakeDirectoryIfMissing(path, 0770);
  if (error != 0) throw std::runtime_error("cannot make the node directory " + path + ": " + std::strerror(error));
}

// A link at `link` to `target`, replacing whatever link was there.
void Link(const std::string& target, const std::string& link) {
  const int error = platform::PlaceSymbolicLink(target, link);
  if (error != 0) throw std::runtime_error("cannot link " + link + " to " + target + ": " + std::strerror(error));
}

}  // namespace

NodeHost PrepareNodeHost(const platform::FileSystem& files, const std::string& board, const std::string& nodeDirectory,
                         int node) {
  NodeHost host;
  host.directory = nodeDirectory + std::to_string(node) + "/";
  MakeDirectory(host.directory);

  // GT.CNF: the board's lines but LN (and an empty LO), in their order.
  const platform::FileSystem::Resolution cnf = files.Resolve(board + std::string(board::file_name::kGtCnf));
  if (cnf.dosError != 0 || !files.FileExists(cnf.hostPath)) throw std::runtime_error("the board has no GT.CNF in " + board);
  platform::File in = files.Open(cnf.hostPath, platform::OpenMode::kRead);
  platform::LineReader reader(in);
  std::string text;
  std::string line;
  bool logDirectory = false;
  while (reader.Next(line)) {
    const std::string_view key = std::string_view(line).substr(0, 2);
    const std::string_view value = line.size() > 3 ? std::string_view(line).substr(3) : std::string_view{};
    if (key == board::gt_cnf_key::kNode || (key == board::gt_cnf_key::kHostLogDirectory && value.empty())) continue;
    if (key == board::gt_cnf_key::kHostLogDirectory) logDirectory = true;
    if (key == board::gt_cnf_key::kPort) {
      const std::optional<std::int32_t> port = common::ParseInteger(value);
      host.comPort = port && *port >= 1 && *port <= 4 ? *port : 1;
      text += "CM " + std::to_string(host.comPort) + "\r\n";
      continue;
    }
    text += line + "\r\n";
  }
  in.Close();
  text += "LN " + std::to_string(node - 1) + "\r\n";
  if (!logDirectory) text += "LO " + board + "\r\n";
  files.WriteNewFile(host.directory + std::string(board::file_name::kGtCnf), text);

  for (const Shared& shared : kShared) {
    std::string target = files.Resolve(board + std::string(shared.name)).hostPath;
    if (!files.FileExists(target)) {
      if (!shared.makeWhenMissing) continue;
      files.AppendToFile(target, "", platform::OpenMode::kAppendOrCreate);
    }
    Link(target, host.directory + std::string(shared.name));
  }
  return host;
}

}  // namespace hgnode
