/*
 * Feeds page messages to read_page_request and checks which are accepted, with what arguments, and
 * which error text the others get. A message carries a secret, a command and its arguments as JSON
 * text; the address of the sending document is passed beside it. The table keeps the expected
 * secret and the list of own origins fixed and varies the rest, so each refusal can be traced to
 * one deviation. A separate test covers an expected secret that is empty.
 */
#include "bridge/page_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivora::bridge {
namespace {

const std::string kSecret(64, 'a');
const std::vector<std::string> kOwn{"app://kivora"};

// Null args leave the key out altogether, which is how the "no arguments" case is made. Callers
// pass argument texts as string literals, and these become JSON strings rather than parsed
// objects, as the reader expects; the "arguments not as text" case passes an object instead.
Json message(const std::string& secret, const Json& command, const Json& args) {
  Json m{{"secret", secret}, {"command", command}};
  if (!args.is_null()) m["args"] = args;
  return m;
}

// nested(3) gives "[[[]]]": as many arrays inside each other as the depth says.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(PageRequest, OnlyTheOwnDocumentWithTheSecretAndReadableArgumentsIsServed) {
  struct Case {
    const char* name;
    Json message;
    std::string document;
    std::string error;  // empty: accepted
    Json args;
  };
  // The surrounding object counts as a level too, so kMaxArgumentDepth arrays inside it are one
  // level too many, although the same arrays alone are accepted.
  const std::string deep = "{\"a\":" + nested(kMaxArgumentDepth) + "}";
  for (const Case& c : std::vector<Case>{
           {"own document", message(kSecret, "read_json", R"({"filename":"a.json"})"), "app://kivora/index.html", "",
            Json{{"filename", "a.json"}}},
           {"no arguments", message(kSecret, "app.name", nullptr), "app://kivora/index.html", "", Json::object()},
           {"brackets inside texts do not nest", message(kSecret, "x", "{\"q\":\"" + nested(100) + "\"}"),
            "app://kivora/", "", Json{{"q", nested(100)}}},
           {"at the depth limit", message(kSecret, "x", nested(kMaxArgumentDepth)), "app://kivora/", "",
            Json::parse(nested(kMaxArgumentDepth))},
           {"wrong secret", message(std::string(64, 'b'), "x", "{}"), "app://kivora/index.html",
            std::string(kNotOwnDocument), nullptr},
           {"empty secret", message("", "x", "{}"), "app://kivora/index.html", std::string(kNotOwnDocument), nullptr},
           {"no secret", Json{{"command", "x"}}, "app://kivora/index.html", std::string(kNotOwnDocument), nullptr},
           {"foreign document", message(kSecret, "x", "{}"), "http://127.0.0.1:8000/x.html",
            std::string(kNotOwnDocument), nullptr},
           {"look-alike host", message(kSecret, "x", "{}"), "app://kivora.evil/index.html",
            std::string(kNotOwnDocument), nullptr},
           {"no command", Json{{"secret", kSecret}}, "app://kivora/", "request without a command", nullptr},
           // JSON.stringify escapes a lone surrogate; JSON text cannot carry it.
           {"lone surrogate", message(kSecret, "write_json", R"({"data":"\ud800"})"), "app://kivora/",
            std::string(kArgsNotJson), nullptr},
           {"arguments not as text", message(kSecret, "x", Json{{"a", 1}}), "app://kivora/",
            std::string(kArgsNotJson), nullptr},
           {"too deep", message(kSecret, "x", nested(kMaxArgumentDepth + 1)), "app://kivora/",
            std::string(kArgsTooDeep), nullptr},
           {"too deep inside an object", message(kSecret, "x", deep), "app://kivora/", std::string(kArgsTooDeep),
            nullptr},
       }) {
    // Names the case in every failure below, including the ASSERT ones that end the whole test.
    SCOPED_TRACE(c.name);
    auto request = read_page_request(c.message, kSecret, c.document, kOwn);
    if (c.error.empty()) {
      ASSERT_TRUE(request.ok()) << request.error();
      // Arguments are compared only for accepted messages; the nullptr in the refused cases is
      // just a filler.
      EXPECT_EQ(request.value().args, c.args);
    } else {
      // ASSERT rather than EXPECT, because error() is read next and only a failed result has one.
      ASSERT_FALSE(request.ok());
      EXPECT_EQ(request.error(), c.error);
    }
  }
}

// Here the message's secret equals the expected one, both being empty, and the document is an own
// one. A plain comparison would let it through, so emptiness has to be refused by itself.
TEST(PageRequest, AnEmptyExpectedSecretAcceptsNothing) {
  EXPECT_FALSE(is_from_own_document(message("", "x", "{}"), "", "app://kivora/index.html", kOwn));
}

}  // namespace
}  // namespace kivora::bridge
