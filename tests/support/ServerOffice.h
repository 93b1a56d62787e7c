#pragma once

#include "Backends.h"
#include "PostgresServer.h"
#include "ServerDatabase.h"
#include "ServerMigration.h"
#include "Session.h"

#include <QDir>
#include <QSettings>
#include <QString>
#include <QTextStream>

#include <memory>

#include <gtest/gtest.h>

// An office's data folder moved to a database of its own on the private server, as the data tool
// moves it, and named in the folder's OrvalenP.ini as an office names it: from then on the
// folder's tables are the server's, in this process (until the object goes) and in every copy of
// the program started on the folder. The working tables stay behind, each copy's own.
class ServerOffice
{
public:
    ServerOffice(const QString &folder, const data::TablePasswords &passwords)
    {
        if (!database.connection)
            return;
        QString report;
        QTextStream out(&report);
        data::migrateFolderToServer(folder, passwords, *database.connection, {}, out);
        if (database.writePasswordFile(folder).isEmpty()) {
            ADD_FAILURE() << "no password file in " << folder.toStdString();
            return;
        }
        const QString ini = QDir(folder).filePath(QStringLiteral("OrvalenP.ini"));
        {
            QSettings settings(ini, QSettings::IniFormat);
            settings.beginGroup(QStringLiteral("Database"));
            settings.setValue(QStringLiteral("Server"), database.address());
            settings.setValue(QStringLiteral("User"), PostgresServer::instance()->user());
            settings.setValue(QStringLiteral("SslMode"), QStringLiteral("disable"));
            settings.setValue(QStringLiteral("PasswordFile"), QStringLiteral("pgpass"));
        }
        db::Session::setServer(data::programServerSetting({ ini }), folder);
        ready = true;
    }
    ~ServerOffice() { db::Session::setServer({}); }
    ServerOffice(const ServerOffice &) = delete;
    ServerOffice &operator=(const ServerOffice &) = delete;

    ServerDatabase database;
    bool ready = false; // the tables moved and the server named
};

// A fixture of the program's windows whose cases run on both back-ends: `Base` makes the office in
// its data folder (`context`), and for Backend::Server each case moves it to the server first.
template<typename Base>
class OnBothBackends : public Base, public ::testing::WithParamInterface<Backend>
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->GetParam() == Backend::Server) {
            office
                = std::make_unique<ServerOffice>(this->context.DataFolder, this->context.passwords);
            ASSERT_TRUE(office->ready);
        }
    }

    std::unique_ptr<ServerOffice> office;
};
