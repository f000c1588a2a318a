#pragma once
// Constant texts of the views and dialogs: the name of the outside school
// platform a lesson came from, and the default entries of six code tables
// (index 0 first).
#include <QString>
#include <QStringList>

#include <cstdint>

// 20 "schulNetz", 21 "NESA", any other provider code an empty text.
QString GetProviderName(uint16_t AProvider);

const QStringList& Kursarten(); // 2 course kinds
const QStringList& Kursstati(); // 22 course states
const QStringList& Unterrichtsarten(); // 29 lesson types
const QStringList& Geschlechter(); // 3 genders
const QStringList& Fachbereiche(); // 6 subject areas
const QStringList& Kalendertagarten(); // 6 calendar day kinds
