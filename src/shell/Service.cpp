/*
 * Gives the component-free service module its object name "dmService".
 */
#include "Service.h"

namespace shell {

TdmService::TdmService(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("dmService"));
}

} // namespace shell
