// What the WebSocket service accepts from the page and what it delivers back.
#include <string>

#include <gtest/gtest.h>

#include "websocket/ws_message.h"

namespace kivora::websocket {
namespace {

using bridge::Json;

TEST(WebSocketMessages, ConnectTakesTheAddressAndHeaderPairs) {
  auto request = parse_connect_args(Json::parse(R"({
    "url": "wss://api.example/events/ws/connect",
    "headers": [["Authorization", "Bearer abc.def"], ["X-Agent", "Desktop App"]]})"));
  ASSERT_TRUE(request.ok()) << request.error();
  EXPECT_EQ(request.value().url, "wss://api.example/events/ws/connect");
  using Pairs = decltype(request.value().headers);
  // The type is taken from the field itself, so the test doesn't name the container.
  EXPECT_EQ(request.value().headers,
            (Pairs{{"Authorization", "Bearer abc.def"}, {"X-Agent", "Desktop App"}}));
  // The scheme is matched in any case, and an empty header list is fine, whereas a missing one is
  // refused in the next test.
  EXPECT_TRUE(parse_connect_args(Json::parse(R"({"url":"WS://127.0.0.1:1/x","headers":[]})")).ok());
}

TEST(WebSocketMessages, ConnectRefusesBadAddressesAndHeaders) {
  // Most rows break one rule each: the scheme, the header list, the pair's length, the value's
  // type or the characters allowed. The \r\n is a JSON escape that becomes a real line break on
  // parsing; sent as it is, "Bearer x\r\nCookie: stolen" would add a second header.
  const char* cases[] = {
      R"(null)",
      R"({"headers":[]})",
      R"({"url":"https://api.example/ws","headers":[]})",
      R"({"url":"ws://a"})",
      R"({"url":"ws://a","headers":[["Authorization"]]})",
      R"({"url":"ws://a","headers":[["Authorization", 5]]})",
      R"({"url":"ws://a","headers":[["Bad Name", "x"]]})",
      R"({"url":"ws://a","headers":[["", "x"]]})",
      R"({"url":"ws://a","headers":[["Authorization", "Bearer x\r\nCookie: stolen"]]})",
      R"({"url":"ws://a","headers":[["Authorization", "Bearer x\nY"]]})",
  };
  for (const char* args : cases) EXPECT_FALSE(parse_connect_args(Json::parse(args)).ok()) << args;
}

TEST(WebSocketMessages, SendTakesTextOrBytesOnly) {
  auto text = parse_outgoing(Json::parse(R"({"type":"Text","data":"{\"key\":\"send_watch_data\"}"})"));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(text.value().kind, Kind::Text);
  // The data stays text: only the outer JSON is decoded, and the JSON inside it is passed on
  // unparsed.
  EXPECT_EQ(text.value().data, R"({"key":"send_watch_data"})");

  auto binary = parse_outgoing(Json::parse(R"({"type":"Binary","data":[0,1,127,128,255]})"));
  ASSERT_TRUE(binary.ok());
  EXPECT_EQ(binary.value().kind, Kind::Binary);
  // The explicit length is needed because the first byte is zero, where a plain literal would end.
  EXPECT_EQ(binary.value().data, std::string("\x00\x01\x7f\x80\xff", 5));

  // 256 and -1 lie just outside a byte's range, and 1.5 is no byte at all. Binary data must be a
  // list of numbers, not Base64 text, and the page can't send Ping or Close itself.
  const char* refused[] = {
      R"("hello")",
      R"({"type":"Text"})",
      R"({"type":"Text","data":[1,2]})",
      R"({"type":"Binary","data":"AQI="})",
      R"({"type":"Binary","data":[1,256]})",
      R"({"type":"Binary","data":[-1]})",
      R"({"type":"Binary","data":[1.5]})",
      R"({"type":"Ping","data":[]})",
      R"({"type":"Close","data":null})",
  };
  for (const char* message : refused) EXPECT_FALSE(parse_outgoing(Json::parse(message)).ok()) << message;
}

TEST(WebSocketMessages, DeliveriesCarryTheKindAndItsData) {
  // The id tells the page which connection the message belongs to.
  EXPECT_EQ(delivery(3, data_record(Kind::Text, "привет")),
            Json::parse(R"({"id":3,"message":{"type":"Text","data":"привет"}})"));
  EXPECT_EQ(data_record(Kind::Binary, std::string("\x00\xff", 2)),
            Json::parse(R"({"type":"Binary","data":[0,255]})"));
  EXPECT_EQ(data_record(Kind::Ping, "a"), Json::parse(R"({"type":"Ping","data":[97]})"));
  // An empty payload must still be a list, not null.
  EXPECT_EQ(data_record(Kind::Pong, ""), Json::parse(R"({"type":"Pong","data":[]})"));
  EXPECT_EQ(close_record(1001, "going away"),
            Json::parse(R"({"type":"Close","data":{"code":1001,"reason":"going away"}})"));
  // A failure is delivered as a bare string where a message would be an object. The text is pasted
  // into the JSON here unescaped, so it must contain no quotes or backslashes.
  EXPECT_EQ(delivery(4, kDroppedFailure), Json::parse(std::string(R"({"id":4,"message":")") +
                                                      kDroppedFailure + "\"}"));
  EXPECT_NE(std::string(kDroppedFailure).find("error"), std::string::npos)
      << "the client reconnects on failure texts that contain \"error\"";
}

}  // namespace
}  // namespace kivora::websocket
