#pragma once
// Saving and forgetting the additional calendars: the user's private
// calendar files (".TesmarCal") that the options list. One instance for the
// whole run; it carries the error boxes of saving and loading.
#include <memory>

class TMarletMsgBox;
class TZETDetailkalender;
class TZETZusatzkalender;

class TZusatzkalenderModule
{
public:
    TZusatzkalenderModule();
    ~TZusatzkalenderModule();
    TZusatzkalenderModule(const TZusatzkalenderModule&) = delete;
    TZusatzkalenderModule& operator=(const TZusatzkalenderModule&) = delete;

    // The calendar's storage takes the address as its file name and is
    // saved; false without a storage.
    bool SaveZusatzkalender(TZETDetailkalender* AKalender);
    // Saves the storage (atomically: the old file stays until the new one
    // is complete); a failure shows SaveKalenderErrorMsgBox and gives false,
    // the storage keeps its content.
    bool SaveZusatzkalender(TZETZusatzkalender* AKalender);
    // Every loaded calendar, in list order.
    void SaveAllZusatzkalender();
    // Frees every loaded calendar and clears the options' references to them.
    void ClearAllZusatzkalender();

    TMarletMsgBox* SaveKalenderErrorMsgBox() const { return FSaveKalenderErrorMsgBox.get(); }
    TMarletMsgBox* FileNotExistsMsgBox() const { return FFileNotExistsMsgBox.get(); }
    TMarletMsgBox* LoadErrorMsgBox() const { return FLoadErrorMsgBox.get(); }

private:
    std::unique_ptr<TMarletMsgBox> FSaveKalenderErrorMsgBox;
    std::unique_ptr<TMarletMsgBox> FFileNotExistsMsgBox;
    std::unique_ptr<TMarletMsgBox> FLoadErrorMsgBox;
};

// The one instance, made on first use.
TZusatzkalenderModule* ZusatzkalenderModule();
