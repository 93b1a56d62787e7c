#pragma once

#include "Session.h"

#include <QString>

namespace data {

// A table password in a session for as long as one table is worked on.
class PasswordInSession
{
public:
    PasswordInSession(db::Session &session, const QString &password)
        : m_session(session)
        , m_password(password)
    {
        if (!m_password.isEmpty())
            m_session.addPassword(m_password);
    }
    ~PasswordInSession()
    {
        if (!m_password.isEmpty())
            m_session.removePassword(m_password);
    }
    PasswordInSession(const PasswordInSession &) = delete;
    PasswordInSession &operator=(const PasswordInSession &) = delete;

private:
    db::Session &m_session;
    QString m_password;
};

} // namespace data
