// The links with which a form names the properties it stores, and a form
// that stores its placement and a label's font style through them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>

#include "foundation/MarletClasses.h"
#include "foundation/MarletPropertySaver.h"
#include "foundation/MarletStorage.h"

TEST(MarletPropertySaver, LinksAreFoundByComponentAndPath)
{
    QObject A, B;
    TMarletComponentLinks Links;
    TMarletComponentLink* LinkA = Links.Add();
    LinkA->SetComponent(&A);
    TMarletPropertyLink* Size = LinkA->Properties().Add();
    Size->Path = QStringLiteral("Font\\Size");
    Size->StoredKey = QStringLiteral("Label");
    Size->StoredName = QStringLiteral("FontSize");
    // B's link gets no properties, so the lookup on B below must fail although A has that very
    // path: a path is searched only within the link of the component asked for.
    Links.Add()->SetComponent(&B);

    EXPECT_EQ(Links.FindComponent(&A), LinkA);
    EXPECT_EQ(Links.FindProperty(&A, QStringLiteral("font\\size")), Size);
    EXPECT_EQ(Links.FindProperty(&A, QStringLiteral("Font\\Style")), nullptr);
    EXPECT_EQ(Links.FindProperty(&B, QStringLiteral("Font\\Size")), nullptr);
    // Key and name are joined by a backslash. Once the key is emptied the separator goes too,
    // which leaves the bare name.
    EXPECT_EQ(Size->StoredPath(), QStringLiteral("Label\\FontSize"));
    Size->StoredKey.clear();
    EXPECT_EQ(Size->StoredPath(), QStringLiteral("FontSize"));

    // Assigning copies the component reference and the property links.
    TMarletComponentLinks Copy;
    Copy.Add()->Assign(*LinkA);
    ASSERT_EQ(Copy.GetItem(0)->Properties().Count(), 1);
    // The copy holds a property link object of its own, while the component pointer is shared: the
    // component is referred to, not duplicated.
    EXPECT_NE(Copy.GetItem(0)->Properties().GetItem(0), Size);
    EXPECT_EQ(Copy.GetItem(0)->Component(), &A);

    Links.RemoveComponent(&A);
    EXPECT_EQ(Links.Count(), 1);
    EXPECT_EQ(Links.FindComponent(&A), nullptr);
    // One link is left, so 1 is the first index past the end. GetItem raises there, whereas the
    // Find methods answer a miss with null.
    EXPECT_THROW(Links.GetItem(1), EMarletCollectionError);
}

TEST(MarletPropertySaver, AFormStoresAndRestoresItsLinkedProperties)
{
    QTemporaryDir Dir;
    const QString FileName = Dir.filePath(QStringLiteral("form.pref"));
    // Writing and reading share this setup because a value is found again only under the key and
    // name it was stored with. The form's link comes first and the label's second, which the last
    // check relies on with index 1.
    auto MakeLinks = [](TMarletComponentLinks& Links, QWidget* Form, QLabel* Label) {
        TMarletComponentLink* FormLink = Links.Add();
        FormLink->SetComponent(Form);
        for (const char* Part : {"Left", "Top", "Width", "Height"}) {
            TMarletPropertyLink* P = FormLink->Properties().Add();
            P->Path = QString::fromLatin1(Part);
            P->StoredName = QStringLiteral("Form") + QString::fromLatin1(Part);
        }
        TMarletComponentLink* LabelLink = Links.Add();
        LabelLink->SetComponent(Label);
        TMarletPropertyLink* Style = LabelLink->Properties().Add();
        Style->Path = QStringLiteral("Font\\Style");
        Style->StoredKey = QStringLiteral("Title");
        Style->StoredName = QStringLiteral("Style");
    };
    {
        TMarletStorage Storage;
        Storage.SetLocation(TMarletStorageLocation::cslXML);
        Storage.SetCustomXMLFile(FileName);
        Storage.SetActive(true);
        QWidget Form;
        Form.setGeometry(50, 60, 400, 300);
        // Declared after its parent, the label is destroyed first and detaches itself from the
        // form. In the other order the form would delete an object that lives on the stack.
        QLabel Label(&Form);
        QFont Font = Label.font();
        Font.setUnderline(true);
        Label.setFont(Font);
        TMarletComponentLinks Links(&Form);
        MakeLinks(Links, &Form, &Label);
        WriteComponentLinks(&Storage, QStringLiteral("Forms\\Main"), Links);
        EXPECT_EQ(Storage.ReadString(QStringLiteral("Forms\\Main\\Title"), QStringLiteral("Style"), QString()),
                  QStringLiteral("fsUnderline"));
    } // the store writes its file here

    TMarletStorage Storage;
    Storage.SetLocation(TMarletStorageLocation::cslXML);
    Storage.SetCustomXMLFile(FileName);
    Storage.SetActive(true);
    QWidget Form;
    // This differs from the stored geometry, so the match below can come only from the file.
    Form.setGeometry(0, 0, 120, 80);
    auto* Label = new QLabel(&Form);
    TMarletComponentLinks Links(&Form);
    MakeLinks(Links, &Form, Label);
    ReadComponentLinks(&Storage, QStringLiteral("Forms\\Main"), Links);
    EXPECT_EQ(Form.geometry(), QRect(50, 60, 400, 300));
    EXPECT_TRUE(Label->font().underline());

    // A link whose component has gone is skipped.
    delete Label;
    ReadComponentLinks(&Storage, QStringLiteral("Forms\\Main"), Links);
    // The link itself stays in the list with a null component, so users of Component() must allow
    // for null.
    EXPECT_EQ(Links.GetItem(1)->Component(), nullptr);
}
