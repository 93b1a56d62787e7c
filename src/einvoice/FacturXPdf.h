#pragma once

#include <QByteArray>
#include <QString>

namespace einvoice {

// Makes a PDF/A file written by the report engine (PDF/A mode) a Factur-X invoice: embeds the CII
// XML as "factur-x.xml" with the relationship Alternative, names it in the catalog's /AF, and
// rewrites the XMP metadata to PDF/A-3 with the Factur-X schema and its conformance level
// (EN 16931). The file is replaced as a whole; throws std::runtime_error when it cannot be.
void makeFacturX(const QString &pdfFile, const QByteArray &ciiXml);

} // namespace einvoice
