/*
 * Builds the start page: two lists of web links, a hidden list of example plans and a news list
 * filled from a feed. The constructor makes the widgets and connects the clicks, and the first
 * show fetches the news, once per view. Each link or news item carries its address in an item
 * role, and the shared click handler opens it only if it is a web address. A click on an example
 * calls one callback at once and a second one through a posted event. The current view and the
 * feed address set by a caller are file-wide variables, so the address outlives the view.
 */
#include "app/fWelcomeView.h"

#include "foundation/MarletFileLaunch.h"
#include "foundation/MarletI18n.h"
#include "foundation/TesmarPaths.h"
#include "platform/Registry.h"
#include "remote/MarletRss.h"
#include "views/uOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QLocale>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace fWelcomeView_ {
// These texts go through ResStr when a view is built or the news is filled, while the link
// captions in the tables below are used as plain literals.
MARLET_RESOURCESTRING(SWelcomeCaption, "Willkommen");
MARLET_RESOURCESTRING(SNachrichten, "Nachrichten");
MARLET_RESOURCESTRING(SKeineNachrichten, "Keine Nachrichten verfügbar");
MARLET_RESOURCESTRING(SNachrichtenFehler, "Nachrichten konnten nicht abgerufen werden");
MARLET_RESOURCESTRING(SWebseiten, "Webseiten");
MARLET_RESOURCESTRING(SSocialMedia, "Social Media");
MARLET_RESOURCESTRING(SBeispieldateien, "Beispieldateien");

// The open-timetable message (the main window's WM_USER+601).
const QEvent::Type OpenTimetableEvent = QEvent::Type(QEvent::User + 601);

// Points to the view constructed last and does not own it; the destructor of that view sets it
// back to null.
TWelcomeViewForm* gCurrent = nullptr;
// Set by a caller, it stands; otherwise the installation names the feed
// (machine value "NewsFeedURL"); without one no request is made.
std::optional<QString> gFeedUrl;

struct TLink
{
    // Read as UTF-8, so a caption may hold umlauts.
    const char* Caption;
    // Read as Latin-1, so it should stay plain ASCII.
    const char* Url;
};
// The maker's pages; placeholders of the installation's settings.
const TLink WebLinks[] = {
    {"Produktseite", "https://www.tesmar.invalid/"},        {"Downloads", "https://www.tesmar.invalid/downloads"},
    {"Dokumentation", "https://www.tesmar.invalid/docs"},   {"Support", "https://www.tesmar.invalid/support"},
    {"Newsletter", "https://www.tesmar.invalid/newsletter"},
};
const TLink SocialLinks[] = {
    {"LinkedIn", "https://www.tesmar.invalid/linkedin"},
    {"Bluesky", "https://www.tesmar.invalid/bluesky"},
    {"YouTube", "https://www.tesmar.invalid/youtube"},
    {"GitHub", "https://www.tesmar.invalid/github"},
};
// These serve both as the shown text and as the file name the click handler joins to the sample
// folder, so a changed caption here would change the path as well.
const char* const Examples[] = {"Beispiel.tesmar", "SEKII.tesmar", "Gymnasium.tesmar", "BBS.tesmar",
                                "GymnasiumBozen.tesmar"};
// RoleUrl holds the address the click handler opens and RoleDescription the second line the news
// delegate draws. Both lie above Qt::UserRole, so they do not collide with the roles Qt uses for
// text, icon or tooltip.
enum { RoleUrl = Qt::UserRole + 1, RoleDescription = Qt::UserRole + 2 };

// A news item: its caption, and below it its description in a paler,
// smaller line.
class TNewsItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Splits the row in two: the base class draws icon and caption in the upper part, then the
    // description goes into the strip left below. With a row of 52 pixels and a description height
    // of 16, the caption gets 36. An item without a description is drawn by the base class alone.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const QString description = AIndex.data(RoleDescription).toString();
        if (description.isEmpty()) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        // The option is passed as const, so a copy carries the shortened rectangle.
        QStyleOptionViewItem top(AOption);
        top.rect.setHeight(AOption.rect.height() - DescriptionHeight(AOption));
        QStyledItemDelegate::paint(APainter, top, AIndex);
        QFont font = AOption.font;
        font.setPointSizeF(font.pointSizeF() * 0.9);
        // Font and pen are changed from here on; the matching restore keeps them from leaking into
        // the rows painted next.
        APainter->save();
        APainter->setFont(font);
        QColor colour = AOption.palette.color(QPalette::Text);
        colour.setAlphaF(0.7f);
        APainter->setPen(colour);
        // Starts the description to the right of the icon: with the news list's icon width of 32
        // the indent is 40 pixels.
        const int indent = AOption.decorationSize.width() + 8;
        // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1 to begin
        // directly below the caption part.
        const QRect line(AOption.rect.left() + indent, top.rect.bottom() + 1, AOption.rect.width() - indent,
                         DescriptionHeight(AOption));
        // Eliding is measured with the smaller font that is also used for drawing, so the cut fits
        // the line's real width.
        APainter->drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                           QFontMetrics(font).elidedText(description, Qt::ElideRight, line.width()));
        APainter->restore();
    }
    // Adds the height that paint takes off again, under the same test for an empty description. If
    // the two disagreed, the caption would be squeezed or a gap would remain.
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
        if (!AIndex.data(RoleDescription).toString().isEmpty())
            size.rheight() += DescriptionHeight(AOption);
        return size;
    }

private:
    // The one source of the description's height for both sizeHint and paint. The factor 0.9 must
    // match the font set in paint: a 10 point list font gives a 9 point description, and 2 pixels
    // are added to its line height.
    static int DescriptionHeight(const QStyleOptionViewItem& AOption)
    {
        QFont font = AOption.font;
        font.setPointSizeF(font.pointSizeF() * 0.9);
        return QFontMetrics(font).height() + 2;
    }
};

// The parent widget owns the list. The object name is set so that a list can be found by name,
// which matters for the social list, as no member keeps it.
QListWidget* Gallery(QWidget* AParent, const char* AName)
{
    auto* list = new QListWidget(AParent);
    list->setObjectName(QString::fromLatin1(AName));
    list->setFrameShape(QFrame::NoFrame);
    list->setSpacing(2);
    return list;
}

QLabel* GroupCaption(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}
} // namespace fWelcomeView_

// Fills the link and example lists right away, but leaves the news to the first show, so that
// constructing a view reads no feed.
TWelcomeViewForm::TWelcomeViewForm(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fWelcomeView_;
    setObjectName(QStringLiteral("WelcomeViewForm"));
    setWindowTitle(platform::ResStr(SWelcomeCaption));
    gCurrent = this;
    auto* outer = new QVBoxLayout(this);
    // Without a plan the page also says how to open one.
    FHintLabel = new QLabel(this);
    FHintLabel->setObjectName(QStringLiteral("WelcomeHint"));
    FHintLabel->setWordWrap(true);
    FHintLabel->setMargin(8);
    FHintLabel->setFrameShape(QFrame::StyledPanel);
    FHintLabel->hide();
    outer->addWidget(FHintLabel);
    auto* layout = new QHBoxLayout;
    // The stretch of 1 gives all spare height to the two columns, so the hint above them takes
    // only what its text needs. The columns themselves share the width 1 to 2 in favour of the
    // news.
    outer->addLayout(layout, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(GroupCaption(platform::ResStr(SWebseiten), this));
    FWebGallery = Gallery(this, "WebViewGallery");
    for (const TLink& link : WebLinks) {
        auto* item = new QListWidgetItem(QString::fromUtf8(link.Caption), FWebGallery);
        item->setData(RoleUrl, QString::fromLatin1(link.Url));
    }
    left->addWidget(FWebGallery);
    left->addWidget(GroupCaption(platform::ResStr(SSocialMedia), this));
    // Kept only as a local, since after the connect below nothing in the class needs it; its
    // parent deletes it.
    auto* social = Gallery(this, "SocialGallery");
    for (const TLink& link : SocialLinks) {
        auto* item = new QListWidgetItem(QString::fromUtf8(link.Caption), social);
        item->setData(RoleUrl, QString::fromLatin1(link.Url));
    }
    left->addWidget(social);
    // The examples stay hidden, as the viewer ships none.
    FExampleGallery = Gallery(this, "ExampleViewGallery");
    for (const char* name : Examples)
        new QListWidgetItem(QString::fromLatin1(name), FExampleGallery);
    FExampleGallery->hide();
    left->addWidget(FExampleGallery);
    layout->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    FNewsCaption = GroupCaption(platform::ResStr(SNachrichten), this);
    FNewsCaption->setObjectName(QStringLiteral("NewsCaption"));
    right->addWidget(FNewsCaption);
    FNewsGallery = Gallery(this, "FeedsViewGallery");
    FNewsGallery->setWordWrap(true);
    FNewsGallery->setIconSize(QSize(32, 32));
    // A view does not take ownership of its delegate, so the list is passed as the parent and
    // deletes it.
    FNewsGallery->setItemDelegate(new TNewsItemDelegate(FNewsGallery));
    right->addWidget(FNewsGallery, 1);
    layout->addLayout(right, 2);
    connect(FNewsGallery, &QListWidget::itemClicked, this, &TWelcomeViewForm::FeedsViewGalleryItemClick);
    connect(FWebGallery, &QListWidget::itemClicked, this, &TWelcomeViewForm::WebViewGalleryItemClick);
    // The social list shares the slot of the web list, as the items of both keep their address in
    // RoleUrl.
    connect(social, &QListWidget::itemClicked, this, &TWelcomeViewForm::WebViewGalleryItemClick);
    connect(FExampleGallery, &QListWidget::itemClicked, this, &TWelcomeViewForm::ExampleViewGalleryItemClick);
}

TWelcomeViewForm::~TWelcomeViewForm()
{
    // A newer view may have taken the place already, and its entry must survive the end of an
    // older one.
    if (fWelcomeView_::gCurrent == this)
        fWelcomeView_::gCurrent = nullptr;
    // Destroying the view also sets the start view option to this page; without an options object
    // the step is skipped.
    if (TTesmarOptions* options = GetOptions())
        options->SetStartView(TZETStartView::vWillkommen);
}

TWelcomeViewForm* TWelcomeViewForm::Current()
{
    return fWelcomeView_::gCurrent;
}

void TWelcomeViewForm::SetNewsFeedUrl(const QString& AUrl)
{
    // An empty address counts as set too: the optional then holds an empty string, and the
    // registry is not asked until ResetNewsFeedUrl.
    fWelcomeView_::gFeedUrl = AUrl;
}

QString TWelcomeViewForm::NewsFeedUrl()
{
    if (fWelcomeView_::gFeedUrl)
        return *fWelcomeView_::gFeedUrl;
    // Read anew on each call, so a changed machine value takes effect at the next fill. A missing
    // key or value gives an empty string.
    platform::Registry registry(platform::RegistryScope::LocalMachine, true);
    if (!registry.OpenKey(QStringLiteral("\\Software\\Korbel Systems\\Tesmar 6\\Ondo"), false))
        return QString();
    return registry.ReadString(QStringLiteral("NewsFeedURL")).value_or(QString());
}

void TWelcomeViewForm::ResetNewsFeedUrl()
{
    fWelcomeView_::gFeedUrl.reset();
}

void TWelcomeViewForm::SetHint(const QString& AText)
{
    FHintLabel->setText(AText);
    FHintLabel->setVisible(!AText.isEmpty());
}

void TWelcomeViewForm::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    // The flag is set before the fill, so a feed that fails is not tried again on each later show.
    // A direct call of FillNewsFeed still reloads the list.
    if (!FFilled) {
        FFilled = true;
        FillNewsFeed();
    }
}

// Rebuilds the news list from the feed. The caption above the list reports the outcome: the normal
// heading, no news, or a failed fetch. It is reset first, because an earlier run may have left one
// of the other texts.
void TWelcomeViewForm::FillNewsFeed()
{
    using namespace fWelcomeView_;
    FNewsGallery->clear();
    FNewsCaption->setText(platform::ResStr(SNachrichten));
    try {
        TMarletRssReader reader;
        const std::unique_ptr<TMarletRssChannel> channel = reader.Parse(NewsFeedUrl());
        for (const auto& item : channel->Items) {
            // An item without categories is for everyone. One with categories must name "tesmar"
            // or "tesmar6" in any letter case, so "Tesmar6" is listed and an item tagged only
            // "Sport" is left out.
            if (!item->Categories.isEmpty() && !item->Categories.contains(QStringLiteral("tesmar"), Qt::CaseInsensitive) &&
                !item->Categories.contains(QStringLiteral("tesmar6"), Qt::CaseInsensitive))
                continue;
            // Day value 0 shows as 30.12.1899, as the date format does.
            const QString date = item->PubDate == 0
                                     ? QStringLiteral("30.12.1899")
                                     : platform::DateTimeToQDateTime(item->PubDate).toString(QStringLiteral("dd.MM.yyyy"));
            // The entry reads like "04.11.2025 - Title"; passing the list as parent appends it, so
            // the feed's order is kept.
            auto* entry = new QListWidgetItem(date + QStringLiteral(" - ") + item->Title, FNewsGallery);
            entry->setToolTip(item->Link);
            entry->setData(RoleUrl, item->Link);
            // Simplifying turns line breaks and runs of blanks into single spaces, as the delegate
            // draws one line only. A description of nothing but blanks becomes empty, and the row
            // then stays at normal height.
            entry->setData(RoleDescription, item->Description.simplified());
            entry->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
        }
        // Also reached when the feed has items but the category filter dropped them all.
        if (FNewsGallery->count() == 0)
            FNewsCaption->setText(platform::ResStr(SKeineNachrichten));
    } catch (const std::exception&) {
        // Feed errors never reach the user as a box.
        FNewsGallery->clear();
        // An error may come after some items were added, so the list is emptied before the caption
        // reports the failure.
        FNewsCaption->setText(platform::ResStr(SNachrichtenFehler));
    }
}

void TWelcomeViewForm::FeedsViewGalleryItemClick(QListWidgetItem* AItem)
{
    WebViewGalleryItemClick(AItem);
}

void TWelcomeViewForm::WebViewGalleryItemClick(QListWidgetItem* AItem)
{
    if (!AItem)
        return;
    // Only web addresses, never a local file or a program.
    const QUrl url(AItem->data(fWelcomeView_::RoleUrl).toString(), QUrl::StrictMode);
    // An item without an address gives an empty scheme, so a click on it does nothing.
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
        platform::Desktop().OpenUrl(url);
}

void TWelcomeViewForm::ExampleViewGalleryItemClick(QListWidgetItem* AItem)
{
    if (!AItem)
        return;
    const QString file = QDir(SampleFolder()).filePath(AItem->text());
    if (OnOpenExample)
        OnOpenExample(file);
    // Posted rather than called, so OnOpenTimetable runs from the event loop after this click
    // handler has returned. Qt owns the event from here and drops it if the view is destroyed
    // before delivery.
    QCoreApplication::postEvent(this, new QEvent(fWelcomeView_::OpenTimetableEvent));
}

bool TWelcomeViewForm::event(QEvent* AEvent)
{
    if (AEvent->type() == fWelcomeView_::OpenTimetableEvent) {
        if (OnOpenTimetable)
            OnOpenTimetable();
        // The message counts as handled even when no callback is set; other events go on to the
        // base class.
        return true;
    }
    return TAbstractForm::event(AEvent);
}
