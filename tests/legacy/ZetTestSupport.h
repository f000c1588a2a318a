#pragma once
// Shared set-up of the version-5 tests: a clean node registry per test and a
// temporary folder for generated files.
#include <gtest/gtest.h>

#include "ZetFixtureWriter.h"
#include "legacy/ObjectNet.h"
#include "legacy/Plandatei50.h"

#include <QTemporaryDir>

namespace zettest {

class TZetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearNodes();
        ResetNodeCounterForTests();
        ASSERT_TRUE(Dir.isValid());
    }
    void TearDown() override
    {
        SetCurrentFile5(nullptr);
        ClearNodes();
    }

    // Writes the file and returns its path.
    QString Save(const zetfixture::TZetFile& f, const QString& name = QStringLiteral("plan.zet"))
    {
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(zetfixture::SaveBytes(path, zetfixture::WriteZet(f)));
        return path;
    }
    QString SaveBytes(const QByteArray& bytes, const QString& name = QStringLiteral("plan.zet"))
    {
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(zetfixture::SaveBytes(path, bytes));
        return path;
    }
    // Loads a file into a new file object; the caller owns it.
    std::unique_ptr<TPlandatei50> Load(const QString& path)
    {
        auto file = std::make_unique<TPlandatei50>();
        file->SetName(path);
        file->Load(true);
        return file;
    }

    QTemporaryDir Dir;
};

} // namespace zettest
