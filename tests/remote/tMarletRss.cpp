// The RSS 2.0 reader, from bytes and over HTTPS from the loopback server.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/MarletDateTime.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletRss.h"
#include "remote/MarletWinInet.h"

namespace tMarletRss_ {

// The feed is built around the reader's special cases: two channel titles, two images, a second
// item title spelled with a capital T, an escaped ampersand, and items without a date or a
// category.
const char* const Feed = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel>
  <title>Erster</title><title>Neuigkeiten</title>
  <link>https://example.org/</link><description>Was es Neues gibt</description>
  <language>de</language><ttl>60</ttl>
  <pubDate>Tue, 10 Jun 2003 04:00:00 GMT</pubDate>
  <category>a</category><category>b</category>
  <image><title>Logo</title><url>https://example.org/logo.png</url><width>88</width><height>31</height></image>
  <image><title>Zweites</title><width>1</width></image>
  <item><title>Version 6.3</title><link>https://example.org/6.3</link><guid>id-1</guid>
        <category>Allgemein</category><category>TESMAR</category>
        <pubDate>Mon, 03 Mar 2025 08:05:00 +0100</pubDate><Title>falsch</Title></item>
  <item><title>Nur allgemein</title><category>Allgemein</category></item>
  <item><title>Ohne Kategorie</title><description>Text &amp; mehr</description></item>
</channel></rss>)";

TEST(MarletRss, ReadsChannelImageAndItemsAsTheFeedHasThem)
{
    TMarletRssReader reader;
    const auto channel = reader.ParseBytes(Feed);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->Title, QStringLiteral("Neuigkeiten")); // the last title wins
    EXPECT_EQ(channel->Language, QStringLiteral("de"));
    // The feed has a ttl of 60, but the reader leaves this field at 0. The image address below is
    // likewise expected to stay empty although the feed has one.
    EXPECT_EQ(channel->TimeToLive, 0);
    EXPECT_EQ(channel->Categories, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_NE(channel->PubDate, 0);
    ASSERT_TRUE(channel->Image);
    EXPECT_EQ(channel->Image->Title, QStringLiteral("Logo")); // only the first image
    EXPECT_EQ(channel->Image->Width, 88);
    EXPECT_EQ(channel->Image->Height, 31);
    EXPECT_EQ(channel->Image->Url, QString());
    ASSERT_EQ(channel->Items.size(), 3u);
    const TMarletRssItem& first = *channel->Items[0];
    EXPECT_EQ(first.Title, QStringLiteral("Version 6.3")); // names compare case-sensitively
    EXPECT_EQ(first.ID, QStringLiteral("id-1"));
    EXPECT_EQ(first.Categories, (QStringList{QStringLiteral("Allgemein"), QStringLiteral("TESMAR")}));
    // 08:05 at +0100 is 07:05 UTC, 08:05 in Berlin in winter.
    EXPECT_EQ(platform::DateTimeToQDateTime(first.PubDate).toString(QStringLiteral("dd.MM.yyyy hh:mm")),
              QStringLiteral("03.03.2025 08:05"));
    // A date of 0 means that the item has no pubDate. A pubDate that cannot be read is another
    // matter: it raises an error, as the next test shows.
    EXPECT_EQ(channel->Items[1]->PubDate, 0);
    EXPECT_EQ(channel->Items[2]->Description, QStringLiteral("Text & mehr"));
}

TEST(MarletRss, BadDocumentsRaiseTheReadersError)
{
    // One bad value is enough to reject the whole document: the width "breit" is no number, and
    // neither it nor the broken date is replaced by a default.
    const char* const cases[] = {
        // An Atom feed has no channel.
        R"(<feed xmlns="http://www.w3.org/2005/Atom"><title>x</title></feed>)",
        "<rss><channel><title>offen</rss>",
        "<rss><channel><image><width>breit</width></image></channel></rss>",
        // A line break inside the month: no date (found by fuzzing).
        "<rss><channel><item><pubDate>Mon, 03 \nar 2025 08:05:00 +0100</pubDate></item></channel></rss>",
        "",
    };
    TMarletRssReader reader;
    for (const char* text : cases)
        EXPECT_THROW(reader.ParseBytes(text), EMarletRssParserError) << text;
    // The loop above has already shown that this case raises, so here just the wording of the
    // message is compared.
    try {
        reader.ParseBytes(cases[0]);
    } catch (const EMarletRssParserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("XmL Node <channel> not found"));
    }
    // No device gives no channel instead of an exception. The cast picks the QIODevice overload,
    // since a bare nullptr would not say which Parse is meant.
    EXPECT_EQ(reader.Parse(static_cast<QIODevice*>(nullptr)), nullptr);
}

TEST(MarletRss, FetchesOverHttpsAndReportsOtherStatusesAsHttpErrors)
{
    ASSERT_TRUE(peers::TestCA::Shared().Made());
    QTemporaryDir root;
    ASSERT_TRUE(peers::WriteBytes(root.filePath(QStringLiteral("news.rss.de.xml")), Feed));
    auto peer = peers::StartHttp(root.path(), peers::TPeerTls::Valid);
    ASSERT_TRUE(peer->Started()) << peer->Errors().toStdString();
    // The peer's certificate comes from the test CA, so that CA has to be known before the first
    // https request. The setting is static and shared by later sessions, which is why the end of
    // the test clears it.
    TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
    TMarletRssReader reader;
    const auto channel = reader.Parse(peers::PeerUrl(QStringLiteral("https"), peer->Port(), "/news.rss.de.xml"));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->Items.size(), 3u);
    // The peer answers the first path with the status and reason named in it. A 304 is an error
    // here like a 404, because it brings no feed to read. The blank at the end belongs to the
    // expected message. Both pairs deduce to const char pointers, so they can share one list
    // despite their different text lengths.
    for (const auto& [path, message] :
         {std::pair{"/_/status/304/Not%20Modified", "Http Error (304): Not Modified "},
          std::pair{"/fehlt.xml", "Http Error (404): Not Found "}}) {
        try {
            reader.Parse(peers::PeerUrl(QStringLiteral("https"), peer->Port(), QString::fromLatin1(path)));
            ADD_FAILURE() << path;
        } catch (const EMarletRssParserError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(message)) << path;
        }
    }
    TMarletINetSession::SetDefaultCaFile(QString());
}

} // namespace tMarletRss_
