#pragma once

#include <QObject>

namespace shell {

// The service module the program creates at start: it holds no components.
class TdmService : public QObject
{
    Q_OBJECT

public:
    explicit TdmService(QObject *parent = nullptr);
};

} // namespace shell
