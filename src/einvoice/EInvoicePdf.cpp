/*
 * Builds both XML forms once, at construction. finish, called with the PDF's path after the pages
 * are written, then only embeds the CII in that PDF and saves the UBL file in the same directory.
 */
#include "EInvoicePdf.h"

#include "CiiWriter.h"
#include "FacturXPdf.h"
#include "UblWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

namespace einvoice {

EInvoicePdf::EInvoicePdf(const EInvoice &invoice)
    : m_cii(writeCii(invoice))
    , m_ubl(writeUbl(invoice))
    , m_number(invoice.number)
{
}

QString EInvoicePdf::ublFileName(const QString &invoiceNo)
{
    return reports::fileNamePart(invoiceNo) + QStringLiteral(".xml");
}

void EInvoicePdf::finish(const QString &pdfFile) const
{
    // Runs first, so when it throws no UBL file is written.
    makeFacturX(pdfFile, m_cii);
    const QString ublFile = QFileInfo(pdfFile).dir().filePath(ublFileName(m_number));
    QSaveFile file(ublFile);
    // QSaveFile writes to a temporary and replaces the target only on commit, so a failed open,
    // short write or failed commit leaves any earlier file and throws.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_ubl) != m_ubl.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("The UBL invoice %1 could not be written.").arg(ublFile).toStdString());
}

} // namespace einvoice
