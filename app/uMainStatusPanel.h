#pragma once
// One panel of the main window's status bar: a text with an optional
// picture before it, clickable. A text wider than the panel ends in "…";
// text() and the tool tip keep it whole.
#include <QImage>
#include <QLabel>

#include <functional>

class TMainStatusPanel : public QLabel
{
public:
    explicit TMainStatusPanel(QWidget* AParent);

    // The text, also as the tool tip, so that a cut text can be read whole.
    void SetPanelText(const QString& AText);
    // The text as painted: cut with "…" to the room the panel has.
    QString DisplayText() const;

    const QImage& Image() const { return FImage; }
    // An empty image shows none; the text then starts at the left edge.
    void SetImage(const QImage& AImage);

    // The width the panel asks for, whatever its text; 0 for the text's.
    void SetPreferredWidth(int AWidth);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    QImage FImage;
    int FPreferredWidth = 0;
};
