#pragma once
// Callback types the library's components share.
#include <cstdint>
#include <functional>

// Something happened to Sender.
using TMarletNotifyEvent = std::function<void(void* Sender)>;

// A transfer of TotalFileSize bytes has moved TotalBytesTransferred so far.
using TMarletTransferProgressEvent =
    std::function<void(void* Sender, uint64_t TotalFileSize, uint64_t TotalBytesTransferred)>;
