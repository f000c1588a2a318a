#pragma once
// Conveniences over Qt's JSON classes for data exchanged with outside web
// services and the newer data storage's JSON form, and one text routine for
// writers that build JSON by hand. Unrelated to the library's own JSON model.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Escapes the short-escape characters (\b \t \n \f \r " / \); every other
// character, control characters included, is copied unchanged.
QString JSONEscape(const QString& Text);

class TMarletJSONObjectHelper
{
public:
    TMarletJSONObjectHelper() = delete;

    // True with AObject set when Data is a JSON object text; parse errors do
    // not raise. Qt always makes Boolean values, so UseBool changes nothing.
    static bool TryParse(const QString& Data, QJsonObject& AObject, bool UseBool = true);

    // QJsonObject keeps one value per name: adding an existing name replaces it.
    static void AddBoolean(QJsonObject& AObject, const QString& Name, bool Value);
    static void AddInteger(QJsonObject& AObject, const QString& Name, int Value);

    static bool TryGetArray(const QJsonObject& AObject, const QString& Name, QJsonArray& AArray);
    static bool TryGetString(const QJsonObject& AObject, const QString& Name, QString& AString);
    static bool TryGetNumber(const QJsonObject& AObject, const QString& Name, double& ANumber);
    static bool TryGetBool(const QJsonObject& AObject, const QString& Name, bool& ABool);

    static QString GetString(const QJsonObject& AObject, const QString& Name, const QString& Default);
    static bool GetBoolean(const QJsonObject& AObject, const QString& Name, bool Default);
    // A number with a fraction, or outside the 32-bit range, raises
    // platform::EConvertError.
    static int GetInteger(const QJsonObject& AObject, const QString& Name, int Default);
};
