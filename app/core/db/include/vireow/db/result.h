#pragma once

#include "vireow/result.h"

namespace vireow::db {

// Engine error numbers. Callers act on a few of them (table not found, folder not found on create,
// item not in collection); the rest come with a readable text.
namespace code {
inline constexpr int Reserved = 3000;  // anything else; the text says what
inline constexpr int TableExists = 3010;
inline constexpr int UpdateWithoutEdit = 3020;
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int FileNotFound = 3024;
inline constexpr int ReadOnly = 3027;
inline constexpr int NotValidPassword = 3031;
inline constexpr int FolderNotFound = 3044;
inline constexpr int FileInUse = 3045;         // held exclusively elsewhere, or open elsewhere for an exclusive open
inline constexpr int TooFewParameters = 3061;  // unknown name in an SQL statement
inline constexpr int CannotExecuteSelect = 3065;
inline constexpr int TableNotFound = 3078;
inline constexpr int InvalidSql = 3129;
inline constexpr int TextAfterStatement = 3142;
inline constexpr int InvalidBookmark = 3159;
inline constexpr int FieldTooSmall = 3163;
inline constexpr int RecordDeleted = 3167;
inline constexpr int FieldDefinedTwice = 3191;
inline constexpr int DatabaseExists = 3204;
inline constexpr int Locked = 3211;
inline constexpr int NoFieldDefined = 3264;
inline constexpr int ItemNotFound = 3265;
inline constexpr int UnrecognizedFormat = 3343;
inline constexpr int IndexExists = 3375;
inline constexpr int ObjectClosed = 3420;
inline constexpr int ConversionError = 3421;
}  // namespace code

// The engine's errors travel in the program's one Result type; `number` is an engine error number.
using vireow::Error;
using vireow::Result;
using vireow::Status;

}  // namespace vireow::db
