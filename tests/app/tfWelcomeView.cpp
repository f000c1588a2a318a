// The welcome view with its news feed from the loopback HTTPS server.
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/fWelcomeView.h"
#include "foundation/MarletFileLaunch.h"
#include "peers/LoopbackPeers.h"
#include "remote/MarletWinInet.h"

namespace tfWelcomeView_ {

// Stands in for the desktop, so that a click on a news item leaves its address in Opened and
// starts no browser.
class TFakeDesktop : public platform::DesktopServices
{
public:
    QList<QUrl> Opened;
    bool OpenUrl(const QUrl& Url) override
    {
        Opened << Url;
        return true;
    }
};

// One item per filter case: the first has TESMAR as the second of its categories and is shown, the
// second has a foreign category alone and is dropped, the third has no category and is shown. The
// third also lacks a date.
const char* const Feed = R"(<rss version="2.0"><channel><title>News</title>
  <item><title>Tesmar 6.3</title><link>https://www.tesmar.invalid/6.3</link><description>Neu</description>
        <category>Allgemein</category><category>TESMAR</category>
        <pubDate>Mon, 03 Mar 2025 08:05:00 +0100</pubDate></item>
  <item><title>Anderes Produkt</title><category>Allgemein</category></item>
  <item><title>Ohne Kategorie</title><link>https://www.tesmar.invalid/x</link></item>
</channel></rss>)";

class fWelcomeView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peers::TestCA::Shared().Made());
        ASSERT_TRUE(peers::WriteBytes(FRoot.filePath(QStringLiteral("news.rss.de.xml")), Feed));
        ASSERT_TRUE(peers::WriteBytes(FRoot.filePath(QStringLiteral("leer.xml")), "<rss><channel/></rss>"));
        ASSERT_TRUE(peers::WriteBytes(FRoot.filePath(QStringLiteral("atom.xml")),
                                      "<feed xmlns=\"http://www.w3.org/2005/Atom\"/>"));
        // The peer serves the folder filled above; its port is known only once it has started,
        // which is why View builds the address later.
        FPeer = peers::StartHttp(FRoot.path(), peers::TPeerTls::Valid);
        ASSERT_TRUE(FPeer->Started()) << FPeer->Errors().toStdString();
        // The peer's certificate comes from the test CA, so the session has to trust that CA
        // before the first view fetches its feed.
        TMarletINetSession::SetDefaultCaFile(peers::TestCA::Shared().CaFile());
        platform::SetDesktopServices(&FDesktop);
    }
    void TearDown() override
    {
        // The desktop, the CA file and the feed address are set for the whole process. Without
        // this reset the next test would inherit them, and the desktop pointer would outlive
        // FDesktop.
        platform::SetDesktopServices(nullptr);
        TMarletINetSession::SetDefaultCaFile(QString());
        TWelcomeViewForm::ResetNewsFeedUrl();
    }
    // Sets the address before the form is created. The tests read caption and gallery right after
    // this returns, so the feed has to be loaded by then.
    std::unique_ptr<TWelcomeViewForm> View(const char* APath)
    {
        TWelcomeViewForm::SetNewsFeedUrl(peers::PeerUrl(QStringLiteral("https"), FPeer->Port(), QString::fromLatin1(APath)));
        std::unique_ptr<TWelcomeViewForm> view(TMarletForm::CreateForm<TWelcomeViewForm>(nullptr));
        view->resize(800, 500);
        view->show();
        return view;
    }
    static QStringList Captions(const QListWidget* AList)
    {
        QStringList out;
        for (int i = 0; i < AList->count(); ++i)
            out << AList->item(i)->text();
        return out;
    }

    QTemporaryDir FRoot;
    std::unique_ptr<peers::LoopbackPeer> FPeer;
    TFakeDesktop FDesktop;
};

TEST_F(fWelcomeView, ShowsTheItemsOfTheProductAndThoseWithoutCategory)
{
    auto view = View("/news.rss.de.xml");
    EXPECT_EQ(TWelcomeViewForm::Current(), view.get());
    EXPECT_EQ(view->NewsCaption()->text(), QStringLiteral("Nachrichten"));
    // An item without pubDate has the date value 0, which is shown as 30.12.1899, day zero of this
    // date count. The foreign product's item is missing, so the item without category moves up to
    // index 1.
    EXPECT_EQ(Captions(view->NewsGallery()),
              (QStringList{QStringLiteral("03.03.2025 - Tesmar 6.3"), QStringLiteral("30.12.1899 - Ohne Kategorie")}));
    EXPECT_EQ(view->NewsGallery()->item(0)->toolTip(), QStringLiteral("https://www.tesmar.invalid/6.3"));
    EXPECT_FALSE(view->NewsGallery()->item(0)->icon().isNull());
    // The description ("Neu") stands in a line of its own below the caption.
    QCoreApplication::processEvents();
    const QListWidget* news = view->NewsGallery();
    // The second item has no description, so the first must be taller by more than half a text
    // line.
    EXPECT_GT(news->visualItemRect(news->item(0)).height(),
              news->visualItemRect(news->item(1)).height() + news->fontMetrics().height() / 2);
    // A picture to look at (the list lays its items out after events ran).
    if (qEnvironmentVariableIsSet("ONDO_SHOT")) {
        QCoreApplication::processEvents();
        view->grab().save(qEnvironmentVariable("ONDO_SHOT"));
    }
    // Calls the click handler directly; the item's link must reach the desktop unchanged.
    view->FeedsViewGalleryItemClick(view->NewsGallery()->item(0));
    ASSERT_EQ(FDesktop.Opened.size(), 1);
    EXPECT_EQ(FDesktop.Opened.first(), QUrl(QStringLiteral("https://www.tesmar.invalid/6.3")));
    // Destroying the form must also clear Current, or callers would get a dangling pointer.
    view.reset();
    EXPECT_EQ(TWelcomeViewForm::Current(), nullptr);
}

TEST_F(fWelcomeView, FeedErrorsAndEmptyFeedsSayItInTheCaption)
{
    struct Case
    {
        const char* Path;
        const char* Caption;
    };
    // A well-formed feed without items counts as empty. Another root element, a 304, which brings
    // no feed, a server error and a body cut short all count as failures.
    const Case cases[] = {
        {"/leer.xml", "Keine Nachrichten verfügbar"},
        {"/atom.xml", "Nachrichten konnten nicht abgerufen werden"},
        {"/_/status/304/Not%20Modified", "Nachrichten konnten nicht abgerufen werden"},
        {"/_/status/500", "Nachrichten konnten nicht abgerufen werden"},
        {"/_/truncated/4000", "Nachrichten konnten nicht abgerufen werden"},
    };
    for (const Case& c : cases) {
        auto view = View(c.Path);
        EXPECT_EQ(view->NewsCaption()->text(), QString::fromUtf8(c.Caption)) << c.Path;
        EXPECT_EQ(view->NewsGallery()->count(), 0) << c.Path;
    }
}

TEST_F(fWelcomeView, AnExampleOpensThePlanAndThenTheTimetable)
{
    auto view = View("/leer.xml");
    QStringList steps;
    // Keeps only the last part of the path, so the check does not depend on the folder the
    // examples lie in.
    view->OnOpenExample = [&steps](const QString& AFile) { steps << QStringLiteral("open ") + AFile.section('/', -1); };
    view->OnOpenTimetable = [&steps] { steps << QStringLiteral("timetable"); };
    view->ExampleViewGalleryItemClick(view->ExampleGallery()->item(1));
    // The plan is opened within the click, but the timetable waits for the event loop: one step
    // now, two after processEvents.
    EXPECT_EQ(steps, QStringList{QStringLiteral("open SEKII.tesmar")});
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, (QStringList{QStringLiteral("open SEKII.tesmar"), QStringLiteral("timetable")}));
    EXPECT_FALSE(view->ExampleGallery()->isVisible());
}

} // namespace tfWelcomeView_
