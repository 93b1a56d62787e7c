/*
 * Turns a PDF/A file into a Factur-X invoice with qpdf. It loads the file and embeds the CII XML
 * as an associated attachment. It then swaps the XMP metadata for a copy moved from PDF/A part 1
 * to part 3, with the Factur-X description added. The whole document is written to a work file
 * beside the original, which is then renamed over it. facturXMetadata throws when it finds no part
 * declaration or no closing rdf:RDF; that happens before anything is written, so the file on disk
 * stays as it was.
 */
#include "FacturXPdf.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <stdexcept>

namespace einvoice {

namespace {

// The same name is the attachment's file spec name and its key among the embedded files, and it
// matches the DocumentFileName in the description below.
const char *const AttachmentName = "factur-x.xml";

// The Factur-X description and the PDF/A extension schema that declares its properties, as the
// Factur-X standard gives them.
const char *const FacturXDescription
    = R"(<rdf:Description rdf:about="" xmlns:fx="urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#">
<fx:DocumentType>INVOICE</fx:DocumentType>
<fx:DocumentFileName>factur-x.xml</fx:DocumentFileName>
<fx:Version>1.0</fx:Version>
<fx:ConformanceLevel>EN 16931</fx:ConformanceLevel>
</rdf:Description>
<rdf:Description rdf:about="" xmlns:pdfaExtension="http://www.aiim.org/pdfa/ns/extension/" xmlns:pdfaSchema="http://www.aiim.org/pdfa/ns/schema#" xmlns:pdfaProperty="http://www.aiim.org/pdfa/ns/property#">
<pdfaExtension:schemas>
<rdf:Bag>
<rdf:li rdf:parseType="Resource">
<pdfaSchema:schema>Factur-X PDFA Extension Schema</pdfaSchema:schema>
<pdfaSchema:namespaceURI>urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#</pdfaSchema:namespaceURI>
<pdfaSchema:prefix>fx</pdfaSchema:prefix>
<pdfaSchema:property>
<rdf:Seq>
<rdf:li rdf:parseType="Resource"><pdfaProperty:name>DocumentFileName</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType><pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>The name of the embedded XML document</pdfaProperty:description></rdf:li>
<rdf:li rdf:parseType="Resource"><pdfaProperty:name>DocumentType</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType><pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>The type of the hybrid document in capital letters, e.g. INVOICE or ORDER</pdfaProperty:description></rdf:li>
<rdf:li rdf:parseType="Resource"><pdfaProperty:name>Version</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType><pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>The actual version of the standard applying to the embedded XML document</pdfaProperty:description></rdf:li>
<rdf:li rdf:parseType="Resource"><pdfaProperty:name>ConformanceLevel</pdfaProperty:name><pdfaProperty:valueType>Text</pdfaProperty:valueType><pdfaProperty:category>external</pdfaProperty:category><pdfaProperty:description>The conformance level of the embedded XML document</pdfaProperty:description></rdf:li>
</rdf:Seq>
</pdfaSchema:property>
</rdf:li>
</rdf:Bag>
</pdfaExtension:schemas>
</rdf:Description>
)";

// Converts to UTC and appends "Z", so the date carries no local offset.
std::string pdfDate(const QDateTime &time)
{
    return "D:" + time.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + "Z";
}

// The engine's PDF/A-1 metadata made PDF/A-3 with the Factur-X description.
std::string facturXMetadata(QPDFObjectHandle catalog)
{
    // The report engine's PDF/A output carries its XMP packet as the catalog's /Metadata stream.
    QPDFObjectHandle metadata = catalog.getKey("/Metadata");
    if (!metadata.isStream())
        throw std::runtime_error("The PDF file has no XMP metadata: it was not written as PDF/A.");
    // qpdf_dl_generalized decodes general filters such as Flate, so the bytes searched below are
    // plain XML.
    std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
    QByteArray xmp(reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
    // the engine names the part as an attribute (pdfaid:part="1") or as an element
    qsizetype part = xmp.indexOf("pdfaid:part=\"1\"");
    // Only the first match is replaced; when neither the attribute form nor the element form is
    // found, part stays negative.
    if (part >= 0)
        xmp.replace(part, qsizetype(qstrlen("pdfaid:part=\"1\"")), "pdfaid:part=\"3\"");
    else if ((part = xmp.indexOf("<pdfaid:part>1<")) >= 0)
        xmp.replace(part, qsizetype(qstrlen("<pdfaid:part>1<")), "<pdfaid:part>3<");
    const qsizetype rdfEnd = xmp.lastIndexOf("</rdf:RDF>");
    if (part < 0 || rdfEnd < 0)
        throw std::runtime_error("The PDF file's XMP metadata names no PDF/A part.");
    // Inserted just before the last closing rdf:RDF, so both descriptions become children of the
    // RDF element.
    xmp.insert(rdfEnd, FacturXDescription);
    return xmp.toStdString();
}

} // namespace

void makeFacturX(const QString &pdfFile, const QByteArray &ciiXml)
{
    const std::string path = QFile::encodeName(pdfFile).toStdString();
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle catalog = pdf.getRoot();

    // The attachment's modification date is the PDF file's last-modified time, not the clock.
    const std::string now = pdfDate(QFileInfo(pdfFile).lastModified());
    auto stream = QPDFEFStreamObjectHelper::createEFStream(pdf, ciiXml.toStdString());
    stream.setSubtype("text/xml").setModDate(now);
    auto attachment = QPDFFileSpecObjectHelper::createFileSpec(pdf, AttachmentName, stream);
    attachment.setDescription("Factur-X invoice");
    // /AFRelationship /Alternative marks the XML as an equivalent form of the printed invoice.
    attachment.getObjectHandle().replaceKey("/AFRelationship",
                                            QPDFObjectHandle::newName("/Alternative"));
    // Puts the attachment in the document's embedded files under AttachmentName, replacing any
    // entry already stored under that name.
    QPDFEmbeddedFileDocumentHelper(pdf).replaceEmbeddedFile(AttachmentName, attachment);
    QPDFObjectHandle associated = QPDFObjectHandle::newArray();
    associated.appendItem(attachment.getObjectHandle());
    // /AF is replaced by a new one-item array, so any associated files listed there before are no
    // longer listed.
    catalog.replaceKey("/AF", associated);

    const std::string xmp = facturXMetadata(catalog);
    // A new stream replaces the old one; /Type /Metadata and /Subtype /XML are what a PDF metadata
    // stream declares.
    QPDFObjectHandle newMetadata = QPDFObjectHandle::newStream(&pdf, xmp);
    newMetadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
    newMetadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
    catalog.replaceKey("/Metadata", newMetadata);

    // written beside the file, then put in its place: a failure leaves the engine's file
    const QString work = pdfFile + QStringLiteral(".facturx");
    {
        // the writer keeps the name it is given until it writes, so the name must outlive it
        const QByteArray workName = QFile::encodeName(work);
        // The writer lives only in this block, so it is gone before the rename below.
        QPDFWriter writer(pdf, workName.constData());
        // PDF/A-3 is based on PDF 1.7, hence the minimum version.
        writer.setMinimumPDFVersion("1.7");
        writer.setCompressStreams(false); // the metadata stays plain text, as PDF/A wants it
        writer.write();
    }
    // QFile::rename does not overwrite an existing target, so the original is removed first.
    QFile::remove(pdfFile);
    if (!QFile::rename(work, pdfFile)) {
        // The work file is removed when the rename fails.
        QFile::remove(work);
        throw std::runtime_error(
            QStringLiteral("The PDF file %1 could not be written.").arg(pdfFile).toStdString());
    }
}

} // namespace einvoice
