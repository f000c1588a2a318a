#pragma once
// A plan of its own for each master-data test, with helpers to add
// objects, to write and read the plan in both stored forms, and to look at
// one object's elements in the XML form.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace masterdata {

// One element of an XML document: its attributes, text and children.
struct TXmlNode
{
    QString Name;
    QMap<QString, QString> Attributes;
    QString Text;
    std::vector<std::unique_ptr<TXmlNode>> Children;

    const TXmlNode* Child(const QString& AName) const
    {
        for (const auto& child : Children)
            if (child->Name == AName)
                return child.get();
        return nullptr;
    }
    bool Has(const QString& AName) const { return Child(AName) != nullptr; }
    QString TextOf(const QString& AName) const
    {
        const TXmlNode* child = Child(AName);
        return child ? child->Text : QString();
    }
    // The element below this one that stores the object with AnID: the one
    // with content, not one of the references to it.
    const TXmlNode* FindID(const QString& AnID) const
    {
        const TXmlNode* reference = nullptr;
        const TXmlNode* found = FindStored(AnID, reference);
        return found ? found : reference;
    }

private:
    const TXmlNode* FindStored(const QString& AnID, const TXmlNode*& AReference) const
    {
        if (Attributes.value(QStringLiteral("ID")).compare(AnID, Qt::CaseInsensitive) == 0) {
            if (!Children.empty())
                return this;
            if (!AReference)
                AReference = this;
        }
        for (const auto& child : Children)
            if (const TXmlNode* found = child->FindStored(AnID, AReference))
                return found;
        return nullptr;
    }
};

inline std::unique_ptr<TXmlNode> ParseXml(const QByteArray& AnXml)
{
    auto root = std::make_unique<TXmlNode>();
    std::vector<TXmlNode*> stack{root.get()};
    QXmlStreamReader reader(AnXml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto node = std::make_unique<TXmlNode>();
            node->Name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                node->Attributes.insert(attribute.name().toString(), attribute.value().toString());
            TXmlNode* raw = node.get();
            stack.back()->Children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            stack.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            stack.back()->Text += reader.text().toString();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return root;
}

// A plan document of the given data format around the lists in ABody.
inline QByteArray PlanDocument(const char* AFormat, const QString& ABody)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>\n"
                           "  <DataformatRelease>%1</DataformatRelease>\n%2</Storage>\n")
                .arg(QString::fromLatin1(AFormat), ABody))
        .toUtf8();
}

// A list element of the plan with one item of AClass and ID n.
inline QString TestID(int AnID)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(AnID, 12, 10, QLatin1Char('0'));
}

inline QString ListWithItem(const char* AListTag, const char* AClass, int AnID, const QString& AContent)
{
    return QStringLiteral("<%1><Items><Item Class=\"%2\" ID=\"%3\">%4</Item></Items></%1>\n")
        .arg(QString::fromLatin1(AListTag), QString::fromLatin1(AClass), TestID(AnID), AContent);
}

enum class TForm { Xml, Bin };

inline const char* FormName(TForm AForm)
{
    return AForm == TForm::Xml ? "XML" : "binary";
}

struct TPlanTest : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    template <class T, class L>
    T* Add(L* AList, const QString& ACode = QString())
    {
        return plantests::AddTo<T>(AList, ACode);
    }
    TZETVeranstaltung* AddLesson() { return Add<TZETVeranstaltung>(Plan->Veranstaltungen()); }
    TZETTermin* AddAppointment(TZETVeranstaltung* ALesson) { return Add<TZETTermin>(ALesson->Termine()); }

    static QByteArray Save(TMarletDataStorage* APlan, TForm AForm = TForm::Xml)
    {
        if (AForm == TForm::Xml)
            return plantests::SaveXml(APlan);
        TMarletMemoryStream stream;
        APlan->SaveToBinStream(stream);
        return stream.ToByteArray();
    }
    static void Load(TMarletDataStorage* APlan, const QByteArray& ABytes, TForm AForm = TForm::Xml)
    {
        if (AForm == TForm::Xml)
            return plantests::LoadXml(APlan, ABytes);
        TMarletMemoryStream stream;
        stream.WriteBuffer(ABytes.constData(), ABytes.size());
        stream.SetPosition(0);
        APlan->LoadFromBinStream(stream);
    }
    // The plan written and read back into a new plan.
    TMarletDataPtr<TZETPlan> RoundTrip(TForm AForm)
    {
        TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
        Load(copy.get(), Save(Plan.get(), AForm), AForm);
        return copy;
    }
    // The plan's XML form, parsed.
    std::unique_ptr<TXmlNode> SavedXml() { return ParseXml(Save(Plan.get())); }
    // The elements of one object in the plan's XML form (empty when absent).
    static const TXmlNode* ObjectXml(const TXmlNode& ADocument, const TMarletDataAbstractObject* AnObject)
    {
        return ADocument.FindID(AnObject->ID().ToString());
    }
};

} // namespace masterdata
