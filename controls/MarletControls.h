#pragma once
// A bevel: a box, a frame, one edge line or an empty spacer, drawn with a
// one-pixel pen in one colour. It takes no input of its own.
#include "controls/VclColors.h"

#include <QWidget>

enum class TMarletBevelShape { cbsBox, cbsFrame, cbsTopLine, cbsBottomLine, cbsLeftLine, cbsRightLine, cbsSpacer };

class TMarletBevel : public QWidget
{
public:
    explicit TMarletBevel(QWidget* AParent = nullptr);

    TMarletBevelShape Shape() const { return FShape; }
    void SetShape(TMarletBevelShape Value);
    TColor ShapeColor() const { return FShapeColor; }
    void SetShapeColor(TColor Value);

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    TMarletBevelShape FShape = TMarletBevelShape::cbsFrame;
    TColor FShapeColor = clWindowText;
};
