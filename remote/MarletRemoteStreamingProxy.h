#pragma once
// The common part of the service proxies that stream documents: the
// operation in progress, the events around every operation that talks to
// the server and of its transfer progress, and the error event that takes
// the errors of the operations instead of the caller.
#include "remote/MarletRemoteClient.h"

#include <exception>
#include <functional>

// TOperation is an enumeration whose value 0 means "no operation".
template <class TSelf, class TOperation>
class TMarletRemoteStreamingProxy : public TMarletRemoteServiceProxy
{
public:
    using TNotifyEvent = std::function<void(TSelf* Sender)>;
    using TErrorEvent = std::function<void(TSelf* Sender, const std::exception& E)>;

    TOperation Operation() const { return FOperation; }

    TNotifyEvent BeforeStreaming;
    TNotifyEvent AfterStreaming;
    TMarletStreamProgressEvent OnStreaming;
    // When assigned, takes the errors of the operations instead of the caller.
    TErrorEvent OnError;

protected:
    TMarletRemoteStreamingProxy(TMarletRemoteClient* ARemoteClient, uint16_t AServiceID)
        : TMarletRemoteServiceProxy(ARemoteClient, AServiceID)
    {
    }

    virtual void DoAfterStreaming()
    {
        if (AfterStreaming)
            AfterStreaming(Self());
    }
    virtual void DoBeforeStreaming()
    {
        if (BeforeStreaming)
            BeforeStreaming(Self());
    }
    virtual void DoStreaming(void* Sender, int64_t StreamSize, int64_t StreamBytesTransferred, bool& AbortTransfer)
    {
        (void)Sender;
        if (OnStreaming)
            OnStreaming(Self(), StreamSize, StreamBytesTransferred, AbortTransfer);
    }

    // The frame of an operation with the streaming events; the operation
    // stays set while the event after streaming runs.
    TOperationFrame Begin(TOperation AnOperation)
    {
        return TOperationFrame(
            RemoteClient(),
            [this, AnOperation] {
                FOperation = AnOperation;
                DoBeforeStreaming();
            },
            [this] {
                struct TReset
                {
                    TOperation& Operation;
                    ~TReset() { Operation = TOperation{}; }
                } reset{FOperation};
                DoAfterStreaming();
            });
    }
    TMarletStreamProgressEvent Progress()
    {
        return [this](void* Sender, int64_t Size, int64_t Done, bool& Abort) { DoStreaming(Sender, Size, Done, Abort); };
    }
    void Guarded(const std::function<void()>& AnOperation)
    {
        std::function<void(const std::exception&)> sink;
        if (OnError)
            sink = [this](const std::exception& E) { OnError(Self(), E); };
        TMarletRemoteServiceProxy::Guarded(AnOperation, sink);
    }

private:
    TSelf* Self() { return static_cast<TSelf*>(this); }

    TOperation FOperation{};
};
