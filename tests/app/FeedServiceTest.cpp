// The feed service against a server that does what servers do.

#include "tests/app/PublishedFeeds.h"
#include "tests/support/HttpServer.h"
#include "tests/support/LogWatch.h"
#include "tests/support/waiting.h"
#include "zqticker/platform/system/URLCache.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace zq::app;
using namespace zq::app::testing;
using zq::platform::URLCache;
using zq::testing::HttpLatch;
using zq::testing::HttpReply;
using zq::testing::HttpRequest;
using zq::testing::waitFor;

TEST_F(Feeds, WithoutATitleAreKnownByTheirAddress) {
  publish(rss({{"1", "one"}}).replace("<title>Feed</title>", ""));
  start();
  ASSERT_TRUE(awaitSettled());
  ASSERT_EQ(titles(), "one ");
  EXPECT_EQ(received[0][0].source, server.url("/feed").toString());
}

TEST_F(Feeds, GiveOutTheirItemsInOrder) {
  publish({{"1", "one"}, {"2", "two"}, {"3", "three"}});
  start({"/feed"}, 2);
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "one two ");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0][0].link, QUrl(u"http://example.org/1"_s));
  EXPECT_EQ(received[0][0].source, u"Feed"_s);
  EXPECT_NE(received[0][0].identifier, received[0][1].identifier);
  EXPECT_EQ(received[0][0].picture, nullptr);
}

TEST_F(Feeds, TakeTurns) {
  publish({{"1", "A1"}, {"2", "A2"}, {"3", "A3"}, {"4", "A4"}}, "/a");
  publish({{"1", "B1"}, {"2", "B2"}}, "/b");
  start({"/a", "/b"});
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "A1 B1 A2 B2 A3 A4 ");
  EXPECT_NE(received.back()[0].identifier, received.back()[1].identifier)
      << "the same id in another feed is another item";
}

TEST_F(Feeds, DoNotWaitForOneAnother) {
  HttpLatch never;
  publish({{"1", "one"}}, "/a");
  server.route("/b", [never](const HttpRequest&, HttpReply& reply) { reply.wait(never); });
  start({"/b", "/a"});
  EXPECT_TRUE(waitFor([&] { return titles() == "one "; }));
  EXPECT_FALSE(service->hasSettled());
}

TEST_F(Feeds, AreAskedAgainByThemselves) {
  publish({{"1", "one"}});
  start({"/feed"}, 10, ShortInterval);
  ASSERT_TRUE(waitFor([&] { return titles() == "one "; }));
  publish({{"2", "two"}, {"1", "one"}});
  EXPECT_TRUE(waitFor([&] { return titles() == "two one "; }));
  EXPECT_EQ(received.size(), 2u) << "told only when something has changed";
}

TEST_F(Feeds, ChangeTheTextOfAnItemThatIsEdited) {
  publish({{"1", "one"}});
  start();
  ASSERT_TRUE(awaitSettled());
  publish({{"1", "One, corrected"}});
  poll();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1][0].identifier, received[0][0].identifier);
  EXPECT_EQ(titles(), "One, corrected ");
}

TEST_F(Feeds, LetGoOfItemsThatAreListedNoMore) {
  publish({{"1", "one"}, {"2", "two"}});
  start();
  ASSERT_TRUE(awaitSettled());
  publish({{"2", "two"}});
  poll();
  EXPECT_EQ(titles(), "two ");
  publish(std::vector<WrittenItem>{});
  poll();
  EXPECT_EQ(titles(), "");
}

TEST_F(Feeds, ArriveInPieces) {
  const QByteArray document = rss({{"1", "one"}, {"2", "two"}});
  HttpLatch more;
  server.route("/feed", [document, more](const HttpRequest&, HttpReply& reply) {
    reply.beginWithLength(200, document.size(), {{"Content-Type", "application/rss+xml"}});
    for (qsizetype i = 0; i < document.size(); i += 100) {
      reply.write(document.mid(i, 100));
      reply.wait(more);
    }
  });
  start();
  ASSERT_TRUE(waitFor([&] { return server.requestCount() == 1; }));
  EXPECT_TRUE(received.empty());
  more.open();
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "one two ");
}

TEST_F(Feeds, ResolveAddressesAgainstWhereTheyWereRedirected) {
  publish({{"1", "one", "picture.png"}}, "/there/feed");
  server.redirect("/feed", "/there/feed", 301);
  server.route("/there/picture.png", 200, png(Qt::red));
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_NE(received.back()[0].picture, nullptr);
}

TEST_F(Feeds, KeepTheirItemsThroughFailuresAndTellOnce) {
  publish({{"1", "one"}});
  start();
  ASSERT_TRUE(awaitSettled());
  zq::testing::expectLog(line(u"the server answers with status 500"_s));
  server.route("/feed", 500, rss({{"2", "two"}}));
  for (int i = 0; i < 3; ++i)
    poll();
  server.route("/feed", 404, "<html>No such page</html>");
  poll();
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(titles(), "one ");
  zq::testing::expectLog(line(u"is back"_s));
  publish({{"3", "three"}});
  poll();
  EXPECT_EQ(titles(), "three ");
  zq::testing::expectLog(line(u"the server answers with status 500"_s));
  server.route("/feed", 500, "");
  poll();
}

TEST_F(Feeds, ShowNothingBeforeTheirFirstSuccess) {
  zq::testing::expectLog(line(u"the server answers with status 500"_s));
  zq::testing::expectLog(line(u"is back"_s));
  server.route("/feed", 500, "");
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_TRUE(received.empty());
  EXPECT_EQ(feed().errorText(), u"the server answers with status 500"_s);
  publish({{"1", "one"}});
  poll();
  EXPECT_EQ(titles(), "one ");
  EXPECT_EQ(feed().errorText(), u""_s);
}

TEST_F(Feeds, AreNotWebPages) {
  zq::testing::expectLog(line(u""_s));
  publish("<!DOCTYPE html><html><head><title>Hello</title></head><body><p>Hi</p></body></html>");
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_TRUE(received.empty());
  EXPECT_NE(feed().errorText(), u""_s);
}

TEST_F(Feeds, AreWholeOrKeepWhatTheyHad) {
  publish({{"1", "one"}});
  start();
  ASSERT_TRUE(awaitSettled());
  zq::testing::expectLog(line(u""_s));
  const QByteArray document = rss({{"2", "two"}, {"3", "three"}});
  publish(document.left(document.size() - 40));
  poll();
  EXPECT_EQ(titles(), "one ");
  server.route("/feed", [document](const HttpRequest&, HttpReply& reply) {
    reply.beginWithLength(200, document.size());
    reply.write(document.left(document.size() - 40));
    reply.reset();
  });
  poll();
  EXPECT_EQ(titles(), "one ");
  EXPECT_EQ(received.size(), 1u);
}

TEST_F(Feeds, KeepTheirItemsWhenTheServerStops) {
  publish({{"1", "one"}});
  start();
  ASSERT_TRUE(awaitSettled());
  zq::testing::expectLog(line(u""_s));
  server.stop();
  poll();
  poll();
  EXPECT_EQ(received.size(), 1u);
  EXPECT_TRUE(feed().wait()) << "asked again";
  zq::testing::expectLog(line(u"is back"_s));
  server.start();
  poll();
  EXPECT_EQ(received.size(), 1u) << "nothing has changed";
}

TEST_F(Feeds, LeaveAServerAloneThatAsksForIt) {
  zq::testing::expectLog(line(u"the server answers with status 503"_s));
  server.route("/feed", 503, "", {{"Retry-After", "7200"}});
  start({"/feed"}, 10, ShortInterval);
  ASSERT_TRUE(awaitSettled());
  ASSERT_TRUE(feed().wait());
  EXPECT_GE(*feed().wait(), 2h);
  server.route("/feed", 429, "", {{"Retry-After", "10800"}});
  poll();
  EXPECT_GE(*feed().wait(), 3h);
}

TEST_F(Feeds, WaitAsLongAsTheyAndTheirServersSay) {
  publish(rss({{"1", "one"}}, "<ttl>60</ttl>"));
  start({"/feed"}, 10, ShortInterval);
  ASSERT_TRUE(awaitSettled());
  EXPECT_GE(*feed().wait(), 60min);
  EXPECT_LE(*feed().wait(), 66min);
  server.route("/feed", 200, rss({{"1", "one"}}), {{"Cache-Control", "max-age=7200"}});
  poll();
  EXPECT_GE(*feed().wait(), 119min);
  EXPECT_LE(*feed().wait(), 132min);
}

TEST_F(Feeds, AreNotAskedAgainOnceTheyHaveGone) {
  publish({{"1", "one"}});
  start({"/feed"}, 10, ShortInterval);
  ASSERT_TRUE(waitFor([&] { return titles() == "one "; }));
  zq::testing::expectLog(line(u"gone for good, not asked any more"_s));
  server.route("/feed", 410, "");
  ASSERT_TRUE(waitFor([&] { return !feed().errorText().isEmpty(); }));
  EXPECT_EQ(feed().wait(), std::nullopt);
  EXPECT_EQ(titles(), "one ");
}

TEST_F(Feeds, MayBeLargeButNotTooLarge) {
  // More items than are kept, more bytes than are read: the first items are shown.
  std::vector<WrittenItem> items;
  for (int i = 0; i < 200'000; ++i)
    items.push_back({QByteArray::number(i), "title " + QByteArray::number(i)});
  publish(items);
  start({"/feed"}, 2);
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "title 0 title 1 ");
  // Nothing but bytes is an error, told while they come.
  std::atomic<bool> isBrokenOff = false;
  server.route("/feed", [&](const HttpRequest&, HttpReply& reply) {
    reply.beginChunked(200);
    reply.chunk("<rss version=\"2.0\"><channel>");
    try {
      for (;;)
        reply.chunk(QByteArray(1 << 16, ' '));
    } catch (...) {
      isBrokenOff = true;
      throw;
    }
  });
  zq::testing::expectLog(u"larger than"_s);
  poll();
  EXPECT_EQ(titles(), "title 0 title 1 ");
  EXPECT_TRUE(waitFor([&] { return isBrokenOff.load(); }));
}

TEST_F(Feeds, AreSentAgainOnlyWhenTheyHaveChanged) {
  const QTemporaryDir folder;
  URLCache::sharedURLCache().setStore(folder.filePath(u"urls"_s), 1 << 20);
  std::atomic<int> sent = 0;
  std::atomic<int> version = 1;
  // Fresh for long, as far as a cache may guess.
  server.route("/feed", [&](const HttpRequest& request, HttpReply& reply) {
    const QByteArray tag = "\"" + QByteArray::number(version) + "\"";
    const zq::testing::HttpHeaders headers{{"ETag", tag},
                                           {"Date", "Thu, 29 Feb 2024 12:00:00 GMT"},
                                           {"Last-Modified", "Thu, 29 Feb 2018 12:00:00 GMT"}};
    if (request.header("If-None-Match") == tag)
      return reply.send(304, {}, headers);
    ++sent;
    reply.send(200, rss({{"1", "version" + QByteArray::number(version)}}), headers);
  });
  start();
  ASSERT_TRUE(awaitSettled());
  poll();
  poll();
  EXPECT_EQ(server.requestCount("/feed"), 3);
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(received.size(), 1u);
  version = 2;
  poll();
  EXPECT_EQ(titles(), "version2 ");
  EXPECT_EQ(sent, 2);
  service.reset();
  received.clear();
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "version2 ") << "kept for the next start";
  EXPECT_EQ(sent, 2);
  URLCache::sharedURLCache().setStore({}, 0);
}

TEST_F(Feeds, EndTheirLoadsWithTheService) {
  std::atomic<int> broken = 0;
  const auto hold = [&](const HttpRequest&, HttpReply& reply) {
    reply.beginWithLength(200, 1000);
    reply.write("<rss version=\"2.0\">");
    reply.awaitClientClose();
    ++broken;
  };
  server.route("/slow.png", hold);
  server.route("/b", hold);
  publish({{"1", "one", "slow.png"}});
  start({"/feed", "/b"});
  ASSERT_TRUE(waitFor(
      [&] { return server.requestCount("/slow.png") == 1 && server.requestCount("/b") == 1; }));
  service.reset();
  EXPECT_TRUE(waitFor([&] { return broken == 2; }));
  EXPECT_TRUE(received.empty());
}

TEST_F(Feeds, NameThemselvesWithoutPasswords) {
  EXPECT_EQ(feedName(QUrl(u"https://me:secret@example.org/a?b"_s)), u"https://example.org/a?b"_s);
  EXPECT_EQ(feedName(QUrl(u"data:,"_s + QString(1000, u'x'))).size(), 201);
}
