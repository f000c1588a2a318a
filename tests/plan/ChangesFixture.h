#pragma once
// A plan of its own for each test of changes, absences and totals, with the
// helpers that build, save and reload it.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/TestSupport.h"

namespace changestest {

struct TPlanFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    static QByteArray SaveXml(TZETPlan* APlan) { return plantests::SaveXml(APlan); }
    static void LoadXml(TZETPlan* APlan, const QByteArray& AnXml) { plantests::LoadXml(APlan, AnXml); }
    static QByteArray SaveBin(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToBinStream(stream);
        return stream.ToByteArray();
    }
    static void LoadBin(TZETPlan* APlan, const QByteArray& AnImage)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(AnImage.constData(), AnImage.size());
        stream.SetPosition(0);
        APlan->LoadFromBinStream(stream);
    }
    // A fixture document of tests/data/plans/changes.
    static QByteArray Fixture(const QString& AName)
    {
        QFile file(testsupport::DataPath(QStringLiteral("plans/changes/") + AName));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
        return file.readAll();
    }
    template <class T, class L>
    T* Add(L* AList, const QString& ACode = QString())
    {
        return plantests::AddTo<T>(AList, ACode);
    }
};

// Compares two documents line by line, so that a failure shows where they differ.
inline void ExpectSameDocument(const QByteArray& AnActual, const QByteArray& AnExpected)
{
    const QList<QByteArray> actual = AnActual.split('\n');
    const QList<QByteArray> expected = AnExpected.split('\n');
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "line " << i + 1 << ": " << actual[i].toStdString() << " instead of "
                          << expected[i].toStdString();
            return;
        }
    EXPECT_EQ(actual.size(), expected.size());
}

// The object of the list with the GUID whose last group ends in the text.
template <class T, class L>
T* ByID(L* AList, const char* AnIDEnd)
{
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (AList->Item(i)->ID().ToString().toUpper().endsWith(QString::fromLatin1(AnIDEnd) + QLatin1Char('}')))
            return dynamic_cast<T*>(AList->Item(i));
    return nullptr;
}

} // namespace changestest
