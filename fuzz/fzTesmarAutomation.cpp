// Feeds arbitrary bytes to the automation interface as a sequence of calls
// another program makes over the session bus (each call a byte naming it,
// then its numbers and texts), against a test plan. Every call must return
// its result and leave the plan whole; a message box it raises is answered
// at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/uAutomation.h"
#include "foundation/FoundationInit.h"
#include "foundation/MarletMsgBox.h"
#include "fuzz/FuzzPlans.h"
#include "fuzz/FuzzStorages.h"
#include "plan/PlanInit.h"
#include "plan/uPlandaten.h"
#include "views/ViewsInit.h"
#include "views/uScheduler.h"

namespace fzTesmarAutomation_ {

class THost : public TTesmarAutomationHost
{
public:
    void ShowPlan(TZETPlanobjekt* APlanobjekt) override
    {
        if (!APlanobjekt)
            abort();
    }
    void ShowHalvikSchuelerPlan(const QString&) override {}
    void LoadFile(const QString&) override {}
    bool Starting() const override { return false; }
};

class TBoxes : public platform::MessageBoxPresenter
{
public:
    QMessageBox::StandardButton Show(const platform::MessageBoxRequest& ARequest) override
    {
        return ARequest.Buttons.isEmpty() ? QMessageBox::Ok : ARequest.Buttons.first();
    }
};

// Reads the call's arguments from the input; what is missing reads as 0
// or as an empty text.
class TArguments
{
public:
    TArguments(const uint8_t* AData, size_t ASize) : FData(AData), FSize(ASize) {}
    bool AtEnd() const { return FPos >= FSize; }
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    int32_t Number()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(Byte()) << (8 * i);
        return int32_t(value);
    }
    QString Text()
    {
        const size_t length = std::min<size_t>(Byte(), FSize - std::min(FPos, FSize));
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(FData + FPos), qsizetype(length));
        FPos += length;
        return text;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

} // namespace fzTesmarAutomation_

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace fzTesmarAutomation_;
    fuzzstorages::PrivateUserFolders();
    InitializeFoundation();
    InitializePlan();
    InitializeViews();
    InitializeAutomation();
    static TBoxes boxes;
    platform::SetMessageBoxPresenter(&boxes);
    QFile file(QStringLiteral(ONDO_FUZZ_DATA "/plans/changes/changes-6.0.173.tesmar"));
    if (!file.open(QIODevice::ReadOnly))
        abort();
    fuzzplans::LoadXml(GetPlan(), file.readAll());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fzTesmarAutomation_;
    static const QByteArrayList before = fuzzplans::ContentLines(GetPlan());
    THost host;
    std::unique_ptr<ITesmar> automation = CreateTesmarAutomation(&host);
    TArguments in(data, size);
    for (int call = 0; call < 64 && !in.AtEnd(); ++call) {
        switch (in.Byte() % 8) {
        case 0: {
            const int32_t id = in.Number();
            automation->ShowClassSchedule(id, in.Text());
            break;
        }
        case 1: {
            const int32_t id = in.Number();
            automation->ShowTeacherSchedule(id, in.Text());
            break;
        }
        case 2: {
            const QString first = in.Text();
            automation->ShowStudentSchedule(first, in.Text());
            break;
        }
        case 3: {
            const int32_t id = in.Number();
            automation->SetClass(id, in.Text());
            break;
        }
        case 4: {
            const int32_t subject = in.Number(), teacher = in.Number(), kind = in.Number();
            const QString subjectCode = in.Text(), teacherCode = in.Text(), kindCode = in.Text();
            automation->AddCourse(subject, teacher, kind, subjectCode, teacherCode, kindCode, in.Number());
            break;
        }
        case 5:
            automation->LoadFile(in.Text());
            break;
        case 6:
            automation->ClearCourses();
            break;
        default:
            automation->Starting();
            break;
        }
    }
    automation->ClearCourses();
    SchuelerInfo()->Klasse = nullptr;
    // The calls only look at the plan.
    if (fuzzplans::ContentLines(GetPlan()) != before)
        abort();
    return 0;
}
