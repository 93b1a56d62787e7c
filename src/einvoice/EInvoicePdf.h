#pragma once

#include "EInvoice.h"
#include "Pages.h"

namespace einvoice {

// The electronic invoice a printed invoice's PDF carries: the PDF printer writes the pages as
// PDF/A, then this makes the file a Factur-X invoice and writes the UBL invoice beside it as
// "<invoice no>.xml".
class EInvoicePdf : public reports::PdfAddition
{
public:
    explicit EInvoicePdf(const EInvoice &invoice);
    void finish(const QString &pdfFile) const override;

    // The UBL file's name for an invoice number, safe as a file name.
    static QString ublFileName(const QString &invoiceNo);

private:
    QByteArray m_cii;
    QByteArray m_ubl;
    QString m_number;
};

} // namespace einvoice
