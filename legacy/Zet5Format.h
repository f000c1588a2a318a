#pragma once
// The few values of the version-5 file format that the file itself does not
// tell: a genuine file may correct them later, so they live here and nowhere
// else (the README's note on version 5 names them too).
#include <cstdint>

namespace zet5 {

// The eight bytes after the encryption flag (from release 24) that mark a
// file as a plan of this product family.
inline constexpr unsigned char kCheckValue[8] = {0x54, 0x45, 0x53, 0x35, 0x5A, 0x45, 0x54, 0x1A}; // "TES5ZET", SUB

// Added to every UTF-16 code unit of the user name, site and password texts
// when they are written, taken off when they are read.
inline constexpr uint16_t kScrambleOffset = 5;

// Strings of tags 6 and 12 are single-byte text in the ANSI code page of the
// writing system; Windows-1252 (Western European) stands in for it.
inline constexpr int kAnsiCodePage = 1252;

// The newest release the reader accepts.
inline constexpr uint16_t kNewestRelease = 602;

// A day holds at most one lesson per minute: a grid with more lessons per
// day than that is damaged (its rows would be made one by one).
inline constexpr int32_t kMaxLessonsPerDay = 1440;

// The largest magnitude of a number (a date, hours, a factor) the reader
// takes; beyond it the file is damaged.
inline constexpr double kMaxNumber = 1e8;

// No date, in every date field of the format.
inline constexpr double kNoDate = -700000.0;

} // namespace zet5
