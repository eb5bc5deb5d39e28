#include "app/interaction/sign_locations.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;
using namespace zq::app;

namespace {
struct Row {
  const char* what;
  QString text;
  QByteArray opened; // empty for what is refused
};
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.what;
}

class Locations : public ::testing::TestWithParam<Row> {};
} // namespace

TEST_P(Locations, AreOpenedOrRefused) {
  const SignLocation location = locationOf(GetParam().text);
  EXPECT_EQ(location.url.toEncoded(), GetParam().opened);
  EXPECT_EQ(location.isOpenable(), !GetParam().opened.isEmpty());
  EXPECT_EQ(location.isOpenable(), location.url.isValid());
}

INSTANTIATE_TEST_SUITE_P(
    OfSigns, Locations,
    ::testing::Values(
        Row{"a page", u"https://example.org/a?b=c#d"_s, "https://example.org/a?b=c#d"},
        Row{"a page without encryption", u"http://example.org/"_s, "http://example.org/"},
        Row{"a scheme in capitals", u"HTTPS://Example.ORG/A"_s, "https://example.org/A"},
        Row{"white space around it", u" \n https://example.org/ \t"_s, "https://example.org/"},
        Row{"spaces and quotes in it", u"https://example.org/a b\"c'"_s,
            "https://example.org/a%20b%22c'"},
        Row{"letters beyond ASCII", u"https://example.org/gr\u00fc\u00dfe"_s,
            "https://example.org/gr%C3%BC%C3%9Fe"},
        Row{"percent signs that encode nothing", u"https://example.org/%zz%"_s,
            "https://example.org/%25zz%25"},
        Row{"an encoded line feed for a server", u"https://example.org/?a=%0A"_s,
            "https://example.org/?a=%0A"},
        Row{"a file", u"file:///tmp/a.txt"_s, "file:///tmp/a.txt"},
        Row{"a file with one slash", u"file:/tmp/a.txt"_s, "file:///tmp/a.txt"},
        Row{"a file of this machine by name", u"file://localhost/tmp/a"_s, "file:///tmp/a"},
        Row{"a file on another machine", u"file://example.org/tmp/a"_s, ""},
        Row{"a file by a relative path", u"file:a.txt"_s, ""},
        Row{"a file with a query", u"file:///tmp/a?b"_s, ""},
        Row{"a file with an encoded zero", u"file:///tmp/a%00b"_s, ""},
        Row{"a file with an encoded line feed", u"file:///tmp/a%0Ab"_s, ""},
        Row{"a file name that is no text", u"file:///tmp/%ff%fe"_s, ""},
        Row{"a desktop entry", u"file:///tmp/a.Desktop"_s, ""},
        Row{"a desktop entry, encoded", u"file:///tmp/a%2edesktop"_s, ""},
        Row{"no path at all", u"file:"_s, ""}, Row{"a script", u"javascript:alert(1)"_s, ""},
        Row{"a script in the disguise of white space", u" java\tscript:alert(1)"_s, ""},
        Row{"data", u"data:text/html,<p>"_s, ""}, Row{"a mail", u"mailto:a@example.org"_s, ""},
        Row{"another scheme", u"ftp://example.org/"_s, ""},
        Row{"a made-up scheme", u"x-run:rm"_s, ""}, Row{"a relative address", u"/etc/passwd"_s, ""},
        Row{"a host alone", u"example.org"_s, ""}, Row{"no scheme", u"//example.org/a"_s, ""},
        Row{"no host", u"https:///a"_s, ""}, Row{"a scheme alone", u"http:"_s, ""},
        Row{"no number of a port", u"http://example.org:port/"_s, ""},
        Row{"a broken host", u"http://[::1/"_s, ""}, Row{"an option of a program", u"--help"_s, ""},
        Row{"nothing", QString(), ""}, Row{"white space alone", u" \n "_s, ""},
        Row{"a control character in it", u"https://example.org/a\nb"_s, ""},
        Row{"a zero in it", QString(u"https://example.org/a"_s + QChar(u'\0') + u'b'), ""},
        Row{"a million characters", QString(u"https://example.org/"_s + QString(1'000'000, u'a')),
            ""},
        Row{"a million spaces", QString(1'000'000, u' '), ""},
        Row{"too long once it is encoded",
            QString(u"https://example.org/"_s + QString(30'000, QChar(u'\u00fc'))), ""}));

TEST(ShortenedLocation, ShowsStartAndEnd) {
  EXPECT_EQ(shortenedLocation(QUrl(u"https://example.org/a"_s)), u"https://example.org/a"_s);
  const QString shortened =
      shortenedLocation(QUrl(u"https://example.org/"_s + QString(500, u'a') + u"/end"_s));
  EXPECT_LT(shortened.size(), 100);
  EXPECT_TRUE(shortened.startsWith(u"https://example.org/aaa"_s));
  EXPECT_TRUE(shortened.contains(u'…'));
  EXPECT_TRUE(shortened.endsWith(u"/end"_s));
}

TEST(ShortenedLocation, ShowsTheHostThatIsAsked) {
  EXPECT_EQ(shortenedLocation(QUrl(u"https://bank.example:secret@example.org/"_s)),
            u"https://example.org/"_s);
}
