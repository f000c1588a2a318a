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

    // The feed's address: the one set here, else the installation's
    // (machine registry value "NewsFeedURL" of the viewer's key); empty
    // means no request. Reset returns to the installation's.
    static void SetNewsFeedUrl(const QString& AUrl);
    static void ResetNewsFeedUrl();
    static QString NewsFeedUrl();

    // A line above the groups (how to open a plan while none is open);
    // empty hides it.
    void SetHint(const QString& AText);
    QLabel* HintLabel() const { return FHintLabel; }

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
    QLabel* FHintLabel;
    QLabel* FNewsCaption;
    QListWidget* FNewsGallery;
    QListWidget* FWebGallery;
    QListWidget* FExampleGallery;
    bool FFilled = false;
};
