#pragma once
// Helpers for the shell tests: driving a modal window from a timer.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "app/fUpdateAssist.h"
#include "support/BoxRecorder.h"

#include <QPushButton>
#include <QStackedWidget>

namespace shelltest {

using testsupport::TBoxRecorder;

// The visible top-level window of a class, or nullptr.
template <class T>
T* VisibleWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The number of WhenShown steps still waiting for their window.
inline int& PendingSteps()
{
    static int pending = 0;
    return pending;
}

namespace detail {
template <class T>
void Poll(std::function<void(T*)> AStep, int ATries)
{
    QTimer::singleShot(5, [AStep = std::move(AStep), ATries] {
        if (T* window = VisibleWindow<T>()) {
            --PendingSteps();
            AStep(window);
            return;
        }
        if (ATries > 0)
            Poll<T>(AStep, ATries - 1);
        else
            --PendingSteps();
    });
}
} // namespace detail

// Lets the event loop run until every WhenShown step has run or given up;
// true when none is left.
inline bool WaitForPendingSteps()
{
    for (int i = 0; i < 400 && PendingSteps() > 0; ++i)
        QTest::qWait(5);
    return PendingSteps() == 0;
}

// Runs AStep on the window of class T once it is shown (polling the event
// loop a bounded number of times); AStep must close it.
template <class T>
void WhenShown(std::function<void(T*)> AStep, int ATries = 200)
{
    ++PendingSteps();
    detail::Poll<T>(std::move(AStep), ATries);
}


// The user of the update assistant: whenever it is up, "Weiter >" on its
// first page and "Starten" once the setup is ready (every 20 ms).
inline void GoThroughUpdateAssist(QTimer& ATimer)
{
    QObject::connect(&ATimer, &QTimer::timeout, [] {
        if (auto* form = VisibleWindow<TUpdateAssistForm>()) {
            if (form->Pages()->currentIndex() == TUpdateAssistForm::pgWelcome)
                form->NextButton()->click();
            else if (form->Pages()->currentIndex() == TUpdateAssistForm::pgReady)
                form->StartButton()->click();
        }
    });
    ATimer.start(20);
}

} // namespace shelltest
