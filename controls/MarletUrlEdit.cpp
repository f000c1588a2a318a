/*
 * Finds web and mail addresses in plain text and makes them clickable in a text edit.
 * FindUrlsInText is the one source of truth: the highlighter, the mouse handling and LinkCharRect
 * all call it on the text of a single block, so what is underlined is also what can be clicked.
 * Nothing is stored between calls except the address on which the left button went down, and a
 * release on the same address opens it.
 */
#include "controls/MarletUrlEdit.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include "foundation/MarletFileLaunch.h"

namespace MarletUrlEdit_ {

// Marks the addresses of every block as links.
class TUrlHighlighter : public QSyntaxHighlighter
{
public:
    explicit TUrlHighlighter(QTextDocument* ADocument) : QSyntaxHighlighter(ADocument) {}

protected:
    // Qt calls this again for a block whose text changes, so the marking follows the typing. An
    // address can't continue into the next block.
    void highlightBlock(const QString& AText) override
    {
        QTextCharFormat link;
        link.setForeground(QColor(0x00, 0x00, 0xEE));
        link.setFontUnderline(true);
        for (const TMarletDetectedUrl& url : FindUrlsInText(AText))
            setFormat(url.Start, url.Length, link);
    }
};

// Only what a browser or a mail program opens.
bool IsOpenable(const QUrl& AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    if (!AUrl.isValid())
        return false;
    // A scheme alone isn't enough: a web address needs a host, a mail address something after the
    // colon.
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !AUrl.host().isEmpty();
    return scheme == QLatin1String("mailto") && !AUrl.path().isEmpty();
}

} // namespace MarletUrlEdit_

std::vector<TMarletDetectedUrl> FindUrlsInText(const QString& AText)
{
    static const QRegularExpression pattern(
        QStringLiteral("(?<![\\w@./])(?:https?://|www\\.|mailto:)[^\\s<>\"]+"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<TMarletDetectedUrl> result;
    for (auto it = pattern.globalMatch(AText); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString text = match.captured();
        // The sentence's punctuation after an address is not part of it.
        while (!text.isEmpty()) {
            const QChar last = text.back();
            // A closing bracket goes only if it has no partner in the match: an ending "x(1))."
            // first loses the dot, then one bracket, because one opening stands against two
            // closing, and "x(1)" remains.
            if (QStringLiteral(".,;:!?'").contains(last)
                || (last == QLatin1Char(')') && text.count(QLatin1Char('(')) < text.count(QLatin1Char(')'))))
                text.chop(1);
            else
                break;
        }
        // An address typed without a scheme gets one here, so Url may be longer than the text it
        // was found in.
        QUrl url(text.startsWith(QLatin1String("www."), Qt::CaseInsensitive) ? QStringLiteral("http://") + text : text,
                 QUrl::TolerantMode);
        if (!MarletUrlEdit_::IsOpenable(url))
            continue;
        // Start and Length describe the trimmed text as it stands in AText, without the added
        // scheme. Trimming works from the end only, so the start of the match remains right.
        result.push_back({int32_t(match.capturedStart()), int32_t(text.size()), url});
    }
    return result;
}

TMarletUrlTextEdit::TMarletUrlTextEdit(QWidget* AParent) : QTextEdit(AParent)
{
    setAcceptRichText(false);
    // Without tracking, moves arrive only while a button is held, and the pointing hand would not
    // appear on hovering.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // The document is the highlighter's parent and deletes it.
    new MarletUrlEdit_::TUrlHighlighter(document());
}

// Takes a point in viewport coordinates and returns an empty URL when no link is there.
QUrl TMarletUrlTextEdit::UrlAt(const QPoint& APos) const
{
    const QTextCursor cursor = cursorForPosition(APos);
    const QTextBlock block = cursor.block();
    const int32_t inBlock = cursor.position() - block.position();
    for (const TMarletDetectedUrl& url : FindUrlsInText(block.text())) {
        // The end position is let through on purpose: a point on the right half of the last
        // character is nearest to the position behind it. For start 4 and length 10, positions 4
        // to 14 pass.
        if (inBlock < url.Start || inBlock > url.Start + url.Length)
            continue;
        // The nearest position may lie at the link's edge while the mouse is
        // beside it: the point must be within the link's characters.
        QTextCursor first(document());
        first.setPosition(block.position() + url.Start);
        QTextCursor last(document());
        last.setPosition(block.position() + url.Start + url.Length);
        const QRect a = cursorRect(first);
        const QRect b = cursorRect(last);
        // The horizontal limits hold only if the link begins and ends on the same line; for a
        // wrapped link just the vertical check below remains.
        if (a.top() == b.top() && (APos.x() < a.left() || APos.x() > b.right()))
            continue;
        if (APos.y() < std::min(a.top(), b.top()) || APos.y() > std::max(a.bottom(), b.bottom()))
            continue;
        return url.Url;
    }
    return QUrl();
}

// Gives the rectangle of one character of a link, with APosition counted in the whole document,
// and an empty one if that character isn't in a link. Here the end is exclusive, since a character
// and not a caret position is meant.
QRect TMarletUrlTextEdit::LinkCharRect(int32_t APosition) const
{
    const QTextBlock block = document()->findBlock(APosition);
    for (const TMarletDetectedUrl& url : FindUrlsInText(block.text())) {
        const int32_t inBlock = APosition - block.position();
        if (inBlock < url.Start || inBlock >= url.Start + url.Length)
            continue;
        QTextCursor from(document());
        from.setPosition(APosition);
        QTextCursor to(document());
        to.setPosition(APosition + 1);
        const QRect a = cursorRect(from);
        const QRect b = cursorRect(to);
        // If the next position is already on the following line, b lies further left; the maximum
        // then keeps the rectangle at least one pixel wide.
        return QRect(QPoint(a.left(), a.top()), QPoint(std::max(a.left(), b.left() - 1), a.bottom()));
    }
    return QRect();
}

void TMarletUrlTextEdit::mousePressEvent(QMouseEvent* AnEvent)
{
    // Any other button clears the remembered address, so its release can't open a link.
    FPressedUrl = AnEvent->button() == Qt::LeftButton ? UrlAt(AnEvent->position().toPoint()) : QUrl();
    QTextEdit::mousePressEvent(AnEvent);
}

void TMarletUrlTextEdit::mouseMoveEvent(QMouseEvent* AnEvent)
{
    QTextEdit::mouseMoveEvent(AnEvent);
    // The shape stays as it is during a drag, when a button is held.
    if (AnEvent->buttons() == Qt::NoButton)
        viewport()->setCursor(UrlAt(AnEvent->position().toPoint()).isEmpty() ? Qt::IBeamCursor
                                                                              : Qt::PointingHandCursor);
}

void TMarletUrlTextEdit::mouseReleaseEvent(QMouseEvent* AnEvent)
{
    // The base class goes first, so that the selection tested below is in its final state.
    QTextEdit::mouseReleaseEvent(AnEvent);
    const QUrl pressed = FPressedUrl;
    // Cleared before the address is opened, so each press opens at most one link, even if the
    // handler lets other events run.
    FPressedUrl = QUrl();
    // A click, not the end of a selection drag, on the link it began on.
    if (AnEvent->button() != Qt::LeftButton || pressed.isEmpty() || textCursor().hasSelection()
        || UrlAt(AnEvent->position().toPoint()) != pressed)
        return;
    // A handler set by the owner replaces the desktop's opening of the address entirely.
    if (OnOpenUrl)
        OnOpenUrl(pressed);
    else
        platform::Desktop().OpenUrl(pressed);
}
