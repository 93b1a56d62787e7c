/*
 * Builds the fixed benchmark data folder and answers questions the benchmarks ask about it.
 * generate clears the folder's table files and lets Generator create every table. Generator then
 * fills customers, products, taxes, and finally invoice heads with their rows and reminders, all
 * from one seeded random stream. The marker file is written last, and ensureData skips the whole
 * generation when the marker's text matches markerText. The customers and products kept in memory
 * by the first fills feed the invoice fill, so the steps must run in that order. The remaining
 * functions give facts of the generated data, numbers for records the benchmarks add, and
 * removeBenchRecords to delete those records again.
 */
#include "BenchData.h"

#include "BenchRandom.h"
#include "BulkInsert.h"
#include "TableDefs.h"
#include "TablePasswords.h"

#include "Session.h"
#include "TableMaintenance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace bench {

namespace {

// Every value below comes from this one stream in call order. Adding, removing or moving a single
// draw therefore changes all later records, and GeneratorVersion must change with it.
constexpr quint64 Seed = 20241215;

// Written into the folder only after a complete generation. Its text is compared with markerText
// to decide whether the folder can be reused.
const QString MarkerFile = QStringLiteral("bench-data.marker");

// Reads each literal as UTF-8, so names with letters such as Å or Ö arrive intact.
QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *w : list)
        result << QString::fromUtf8(w);
    return result;
}

// Company names: a first word, a trade and a form. Several first words share each of the
// benchmarks' two-letter prefixes, so a prefix finds thousands of companies.
const QStringList &companyFirstWords()
{
    // Built once on the first call; pick returns references into these function-static lists,
    // which stay valid for the whole run.
    static const QStringList list
        = words({ "Modern",   "Monarch",  "Mosaic", "Morgan",     "Moss",    "Mountain",  "Mobile",
                  "Momentum", "Karlsson", "Kappa",  "Karat",      "Kastell", "Stark",     "Stellar",
                  "Stone",    "Strand",   "Storm",  "Sterling",   "Berg",    "Beacon",    "Benson",
                  "Bell",     "Green",    "Granit", "Grand",      "Grove",   "Nord",      "North",
                  "Nova",     "Noble",    "Lind",   "Lighthouse", "Linden",  "Liberty",   "Arctic",
                  "Arrow",    "Artisan",  "Arbor",  "Alpha",      "Atlas",   "Blue",      "Bright",
                  "Cedar",    "Coastal",  "Crown",  "Delta",      "Eagle",   "Eastern",   "Falcon",
                  "Forest",   "Golden",   "Harbor", "Hansen",     "Iron",    "Johansson", "Lake",
                  "Maple",    "Nilsson",  "Oak",    "Ocean",      "Pacific", "Pine",      "Pioneer",
                  "Quest",    "River",    "Royal",  "Silver",     "Summit",  "Sun",       "Tiger",
                  "Valley",   "West",     "Willow", "Zenith",     "Öster",   "Åkerman",   "Ängby",
                  "Ekdahl",   "Wiklund",  "Young" });
    return list;
}

const QStringList &trades()
{
    static const QStringList list
        = words({ "Bakery",    "Builders",  "Consulting", "Design",   "Electric", "Engineering",
                  "Foods",     "Freight",   "Garden",     "Graphics", "Health",   "Hardware",
                  "Interiors", "Logistics", "Machines",   "Media",    "Motors",   "Paint",
                  "Plumbing",  "Print",     "Property",   "Security", "Software", "Supply",
                  "Systems",   "Textiles",  "Timber",     "Tools",    "Trading",  "Transport",
                  "Travel",    "Ventures",  "Wholesale",  "Works",    "Dental",   "Catering",
                  "Cleaning",  "Flowers",   "Optics",     "Marine" });
    return list;
}

const QStringList &companyForms()
{
    // The empty form leaves one name in eight without a suffix, since fillCustomers appends a form
    // only when it is not empty.
    static const QStringList list = words({ "AB", "Ltd", "Inc", "LLC", "& Co", "Group", "HB", "" });
    return list;
}

const QStringList &firstNames()
{
    static const QStringList list
        = words({ "Anna",  "Erik",   "Maria",  "Lars",   "Karin", "Johan",  "Sara",  "Peter",
                  "Emma",  "Anders", "Linda",  "Mikael", "Eva",   "Thomas", "Sofia", "David",
                  "Laura", "James",  "Olivia", "Björn",  "Åsa",   "Göran" });
    return list;
}

const QStringList &lastNames()
{
    static const QStringList list
        = words({ "Andersson",  "Berg",   "Carlsson", "Dahl",    "Ek",    "Fransson",
                  "Gustafsson", "Holm",   "Isaksson", "Jansson", "Lund",  "Magnusson",
                  "Nyström",    "Olsson", "Persson",  "Smith",   "Brown", "Taylor",
                  "Walker",     "Wilson", "Öberg",    "Åström" });
    return list;
}

const QStringList &cities()
{
    static const QStringList list
        = words({ "Stockholm", "Göteborg",    "Malmö",      "Uppsala",   "Västerås", "Örebro",
                  "Linköping", "Helsingborg", "Norrköping", "Jönköping", "Umeå",     "Lund",
                  "Boston",    "Denver",      "Austin",     "Leeds",     "York",     "Bristol",
                  "Cork",      "Perth",       "Auckland",   "Durban" });
    return list;
}

const QStringList &streets()
{
    static const QStringList list = words(
        { "Storgatan", "Kungsgatan", "Drottninggatan", "Main Street", "Church Road", "Station Road",
          "Park Avenue", "Mill Lane", "High Street", "Oak Street", "Industrivägen", "Hamngatan" });
    return list;
}

const QStringList &states()
{
    // The empty entry leaves some customers without a state.
    static const QStringList list = words({ "Stockholms län", "Skåne", "Västra Götaland", "Uppland",
                                            "MA", "CO", "TX", "Yorkshire", "Munster", "WA", "" });
    return list;
}

const QStringList &productMaterials()
{
    static const QStringList list
        = words({ "Steel", "Brass", "Oak", "Plastic", "Copper", "Heavy", "Light", "Premium",
                  "Basic", "Galvanized", "Aluminium", "Rubber" });
    return list;
}

const QStringList &productItems()
{
    static const QStringList list
        = words({ "bolt",  "screw",   "hinge",  "panel", "cable",  "lamp",   "valve",
                  "pipe",  "bracket", "filter", "pump",  "switch", "sensor", "board",
                  "paint", "glue",    "tape",   "brush", "drill",  "saw" });
    return list;
}

const QStringList &productSizes()
{
    // The empty entry gives about one description in nine no size part.
    static const QStringList list
        = words({ "M6", "M8", "M10", "10 mm", "25 mm", "2 m", "5 l", "XL", "" });
    return list;
}

const QStringList &units()
{
    // pcs appears three times, so three draws in seven give pcs.
    static const QStringList list = words({ "pcs", "pcs", "pcs", "kg", "m", "l", "box" });
    return list;
}

const QStringList &staff()
{
    // Picked for each head's Our reference.
    static const QStringList list = words({ "AB", "KL", "MN", "Sara", "Johan" });
    return list;
}

double money(double value)
{
    // Rounds to whole cents: 3.14159 becomes 314.159, rounds to 314 and divides back to 3.14.
    // Amounts pass through it so that row sums and totals keep two decimals.
    return std::round(value * 100.0) / 100.0;
}

QDate firstInvoiceDate()
{
    // The first day of the span over which fillInvoices spreads head dates evenly, up to
    // lastInvoiceDate.
    return QDate(2015, 1, 1);
}

// Paid invoices this old are archived, most of them.
QDate archiveBefore()
{
    return QDate(2023, 1, 1);
}

// Deletes table files, their journals, lock and backup files, and the marker, throwing on the
// first file it cannot remove. Because the marker goes here too, a generation that fails later
// leaves the folder unmarked, and ensureData remakes it.
void removeTableFiles(const QString &folder)
{
    QDir dir(folder);
    const QStringList patterns { QStringLiteral("*.DAT"), QStringLiteral("*.DAT-journal"),
                                 QStringLiteral("*.LCK"), QStringLiteral("*.BAK"), MarkerFile };
    for (const QString &name : dir.entryList(patterns, QDir::Files))
        if (!dir.remove(name))
            throw std::runtime_error("cannot remove " + dir.filePath(name).toStdString());
}

// The parts of a customer that invoice heads copy. They are kept by index, so each head's customer
// number, company and address match the Customers row.
struct CustomerInfo
{
    QString company;
    QString address;
    QString zipCity;
    QString reference;
};

// A product as invoice rows repeat it; the price is already rounded to cents.
struct ProductInfo
{
    QString code;
    QString description;
    QString unit;
    double price;
};

// A table attached for filling: a large page cache, and its writes not waited for (synchronous
// off), as the data can be made again whenever a run is cut short.
class Filling
{
public:
    Filling(db::Session &session, const QString &folder, const QString &table)
        : m_session(session)
        , m_ref(session.acquireTable(folder, table))
    {
        const QString schema = db::quoteIdentifier(m_ref.schema);
        session.connection().exec(QStringLiteral("PRAGMA %1.synchronous = OFF").arg(schema));
        session.connection().exec(QStringLiteral("PRAGMA %1.cache_size = -65536").arg(schema));
    }
    ~Filling() { m_session.releaseTable(m_ref); }
    // Not copyable, since each copy's destructor would release the same table again.
    Filling(const Filling &) = delete;
    Filling &operator=(const Filling &) = delete;

    const db::TableRef &ref() const { return m_ref; }

private:
    db::Session &m_session;
    db::TableRef m_ref;
};

// Holds the seeded random stream, its own session, and the customers and products made so far.
// generate calls run once, after removing the folder's table files.
class Generator
{
public:
    Generator(const QString &folder, const Scale &scale)
        : m_folder(folder)
        , m_scale(scale)
        , m_random(Seed)
    {
        // The passwords are registered before createTables and the fills open the encrypted
        // tables.
        addTablePasswords(m_session);
    }

    void run()
    {
        QElapsedTimer total;
        total.start();
        // Tables are created before any fill. Customers and products come before invoices because
        // fillInvoices indexes m_customers and m_products.
        createTables();
        timed("Customers", [this] { fillCustomers(); });
        timed("Products", [this] { fillProducts(); });
        timed("Taxes", [this] { fillTaxes(); });
        timed("IHead, IRow and Reminders", [this] { fillInvoices(); });
        std::fprintf(stderr, "Generated the benchmark data in %.1f s\n",
                     double(total.elapsed()) / 1000.0);
    }

private:
    // Runs one step, then prints its label left-aligned in 26 columns with the seconds taken, so
    // the lines of run form a column.
    template<typename Step> void timed(const char *what, Step step)
    {
        QElapsedTimer timer;
        timer.start();
        step();
        std::fprintf(stderr, "  %-26s %6.1f s\n", what, double(timer.elapsed()) / 1000.0);
    }

    // Creates every table of data::allTables, including those no fill writes. Tables marked
    // versionTested get data::CurrentVersion, the others a default Version, and encrypted tables
    // get their default password.
    void createTables()
    {
        for (const data::TableDefinition &table : data::allTables()) {
            const db::TableMaintenance::Version version
                = table.versionTested ? data::CurrentVersion : db::TableMaintenance::Version {};
            db::TableMaintenance::createTable(
                m_session, m_folder, table.name, table.structure,
                table.encrypted ? tablePassword(table.name) : QString(), version);
        }
    }

    // Draws an index below the list's size and returns that element.
    const QString &pick(const QStringList &list) { return list[m_random.below(int(list.size()))]; }

    // Both ends are included: the +1 lets the draw reach to itself, and equal dates leave a single
    // choice.
    QDate dateBetween(const QDate &from, const QDate &to)
    {
        return from.addDays(m_random.below(int(from.daysTo(to)) + 1));
    }

    // Gives numbers shaped 0NN-NNNNNN, with the area part from 10 to 99 and the line part from
    // 100000 to 999999.
    QString phone()
    {
        return QStringLiteral("0%1-%2")
            .arg(10 + m_random.below(90))
            .arg(100000 + m_random.below(900000));
    }

    // Writes scale.customers rows in one transaction. Each customer's company, address and
    // reference is kept in m_customers at its index, where invoice heads later look them up.
    void fillCustomers()
    {
        Filling filling(m_session, m_folder, data::Tables::Customers);
        BulkInsert insert(m_session, filling.ref(),
                          { "Cust. no",       "Company",     "Reference",     "Address line 1",
                            "Address line 2", "City",        "State",         "Zip",
                            "Country",        "Phone",       "Fax",           "Mobile",
                            "E-mail",         "Total sales", "Periods sales", "Registered",
                            "Last invoice",   "Warning",     "Discount",      "Note" });
        m_customers.reserve(m_scale.customers);
        m_session.startTransaction();
        for (int i = 0; i < m_scale.customers; ++i) {
            CustomerInfo c;
            const QString trade = pick(trades());
            // Index 7 and every 200th index after it; fillInvoices draws the customers of standard
            // heads from exactly these indices. For example, 100000 customers give 500 of them, at
            // 7, 207, … 99807.
            if (i % 200 == 7) { // a model customer for standard invoices
                c.company
                    = QStringLiteral("STANDARD ") + trade.toLower() + QStringLiteral(" contract");
            } else {
                c.company = pick(companyFirstWords()) + u' ' + trade;
                if (const QString &form = pick(companyForms()); !form.isEmpty())
                    c.company += u' ' + form;
            }
            c.reference = pick(firstNames()) + u' ' + pick(lastNames());
            c.address = QString::number(1 + m_random.below(120)) + u' ' + pick(streets());
            const QString city = pick(cities());
            const QString zip = QString::number(10000 + m_random.below(90000));
            c.zipCity = zip + u' ' + city;
            const QString mailName = c.company.section(u' ', 0, 0).toLower();
            // The last-invoice date is later drawn between this date and lastInvoiceDate, so it
            // never precedes registration.
            const QDate registered = dateBetween(QDate(2005, 1, 1), lastInvoiceDate());
            // Values follow the column list one for one. Total sales ranges from 0 to 499999.9 and
            // periods sales from 0 to 49999.9, in steps of 0.1; one customer in ten gets a
            // discount of 5, 10 or 15.
            insert.text(customerNumber(i))
                .text(c.company)
                .text(c.reference)
                .text(c.address)
                .text(m_random.chance(0.2)
                          ? QStringLiteral("Box %1").arg(m_random.below(9000) + 100)
                          : QString())
                .text(city)
                .text(pick(states()))
                .text(zip)
                .text(m_random.chance(0.1) ? QStringLiteral("Sweden") : QString())
                .text(phone())
                .text(m_random.chance(0.1) ? phone() : QString())
                .text(m_random.chance(0.6) ? phone() : QString())
                .text(m_random.chance(0.7) ? QStringLiteral("info@%1.example").arg(mailName)
                                           : QString())
                .real(money(m_random.below(5000000) / 10.0))
                .real(money(m_random.below(500000) / 10.0))
                .date(registered)
                .date(m_random.chance(0.7) ? dateBetween(registered, lastInvoiceDate()) : QDate())
                .boolean(m_random.chance(0.02))
                .real(m_random.chance(0.1) ? double(5 * (1 + m_random.below(3))) : 0.0)
                .text(m_random.chance(0.05) ? QStringLiteral("VIP") : QString())
                .insert();
            m_customers.push_back(std::move(c));
        }
        m_session.commit();
    }

    void fillProducts()
    {
        Filling filling(m_session, m_folder, data::Tables::Products);
        BulkInsert insert(m_session, filling.ref(),
                          { "Code", "Description", "Unit", "Price", "Account", "Qty", "Total sales",
                            "Periods sales", "Registered", "Last invoice" });
        m_products.reserve(m_scale.products);
        m_session.startTransaction();
        for (int i = 0; i < m_scale.products; ++i) {
            ProductInfo p;
            // Codes run A10001, A10002 and on by index, so they are unique and ordered like the
            // index.
            p.code = QStringLiteral("A%1").arg(10001 + i);
            p.description = pick(productMaterials()) + u' ' + pick(productItems());
            if (const QString &size = pick(productSizes()); !size.isEmpty())
                p.description += u' ' + size;
            p.unit = pick(units());
            // below(500000)/100 adds 0 to 4999.99, so prices run from 1.00 to 5000.99.
            p.price = money(1.0 + m_random.below(500000) / 100.0);
            const QDate registered = dateBetween(QDate(2010, 1, 1), lastInvoiceDate());
            // The account is 30 followed by 10 to 29, and Qty is null for seven products in ten.
            insert.text(p.code)
                .text(p.description)
                .text(p.unit)
                .real(p.price)
                .text(QStringLiteral("30%1").arg(10 + m_random.below(20)))
                .real(m_random.chance(0.3) ? std::optional<double>(m_random.below(1000))
                                           : std::nullopt)
                .real(money(m_random.below(10000000) / 10.0))
                .real(money(m_random.below(1000000) / 10.0))
                .date(registered)
                .date(m_random.chance(0.8) ? dateBetween(registered, lastInvoiceDate()) : QDate())
                .insert();
            m_products.push_back(std::move(p));
        }
        m_session.commit();
    }

    // Five fixed rates that do not depend on the scale. No random draw is made here, so this step
    // leaves the stream untouched.
    void fillTaxes()
    {
        Filling filling(m_session, m_folder, data::Tables::Taxes);
        BulkInsert insert(m_session, filling.ref(), { "Description", "Percent" });
        m_session.startTransaction();
        const QList<QPair<QString, double>> taxes { { QStringLiteral("VAT 25%"), 25.0 },
                                                    { QStringLiteral("VAT 12%"), 12.0 },
                                                    { QStringLiteral("VAT 6%"), 6.0 },
                                                    { QStringLiteral("No VAT"), 0.0 },
                                                    { QStringLiteral("Export, no VAT"), 0.0 } };
        for (const auto &[description, percent] : taxes)
            insert.text(description).real(percent).insert();
        m_session.commit();
    }

    // How many rows each head has: 1 to 9, so that they add up to the scale's row count.
    std::vector<int> rowCounts()
    {
        // Each head starts with 1 to 9 rows, then the total is moved onto scale.rows one row at a
        // time. The first loop takes rows from random heads but never below 1; the second adds
        // rows but never above 20. At the default scale the draws average 5 per head, about one
        // million, so only a small correction is needed.
        std::vector<int> counts(m_scale.heads);
        qint64 sum = 0;
        for (int &count : counts) {
            count = 1 + m_random.below(9);
            sum += count;
        }
        while (sum > m_scale.rows) {
            int &count = counts[m_random.below(m_scale.heads)];
            if (count > 1) {
                --count;
                --sum;
            }
        }
        while (sum < m_scale.rows) {
            int &count = counts[m_random.below(m_scale.heads)];
            if (count < 20) {
                ++count;
                ++sum;
            }
        }
        return counts;
    }

    // A customer for a head: regular customers buy far more often than the rest.
    int customerForHead()
    {
        // Half the heads go to the first tenth of the customers, the other half to anyone. With
        // 100000 customers, an index below 10000 is chosen with chance 0.5 + 0.5 × 0.1 = 0.55.
        // qMax keeps the range at least 1 for tiny scales.
        const int regulars = qMax(1, m_scale.customers / 10);
        return m_random.chance(0.5) ? m_random.below(regulars) : m_random.below(m_scale.customers);
    }

    // Writes every head in ID order, with its rows and any reminder row, using the customers and
    // products kept by the earlier fills.
    void fillInvoices()
    {
        Filling heads(m_session, m_folder, data::Tables::IHead);
        Filling rows(m_session, m_folder, data::Tables::IRow);
        Filling reminders(m_session, m_folder, data::Tables::Reminders);
        BulkInsert headInsert(m_session, heads.ref(),
                              { "ID",
                                "Document",
                                "Invoice no",
                                "Invoice date",
                                "Due",
                                "Customer no",
                                "Customer",
                                "Address line 1",
                                "Address line 2",
                                "Address line 3",
                                "Your reference",
                                "Our reference",
                                "Total",
                                "Printed",
                                "Paid",
                                "Archived",
                                "Reminder",
                                "Comment",
                                "Interest charged",
                                "Rest",
                                "Discarded",
                                "Delay" });
        BulkInsert rowInsert(
            m_session, rows.ref(),
            { "ID", "Item", "Code", "Description", "Qty", "Unit", "Price", "Discount", "Sum" });
        BulkInsert reminderInsert(m_session, reminders.ref(),
                                  { "Source", "Date 1", "Date 2", "Date 3" });

        // Drawn before the loop, so all row counts come first in the random stream.
        const std::vector<int> counts = rowCounts();
        // Counts both end days, so the last head's offset is at most days - 1 and its date is no
        // later than lastInvoiceDate.
        const int days = int(firstInvoiceDate().daysTo(lastInvoiceDate())) + 1;
        const QDate end = lastInvoiceDate();
        // Three of the five entries are 30, so three heads in five fall due after 30 days.
        const int terms[] = { 10, 14, 30, 30, 30 };
        int nextInvoiceNo = 10001;

        // heads, rows and reminder dates belong together: one transaction for the three tables
        m_session.startTransaction();
        for (int h = 0; h < m_scale.heads; ++h) {
            const qint64 id = h + 1;
            // Spreads heads evenly over the span, so dates rise with the ID. The product is taken
            // in 64 bits because h times days can pass the int range at larger scales. With 200000
            // heads, head 100000 lands halfway through the span.
            const QDate date = firstInvoiceDate().addDays(qint64(h) * days / m_scale.heads);
            // 0 to 89 gives an invoice, 90 to 94 a credit invoice, 95 to 99 a receipt.
            const int kind = m_random.below(100);
            const QString document = kind < 90 ? QStringLiteral("Invoice")
                : kind < 95                    ? QStringLiteral("Credit invoice")
                                               : QStringLiteral("Receipt");
            // About one head in a hundred is a standard invoice. Standard heads are never printed,
            // and one in a hundred of the other heads also stays unprinted.
            const bool standard = m_random.chance(0.01);
            const bool printed = !standard && !m_random.chance(0.01);
            int customer = customerForHead();
            if (standard)
                customer = 7 + 200 * m_random.below(qMax(1, m_scale.customers / 200));
            customer = qMin(customer, m_scale.customers - 1);
            const CustomerInfo &c = m_customers[customer];
            const QDate due = date.addDays(terms[m_random.below(5)]);

            // the rows, the last one the tax on the others
            const int count = counts[h];
            // Credit invoices negate quantities and hours, so their sums, tax and total all come
            // out negative.
            const double sign = document == QLatin1String("Credit invoice") ? -1.0 : 1.0;
            double subtotal = 0.0;
            for (int r = 0; r < count; ++r) {
                rowInsert.integer(id);
                // The last row of a head with two or more rows is the tax: 25 % of the subtotal,
                // with the subtotal in Price and 25 in Qty. Rows summing 1000.00 give a tax of
                // 250.00 and a total of 1250.00. A one-row head gets no tax row.
                if (r == count - 1 && count > 1) {
                    const double tax = money(subtotal * 0.25);
                    rowInsert.text(QString())
                        .text(QStringLiteral("Tax"))
                        .text(QStringLiteral("VAT 25%"))
                        .real(25.0)
                        .text(QStringLiteral("%"))
                        .real(money(subtotal))
                        .null()
                        .real(tax)
                        .insert();
                    subtotal += tax;
                    break;
                }
                // Hours run from 0.5 to 8.0 in half hours at 650.00 each. A draw of 2 gives 1.5 h
                // and a sum of 975.00. Code and Discount are left empty or null.
                if (m_random.chance(0.1)) { // work on the customer's premises
                    const double hours = 0.5 * (1 + m_random.below(16));
                    const double price = 650.0;
                    const double sum = money(sign * hours * price);
                    rowInsert.text(QString::number(r + 1))
                        .text(QString())
                        .text(QStringLiteral("Installation work"))
                        .real(sign * hours)
                        .text(QStringLiteral("h"))
                        .real(price)
                        .null()
                        .real(sum)
                        .insert();
                    subtotal += sum;
                    continue;
                }
                // Quantities run from 1 to 20 with the product's own price, and Discount is 0
                // where work rows leave it null. left(5) keeps at most five characters of the
                // unit.
                const ProductInfo &p = m_products[m_random.below(m_scale.products)];
                const double qty = sign * double(1 + m_random.below(20));
                const double sum = money(qty * p.price);
                rowInsert.text(QString::number(r + 1))
                    .text(p.code)
                    .text(p.description)
                    .real(qty)
                    .text(p.unit.left(5))
                    .real(p.price)
                    .real(0.0)
                    .real(sum)
                    .insert();
                subtotal += sum;
            }
            const double total = money(subtotal);

            // payment, reminders and archiving
            QDate paid;
            QDate archived;
            std::optional<double> rest;
            std::optional<double> interest;
            std::optional<qint64> reminder;
            std::optional<qint64> delay;
            QList<QDate> reminderDates;
            // Receipts are paid on their own date. Only printed invoices get payments or
            // reminders, so credit invoices and unprinted heads stay unpaid.
            if (document == QLatin1String("Receipt")) {
                paid = date;
            } else if (document == QLatin1String("Invoice") && printed) {
                const int overdue = int(due.daysTo(end));
                // The further the due date lies before the end, the likelier a payment: 0.995 when
                // over 60 days overdue, 0.5 for 1 to 60 days, 0.15 when not yet due.
                const double payRate = overdue > 60 ? 0.995 : overdue > 0 ? 0.5 : 0.15;
                // most pay within ten days of the due date, some weeks late
                const int days
                    = m_random.chance(0.85) ? m_random.below(21) - 10 : 11 + m_random.below(50);
                // The delay is -10 to 10 days for 85 % of heads, otherwise 11 to 60. A payment
                // that would fall after the end date is dropped, and the head stays unpaid.
                if (m_random.chance(payRate) && due.addDays(days) <= end) {
                    paid = due.addDays(days);
                    delay = days;
                    // One paid invoice in a hundred keeps 30 % of its total as rest, which keeps
                    // it from counting as settled below.
                    rest = m_random.chance(0.01) ? money(total * 0.3) : 0.0;
                    // Paid more than 30 days late: half are charged 2 % interest and half zero.
                    // Paid 1 to 30 days late, with more than 60 days left to the end: zero.
                    // Otherwise interest stays null.
                    if (days > 30)
                        interest = m_random.chance(0.5) ? money(total * 0.02) : 0.0;
                    else if (days > 0 && paid.addDays(60) < end)
                        interest = 0.0; // a few days late: taken off the finance list long ago
                    // A payment more than 20 days late was reminded once, 20 days after the due
                    // date.
                    if (days > 20) {
                        reminder = 1;
                        reminderDates << due.addDays(20);
                    }
                } else if (overdue > 30) {
                    // half never reminded, most of the rest once to three times, a few taken off
                    // the list
                    const int level = m_random.below(20);
                    // Levels 0 to 9 give no reminder. Levels 10 to 18 give 1 + level % 3, so 10
                    // gives 2, 11 gives 3 and 12 gives 1. Level 19 gives 4, which still records
                    // only three dates.
                    if (level >= 10)
                        reminder = level < 19 ? 1 + level % 3 : 4;
                    // Reminder dates fall 15, 30 and 45 days after the due date, at most three of
                    // them.
                    for (int n = 0; n < qMin<int>(reminder.value_or(0), 3); ++n)
                        reminderDates << due.addDays(15 + 15 * n);
                }
            }
            // Settled means paid with no rest left; receipts qualify because they are paid on
            // their date.
            const bool settled = paid.isValid() && rest.value_or(0.0) <= 0.0;
            // Invoices are aged by their payment date, other documents by their own date.
            // Unsettled invoices are kept out by the test below in any case.
            const bool oldEnough
                = (document == QLatin1String("Invoice") ? paid : date) < archiveBefore();
            // Nine in ten of the printed, old-enough heads that are settled or are not invoices
            // get archived. The archive date is 30 to 179 days after payment or date, never after
            // the end date.
            if ((settled || document != QLatin1String("Invoice")) && printed && oldEnough
                && m_random.chance(0.9))
                archived
                    = qMin(end, (paid.isValid() ? paid : date).addDays(30 + m_random.below(150)));

            // nextInvoiceNo advances only here, so printed heads get consecutive numbers and
            // unprinted heads are skipped.
            const QString invoiceNo = printed ? QString::number(nextInvoiceNo++) : QString();
            headInsert.integer(id)
                .text(document)
                .text(invoiceNo)
                .date(date)
                .date(due)
                .text(customerNumber(customer))
                .text(c.company)
                .text(c.address)
                .text(c.zipCity)
                .text(QString())
                .text(c.reference)
                .text(pick(staff()))
                .real(total)
                .boolean(printed)
                .date(paid)
                .date(archived)
                .integer(reminder)
                .text(m_random.chance(0.02) ? QStringLiteral("Delivered in parts") : QString())
                .real(interest)
                .real(rest)
                .null()
                .integer(delay)
                .insert();

            // The invoice number is the reminder row's key. reminderDates is filled only for
            // printed invoices, which always have one.
            if (!reminderDates.isEmpty() && !invoiceNo.isEmpty()) {
                reminderInsert.text(invoiceNo);
                // Always writes three date columns: missing dates are null, and each date is
                // capped at the end date.
                for (int n = 0; n < 3; ++n)
                    reminderInsert.date(n < reminderDates.size() ? qMin(end, reminderDates[n])
                                                                 : QDate());
                reminderInsert.insert();
            }
        }
        m_session.commit();
    }

    QString m_folder;
    Scale m_scale;
    Random m_random;
    // Members are initialized in declaration order, so the session exists when the constructor
    // body adds the passwords.
    db::Session m_session { QStringLiteral("benchGenerate") };
    std::vector<CustomerInfo> m_customers;
    std::vector<ProductInfo> m_products;
};

} // namespace

// ensureData compares this text whole, so any change to the version or to a scale field causes a
// regeneration.
QString markerText(const Scale &scale)
{
    return QStringLiteral(
               "Orvalen benchmark data, generator version %1, customers %2, products %3, "
               "heads %4, rows %5\n")
        .arg(GeneratorVersion)
        .arg(scale.customers)
        .arg(scale.products)
        .arg(scale.heads)
        .arg(scale.rows);
}

QString defaultDataFolder()
{
    // The bytes are read in the local 8-bit encoding, and an empty value counts as unset.
    const QByteArray fromEnvironment = qgetenv("ORVALEN_BENCH_DATA");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return QStringLiteral(ORVALEN_BENCH_DATA_DIR);
}

bool ensureData(const QString &folder, const Scale &scale)
{
    // A missing, unreadable or differing marker all lead to a new generation.
    QFile marker(QDir(folder).filePath(MarkerFile));
    if (marker.open(QIODevice::ReadOnly)
        && QString::fromUtf8(marker.readAll()) == markerText(scale))
        return false;
    // Closed before generate removes the marker and the table files, so no handle stays open on
    // it.
    marker.close();
    std::fprintf(stderr, "Generating the benchmark data in %s\n",
                 qPrintable(QDir::toNativeSeparators(folder)));
    generate(folder, scale);
    return true;
}

void generate(const QString &folder, const Scale &scale)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    // Old files go first, so createTables makes every table anew.
    removeTableFiles(folder);
    Generator(folder, scale).run();
    // the marker last: a generation cut short is made again next time
    QFile marker(QDir(folder).filePath(MarkerFile));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || marker.write(markerText(scale).toUtf8()) < 0)
        throw std::runtime_error("cannot write " + marker.fileName().toStdString());
}

QString tablePassword(const QString &table)
{
    // The data is made with the program's default table passwords.
    static const data::TablePasswords defaults;
    return defaults.forTable(table);
}

// Registers passwords only for tables marked encrypted in data::allTables.
void addTablePasswords(db::Session &session)
{
    for (const data::TableDefinition &table : data::allTables())
        if (table.encrypted)
            session.addPassword(tablePassword(table.name));
}

QString customerNumber(int index)
{
    // Index 0 gives 10001, matching the Cust. no values fillCustomers writes.
    return QString::number(10001 + index);
}

QStringList companyPrefixes()
{
    // Each prefix starts at least four words of companyFirstWords; Mo, for instance, starts eight,
    // among them Modern, Monarch and Mosaic.
    return {
        QStringLiteral("Mo"), QStringLiteral("Ka"), QStringLiteral("St"), QStringLiteral("Be"),
        QStringLiteral("Gr"), QStringLiteral("No"), QStringLiteral("Li"), QStringLiteral("Ar")
    };
}

QDate lastInvoiceDate()
{
    // The generator caps payments, archive dates and reminder dates at this day.
    return QDate(2024, 12, 31);
}

QDate reminderLimit()
{
    // Two weeks before the last invoice date.
    return lastInvoiceDate().addDays(-14);
}

QString benchCustomerPrefix()
{
    return QStringLiteral("B-");
}

QString benchCustomerNo(int serial)
{
    // Serial 42 gives B-0000042. The padding keeps bench numbers in serial order when compared as
    // text.
    return benchCustomerPrefix() + QString::number(serial).rightJustified(7, u'0');
}

QString benchCompany(int serial)
{
    static const QStringList first { QStringLiteral("Modern"), QStringLiteral("Karat"),
                                     QStringLiteral("Stone"),  QStringLiteral("Beacon"),
                                     QStringLiteral("Green"),  QStringLiteral("Nova"),
                                     QStringLiteral("Linden"), QStringLiteral("Arrow"),
                                     QStringLiteral("Eagle") };
    // The first words start with each of the companyPrefixes, plus Eagle, so added companies fall
    // among the generated ones. Serial 10 gives Karat Bench Trading AB.
    return first[serial % first.size()] + QStringLiteral(" Bench Trading AB");
}

QString benchInvoiceNo(int serial)
{
    // A 9 and the serial padded to eight digits: serial 42 gives 900000042. At the default scale
    // every generated number starts with 1 or 2, so this sorts after them.
    return QStringLiteral("9%1").arg(serial, 8, 10, QLatin1Char('0'));
}

int nextSerial()
{
    // Counts from 1 for the life of the process and is never reset, so removing records does not
    // make serials repeat.
    static int serial = 0;
    return ++serial;
}

void removeBenchRecords(const QString &folder, const Scale &scale)
{
    // Deletes bench customers by number prefix, and every head and row above scale.heads, in one
    // transaction that is rolled back and rethrown on failure.
    db::Session session(QStringLiteral("benchCleanup"));
    addTablePasswords(session);
    const db::TableRef customers = session.acquireTable(folder, data::Tables::Customers);
    const db::TableRef heads = session.acquireTable(folder, data::Tables::IHead);
    const db::TableRef rows = session.acquireTable(folder, data::Tables::IRow);
    auto table = [](const db::TableRef &ref) {
        return db::quoteIdentifier(ref.schema) + u'.' + db::quoteIdentifier(ref.table);
    };
    session.startTransaction();
    try {
        // a range on the unique index rather than LIKE, which would read the whole table
        db::Statement removeCustomers(
            session.connection(),
            QStringLiteral("DELETE FROM %1 WHERE \"Cust. no\" >= ?1 AND \"Cust. no\" < ?2")
                .arg(table(customers)));
        removeCustomers.bind(1, QVariant(benchCustomerPrefix()));
        // The upper bound is the prefix with its last character raised by one: B- gives B., so the
        // range holds exactly the numbers starting with B-.
        removeCustomers.bind(2,
                             QVariant(benchCustomerPrefix().chopped(1)
                                      + QChar(benchCustomerPrefix().back().unicode() + 1)));
        removeCustomers.step();
        // Generated heads and rows use IDs 1 to scale.heads, so every ID above that was added by a
        // benchmark.
        for (const db::TableRef &ref : { heads, rows }) {
            db::Statement remove(session.connection(),
                                 QStringLiteral("DELETE FROM %1 WHERE ID > ?1").arg(table(ref)));
            remove.bind(1, QVariant(scale.heads));
            remove.step();
        }
        session.commit();
    } catch (...) {
        session.rollback();
        throw;
    }
    // Reached only after a successful commit.
    for (const db::TableRef &ref : { customers, heads, rows })
        session.releaseTable(ref);
}

} // namespace bench
