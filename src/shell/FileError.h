#pragma once

#include <QString>

#include <stdexcept>

namespace shell {

// A file that cannot be read, created or written. Its text names the file and the system's
// reason ("Cannot create file \"/data/OrvalenI.ini\". Permission denied") and is meant for the
// standard error box.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }

    QString message() const { return QString::fromStdString(what()); }
};

} // namespace shell
