#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// The error codes that windows turn into their own messages keep the original engine's numbers.
namespace ErrorCode {
inline constexpr int TableCorrupt = 8961; // a table file whose header cannot be read
inline constexpr int KeyViolation = 9729; // duplicate value in a unique index
inline constexpr int RequiredFieldEmpty = 9732; // a required field posted without a value
inline constexpr int RecordLocked = 10258; // a record lock not had after the retries
inline constexpr int TableLocked = 10253; // a table in use where exclusive use is needed
inline constexpr int TableNotFound = 11010; // no such table file
inline constexpr int InvalidPassword = 11011; // no password of the session opens the table
inline constexpr int InvalidFieldValue = 11012; // a text that does not convert to the field's type
inline constexpr int FieldNotFound = 11013;
inline constexpr int StructureMismatch = 11014; // a table's fields are not what the caller declares
inline constexpr int NotInEditMode = 11015;
inline constexpr int TableNotOpen = 11016;
inline constexpr int SqlError = 11949; // anything else the store reports
} // namespace ErrorCode

// The one exception of the table engine: a code and the engine's own text.
class EngineError : public std::runtime_error
{
public:
    EngineError(int code, const QString &message)
        : std::runtime_error(message.toStdString())
        , m_code(code)
        , m_message(message)
    {
    }
    int code() const { return m_code; }
    const QString &message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

// Thrown when a handler cancels an action silently (the user has already been told why).
class AbortError : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

} // namespace db
