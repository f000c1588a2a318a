#pragma once
// A plain-text editor that recognises web and mail addresses in what it
// holds: they show as links (blue, underlined, a pointing hand over them)
// and a click on one hands it to the desktop's URL handler. Only addresses
// that a browser or a mail program takes are links ("http://", "https://",
// "www." and "mailto:"); nothing else is ever opened or run.
#include <QTextEdit>
#include <QUrl>

#include <functional>
#include <vector>

struct TMarletDetectedUrl
{
    int32_t Start = 0;    // position in the text
    int32_t Length = 0;
    QUrl Url;             // "www." addresses get "http://"
};

// The addresses in AText, in order; trailing punctuation of the sentence
// (".", ",", ";", ":", "!", "?", an unmatched ")") is not part of them.
std::vector<TMarletDetectedUrl> FindUrlsInText(const QString& AText);

class TMarletUrlTextEdit : public QTextEdit
{
public:
    explicit TMarletUrlTextEdit(QWidget* AParent = nullptr);

    // The link under APos (viewport coordinates); empty when none.
    QUrl UrlAt(const QPoint& APos) const;
    // The viewport rectangle of the link's first character, for tests and
    // tool tips; empty when the text holds no link at APosition.
    QRect LinkCharRect(int32_t APosition) const;

    // Opens a clicked link; the desktop's URL handler unless set.
    std::function<void(const QUrl& AUrl)> OnOpenUrl;

protected:
    void mousePressEvent(QMouseEvent* AnEvent) override;
    void mouseMoveEvent(QMouseEvent* AnEvent) override;
    void mouseReleaseEvent(QMouseEvent* AnEvent) override;

private:
    QUrl FPressedUrl;
};
