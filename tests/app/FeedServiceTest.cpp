// The feed service against a server that does what servers do.
#include "app/services/FeedService.h"

#include "app/services/FeedSubscription.h"
#include "tests/app/FeedDocument.h"
#include "tests/support/HttpServer.h"
#include "tests/support/LogWatch.h"
#include "tests/support/waiting.h"
#include "zqticker/platform/graphics/Image.h"
#include "zqticker/platform/system/URLCache.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace zq::app;
using namespace zq::app::testing;
using zq::platform::URLCache;
using zq::testing::HttpLatch;
using zq::testing::HttpReply;
using zq::testing::HttpRequest;
using zq::testing::HttpServer;
using zq::testing::waitFor;

namespace {
constexpr QSize PictureRoom(400, 48);
constexpr std::chrono::milliseconds AnyTime = 24h;
// Sixty milliseconds: polls follow one another.
constexpr double ShortInterval = 0.001;

QByteArray png(QColor color, QSize size = QSize(60, 40)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "png"));
  return bytes;
}

class Feeds : public ::testing::Test {
 protected:
  void publish(const QByteArray& document, const QByteArray& path = "/feed") {
    server.route(path, 200, document, {{"Content-Type", "application/rss+xml"}});
  }
  void publish(const std::vector<WrittenItem>& items, const QByteArray& path = "/feed") {
    publish(rss(items), path);
  }

  void start(const std::vector<QByteArray>& paths = {"/feed"}, std::size_t mostItems = 10,
             std::optional<double> interval = std::nullopt,
             std::chrono::milliseconds patience = AnyTime) {
    FeedOptions options;
    for (const QByteArray& path : paths)
      options.feeds.push_back(server.url(path));
    options.itemsPerFeed = mostItems;
    options.intervalMinutes = interval;
    service.emplace(
        options, PictureRoom,
        [this](const std::vector<ShownItem>& items) { received.push_back(items); }, patience);
    service->start();
  }

  FeedSubscription& feed(std::size_t index = 0) { return *service->subscriptions()[index]; }
  // Asks the feed now, and returns when the poll has ended.
  void poll(std::size_t index = 0) {
    int ended = 0;
    const auto counted =
        QObject::connect(&feed(index), &FeedSubscription::polled, [&ended] { ++ended; });
    feed(index).poll();
    EXPECT_TRUE(waitFor([&] { return ended > 0; }));
    QObject::disconnect(counted);
  }
  bool awaitSettled() {
    return waitFor([this] { return service->hasSettled(); });
  }
  std::string titles() const {
    if (received.empty())
      return "nothing";
    QString text;
    for (const ShownItem& item : received.back())
      text += item.title + u' ';
    return text.toStdString();
  }
  // What a line of the log says of the feed.
  QString line(const QString& text, const QByteArray& path = "/feed") const {
    return u"zqticker.feeds: feed "_s + server.url(path).toString() + u": "_s + text;
  }

  HttpServer server;
  std::vector<std::vector<ShownItem>> received;
  std::optional<FeedService> service;
};
} // namespace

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

TEST_F(Feeds, ComeWithTheirPictures) {
  server.route("/red.png", 200, png(Qt::red, QSize(600, 400)));
  publish({{"1", "one", server.url("/red.png").toEncoded()}, {"2", "two"}});
  start();
  ASSERT_TRUE(awaitSettled());
  ASSERT_EQ(received.size(), 1u) << "with the picture at once";
  const auto picture = received[0][0].picture;
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->size(), QSizeF(72, 48)) << "no larger than its room";
  EXPECT_EQ(received[0][1].picture, nullptr);
  publish({{"3", "three", server.url("/red.png").toEncoded()},
           {"1", "one", server.url("/red.png").toEncoded()}});
  poll();
  EXPECT_EQ(received.back()[1].picture, picture);
  EXPECT_EQ(received.back()[0].picture, picture);
  EXPECT_EQ(server.requestCount("/red.png"), 1);
}

TEST_F(Feeds, GiveTheirOwnPictureToItemsWithoutOne) {
  server.route("/feed.png", 200, png(Qt::blue));
  publish(rss({{"1", "one"}, {"2", "two"}},
              "<image><url>" + server.url("/feed.png").toEncoded() +
                  "</url><title>Feed</title><link>http://example.org/</link></image>"));
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_NE(received.back()[0].picture, nullptr);
  EXPECT_EQ(received.back()[0].picture, received.back()[1].picture);
}

TEST_F(Feeds, DoWithoutPicturesThatCannotBeHad) {
  server.route("/page.png", 200, "<html></html>");
  server.route("/error.png", 500, png(Qt::red));
  server.route("/tiny.png", 200, png(Qt::red, QSize(1, 1)));
  server.route("/cut.png", 200, png(Qt::red).left(60));
  publish({{"1", "one", "page.png"},
           {"2", "two", "error.png"},
           {"3", "three", "tiny.png"},
           {"4", "four", "cut.png"},
           {"5", "five", "missing.png"}});
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "one two three four five ");
  for (const ShownItem& item : received.back())
    EXPECT_EQ(item.picture, nullptr) << item.title.toStdString();
  poll();
  EXPECT_EQ(server.requestCount("/error.png"), 1) << "and do not ask again";
}

TEST_F(Feeds, BreakOffPicturesThatAreTooLarge) {
  std::atomic<bool> isBrokenOff = false;
  server.route("/announced.png", [](const HttpRequest&, HttpReply& reply) {
    reply.beginWithLength(200, FeedPictures::MostBytes + 1);
    reply.awaitClientClose();
  });
  server.route("/endless.png", [&](const HttpRequest&, HttpReply& reply) {
    reply.beginChunked(200);
    try {
      for (;;)
        reply.chunk(QByteArray(1 << 16, 'x'));
    } catch (...) {
      isBrokenOff = true;
      throw;
    }
  });
  publish({{"1", "one", "announced.png"}, {"2", "two", "endless.png"}});
  start();
  ASSERT_TRUE(awaitSettled());
  EXPECT_EQ(titles(), "one two ");
  EXPECT_EQ(received.back()[0].picture, nullptr);
  EXPECT_EQ(received.back()[1].picture, nullptr);
  EXPECT_TRUE(waitFor([&] { return isBrokenOff.load(); }));
}

TEST_F(Feeds, WaitForPicturesOfNewItems) {
  HttpLatch release;
  const QByteArray red = png(Qt::red);
  server.route("/slow.png", [release, red](const HttpRequest&, HttpReply& reply) {
    reply.wait(release);
    reply.send(200, red);
  });
  publish({{"1", "one", "slow.png"}});
  start();
  ASSERT_TRUE(waitFor([&] { return server.requestCount("/slow.png") == 1; }));
  EXPECT_TRUE(received.empty());
  release.open();
  ASSERT_TRUE(awaitSettled());
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0][0].picture, nullptr);
}

TEST_F(Feeds, ComeWithoutAPictureThatIsLateAndWithItAfterwards) {
  HttpLatch release;
  const QByteArray red = png(Qt::red);
  server.route("/slow.png", [release, red](const HttpRequest&, HttpReply& reply) {
    reply.wait(release);
    reply.send(200, red);
  });
  publish({{"1", "one", "slow.png"}});
  start({"/feed"}, 10, std::nullopt, 1ms);
  ASSERT_TRUE(waitFor([&] { return received.size() == 1; }));
  EXPECT_EQ(received[0][0].picture, nullptr);
  release.open();
  ASSERT_TRUE(awaitSettled());
  ASSERT_EQ(received.size(), 2u);
  EXPECT_NE(received[1][0].picture, nullptr);
  EXPECT_EQ(received[1][0].identifier, received[0][0].identifier);
}

TEST_F(Feeds, LoadAFewPicturesAtATime) {
  std::atomic<int> now = 0;
  std::atomic<int> most = 0;
  HttpLatch release;
  const QByteArray red = png(Qt::red);
  std::vector<WrittenItem> items;
  for (int i = 0; i < 12; ++i) {
    const QByteArray name = "/" + QByteArray::number(i) + ".png";
    server.route(name, [&, release, red](const HttpRequest&, HttpReply& reply) {
      most = std::max(most.load(), ++now);
      reply.wait(release);
      --now;
      reply.send(200, red);
    });
    items.push_back({QByteArray::number(i), "title", name});
  }
  publish(items);
  start({"/feed"}, 12);
  ASSERT_TRUE(waitFor([&] { return now == int(FeedPictures::MostLoads); }));
  release.open();
  ASSERT_TRUE(awaitSettled());
  EXPECT_LE(most, int(FeedPictures::MostLoads));
  for (const ShownItem& item : received.back())
    EXPECT_NE(item.picture, nullptr);
}

TEST_F(Feeds, GiveUpPicturesThatAreNotWantedAnyMore) {
  std::atomic<int> broken = 0;
  server.route("/slow.png", [&](const HttpRequest&, HttpReply& reply) {
    reply.beginWithLength(200, 1000);
    reply.awaitClientClose();
    ++broken;
  });
  publish({{"1", "one", "slow.png"}});
  start();
  ASSERT_TRUE(waitFor([&] { return server.requestCount("/slow.png") == 1; }));
  publish({{"2", "two"}});
  poll();
  EXPECT_EQ(titles(), "two ");
  EXPECT_TRUE(waitFor([&] { return broken == 1; }));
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
