/*
 * Declares a painted panel and a container built on it. Margins and gradient are small value
 * objects with a change callback; the panel owns one of each and hands them out by reference, so
 * editing them in place updates the panel. The container adds one embedded form, an optional cache
 * of released forms and a posted request for delayed embedding. Everything here belongs to the GUI
 * thread, as Qt widgets do.
 */
#pragma once
// The panel of the forms (frame, gradient or plain background, caption) and
// the form container, a panel that shows one embedded form at a time.
#include "controls/VclColors.h"
#include "controls/MarletForms.h"
#include "controls/MarletGraphicUtils.h"

#include <QWidget>

#include <functional>
#include <vector>

// Four margins in pixels that report each real change to one listener. Copy with Assign: plain
// assignment would also copy OnChange and so replace the listener of the target.
class TMarletBorderMargins
{
public:
    int32_t Bottom() const { return FBottom; }
    void SetBottom(int32_t Value) { Set(FBottom, Value); }
    int32_t Left() const { return FLeft; }
    void SetLeft(int32_t Value) { Set(FLeft, Value); }
    int32_t Right() const { return FRight; }
    void SetRight(int32_t Value) { Set(FRight, Value); }
    int32_t Top() const { return FTop; }
    void SetTop(int32_t Value) { Set(FTop, Value); }
    // Copies all four and signals once.
    void Assign(const TMarletBorderMargins& Source);

    // May be empty. In a panel it is taken by the panel itself, and replacing it would stop the
    // margins from reaching the layout.
    std::function<void(TMarletBorderMargins* Sender)> OnChange;

private:
    // Signals only when the value differs, so setting the same margin again costs no new layout.
    void Set(int32_t& Field, int32_t Value);
    void Changed();

    int32_t FBottom = 0;
    int32_t FLeft = 0;
    int32_t FRight = 0;
    int32_t FTop = 0;
};

// The settings of a gradient background, with the same callback scheme as the margins. Assign
// signals once even if nothing differs, while the single setters signal only on a change.
class TMarletGradient
{
public:
    TColor ColorBegin() const { return FColorBegin; }
    void SetColorBegin(TColor Value) { Set(FColorBegin, Value); }
    TColor ColorEnd() const { return FColorEnd; }
    void SetColorEnd(TColor Value) { Set(FColorEnd, Value); }
    // While false, the panel fills its background with Color and the other settings have no
    // visible effect.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { Set(FEnabled, Value); }
    TMarletGradientStyle Style() const { return FStyle; }
    void SetStyle(TMarletGradientStyle Value) { Set(FStyle, Value); }
    TMarletGradientShift Shift() const { return FShift; }
    void SetShift(TMarletGradientShift Value) { Set(FShift, Value); }
    TMarletGradientRotation Rotation() const { return FRotation; }
    void SetRotation(TMarletGradientRotation Value) { Set(FRotation, Value); }
    void Assign(const TMarletGradient& Source);

    std::function<void(TMarletGradient* Sender)> OnChange;

private:
    // One setter for the different field types; the field is written before the callback, so the
    // listener already reads the new value.
    template <class T>
    void Set(T& Field, T Value)
    {
        if (Field != Value) {
            Field = Value;
            if (OnChange)
                OnChange(this);
        }
    }

    TColor FColorBegin = clWhite;
    TColor FColorEnd = clBtnFace;
    bool FEnabled = false;
    TMarletGradientStyle FStyle = TMarletGradientStyle::gsRadialC;
    TMarletGradientShift FShift = 0;
    TMarletGradientRotation FRotation = 0;
};

enum class TPanelAlignment { taLeftJustify, taRightJustify, taCenter };

// A widget that paints frame, background and caption itself, in that order. Margins and frame
// reduce contentsRect, which places children but leaves the painted background alone.
class TMarletPanel : public QWidget
{
public:
    explicit TMarletPanel(QWidget* AParent = nullptr);
    ~TMarletPanel() override;

    TPanelAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPanelAlignment Value);
    // Changes made through this reference take effect at once by way of OnChange.
    TMarletBorderMargins& BorderMargins() { return FBorderMargins; }
    // Copies the four values only; the panel's own callback stays in place.
    void SetBorderMargins(const TMarletBorderMargins& Value) { FBorderMargins.Assign(Value); }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor Value);
    TMarletGradient& Gradient() { return FGradient; }
    void SetGradient(const TMarletGradient& Value) { FGradient.Assign(Value); }
    bool ShowFrame() const { return FShowFrame; }
    void SetShowFrame(bool Value);
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    // With the parent's background the panel paints only frame and caption.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool Value);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    // Where aligned children go: inside the margins and the frame.
    void UpdateClientMargins();

private:
    TPanelAlignment FAlignment = TPanelAlignment::taCenter;
    TMarletBorderMargins FBorderMargins;
    TColor FFrameColor = clWindowText;
    TMarletGradient FGradient;
    bool FShowFrame = false;
    QString FCaption;
    // Used only when the gradient is off and the parent's background isn't shown.
    TColor FColor = clBtnFace;
    bool FParentBackground = false;
};

// Holds at most one embedded form and owns it until ExtractEmbeddedForm gives it away. Forms
// released while caching is on may wait in FCache for the next request of their class.
class TMarletFormContainer : public TMarletPanel
{
public:
    explicit TMarletFormContainer(QWidget* AParent = nullptr);
    ~TMarletFormContainer() override;

    bool EmbeddedCached() const { return FEmbeddedCached; }
    // Any change empties the cache.
    void SetEmbeddedCached(bool Value);
    bool EmbeddedCloseQuery() const { return FEmbeddedCloseQuery; }
    // Read when a form is about to be released, so a change also applies to the form embedded now.
    void SetEmbeddedCloseQuery(bool Value) { FEmbeddedCloseQuery = Value; }
    TMarletForm* EmbeddedForm() const { return FEmbeddedForm; }
    int32_t CachedCount() const { return int32_t(FCache.size()); }

    // Embeds a form of the class unless one is embedded already: at once,
    // or with DelayCreation through the event queue, where only the newest
    // delayed request survives.
    void CreateEmbeddedForm(TMarletFormClass FormClass, bool DelayCreation, bool ShowForm);
    // Returns false if the form's close query refuses, and the form then stays embedded.
    bool FreeEmbeddedForm();
    // Returns nullptr when nothing is embedded; otherwise the caller becomes responsible for the
    // form.
    TMarletForm* ExtractEmbeddedForm();
    void ClearEmbeddedCache();

protected:
    bool event(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    // Does the work for immediate and delayed requests alike; a null class only releases the
    // present form.
    void Embed(TMarletFormClass FormClass, bool ShowForm);

    bool FEmbeddedCached = false;
    bool FEmbeddedCloseQuery = true;
    TMarletForm* FEmbeddedForm = nullptr;
    // Owned forms, hidden when they are put in; the embedded form is taken out of the list before
    // it is shown again.
    std::vector<TMarletForm*> FCache;
};

// The event type of a posted embed request.
int MarletEmbedFormEventType();
