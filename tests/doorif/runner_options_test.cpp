// The door run's command line: what is refused before anything is written,
// and placeholders replaced by whole values, braces kept as braces.
#include "doorif/runner/runner_options.h"

#include <gtest/gtest.h>

namespace {

using hgears::ParseRunnerOptions;
using Words = std::vector<std::string>;

// The number may come as a word of its own or after "=", and before or after the directory; both
// forms must give the same result.
TEST(RunnerOptions, TheDoorStartTheNumberAndTheCommandAreTakenApart) {
  std::string error;
  for (const Words& parameters : {Words{"GAP", "C:\\DOORS\\GAME", "--door", "3", "--", "./game", "--door", "x"},
                                  Words{"GAP", "--door=3", "C:\\DOORS\\GAME", "--", "./game", "--door", "x"}}) {
    const auto options = ParseRunnerOptions(parameters, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->startParameters, (Words{"GAP", "C:\\DOORS\\GAME"}));
    EXPECT_EQ(options->doorNumber, 3);
    // Everything after "--" is the door's, its own options included.
    EXPECT_EQ(options->command, (Words{"./game", "--door", "x"}));
  }
}

TEST(RunnerOptions, WhatIsWrongIsSaid) {
  struct Case {
    Words parameters;
    const char* said;
  };
  // 40000 is a whole number and still refused, so the range is checked as well as the digits. The
  // placeholder rows fail here too, while parsing, before any values exist; a misspelt name is
  // thus caught before the door start has written anything.
  const Case cases[] = {
      {{"GAP", "D", "--", "./game"}, "needs --door N"},
      {{"GAP", "D", "--door"}, "--door needs the door's number"},
      {{"GAP", "D", "--door", "x3", "--", "./game"}, "--door x3: the door's number must be a whole number"},
      {{"GAP", "D", "--door", "40000", "--", "./game"}, "must be a whole number"},
      {{"GAP", "D", "--door", "3"}, "needs the door's command after \"--\""},
      {{"GAP", "D", "--door", "3", "--"}, "needs the door's command after \"--\""},
      {{"--door", "3", "--", "./game"}, "needs the door type"},
      {{"GAP", "D", "E", "--door", "3", "--", "./game"}, "needs the door type"},
      {{"/out:3", "--door", "3", "--", "./game"}, "its first parameter is the door type, not /out:3"},
      {{"GAP", "D", "--door", "3", "--", "./game", "{user}"}, "unknown placeholder {user}"},
      {{"GAP", "D", "--door", "3", "--", "./game", "{node"}, "an unclosed \"{\""},
      {{"GAP", "D", "--door", "3", "--", "./game", "a}b"}, "a lone \"}\""},
      {{"GAP", "D", "--door", "3", "--", "./game", "{}"}, "unknown placeholder {}"},
  };
  for (const Case& c : cases) {
    // A fresh string for each row, so that a message left from the row before cannot pass for this
    // one.
    std::string error;
    EXPECT_FALSE(ParseRunnerOptions(c.parameters, error)) << c.said;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
}

TEST(RunnerOptions, PlaceholdersAreReplacedByWholeValues) {
  // The values stand in the order drop file, node, directory, descriptor.
  const hgears::PlaceholderValues values{"/srv/bbs/c/DOORS/GAME/DOOR.SYS", "2", "/srv/bbs/c/DOORS/GAME", 3};
  std::string error;
  // Doubled braces are read first, as one literal brace. "{{node}}" thus becomes "{node}", and
  // "{{{node}}}" is a literal brace, the placeholder and a literal brace, which gives "{2}".
  const auto command = hgears::SubstitutePlaceholders(
      {"./game", "-n", "{node}", "--drop={dropfile}", "{dir}/{fd}", "{{node}}", "{{{node}}}"}, values, error);
  ASSERT_TRUE(command) << error;
  EXPECT_EQ(*command, (Words{"./game", "-n", "2", "--drop=/srv/bbs/c/DOORS/GAME/DOOR.SYS",
                             "/srv/bbs/c/DOORS/GAME/3", "{node}", "{2}"}));
  // A value holding blanks or braces stays one argument, as it is.
  const hgears::PlaceholderValues odd{"/a b/{node}", "1", "/a b", std::nullopt};
  // Text put in is not searched again: a second pass would turn "/a b/{node}" into "/a b/1".
  EXPECT_EQ(*hgears::SubstitutePlaceholders({"{dropfile}"}, odd, error), Words{"/a b/{node}"});
}

// Both names are known, so parsing would accept them; only the values of the call show that
// nothing can be put in. An empty drop file path and a missing descriptor mean "no value", and the
// command is refused instead of being run with an empty argument.
TEST(RunnerOptions, APlaceholderWithoutAValueOnThisCallIsSaid) {
  const hgears::PlaceholderValues none{"", "1", "/d", std::nullopt};
  std::string error;
  EXPECT_FALSE(hgears::SubstitutePlaceholders({"{fd}"}, none, error));
  EXPECT_NE(error.find("{fd}: the caller's line is no socket"), std::string::npos);
  EXPECT_FALSE(hgears::SubstitutePlaceholders({"{dropfile}"}, none, error));
  EXPECT_NE(error.find("{dropfile}: this door type writes no drop file"), std::string::npos);
}

}  // namespace
