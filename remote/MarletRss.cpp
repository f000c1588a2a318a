/*
 * Turns an RSS document into a channel object with pugixml. The address overload downloads the
 * body and passes it through the stream overload to ParseBytes, where the other two ways in also
 * end. ParseBytes finds the channel node, and RssReadChannel walks its children, handing images
 * and items to their own readers. Elements without a match are skipped and absent ones leave the
 * field's default. A bad number or date raises, which discards the whole channel read so far.
 */
#include "remote/MarletRss.h"

#include "foundation/MarletDateTime.h"
#include "remote/MarletWinInet.h"

#include <QBuffer>
#include <QIODevice>

#include <pugixml.hpp>

namespace {

QString RssText(const pugi::xml_node& ANode)
{
    // Takes only the first text or CDATA child: "A<b>x</b>C" gives "A". An empty element gives an
    // empty string, not a null pointer.
    return QString::fromUtf8(ANode.text().get());
}

int32_t RssInteger(const pugi::xml_node& ANode)
{
    bool ok = false;
    // " 88 " gives 88, while "88px", an empty element or a value beyond the int range clears ok
    // and raises.
    const int32_t value = RssText(ANode).trimmed().toInt(&ok);
    if (!ok)
        throw EMarletRssParserError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(RssText(ANode)));
    return value;
}

// A date the RFC 822 reader cannot take fails the parse like a bad size.
double RssDate(const pugi::xml_node& ANode)
{
    try {
        return RFC822ToDateTime(RssText(ANode));
    } catch (const EMarletException& error) {
        // The two-argument arg fills both places in one pass, so a "%2" inside the feed's own text
        // is not taken for a placeholder.
        throw EMarletRssParserError(QStringLiteral("'%1' ist kein gültiges Datum: %2").arg(RssText(ANode), error.Message()));
    }
}

void RssReadImage(const pugi::xml_node& ANode, TMarletRssImage& AImage)
{
    for (const pugi::xml_node& child : ANode.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QByteArray name(child.name());
        if (name == "title")
            AImage.Title = RssText(child);
        else if (name == "link")
            AImage.Link = RssText(child);
        else if (name == "description")
            AImage.Description = RssText(child);
        else if (name == "width")
            AImage.Width = RssInteger(child);
        else if (name == "height")
            AImage.Height = RssInteger(child);
    }
}

// Names must match exactly, prefix included, so "media:title" does not replace "title". A repeated
// element overwrites the earlier value, except "category", which collects.
void RssReadItem(const pugi::xml_node& ANode, TMarletRssItem& AItem)
{
    for (const pugi::xml_node& child : ANode.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QByteArray name(child.name());
        if (name == "title")
            AItem.Title = RssText(child);
        else if (name == "link")
            AItem.Link = RssText(child);
        else if (name == "description")
            AItem.Description = RssText(child);
        else if (name == "author")
            AItem.Author = RssText(child);
        else if (name == "comments")
            AItem.Comments = RssText(child);
        else if (name == "guid")
            AItem.ID = RssText(child);
        else if (name == "pubDate")
            AItem.PubDate = RssDate(child);
        else if (name == "category")
            AItem.Categories << RssText(child);
    }
}

void RssReadChannel(const pugi::xml_node& ANode, TMarletRssChannel& AChannel)
{
    // Plain text elements map straight to their members; a new one needs only a line here.
    // Elements that need conversion or collecting are handled below.
    const std::pair<const char*, QString TMarletRssChannel::*> texts[] = {
        {"title", &TMarletRssChannel::Title},
        {"link", &TMarletRssChannel::Link},
        {"description", &TMarletRssChannel::Description},
        {"language", &TMarletRssChannel::Language},
        {"copyright", &TMarletRssChannel::Copyright},
        {"managingEditor", &TMarletRssChannel::ManagingEditor},
        {"webMaster", &TMarletRssChannel::WebMaster},
        {"generator", &TMarletRssChannel::Generator},
        {"docs", &TMarletRssChannel::Docs},
    };
    for (const pugi::xml_node& child : ANode.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QByteArray name(child.name());
        bool done = false;
        for (const auto& [key, field] : texts)
            if (name == key) {
                AChannel.*field = RssText(child);
                done = true;
            }
        // A continue inside the table loop would only go on to the next key, so done carries the
        // match out to here.
        if (done)
            continue;
        if (name == "pubDate")
            AChannel.PubDate = RssDate(child);
        else if (name == "lastBuildDate")
            AChannel.LastBuildDate = RssDate(child);
        else if (name == "category")
            AChannel.Categories << RssText(child);
        else if (name == "image") {
            // Only the first image counts.
            if (!AChannel.Image) {
                auto image = std::make_unique<TMarletRssImage>();
                RssReadImage(child, *image);
                // Attached only after it was read in full; from then on a later "image" is
                // ignored, even if this one was empty.
                AChannel.Image = std::move(image);
            }
        } else if (name == "item") {
            auto item = std::make_unique<TMarletRssItem>();
            RssReadItem(child, *item);
            AChannel.Items.push_back(std::move(item));
        }
    }
}

} // namespace

std::unique_ptr<TMarletRssChannel> TMarletRssReader::ParseBytes(const QByteArray& ABytes)
{
    pugi::xml_document document;
    // pugixml detects the encoding itself and keeps its text as UTF-8, which is what RssText
    // expects.
    const pugi::xml_parse_result result = document.load_buffer(ABytes.constData(), size_t(ABytes.size()));
    if (!result)
        throw EMarletRssParserError(QStringLiteral("XML-Fehler an Position %1: %2")
                                        .arg(qlonglong(result.offset))
                                        .arg(QString::fromUtf8(result.description())));
    // The root's name is not checked, but "channel" must be its direct child. Items are likewise
    // found only inside the channel, not beside it.
    const pugi::xml_node channel = document.document_element().child("channel");
    if (!channel)
        throw EMarletRssParserError(QStringLiteral("XmL Node <channel> not found"));
    auto out = std::make_unique<TMarletRssChannel>();
    RssReadChannel(channel, *out);
    return out;
}

std::unique_ptr<TMarletRssChannel> TMarletRssReader::Parse(QIODevice* AStream)
{
    // No stream gives no channel, whereas an empty stream goes on to ParseBytes and raises.
    if (!AStream)
        return nullptr;
    return ParseBytes(AStream->readAll());
}

std::unique_ptr<TMarletRssChannel> TMarletRssReader::Parse(const QString& AnUrl)
{
    const TMarletINetUrl url(AnUrl);
    // The scheme may be in either case, such as "HTTPS". Others, such as "ftp", raise before a
    // session is created.
    const bool secure = url.Scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (!secure && url.Scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
        throw EMarletINetError(MarletWinInet::ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    TMarletINetSession session;
    session.SetAgent(QStringLiteral("Marlet RSS Client"));
    TMarletINetHttp http(&session);
    http.SetServerName(url.HostName());
    http.SetPort(url.Port());
    TMarletINetHttpFlags flags{TMarletINetHttpFlag::flNoUi};
    if (secure)
        flags += TMarletINetHttpFlags{TMarletINetHttpFlag::flSecure};
    http.SetFlags(flags);
    http.Open();
    QString path = url.UrlPath();
    // An address that is only a host has no path, but a GET needs at least "/".
    if (path.isEmpty())
        path = QStringLiteral("/");
    http.OpenRequest(QStringLiteral("GET"), path + url.ExtraInfo());
    http.SendRequest();
    QString statusText;
    const uint32_t status = http.QueryStatus(statusText);
    // Other success codes, such as 204, raise as well.
    if (status != 200)
        throw EMarletRssParserError(QStringLiteral("Http Error (%1): %2 ").arg(status).arg(statusText));
    QByteArray body = http.ReadData();
    // QBuffer works on body without copying it, so body must outlive buffer.
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    return Parse(&buffer);
}
