#pragma once
// Pixel probes for skinned widgets: the face a part is painted in and the
// text on it, and how far the two stand apart.
#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <map>

namespace SkinProbes {

// Relative luminance and contrast ratio of two colours (1 equal .. 21).
inline double Luminance(const QColor& AColor)
{
    auto channel = [](double AValue) {
        return AValue <= 0.03928 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(AColor.redF()) + 0.7152 * channel(AColor.greenF()) + 0.0722 * channel(AColor.blueF());
}

inline double Contrast(const QColor& A, const QColor& B)
{
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The face of a painted part (its most frequent colour inside ARect, two
// pixels clear of the frame) and its text (the pixel that stands out most
// from the face).
struct TFaceAndText
{
    QColor Face;
    QColor Text;
    double Contrast() const { return SkinProbes::Contrast(Face, Text); }
};

inline TFaceAndText Probe(const QImage& AImage, QRect ARect)
{
    ARect = ARect.adjusted(2, 2, -2, -2) & AImage.rect();
    std::map<QRgb, int> counts;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
            ++counts[AImage.pixel(x, y) & 0xFFFFFF];
    QRgb face = 0;
    int most = -1;
    for (const auto& [color, count] : counts)
        if (count > most) {
            face = color;
            most = count;
        }
    TFaceAndText result{QColor(face), QColor(face)};
    for (const auto& entry : counts)
        if (Contrast(QColor(entry.first), result.Face) > Contrast(result.Text, result.Face))
            result.Text = QColor(entry.first);
    return result;
}

} // namespace SkinProbes
