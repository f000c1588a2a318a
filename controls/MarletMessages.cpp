/*
 * Carries numbered messages between objects as one Qt event type: sending builds the event on the
 * stack and hands back its result, while posting gives a heap event to Qt's queue, which deletes
 * it after delivery.
 */
#include "controls/MarletMessages.h"

#include <QCoreApplication>

TMarletMessageEvent::TMarletMessageEvent(int32_t AMsg, intptr_t AWParam, intptr_t ALParam)
    : QEvent(EventType()), Msg(AMsg), WParam(AWParam), LParam(ALParam)
{
}

QEvent::Type TMarletMessageEvent::EventType()
{
    // Registered once, on first use, so that every message compares equal in type.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

intptr_t SendMarletMessage(QObject* AReceiver, int32_t AMsg, intptr_t AWParam, intptr_t ALParam)
{
    if (!AReceiver)
        return 0;
    TMarletMessageEvent event(AMsg, AWParam, ALParam);
    QCoreApplication::sendEvent(AReceiver, &event);
    return event.Result;
}

void PostMarletMessage(QObject* AReceiver, int32_t AMsg, intptr_t AWParam, intptr_t ALParam)
{
    if (AReceiver)
        QCoreApplication::postEvent(AReceiver, new TMarletMessageEvent(AMsg, AWParam, ALParam));
}

