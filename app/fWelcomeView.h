#pragma once
// The start page ("Willkommen"): links to the maker's pages and the maker's
// news feed, and the example plans.
#include "controls/fAbstractForm.h"

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

class TWelcomeViewForm : public TAbstractForm
{
    MARLET_FORM_CLASS(TWelcomeViewForm, TAbstractForm)
public:
    explicit TWelcomeViewForm(QWidget* AOwner = nullptr);
    ~TWelcomeViewForm() override;

    // The view shown now, if any.
    static TWelcomeViewForm* Current();

    // The feed and the maker's addresses (settings of the installation).
    static void SetNewsFeedUrl(const QString& AUrl);
    static QString NewsFeedUrl();

    // Called after an example plan was opened: the main window shows its
    // timetable (sent as the open-timetable message to the view).
    std::function<void(const QString& AFileName)> OnOpenExample;
    std::function<void()> OnOpenTimetable;

    QLabel* NewsCaption() const { return FNewsCaption; }
    QListWidget* NewsGallery() const { return FNewsGallery; }
    QListWidget* WebGallery() const { return FWebGallery; }
    QListWidget* ExampleGallery() const { return FExampleGallery; }

    void FillNewsFeed();
    void FeedsViewGalleryItemClick(QListWidgetItem* AItem);
    void WebViewGalleryItemClick(QListWidgetItem* AItem);
    void ExampleViewGalleryItemClick(QListWidgetItem* AItem);

protected:
    void showEvent(QShowEvent* AEvent) override;
    bool event(QEvent* AEvent) override;

private:
    QLabel* FNewsCaption;
    QListWidget* FNewsGallery;
    QListWidget* FWebGallery;
    QListWidget* FExampleGallery;
    bool FFilled = false;
};
