/*
 * Runs the command-line data tool. runDataTool hands the arguments to run, which handles --help
 * and --passwords, checks the command and how many arguments it has, and dispatches to init,
 * verify, export, import or migrate. Where it applies, the target can be a database server address
 * instead of a data folder. A fault in the request is thrown as Misuse and becomes the misuse exit
 * status, with the usage line where that helps. Engine errors and any other exception become the
 * engine-failure status. Export writes comma-separated text with \r\n line ends through csvHeader
 * and csvValue, and verify and import report each table or row before the outcome.
 */
#include "DataTool.h"

#include "CsvFile.h"
#include "DataFolderLock.h"
#include "FreshInstallation.h"
#include "PasswordInSession.h"
#include "ServerMigration.h"
#include "Table.h"
#include "TableMaintenance.h"
#include "TablePasswords.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <stdexcept>

namespace data {

namespace {

// Printed before the help text, and after a misuse message whose showUsage is set.
const QLatin1String UsageLine(
    "Usage: orvalen-data [--passwords FILE] init FOLDER | verify FOLDER | "
    "verify SERVER | export FOLDER|SERVER TABLE | import FOLDER Customers|Products FILE | "
    "migrate FOLDER SERVER [--replace] [--grant ROLE] | migrate SERVER FOLDER | --help");

const QLatin1String HelpText(
    "Looks after the tables of an Orvalen data folder.\n"
    "\n"
    "Commands:\n"
    "  init FOLDER          create FOLDER with every table, empty; a folder that already\n"
    "                       holds a table is left alone\n"
    "  verify FOLDER        verify every table of FOLDER and repair what is damaged;\n"
    "                       refused while a copy of the program uses FOLDER\n"
    "  verify SERVER        read every table of the database server SERVER whole, check\n"
    "                       its indexes (with the amcheck extension, where the database has\n"
    "                       it) and rebuild them (REINDEX); as the tables' owner\n"
    "  export FOLDER TABLE  write TABLE of FOLDER to standard output as CSV (RFC 4180):\n"
    "                       a header of field names, then the records in their order\n"
    "                       of entry; dates yyyy-MM-dd, amounts with '.', True/False\n"
    "  export SERVER TABLE  the same for TABLE on the database server SERVER\n"
    "  import FOLDER Customers|Products FILE\n"
    "                       add the rows of the CSV file FILE to the customers or products\n"
    "                       of FOLDER, or update the record with the row's customer number\n"
    "                       or product code; columns are found by their names in the first\n"
    "                       line. Every row is reported first; if any is refused, nothing\n"
    "                       is imported, else all rows are, in one transaction\n"
    "  einvoice FOLDER INVOICE-NO [--ubl|--cii]\n"
    "                       write the electronic invoice of a printed stored invoice to\n"
    "                       standard output: UBL (Peppol BIS 3.0, the default) or CII\n"
    "  migrate FOLDER SERVER [--replace] [--grant ROLE]\n"
    "                       copy every table of FOLDER but the working tables onto the\n"
    "                       database server SERVER, one transaction a table, each checked\n"
    "                       by its record count and money sums; a server that holds the\n"
    "                       tables already is refused unless --replace is given. With\n"
    "                       --grant, the role ROLE (the one the workstations connect as)\n"
    "                       may read and change the records of the tables, and nobody\n"
    "                       else but their owner may use them\n"
    "  migrate SERVER FOLDER\n"
    "                       copy the tables of SERVER into FOLDER, new or empty\n"
    "\n"
    "Options:\n"
    "  --passwords FILE     the table password settings (default: OrvalenP.ini in the\n"
    "                       folder above FOLDER); given before the command. Its\n"
    "                       [Database] section gives User, SslMode, SslRootCert and\n"
    "                       PasswordFile (libpq's password file, mode 0600) for SERVER\n"
    "  --help               show this help\n"
    "\n"
    "SERVER is an address postgresql://host:port/dbname; a password never goes on the\n"
    "command line or into the address.\n"
    "\n"
    "Exit status: 0 done, 1 the tables reported an error, 2 wrong arguments, no such folder\n"
    "or table, the folder in use, or nothing to do (nothing is changed then).\n");

// A fault in what the caller asked for: reported with exit code 2, before anything changes.
class Misuse : public std::runtime_error
{
public:
    // showUsage is set for faults in the shape of the command line. It is left off for a missing
    // folder, file or table, where the usage line would not help.
    explicit Misuse(const QString &message, bool showUsage = false)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_showUsage(showUsage)
    {
    }
    const QString &message() const { return m_message; }
    bool showUsage() const { return m_showUsage; }

private:
    QString m_message;
    bool m_showUsage;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

void requireFolder(const QString &folder)
{
    // isDir is false both for a missing path and for a plain file, so both get this message.
    if (!QFileInfo(folder).isDir())
        throw Misuse(QStringLiteral("The folder %1 does not exist").arg(native(folder)));
}

// ---------------------------------------------------------------------------------------------
// CSV

// The stored amount exactly: at least the two decimals of money, up to all four.
QString currencyText(db::Currency amount)
{
    // Starts from four decimals and drops trailing zeros while more than two decimals remain.
    // Example: 12.5000 loses two zeros and gives 12.50, 3.1250 gives 3.125, and 7.0000 gives 7.00.
    QString text = amount.toText(4);
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    return text;
}

// A value of a field of this type, as a table hands it out (a server table's rows: QString,
// qlonglong, double for Float and Currency, bool, QDate, or null).
QString csvValue(db::FieldType type, const QVariant &value)
{
    // A null gives an empty field for every type, so the CSV cannot tell a null text from an empty
    // one.
    if (value.isNull())
        return QString();
    switch (type) {
    case db::FieldType::Text:
        return csvField(value.toString());
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return QString::number(value.toLongLong());
    case db::FieldType::Float:
        // QString::number ignores the locale, so the decimal point is always '.'.
        // FloatingPointShortest writes the fewest digits that read back as the same double.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case db::FieldType::Currency:
        // Going through Currency writes a server's double in the same form as a folder table's
        // stored amount.
        return currencyText(db::Currency::fromDouble(value.toDouble()));
    case db::FieldType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case db::FieldType::Date:
        return value.toDate().toString(Qt::ISODate);
    }
    // Reached only for a type value outside the listed cases.
    return QString();
}

QString csvValue(const db::Field &field)
{
    // Each typed value is read with its own accessor and handed to the overload above, so folder
    // and server exports format alike. Currency skips the double and uses the stored amount
    // itself.
    if (field.isNull())
        return QString();
    switch (field.type()) {
    case db::FieldType::Currency:
        return currencyText(field.asCurrency());
    case db::FieldType::Float:
        return csvValue(field.type(), field.asFloat());
    case db::FieldType::Boolean:
        return csvValue(field.type(), field.asBoolean());
    case db::FieldType::Date:
        return csvValue(field.type(), field.asDate());
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
        return csvValue(field.type(), field.asInteger());
    case db::FieldType::Text:
        break;
    }
    return csvValue(field.type(), field.asString());
}

QString csvHeader(const QList<db::FieldDef> &fields)
{
    QStringList header;
    for (const db::FieldDef &def : fields)
        header << csvField(def.name);
    // Names are quoted like values, and the line ends in \r\n like every record line.
    return header.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

// ---------------------------------------------------------------------------------------------
// Commands

int init(const QString &folder, const TablePasswords &passwords, QTextStream &out)
{
    const QFileInfo info(folder);
    // Only a path that exists as a file is refused here; a path that does not exist yet goes on to
    // installFresh.
    if (info.exists() && !info.isDir())
        throw Misuse(QStringLiteral("%1 is a file, not a folder").arg(native(folder)));
    // Any table already in the folder makes this a misuse, so init never touches a folder with
    // data in it.
    if (installFresh(folder, passwords) == InstallResult::FolderHoldsTables)
        throw Misuse(QStringLiteral("The folder %1 already holds tables; nothing was changed")
                         .arg(native(folder)));
    out << QStringLiteral("Created the empty tables of a fresh installation in %1\n")
               .arg(native(folder));
    return DataToolExit::Done;
}

// Checks every table in turn, each reported sound or repaired; a table whose check fails is
// reported on err, and the other tables are still worth checking.
int reportEachTable(const QStringList &tables,
                    const std::function<bool(const QString &table)> &check,
                    QTextStream &out,
                    QTextStream &err)
{
    // A failing table sets the engine-failure result, but the loop goes on. The result only says
    // whether some table failed; the messages on err say which.
    int result = DataToolExit::Done;
    for (const QString &table : tables) {
        try {
            const bool sound = check(table);
            out << table << (sound ? QLatin1String(": sound\n") : QLatin1String(": repaired\n"));
        } catch (const db::EngineError &e) {
            // out is flushed before err is written, so the earlier tables' lines come out before
            // the error when both streams go to one terminal.
            out.flush();
            err << table << QLatin1String(": ") << e.message() << QLatin1Char('\n');
            result = DataToolExit::EngineFailure;
        }
        out.flush();
    }
    return result;
}

int verify(const QString &folder,
           const TablePasswords &passwords,
           QTextStream &out,
           QTextStream &err)
{
    requireFolder(folder);
    const QStringList files = tableFiles(folder);
    if (files.isEmpty())
        throw Misuse(QStringLiteral("The folder %1 holds no tables").arg(native(folder)));
    // A repair rewrites table files: no running copy of the program may have them open.
    sys::DataFolderLock lock;
    // The lock is a local variable, so it is held through every repair until the function returns.
    // It is only taken after the folder and its tables have been checked.
    QString reason;
    if (!lock.lockExclusive(folder, &reason))
        throw Misuse(reason);

    db::Session session(QStringLiteral("dbsRepair"));
    QStringList tables;
    QHash<QString, QString> fileOf;
    for (const QString &file : files) {
        // A table is named by its file's base name. fileOf maps that name back to the file for
        // repairTable.
        tables << QFileInfo(file).completeBaseName();
        fileOf.insert(tables.last(), file);
    }
    return reportEachTable(
        tables,
        [&](const QString &table) {
            // The table's password is set in the session only for the call of this lambda, so each
            // table is repaired under its own password.
            const PasswordInSession password(session, passwords.forTable(table));
            return db::TableMaintenance::repairTable(session, fileOf.value(table));
        },
        out, err);
}

int exportTable(const QString &folder,
                const QString &tableName,
                const TablePasswords &passwords,
                QTextStream &out)
{
    requireFolder(folder);
    // Only a table file of the folder itself can be named, so a name cannot lead elsewhere.
    QString table;
    // The table keeps the folder's own spelling of the name. If several files match without regard
    // to case, the last one listed wins.
    for (const QString &file : tableFiles(folder)) {
        const QString name = QFileInfo(file).completeBaseName();
        if (name.compare(tableName, Qt::CaseInsensitive) == 0)
            table = name;
    }
    if (table.isEmpty())
        throw Misuse(
            QStringLiteral("The folder %1 holds no table '%2'").arg(native(folder), tableName));

    db::Session session(QStringLiteral("dbsExport"));
    const PasswordInSession password(session, passwords.forTable(table));
    db::Table t(session);
    t.setDatabaseName(folder);
    t.setTableName(table);
    // Opened read-only: the export never writes to the table.
    t.setReadOnly(true);
    t.open(); // no index: the order of entry

    out << csvHeader(t.fieldDefs());
    // Each record writes its fields in field-definition order, which matches the header written
    // above.
    for (t.first(); !t.eof(); t.next()) {
        QStringList values;
        for (int i = 0; i < t.fieldCount(); ++i)
            values << csvValue(t.field(i));
        out << values.join(QLatin1Char(',')) << QLatin1String("\r\n");
    }
    return DataToolExit::Done;
}

// A connection to the server at `address`, logging in as the settings file says.
std::unique_ptr<db::pg::Connection> connectTo(const QString &address, const QString &settingsFile)
{
    // run passes the --passwords file as given, which may be empty. migrate passes the folder's
    // default file when none was given.
    return std::make_unique<db::pg::Connection>(
        db::pg::connectionKeywords(serverSetting(address, settingsFile)));
}

int verifyServer(db::pg::Connection &connection, QTextStream &out, QTextStream &err)
{
    const QStringList tables = db::pg::serverTables(connection);
    // A server holding none of the tables is a misuse, not an engine failure, so nothing is
    // reported per table.
    if (tables.isEmpty())
        throw Misuse(QStringLiteral("The server holds none of the program's tables"));
    return reportEachTable(
        tables,
        [&connection](const QString &table) {
            return db::pg::verifyServerTable(connection, table);
        },
        out, err);
}

int exportServerTable(db::pg::Connection &connection, const QString &tableName, QTextStream &out)
{
    const QString table = db::pg::findServerTable(connection, tableName);
    // An unknown table is refused before the header is written, so out stays empty.
    if (table.isEmpty())
        throw Misuse(QStringLiteral("The server holds no table '%1'").arg(tableName));
    const db::TableStructure structure = db::pg::readServerStructure(connection, table);
    out << csvHeader(structure.fields);
    // Rows arrive one at a time through the callback and are written straight away. A row's values
    // line up with structure.fields by index.
    db::pg::readServerRows(connection, table, structure, [&](const QVariantList &row) {
        QStringList values;
        for (int i = 0; i < row.size(); ++i)
            values << csvValue(structure.fields[i].type, row[i]);
        out << values.join(QLatin1Char(',')) << QLatin1String("\r\n");
    });
    return DataToolExit::Done;
}

int migrate(QStringList arguments, const QString &passwordFile, QTextStream &out)
{
    MigrationOptions options;
    // removeAll takes every --replace wherever it stands, so its position and any repeats do not
    // matter.
    options.replace = arguments.removeAll(QStringLiteral("--replace")) > 0;
    if (const qsizetype grant = arguments.indexOf(QStringLiteral("--grant")); grant >= 0) {
        if (grant + 1 >= arguments.size())
            throw Misuse(QStringLiteral("--grant needs the name of a role"), true);
        options.grantTo = arguments.at(grant + 1);
        // --grant and its role are removed together. Only the first --grant is taken; a second one
        // stays behind and makes the argument count wrong.
        arguments.remove(grant, 2);
    }
    if (arguments.size() != 2)
        throw Misuse(QStringLiteral("'migrate' needs a folder and a server address, or a server "
                                    "address and a folder"),
                     true);
    const bool toServer = isServerAddress(arguments.at(1));
    if (toServer == isServerAddress(arguments.at(0)))
        throw Misuse(QStringLiteral("'migrate' needs one folder and one server address "
                                    "(postgresql://host:port/dbname)"),
                     true);
    if (!toServer && (options.replace || !options.grantTo.isEmpty()))
        throw Misuse(QStringLiteral("--replace and --grant are for a migration onto a server"),
                     true);
    const QString folder = arguments.at(toServer ? 0 : 1);
    // One settings file gives both the table passwords and the server login. Without --passwords,
    // the default file is found from the folder.
    const QString settings = passwordFile.isEmpty() ? defaultPasswordFile(folder) : passwordFile;
    const TablePasswords passwords = TablePasswords::load(settings);
    const auto connection = connectTo(arguments.at(toServer ? 1 : 0), settings);
    try {
        if (toServer)
            migrateFolderToServer(folder, passwords, *connection, options, out);
        else
            migrateServerToFolder(*connection, folder, passwords, out);
    } catch (const MigrationRefused &e) {
        // A refused migration is reported like a wrong argument, with the misuse exit status and
        // no usage line.
        throw Misuse(e.message());
    }
    return DataToolExit::Done;
}

int importFile(const QString &folder,
               const QString &registerName,
               const QString &path,
               const TablePasswords &passwords,
               const CustomerNumbering &numbering,
               QTextStream &out)
{
    requireFolder(folder);
    ImportRegister target;
    // An unknown register name is refused before the file is even read.
    if (!importRegisterByName(registerName, target))
        throw Misuse(QStringLiteral("Only Customers or Products can be imported, not '%1'")
                         .arg(registerName));
    CsvTable file;
    try {
        // A file that cannot be opened or parsed becomes a misuse with the path in front of the
        // message.
        file = readCsvFile(path);
    } catch (const CsvError &e) {
        throw Misuse(QStringLiteral("%1: %2").arg(native(path), e.message()));
    }
    RegisterImport import(target, std::move(file));
    // For Products, some column must map to field 0, the key field named in the message. A
    // Customers file may go on without one.
    if (!import.mapping().contains(0) && target == ImportRegister::Products)
        throw Misuse(QStringLiteral("No column of %1 names the field %2")
                         .arg(native(path), import.keyField()));
    // mapping has one entry per file column. A negative entry is a column whose name matches no
    // field; it is reported here and then ignored.
    for (int column = 0; column < import.mapping().size(); ++column)
        if (import.mapping().at(column) < 0)
            out << QStringLiteral("Column \"%1\" is not imported: no field has its name\n")
                       .arg(import.file().header.at(column));

    db::Session session(QStringLiteral("dbsImport"));
    const PasswordInSession password(session, passwords.forTable(import.tableName()));
    // plan only describes each row and writes nothing. apply is reached only when no row is
    // refused, so a single refusal leaves the table as it was.
    const QList<ImportRow> rows = import.plan(session, folder, numbering);
    for (const ImportRow &row : rows)
        out << RegisterImport::describe(row) << QLatin1Char('\n');
    const ImportCounts planned = RegisterImport::count(rows);
    if (planned.refused > 0)
        throw Misuse(QStringLiteral("%1 of %2 rows are refused; nothing was imported")
                         .arg(planned.refused)
                         .arg(rows.size()));
    // The counts printed are the ones apply returns, not the planned ones.
    const ImportCounts done = import.apply(session, folder, numbering);
    out << QStringLiteral("Imported into %1: %2 added, %3 updated\n")
               .arg(import.tableName())
               .arg(done.added)
               .arg(done.updated);
    return DataToolExit::Done;
}

// The number of arguments a command takes; -1 for an unknown command.
int argumentCount(const QString &command)
{
    // migrate is not listed here; run handles it before it asks for the count.
    if (command == QLatin1String("init") || command == QLatin1String("verify"))
        return 1;
    if (command == QLatin1String("export"))
        return 2;
    if (command == QLatin1String("import"))
        return 3;
    return -1;
}

int run(QStringList arguments,
        QTextStream &out,
        QTextStream &err,
        const NumberingOfFolder &numbering)
{
    // --help or -h anywhere in the arguments comes before everything else, even an unknown command
    // or a missing password file.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        out << UsageLine << QLatin1String("\n\n") << HelpText;
        return DataToolExit::Done;
    }
    QString passwordFile;
    // --passwords is recognised only as the first argument. Anywhere else it stays among the
    // command's arguments and counts as an extra one.
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--passwords")) {
        if (arguments.size() < 2)
            throw Misuse(QStringLiteral("--passwords needs the password file"), true);
        passwordFile = arguments.at(1);
        arguments = arguments.mid(2);
        // The file is checked before the command, so a missing file is reported even for a command
        // that is wrong in other ways.
        if (!QFileInfo(passwordFile).isFile())
            throw Misuse(
                QStringLiteral("The password file %1 does not exist").arg(native(passwordFile)));
    }
    if (arguments.isEmpty())
        throw Misuse(QStringLiteral("No command given"), true);

    const QString command = arguments.takeFirst();
    // migrate takes options and a variable number of arguments, so it is dispatched before the
    // fixed-count checks below.
    if (command == QLatin1String("migrate"))
        return migrate(arguments, passwordFile, out);
    const qsizetype wanted = argumentCount(command);
    if (wanted < 0)
        throw Misuse(QStringLiteral("Unknown command '%1'").arg(command), true);
    // Example: "import FOLDER Customers" has 2 of the 3 arguments wanted and gets "'import' needs
    // a folder, a table and a file".
    if (arguments.size() < wanted)
        throw Misuse(QStringLiteral("'%1' needs %2")
                         .arg(command,
                              wanted == 3       ? QStringLiteral("a folder, a table and a file")
                                  : wanted == 2 ? QStringLiteral("a folder and a table")
                                                : QStringLiteral("a folder")),
                     true);
    if (arguments.size() > wanted)
        throw Misuse(QStringLiteral("Too many arguments for '%1': %2")
                         .arg(command, arguments.mid(wanted).join(QLatin1Char(' '))),
                     true);

    const QString folder = arguments.at(0);
    // For export and verify, the first argument may be a server address. These paths load no table
    // passwords; the login comes from the settings file alone.
    if (command == QLatin1String("export") && isServerAddress(folder))
        return exportServerTable(*connectTo(folder, passwordFile), arguments.at(1), out);
    if (command == QLatin1String("verify") && isServerAddress(folder))
        return verifyServer(*connectTo(folder, passwordFile), out, err);
    // Folder commands load the table passwords, from the folder's default file when --passwords
    // was not given.
    const TablePasswords passwords
        = TablePasswords::load(passwordFile.isEmpty() ? defaultPasswordFile(folder) : passwordFile);
    if (command == QLatin1String("init"))
        return init(folder, passwords, out);
    if (command == QLatin1String("verify"))
        return verify(folder, passwords, out, err);
    if (command == QLatin1String("import"))
        return importFile(folder, arguments.at(1), arguments.at(2), passwords,
                          numbering ? numbering(folder) : CustomerNumbering(), out);
    // Only export remains here, since every other command has returned above.
    return exportTable(folder, arguments.at(1), passwords, out);
}

} // namespace

int runDataTool(const QStringList &arguments,
                QTextStream &out,
                QTextStream &err,
                const NumberingOfFolder &numbering)
{
    // The order of the catches matters. Misuse derives from std::runtime_error, so the generic
    // handler would otherwise take it and return the engine-failure status.
    try {
        return run(arguments, out, err, numbering);
    } catch (const Misuse &e) {
        err << QLatin1String("orvalen-data: ") << e.message() << QLatin1Char('\n');
        if (e.showUsage())
            err << UsageLine << QLatin1Char('\n');
        return DataToolExit::Misuse;
    } catch (const db::EngineError &e) {
        err << QLatin1String("orvalen-data: ") << e.message() << QLatin1Char('\n');
        return DataToolExit::EngineFailure;
    } catch (const std::exception &e) {
        // The text of any other exception is read in the local 8-bit encoding.
        err << QLatin1String("orvalen-data: ") << QString::fromLocal8Bit(e.what())
            << QLatin1Char('\n');
        return DataToolExit::EngineFailure;
    }
}

} // namespace data
