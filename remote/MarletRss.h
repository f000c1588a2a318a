#pragma once
// An RSS 2.0 document, from an address or from bytes, read into a channel
// with its image and items.
#include "foundation/MarletExceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QIODevice;

class EMarletRssParserError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

struct TMarletRssItem
{
    QString Title, Link, Description, Author, Comments, ID;
    double PubDate = 0; // day number; 0 until read
    QStringList Categories;
};

struct TMarletRssImage
{
    QString Title, Link, Description;
    QString Url; // "url" is not read
    int32_t Width = 0;
    int32_t Height = 0;
};

struct TMarletRssChannel
{
    QString Title, Link, Description, Language, Copyright, ManagingEditor, WebMaster, Generator, Docs;
    double PubDate = 0;
    double LastBuildDate = 0;
    QStringList Categories;
    int32_t TimeToLive = 0; // "ttl" is not read
    std::unique_ptr<TMarletRssImage> Image;
    std::vector<std::unique_ptr<TMarletRssItem>> Items;
};

class TMarletRssReader
{
public:
    // An HTTP(S) GET of the address (user agent "Marlet RSS Client"); a
    // status other than 200 raises "Http Error (<code>): <text> ".
    std::unique_ptr<TMarletRssChannel> Parse(const QString& AnUrl);
    // None for no stream. Raises EMarletRssParserError for malformed XML, a
    // document without "channel" and image sizes that are no integers.
    std::unique_ptr<TMarletRssChannel> Parse(QIODevice* AStream);
    std::unique_ptr<TMarletRssChannel> ParseBytes(const QByteArray& ABytes);
};
