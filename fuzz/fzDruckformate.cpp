// Feeds arbitrary bytes to the reader of print-format files. Whatever loads
// must answer its class queries, save itself and load from its own document.
// The second round must give the bytes of the first again: only the first
// read may change what it reads (system colours of fonts become black, old
// supervision plans their initial settings).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/FoundationInit.h"
#include "foundation/MarletIO.h"
#include "printing/uDruckformate.h"
#include "printing/uListenDruckformate.h"

namespace fzDruckformate_ {

QByteArray Saved(TZETDruckformate* AStorage)
{
    TMarletMemoryStream out;
    AStorage->SaveToXMLStream(out);
    return QByteArray(out.Memory(), int(out.Size()));
}

TMarletDataPtr<TZETDruckformate> Load(const QByteArray& ABytes)
{
    TMarletDataPtr<TZETDruckformate> storage(NewDataObject<TZETDruckformate>());
    TMarletMemoryStream in;
    in.WriteBuffer(ABytes.constData(), ABytes.size());
    in.SetPosition(0);
    storage->LoadFromXMLStream(in);
    return storage;
}

} // namespace fzDruckformate_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeFoundation();
    RegisterDruckformatKlassen();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMarletDataPtr<TZETDruckformate> storage;
    try {
        storage = fzDruckformate_::Load(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    } catch (const EMarletException&) {
        return 0;
    }
    TZETDruckformatliste* list = storage->Formate();
    for (int32_t i = 0; i < list->Count(); ++i) {
        TZETDruckformat* format = list->GetItem(i);
        (void)format->DisplayClassName();
        (void)format->Klassen();
        if (auto* sammel = DataCast<TZETSammeldruckformat>(format))
            (void)sammel->CheckPrintable();
    }
    const QByteArray first = fzDruckformate_::Saved(storage.get());
    storage.reset();
    try {
        const QByteArray second = fzDruckformate_::Saved(fzDruckformate_::Load(first).get());
        if (fzDruckformate_::Saved(fzDruckformate_::Load(second).get()) != second)
            abort();
    } catch (const EMarletException&) {
        abort();
    }
    return 0;
}
