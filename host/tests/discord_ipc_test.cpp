// Discord IPC framing, socket discovery and the SET_ACTIVITY command text.
#include <map>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "discord/activity.h"
#include "discord/ipc_frame.h"
#include "discord/ipc_socket_paths.h"
#include "discord/nonce.h"

namespace kivora::discord {
namespace {

TEST(DiscordIpcFrame, EncodesOpcodeAndLengthLittleEndian) {
  const std::string bytes = encode_frame(Opcode::Pong, "{}");
  // Opcode 4 and length 2 take four bytes each, lowest byte first, followed by the text. The
  // explicit length 10 is needed because the literal contains zero bytes.
  EXPECT_EQ(bytes, std::string("\x04\x00\x00\x00\x02\x00\x00\x00{}", 10));
}

TEST(DiscordIpcFrame, ReaderReassemblesFramesSplitAnywhere) {
  // A length of 300 does not fit into one byte, so the reader has to combine the length bytes
  // correctly.
  std::string long_json(300, 'x');
  const std::string stream = encode_frame(Opcode::Frame, "{\"a\":1}") +
                             encode_frame(Opcode::Ping, long_json) + encode_frame(Opcode::Close, "");
  FrameReader reader;
  std::vector<Frame> frames;
  // Feeding single bytes puts a break at each possible place, inside headers as well as texts. The
  // last frame has no text, so it must be complete as soon as its header is.
  for (char byte : stream) {
    reader.feed(std::string_view(&byte, 1));
    while (auto frame = reader.next()) frames.push_back(*frame);
  }
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].opcode, Opcode::Frame);
  EXPECT_EQ(frames[0].json, "{\"a\":1}");
  EXPECT_EQ(frames[1].opcode, Opcode::Ping);
  EXPECT_EQ(frames[1].json, long_json);
  EXPECT_EQ(frames[2].opcode, Opcode::Close);
  EXPECT_EQ(frames[2].json, "");
  EXPECT_FALSE(reader.broken());
}

TEST(DiscordIpcFrame, ReaderRejectsUnknownOpcodeAndHugeLength) {
  // The first header has opcode 5 with length 0; the second has a known opcode but a length of
  // 0x10000000 bytes. Both must be refused from the header alone, without waiting for the text.
  for (const std::string& header : {std::string("\x05\x00\x00\x00\x00\x00\x00\x00", 8),
                                    std::string("\x01\x00\x00\x00\x00\x00\x00\x10", 8)}) {
    FrameReader reader;
    reader.feed(header);
    EXPECT_FALSE(reader.next());
    EXPECT_TRUE(reader.broken());
  }
}

TEST(DiscordIpcSocketPaths, BaseFolderFollowsTheVariableOrder) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string base;
  };
  // From one case to the next a variable is added that must win over those before it:
  // XDG_RUNTIME_DIR, then TMPDIR, TMP, TEMP and at last /tmp. A slash at the end of the value is
  // dropped.
  const Case cases[] = {
      {{}, "/tmp"},
      {{{"TEMP", "/temp"}}, "/temp"},
      {{{"TEMP", "/temp"}, {"TMP", "/tmp2"}}, "/tmp2"},
      {{{"TMP", "/tmp2"}, {"TMPDIR", "/var/tmp/"}}, "/var/tmp"},
      {{{"TMPDIR", "/var/tmp"}, {"XDG_RUNTIME_DIR", "/run/user/1000/"}}, "/run/user/1000"},
  };
  for (const Case& c : cases) {
    // The lookup reads the case's own map, so the variables of the test process play no part.
    EnvLookup env = [&](const std::string& name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      return it == c.env.end() ? std::nullopt : std::optional(it->second);
    };
    EXPECT_EQ(ipc_base_folder(env), c.base);
  }
}

TEST(DiscordIpcSocketPaths, TriesTenNamesInEachOfThreeFolders) {
  EnvLookup env = [](const std::string& name) -> std::optional<std::string> {
    if (name == "XDG_RUNTIME_DIR") return "/run/user/7/";
    return std::nullopt;
  };
  const auto paths = ipc_socket_candidates(env);
  // Ten names in three folders make 30 paths, one folder after the other: index 10 is name 0 of
  // the second folder and index 29 is name 9 of the third.
  ASSERT_EQ(paths.size(), 30u);
  EXPECT_EQ(paths[0], "/run/user/7/discord-ipc-0");
  EXPECT_EQ(paths[9], "/run/user/7/discord-ipc-9");
  EXPECT_EQ(paths[10], "/run/user/7/app/com.discordapp.Discord/discord-ipc-0");
  EXPECT_EQ(paths[20], "/run/user/7/snap.discord/discord-ipc-0");
  EXPECT_EQ(paths[29], "/run/user/7/snap.discord/discord-ipc-9");
}

TEST(DiscordActivity, SetActivityCarriesOnlyTheListedFields) {
  const Activity activity{"Смотрит аниме в 4К", "на Kivora", "nlsl_xkohv_sdn", "Kivora"};
  // Comparing parsed JSON ignores the order of keys, while full equality still fails on an extra
  // or missing field.
  const auto command = nlohmann::json::parse(set_activity_command(4242, activity, "n-1"));
  const auto expected = nlohmann::json::parse(R"({
    "cmd": "SET_ACTIVITY",
    "args": {"pid": 4242, "activity": {
      "details": "Смотрит аниме в 4К", "state": "на Kivora",
      "assets": {"large_image": "nlsl_xkohv_sdn", "large_text": "Kivora"}}},
    "nonce": "n-1"})");
  EXPECT_EQ(command, expected);
}

TEST(DiscordNonce, IsAFreshVersionFourUuid) {
  // The fixed 4 is the UUID version, and 8, 9, a or b at the start of the fourth group marks the
  // standard variant. Only lower-case digits match.
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const std::string first = uuid_v4();
  const std::string second = uuid_v4();
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace kivora::discord
