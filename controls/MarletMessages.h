#pragma once
// The program's window messages: numbered from WM_USER as the views, the
// main window and the dialogs exchange them, carried as one custom event
// type with the message number and its two parameters. Sending delivers at
// once; posting queues the message, and a posted message for a window that
// is gone is dropped with it.
#include <QEvent>

#include <cstdint>

class QObject;

constexpr int32_t WM_USER = 1024;

class TMarletMessageEvent : public QEvent
{
public:
    TMarletMessageEvent(int32_t AMsg, intptr_t AWParam, intptr_t ALParam);
    static QEvent::Type EventType();

    int32_t Msg;
    intptr_t WParam;
    intptr_t LParam;
    // Set by the receiver that handled the message.
    intptr_t Result = 0;
};

// Delivers the message at once; returns the receiver's result.
intptr_t SendMarletMessage(QObject* AReceiver, int32_t AMsg, intptr_t AWParam, intptr_t ALParam);
// Queues the message for the receiver's next pass of the event loop.
void PostMarletMessage(QObject* AReceiver, int32_t AMsg, intptr_t AWParam, intptr_t ALParam);
